// Numeric, boolean and string expressions: precedence, every operator with
// its edge cases, string comparison and the errors with their lines.
#include <string>

#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"

namespace {

using Expressions = MacroTest;

TEST_F(Expressions, ValuesOfExpressions) {
  struct Case {
    const char* expression;
    const char* value;  // as writeln(e:1:4) writes it
  };
  const Case cases[] = {
      {"1 + 2 * 3", "7.0000"},           {"(1 + 2) * 3", "9.0000"},       {"(2 < 3 = 1)", "1.0000"},
      {"7 div 2", "3.0000"},             {"-7 div 2", "-3.0000"},         {"7.9 div 2", "3.0000"},
      {"7 mod 2.5", "1.0000"},           {"-7 mod 3", "2.0000"},          {"7 mod 3", "1.0000"},
      {"(not 5)", "1.0000"},             {"(not 1)", "0.0000"},           {"(not 0)", "1.0000"},
      {"true and false", "0.0000"},      {"true or false", "1.0000"},     {"- 2 * 3", "-6.0000"},
      {"('ABC' = 'abc')", "1.0000"},     {"('ab' < 'ba')", "0.0000"},     {"('ab' + 0)", "7415.0000"},
      {"('' + 0)", "0.0000"},                  {"0.1", "0.1000"},               {"10 / 4", "2.5000"},
      {"(1 < 2 < 3)", "1.0000"},         {"(3 > 2 > 1)", "0.0000"},       {"(2 <> 2)", "0.0000"},
      {"(2 <= 2)", "1.0000"},            {"(2 >= 3)", "0.0000"},          {"5 - 3 - 1", "1.0000"},
      {"16 / 4 / 2", "2.0000"},          {"-(2 + 3)", "-5.0000"},         {"-3 * -(1)", "3.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(run(Casemacro(std::string("writeln(") + c.expression + ":1:4)")), std::string(c.value) + "\n");
  }
  // Literals are singles: 0.1 is a little more than a tenth.
  EXPECT_EQ(run(Casemacro("writeln(0.1:1:12)")), "0.100000001490\n");
}

TEST_F(Expressions, IntegerArgumentsRoundHalvesAwayFromZero) {
  // chr takes an integer argument.
  EXPECT_EQ(run(Casemacro("writeln(chr(65.5), chr(65.49), chr(64.5))")), "BAA\n");
}

TEST_F(Expressions, ErrorsStopTheRunAtTheirLine) {
  struct Case {
    const char* body;
    const char* message;
    const char* line;  // the line text, the failing token marked
  };
  const Case cases[] = {
      // An operation's error is shown at its operator.
      {"x := 5 div 0.5", "Divide by zero", " x := 5 \xC7" "div\xC8 0.5 ;"},
      {"x := 5 mod 0.4", "Divide by zero", " x := 5 \xC7mod\xC8 0.4 ;"},
      {"x := 1 / 0", "Divide by zero", " x := 1 \xC7/\xC8 0 ;"},
      {"x := 5 mod -2", "mod needs a positive right operand", " x := 5 \xC7mod\xC8 - 2 ;"},
      {"x := 5 and 1", "Boolean expression expected", " x := 5 \xC7" "and\xC8 1 ;"},
      {"b := 2 or 0", "Boolean expression expected", " b := 2 \xC7or\xC8 0 ;"},
      {"x := 2 + ", "Undefined identifier", " x := 2 + \xC7;\xC8"},
      {"x := - - 2", "Undefined identifier", " x := - \xC7-\xC8 2 ;"},
      {"x := (1 + 2", "\")\" expected", " x := ( 1 + 2 \xC7;\xC8"},
      {"s := 5", "String expected", " s := \xC7""5\xC8 ;"},
      {"x := nothing", "Undefined identifier", " x := \xC7nothing\xC8 ;"},
      // A comparison ends a numeric argument.
      {"s := chr(65 < 66)", "\")\" expected", " s := chr ( 65 \xC7<\xC8 66 ) ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(run(Casemacro(std::string(c.body) + ";\nwriteln('after')"), 1), "");
    ASSERT_EQ(alerts().size(), 1u);
    const std::string& a = alerts()[0];
    EXPECT_EQ(a.substr(0, a.find('|')), c.message);
    EXPECT_NE(a.find("|Line 4 (4) of T|"), std::string::npos) << a;
    EXPECT_EQ(a.substr(a.rfind('|') + 1), c.line);
  }
}

TEST_F(Expressions, StringsAsNumbers) {
  // Case is ignored; the first characters of long strings weigh too little to tell them apart.
  EXPECT_EQ(run(Casemacro("s := 'Hello'; t := 'hELLO'; b := s = t; writeln(b:1)")), "1\n");
  EXPECT_EQ(run(Casemacro("writeln(('qbcdefghijklmnopq' = 'zbcdefghijklmnopq'):1, ('ab' = 'az'):2)")), "1 0\n");
}

}  // namespace
