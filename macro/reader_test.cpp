// The token reader and the error report: one alert a run, the lines and
// names it shows, freed strings, and nesting too deep for the machine's
// stack refused with a message.
#include <string>

#include "macro/interpreter.h"
#include "state/macro.h"
#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using Reader = MacroTest;

TEST_F(Reader, OneErrorARun) {
  // The first error stops the run: the second is never reached, nor shown.
  EXPECT_EQ(run(Casemacro("x := 1 / 0; y := 1 / 0; writeln('after')"), 1), "");
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_TRUE(answersused());
  // The next run starts afresh.
  EXPECT_EQ(run(Casemacro("writeln('fine')")), "fine\n");
}

TEST_F(Reader, FreedGlobalStringsReadAsDeallocated) {
  // A load error frees the string texts declared before it; the macros
  // read before the error stay and run.
  closetextwindows();
  loadtext("var g: string;\nmacro 'A';\nbegin writeln(g) end;\nprocedure p;\nbegin end;\nprocedure p;\n", 1);
  ASSERT_EQ(Nmacros, 1);
  newtextwindow("");
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(windowtext(), "Deallocated String\n");
}

TEST_F(Reader, NestingTooDeepIsRefused) {
  const std::string open(3000, '('), close(3000, ')');
  EXPECT_EQ(run(Casemacro("x := " + open + "1" + close + "; writeln('after')"), 1), "");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), "Expression or statement nested too deeply");
  std::string begins, ends;
  for (int i = 0; i < 2500; ++i) begins += "begin ", ends += " end";
  EXPECT_EQ(run(Casemacro(begins + ends + "; writeln('after')"), 1), "");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), "Expression or statement nested too deeply");
  EXPECT_EQ(Nestdepth, 0);
}

}  // namespace
