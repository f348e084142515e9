// User procedures and functions: arguments by value, locals, results,
// recursion, dynamic visibility, and the bounds of stack and depth.
#include <algorithm>
#include <string>

#include "macro/interpreter.h"
#include "state/macro.h"
#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using Routines = MacroTest;

// Each row holds declarations, the statements of a macro and the exact text the run must write.
TEST_F(Routines, CallsAndResults) {
  struct Case {
    const char* routines;
    const char* body;
    const char* out;
  };
  // The first row passes 2.5 to an integer formal and gets 2.5 back, because arguments are stored
  // as real. In the second, f(10) adds 10 + 9 + ... + 1 + 0 = 55 through eleven nested
  // activations; each holds an argument and a result, so 22 entries are in use at the deepest
  // point.
  const Case cases[] = {
      {"var g: real;\nprocedure p(n: integer);\nbegin g := n end;\n", "p(2.5); writeln(g:1:1)", "2.5\n"},
      {"function f(n: real): real;\nbegin if n <= 0 then f := 0 else f := n + f(n - 1) end;\n",
       "writeln(f(10):1)", "55\n"},
      {"function fact(n: real): real;\nbegin if n <= 1 then fact := 1 else fact := n * fact(n - 1) end;\n",
       "writeln(fact(10):1)", "3628800\n"},
      // A procedure sees its caller's locals unless it declares the names.
      {"procedure count;\nbegin for i := 1 to 3 do begin end end;\n", "i := 0; count; writeln(i:1)", "3\n"},
      {"procedure own;\nvar i: real;\nbegin i := 9 end;\n", "i := 1; own; writeln(i:1)", "1\n"},
      {"procedure p(n: real; s: string);\nbegin writeln(n:1, s) end;\n", "p(1, 'a')", "1a\n"},
      {"function f: real;\nbegin end;\n", "x := f; s := f; writeln(x:1, s)", "0No return string\n"},
      {"function name(n: real): string;\nbegin name := concat('#', n:1) end;\n", "s := name(7); writeln(s)", "#7\n"},
      {"procedure p;\nvar s: string;\nbegin writeln(s) end;\n", "p", "Local String\n"},
      {"", "writeln(s)", "Local String\n"},
      {"var g: string;\n", "writeln(g); g := 'set'; writeln(g)", "Global String\nset\n"},
      {"function twice(n: real): real;\nbegin twice := 2 * n end;\n", "writeln(twice(twice(3)):1)", "12\n"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, as the EXPECT checks let the loop go on.
    SCOPED_TRACE(c.body);
    EXPECT_EQ(run(Casemacro(c.body, c.routines)), c.out);
    EXPECT_EQ(Topofstack, Nglobals);  // every activation gave its entries back
  }
}

TEST_F(Routines, Errors) {
  struct Case {
    const char* routines;
    const char* body;
    const char* message;
  };
  // The formal-count messages are seen from the routine's side: p(1, 2) against one formal has too
  // few formals, and p(1) against two has too many. With no formals at all, p(1) fails on the
  // missing "(" of the heading, while a plain p leaves that "(" to be refused by Callprocedure.
  const Case cases[] = {
      {"procedure p(a: string; b: string);\nbegin end;\n", "p('a', 'b')", "No more than one string argument allowed"},
      {"procedure p(a: real);\nbegin end;\n", "p(1, 2)", "Too few formal arguments"},
      {"procedure p(a, b: real);\nbegin end;\n", "p(1)", "Too many formal arguments"},
      {"procedure p;\nbegin end;\n", "p(1)", "\"(\" expected"},
      {"procedure p(a: real);\nbegin end;\n", "p", "Arguments not expected"},
      {"procedure p(var a: real);\nbegin end;\n", "p(1)", "VAR parameters not supported"},
      {"procedure p(a: real);\nbegin end;\n",
       "p(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26)", "Too many arguments"},
      {"procedure p;\nvar copy: real;\nbegin end;\n", "p", "Predefined identifier"},
      {"function f: text;\nbegin end;\n", "x := f", "\"integer\", \"real\", \"boolean\" or \"string\" expected"},
      // Deep recursion: with an argument the variables run out, without one the depth.
      {"procedure down(n: real);\nbegin down(n + 1) end;\n", "down(1)", "Stack overflow"},
      {"procedure down;\nbegin down end;\n", "down", "Procedures and functions nested too deeply"},
      {"function f: real;\nbegin f := f end;\n", "x := f", "Stack overflow"},  // each result takes an entry
      // A result assigned while its function does not run writes nothing.
      {"function f: real;\nbegin f := 1 end;\n", "x := 5; f := 2", "Undefined identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The writeln added after the body must not run, hence the empty output.
    EXPECT_EQ(run(Casemacro(std::string(c.body) + ";\nwriteln(x:1)", c.routines), 1), "");
    // ASSERT, because the next line reads the first alert.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), c.message);
    // Runmacro zeroes Calldepth only at its start, so 0 here shows that leave matched every enter,
    // the failed one included. Topofstack is also reset at the end of Runmacro.
    EXPECT_EQ(Calldepth, 0);
    EXPECT_EQ(Topofstack, Nglobals);
  }
}

TEST_F(Routines, ErrorInARoutineNamesItAndItsLines) {
  // The fifth macro's third line is the 40th line of the file.
  std::string text = "var x: real;\n";
  for (int i = 1; i <= 4; ++i) text += "macro 'M" + std::to_string(i) + "';\nbegin\nend;\n";
  while (std::count(text.begin(), text.end(), '\n') < 37) text += "\n";
  text += "macro 'Smoothing every slice';\nbegin\n  x := 1 / 0;\nend;\n";
  text += "procedure failing;\nbegin\n  beep;\n  putmessage(2 div 0);\nend;\nmacro 'Invert';\nbegin failing end;\n";
  loadtext(text);
  answeralerts(1);
  // Two items stand before the macros in the menu, so the fifth macro is item 7 and the sixth item
  // 8.
  Domenuitem(Macromenuh, 7);
  ASSERT_EQ(alerts().size(), 1u);
  // The name is cut to 12 characters, "Smoothing ev", and the last one gives way to the ellipsis.
  EXPECT_EQ(alerts()[0], "Divide by zero|Line 3 (40) of Smoothing e\xC9| x := 1 \xC7/\xC8 0 ;");
  answeralerts(1);
  Domenuitem(Macromenuh, 8);
  ASSERT_EQ(alerts().size(), 1u);
  // Invert was started, but the report names the procedure it called and counts from that heading.
  EXPECT_EQ(alerts()[0], "Divide by zero|Line 4 (45) of failing| putmessage ( 2 \xC7" "div\xC8 0 ) ;");
}

}  // namespace
