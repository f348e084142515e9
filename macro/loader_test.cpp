// The loader: macro headers with their menu items and keys, procedures,
// functions and globals declared at load time, and the load errors with
// their lines, driven through Macros > Load Macros...
#include <string>

#include "macro/files.h"
#include "macro/identifiers.h"
#include "macro/loader.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "macro/tokens.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"

namespace {

using Loader = MacroTest;

std::string globalText(SInt16 entry) { return Stringtext(Macrosp->Stack[entry].Str).str(); }

TEST_F(Loader, KeysFromTheNames) {
  loadtext(
      "macro 'Invert Image [I]'; begin end;\nmacro 'Smooth [F5]'; begin end;\nmacro 'Test [f12]'; begin end;\n"
      "macro 'Far [F20]'; begin end;\nmacro 'Test'; begin end;\nmacro 'Again [i]'; begin end;\n"
      "macro 'One [f1]'; begin end;\nmacro 'Ten [F10]'; begin end;\n");
  ASSERT_EQ(Nmacros, 8);
  const char keys[] = {'i', 'E', 'L', 'f', 0, 'i', 'A', 'J'};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Macrokey[i + 1], keys[i]) << i + 1;
  // Both macros bound to i are listed.
  EXPECT_EQ(macroitems(), (std::vector<std::string>{"Invert Image [I]", "Smooth [F5]", "Test [f12]", "Far [F20]", "Test",
                                                    "Again [i]", "One [f1]", "Ten [F10]"}));
}

TEST_F(Loader, MenuShowsNamesAsWritten) {
  // Characters that instruct the menu (item separators, keys, marks, styles,
  // a leading dash) are shown as text.
  loadtext("macro 'Save; As/S'; begin end;\nmacro '-Dash (x ^1 !y <B'; begin end;\n");
  EXPECT_EQ(macroitems(), (std::vector<std::string>{"Save; As/S", "-Dash (x ^1 !y <B"}));
  CharParameter key = 0;
  GetItemCmd(Macromenuh, 3, &key);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE((**Macromenuh).items[3].separator);
}

TEST_F(Loader, GlobalsAreDeclaredAtLoadTime) {
  loadtext("var a, b: integer; c: string;\n  d: real\n  e: boolean;\nmacro 'M'; begin end;\n");
  EXPECT_EQ(Nglobals, 5);
  EXPECT_EQ(Topofstack, 5);
  const SInt32 kinds[] = {0, 0, 3, 1, 2};
  for (SInt16 i = 1; i <= 5; ++i) {
    EXPECT_EQ(+(Macrosp->Stack[i].Extra), kinds[i - 1]);
    EXPECT_EQ(+(Macrosp->Stack[i].Value), 0);
    EXPECT_EQ(+(Macrosp->Stack[i].Symboltableloc), kPredefinedSymbols + i);
  }
  EXPECT_EQ(globalText(3), "Global String");
  EXPECT_EQ(+(Macrosp->Stack[1].Str), nullptr);
  // Only var and the line ends of the section reach the token buffer.
  EXPECT_EQ(Macrosp->Macrobuf[0], VarT);
  EXPECT_EQ(Macrosp->Macrobuf[1], NewLineT);
  EXPECT_EQ(Macrosp->Macrobuf[2], NewLineT);
  EXPECT_EQ(Macrosp->Macrobuf[3], NewLineT);
  EXPECT_EQ(Macrosp->Macrobuf[4], MacroT);
  // A var after the first macro is no global section.
  loadtext("macro 'M'; begin end;\nvar late: integer;\n");
  EXPECT_EQ(Nglobals, 0);
  // A second load resets the globals.
  loadtext("var a: integer;\nmacro 'M'; begin end;\n");
  EXPECT_EQ(Nglobals, 1);
}

TEST_F(Loader, ProceduresAndFunctions) {
  loadtext("procedure p(n: integer);\nbegin end;\nfunction f: real;\nbegin end;\nmacro 'M';\nbegin p(1); x := f end;\n");
  EXPECT_EQ(Nprocedures, 2);
  const Macrosymbol& p = Macrosp->Symtab[413];
  EXPECT_EQ(Symboltext(413), "p");
  EXPECT_EQ(+p.Tokentype, ProcedureT);
  // The routine starts at the token after its name: here "(".
  EXPECT_EQ(Macrosp->Macrobuf[p.Loc], LeftParen);
  EXPECT_EQ(Macrosp->Macrobuf[p.Loc - 1], ProcIdT);
  const Macrosymbol& f = Macrosp->Symtab[415];  // n is 414
  EXPECT_EQ(+f.Tokentype, UserFunctionT);
  EXPECT_EQ(Macrosp->Macrobuf[f.Loc], colon);
  // Calls are written with the routine's symbol.
  const SInt32 s = Macrostart[1];
  EXPECT_EQ(Macrosp->Macrobuf[s + 1], BeginT);
  EXPECT_EQ(Macrosp->Macrobuf[s + 2], ProcedureT);
  EXPECT_EQ(Macrosp->Macrobuf[s + 4], 413 & 0xFF);
}

TEST_F(Loader, DeclarationErrorsNameTheirLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"macro 'A'; begin end;\nmacro\n'B'; begin end;\n", "Macro command name not found in line 3 of macro file.\r<<'B'; begin end;>>"},
      {"macro 'A'; begin p end;\nprocedure p;\nbegin end;\n",
       "Procedure name missing or previously defined in line 2 of macro file.\r<<procedure p;>>"},
      {"macro 'A'; begin end;\nfunction begin\n", "Function name missing or previously defined in line 2 of macro file.\r<<function begin>>"},
      {"var a integer;\nmacro 'A'; begin end;\n", "\":\" expected in line 1 of macro file.\r<<var a integer;>>"},
      {"var a: text;\nmacro 'A'; begin end;\n",
       "\"integer\", \"real\", \"boolean\" or \"string\" expected in line 1 of macro file.\r<<var a: text;>>"},
      {"var a, beep: real;\nmacro 'A'; begin end;\n", "Predefined identifier in line 1 of macro file.\r<<var a, beep: real;>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    loadtext(c.text, 1 + (c.text.rfind("var", 0) == 0));
    ASSERT_GE(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0], c.message);
    EXPECT_TRUE(answersused());
    // The stream is closed right after what the load wrote.
    EXPECT_EQ(Macrosp->Macrobuf[Endmacros], DoneT);
    // The macros whose headers were read stay.
    if (c.text.rfind("macro 'A'", 0) == 0) { EXPECT_EQ(macroitems(), std::vector<std::string>{"A"}); }
  }
}

TEST_F(Loader, LimitsOfSymbolsAndVariables) {
  // 588 names fit after the predefined ones; the 589th overflows.
  std::string names = "var";
  for (int i = 0; i < 589; ++i) names += (i ? ", v" : " v") + std::to_string(i);
  loadtext(names + ": integer;\nmacro 'A'; begin end;\n", 2);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0].substr(0, 39), "Stack overflow in line 1 of macro file.");
  // 200 variables at most.
  EXPECT_EQ(Topofstack, 200);
  std::string text;
  for (int i = 0; i < 600; ++i) text += "procedure p" + std::to_string(i) + "; begin end;\n";
  loadtext(text + "macro 'A'; begin end;\n", 2);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0], "Symbol table overflow in line 589 of macro file.\r<<procedure p588; begin end;>>");
  EXPECT_EQ(Nsymbols, 1000);
}

TEST_F(Loader, HundredMacrosAtMost) {
  std::string text;
  for (int i = 1; i <= 101; ++i) text += "macro 'M" + std::to_string(i) + " [" + char('a' + i % 26) + "]'; begin end;\n";
  loadtext(text, 1);
  EXPECT_EQ(alerttext(), "Too many macros.");
  EXPECT_EQ(Nmacros, 100);
  EXPECT_EQ(macroitems().size(), 100u);
  EXPECT_EQ(macroitems().back(), "M100 [w]");
  EXPECT_EQ(Macrokey[100], 'w');
  EXPECT_NE(Lastloadstatistics.str().find("   Macros:   100 (100%)"), std::string::npos);
}

TEST_F(Loader, FullTokenBufferDropsTheMacroBeingRead) {
  // Each "1 " takes 2 bytes of text and 5 of tokens.
  std::string text = "macro 'First'; begin end;\nmacro 'Second'; begin\n";
  std::string line;
  for (int i = 0; i < 50; ++i) line += "1 ";
  for (int i = 0; i < 300; ++i) text += line + "\n";
  text += "end;\n";
  ASSERT_LT(text.size(), 32767u);
  loadtext(text, 1);
  EXPECT_EQ(alerttext(), "Macro file is too large.");
  EXPECT_EQ(macroitems(), std::vector<std::string>{"First"});
  EXPECT_EQ(Nmacros, 1);
  EXPECT_GT(Endmacros, kTokenbufferFull);
  EXPECT_LT(Endmacros, kTokenbufferFull + 260);
  EXPECT_EQ(Macrosp->Macrobuf[Endmacros], DoneT);
}

}  // namespace
