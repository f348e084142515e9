// Numeric, boolean and string expressions: precedence, every operator with
// its edge cases, string comparison and the errors with their lines.
#include <cstdint>
#include <cstdio>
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

namespace {

using Wholenumbers = MacroTest;

// div and mod over the whole 64-bit range: 2^63 - 1024 (the largest double
// below 2^63) and -2^63 are taken as they are; beyond the range the
// operation says so at its operator.
TEST_F(Wholenumbers, DivAndModOverTheSixtyFourBitRange) {
  // Literals are singles: the operands are made of products of powers of two.
  const SInt64 kBig = INT64_MAX - 1023, kLeast = INT64_MIN;  // 2^63 - 1024, -2^63
  const std::string big = "(4294967296 * 2147483648 - 1024)", least = "(-4294967296 * 2147483648)";
  auto mod = [](SInt64 a, SInt64 m) { return a % m < 0 ? a % m + m : a % m; };
  struct Case {
    std::string expression;
    double value;  // the whole-number result, as a double holds it
  };
  const Case cases[] = {
      {big + " div 1", double(kBig)},
      {big + " mod 1000", double(kBig % 1000)},
      {big + " div 1000", double(kBig / 1000)},
      {"-" + big + " div 7", double(-kBig / 7)},
      {"-" + big + " mod 7", double(mod(-kBig, 7))},
      {least + " div 1", double(kLeast)},
      {least + " div -1", 9223372036854775808.0},
      {least + " mod 1000", double(mod(kLeast, 1000))},
      {least + " mod " + big, double(mod(kLeast, kBig))},
      {"(65536 * 65536 * 2097152 + 1) mod 3", double((SInt64(1) << 53) % 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    char want[64];
    std::snprintf(want, sizeof want, "%.0f\n", c.value);
    EXPECT_EQ(run(Casemacro("writeln(" + c.expression + ":1:0)")), want);
  }
  for (const char* beyond : {"(4294967296 * 2147483648) div 1", "5 mod (4294967296 * 4294967296)",
                             "(-4294967296 * 4294967296) div 3"}) {
    SCOPED_TRACE(beyond);
    EXPECT_EQ(run(Casemacro(std::string("x := ") + beyond + ";\nwriteln('after')"), 1), "");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')),
              "div and mod take numbers within the 64-bit range (about \xB1" "9.22E18)");
    EXPECT_NE(alerts()[0].find("|Line 4 (4) of T|"), std::string::npos) << alerts()[0];
  }
}

}  // namespace
