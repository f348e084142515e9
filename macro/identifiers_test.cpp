// The table of predefined identifiers every load rebuilds: its size, the
// places of the keywords, the groups and their codes, and what a macro text
// finds in it.
#include <set>
#include <string>

#include "macro/files.h"
#include "macro/identifiers.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "macro/tokens.h"

namespace {

using Identifiers = MacroTest;

TEST_F(Identifiers, TableAfterALoad) {
  loadtext("macro 'M';\nbegin end;\n");
  EXPECT_EQ(Nsymbols, kPredefinedSymbols);  // the text names nothing of its own
  EXPECT_EQ(Npredefined, kPredefinedSymbols);
  EXPECT_EQ(Lasthldmacro, 310);
  EXPECT_EQ(Lasthldmacroc, 253);
  EXPECT_EQ(Symboltext(310), "setuser9labe");
  struct Place {
    SInt16 entry;
    const char* name;
    SInt32 kind;
  };
  for (const Place& p : {Place{1, "begin", BeginT}, {51, "end", EndT}, {53, "var", VarT}, {82, "not", NotOp},
                         {105, "macro", MacroT}, {106, "procedure", ProcIdT}, {252, "string", StringT},
                         {291, "function", UserFuncIDT}}) {
    EXPECT_EQ(Symboltext(p.entry), p.name);
    EXPECT_EQ(+(Macrosp->Symtab[p.entry].Tokentype), p.kind);
    EXPECT_EQ(+(Macrosp->Symtab[p.entry].Code), kPlainCode);
  }
  // Group sizes, and one code for each procedure and function.
  int counts[kLastTokenKind + 1] = {};
  std::set<SInt32> routineCodes, arrayCodes;
  std::set<std::string> names;
  for (SInt16 i = 1; i <= kPredefinedSymbols; ++i) {
    const Macrosymbol& s = Macrosp->Symtab[i];
    ++counts[s.Tokentype];
    EXPECT_TRUE(names.insert(std::string(Symboltext(i))).second) << Symboltext(i);
    if (s.Tokentype == ArrayT) arrayCodes.insert(s.Code);
    else if (Ispredefinedkind(s.Tokentype)) { EXPECT_TRUE(routineCodes.insert(s.Code).second) << Symboltext(i); }
    if (i > 310) { EXPECT_GT(s.Code, 253); }
  }
  EXPECT_EQ(counts[CommandT], 210);
  EXPECT_EQ(counts[FunctionT], 37);
  EXPECT_EQ(counts[ArrayT], 31);
  EXPECT_EQ(counts[StringFunctionT], 6);
#define ONE(word, Name, code) +1
  EXPECT_EQ(counts[ORVcommandT], 0 ORVANE_MACRO_ADDED_PROCEDURES(ONE) + kRegisteredmacrowords);
#undef ONE
  EXPECT_EQ(counts[ORVfunctionT], 8);
  EXPECT_EQ(counts[ORVstrFunctionT], 3);
  EXPECT_EQ(arrayCodes.size(), 31u);
  // The token stream keeps a code of the program's own words as one byte above the last inherited one.
  EXPECT_LE(*routineCodes.rbegin(), Lasthldmacroc + 255);
  EXPECT_EQ(routineCodes.count(279), 1u);
}

// The procedures the folders register follow the listed words, each with the
// code of its place in the table of registrations.
TEST_F(Identifiers, RegisteredProceduresAreEntered) {
  loadtext("macro 'M';\nbegin end;\n");
  ASSERT_GT(kRegisteredmacrowords, 0);
  SInt16 k = 0;
  for (const Macroregistration* r = kRegisteredmacrocommands; r->word; ++r, ++k) {
    char name[12];
    Symbolname(r->word, name);
    const SInt16 entry = Findsymbol(name);
    ASSERT_GT(entry, kInheritedSymbols + kListedaddedsymbols) << r->word;
    EXPECT_EQ(+(Macrosp->Symtab[entry].Tokentype), ORVcommandT) << r->word;
    EXPECT_EQ(+(Macrosp->Symtab[entry].Code), kFirstregisteredmacrocode + k) << r->word;
  }
  EXPECT_EQ(k, kRegisteredmacrowords);
}

TEST_F(Identifiers, ProgramNamesFollowThePredefinedOnes) {
  loadtext("var first: integer;\nmacro 'M';\nbegin second := first end;\n");
  EXPECT_EQ(Nsymbols, kPredefinedSymbols + 2);
  EXPECT_EQ(Symboltext(kPredefinedSymbols + 1), "first");
  EXPECT_EQ(Symboltext(kPredefinedSymbols + 2), "second");
  EXPECT_NE(Lastloadstatistics.str().find("\r  Symbols:     2 ( 0%)\r"), std::string::npos);
}

TEST_F(Identifiers, PredefinedNamesCannotBeGlobals) {
  loadtext("var copy: integer;\nmacro 'M';\nbegin end;\n", 2);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0], "Predefined identifier in line 1 of macro file.\r<<var copy: integer;>>");
  EXPECT_EQ(alerts()[1], "No macros found.");
  EXPECT_EQ(Nglobals, 0);
}

}  // namespace
