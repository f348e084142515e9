// Text lists (widths, decimals, carried formats) and the string functions.
#include <string>

#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using Textlists = MacroTest;

TEST_F(Textlists, WidthsAndDecimals) {
  struct Case {
    const char* body;
    std::string out;
  };
  const Case cases[] = {
      {"writeln('n=', 5)", "n=   5\n"},
      {"writeln(2.5)", "2.5000\n"},
      {"writeln(2.5, 3)", "2.50003.0000\n"},
      {"x := 3.14159; writeln(x:8:2)", "    3.14\n"},
      {"x := 42; writeln(x:0)", "42\n"},
      {"writeln(-7:5, 'a':9:9, 1)", "   -7a    1\n"},
      {"writeln(1 2 3)", "   1   2   3\n"},
      {"writeln(1:200)", std::string(99, ' ') + "1\n"},
      {"writeln(1:1:20)", "1.000000000000\n"},
      {"s := concat('a', 'b', 1); writeln(s)", "ab   1\n"},
      {"writeln(chr(65), chr(97))", "Aa\n"},
      {"write('a'); writeln('b')", "ab\n"},
      {"writeln; writeln('x')", "\nx\n"},
      {"s := concat('x', 1 + 2 = 3); writeln(s)", "x   1\n"},
      {"writeln(true, false)", "   1   0\n"},
      // Halves go away from zero, as every other number the program shows.
      {"writeln(2.5:1:0, ' ', 3.5:1:0, ' ', -2.5:1:0, ' ', 0.125:1:2, ' ', 0.375:1:2)", "3 4 -3 0.13 0.38\n"},
      {"writeln(2.4999:1:0, ' ', 1.005:1:2, ' ', 0.5:1:0)", "2 1.00 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(run(Casemacro(c.body)), c.out);
  }
}

TEST_F(Textlists, LongStringsAreCut) {
  const std::string a(200, 'a'), b(200, 'b');
  const std::string out = run(Casemacro("s := concat('" + a + "', '" + b + "'); writeln(s)"));
  // A full 255 characters leave no room for writeln's line end.
  EXPECT_EQ(out, a + std::string(55, 'b'));
}

TEST_F(Textlists, StringFunctions) {
  // The path kinds are found inside the words given.
  EXPECT_EQ(run(Casemacro("s := getpath('Preferences'); t := getpath('pref'); writeln((s = t):1)")), "1\n");
  const std::string start = run(Casemacro("writeln(getpath('start'))"));
  EXPECT_EQ(start.substr(start.size() - 2), "/\n");
  // The front window is the text window made for the run.
  EXPECT_EQ(run(Casemacro("writeln(windowtitle)")), "Untitled\n");
  EXPECT_EQ(run(Casemacro("s := getserial; writeln('[', s, ']')")), "[]\n");
  struct Case {
    const char* body;
    const char* message;
  };
  for (const Case& c : {Case{"s := chr(256)", "Argument is less than 0 or greater than 255"},
                        Case{"s := chr(-1)", "Argument is less than 0 or greater than 255"},
                        Case{"s := getpath('x')", "Unrecognized argument"},
                        Case{"writeln(1, begin)", "String expected"}}) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(run(Casemacro(std::string(c.body) + ";\nwriteln('after')"), 1), "");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), c.message);
  }
}

TEST_F(Textlists, GetstringAsksAndCancelStops) {
  closetextwindows();
  loadtext(Casemacro("s := getstring('Your name?', 'nobody');\nwriteln(s)"));
  newtextwindow("");
  dialogdrive::TypeInItem(3, "Ada");
  dialogdrive::ClickItem(1);
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(windowtext(), "Ada\n");
  // Cancel gives "cancel" and stops the run without an alert.
  dialogdrive::ClickItem(2);
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(windowtext(), "Ada\n");
}

}  // namespace
