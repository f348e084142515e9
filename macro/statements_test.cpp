// Statements and control flow: compound, if, for, while, repeat and the
// assignments, their skipping, their errors, and the stop poll by which
// Command-period ends any loop.
#include <string>

#include "macro/interpreter.h"
#include "state/macro.h"
#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

using Statements = MacroTest;

TEST_F(Statements, ControlFlow) {
  // Width 1 in writeln(n:1) keeps the list's default padding out of the expected text, so only the
  // value is compared.
  struct Case {
    const char* body;
    const char* out;
  };
  // Some cases traced: steps of 2 from 0 leave the while loop at 6, the first value not below 5;
  // two additions a pass end the repeat at 4, as 2 is not above 3; 1 to 2.6 makes three passes,
  // the bound being rounded to 3.
  const Case cases[] = {
      {"n := 7; for n := 5 to 4 do write('x'); writeln(n:1)", "7\n"},
      {"for n := 1 to 3 do n := 10; writeln(n:1)", "10\n"},
      {"for n := 1 to 3 do write(n:1); writeln", "123\n"},
      {"for n := 1 to 2.6 do write(n:1); writeln", "123\n"},
      {"if 0 then x := 1 else x := 2; writeln(x:1)", "2\n"},
      {"if true then if false then write('a') else write('b'); writeln", "b\n"},
      {"x := 0; while x < 5 do x := x + 2; writeln(x:1)", "6\n"},
      {"x := 10; while x < 5 do x := 0; writeln(x:1)", "10\n"},
      {"x := 0; repeat x := x + 1; write(x:1) until x >= 3; writeln", "123\n"},
      {"x := 0; repeat x := x + 1 x := x + 1 until x > 3; writeln(x:1)", "4\n"},
      {"begin ; ; end; writeln('ok')", "ok\n"},
      {"begin writeln('a'); end;; writeln('b')", "a\nb\n"},
      {"n := 2.7; writeln(n:1:1)", "2.7\n"},
      {"s := 'one'; t := s; s := 'two'; writeln(t, s)", "onetwo\n"},
      // A skipped branch is passed over whatever it holds.
      {"if false then begin for n := 1 to 3 do beep; while true do nop end; writeln('skipped')", "skipped\n"},
      {"if false then repeat beep until true else writeln('else')", "else\n"},
      {"for n := 3 to 1 do begin if true then beep end; writeln('none')", "none\n"},
      {"x := 0; for n := 1 to 100 do for i := 1 to 100 do x := x + 1; writeln(x:1)", "10000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(run(Casemacro(c.body)), c.out);
  }
}

TEST_F(Statements, Errors) {
  struct Case {
    const char* body;
    const char* message;
  };
  // sqrt is known as a function and nothing is not known at all, hence two messages. The same
  // unknown name in a skipped branch gets a third, as Skipstatement has no case for it.
  const Case cases[] = {
      {"if 2 then x := 1", "Boolean expression expected"},
      {"if true x := 1", "\"then\" expected"},
      {"for n = 1 to 2 do beep", "\":=\" expected"},
      {"for n := 1 do beep", "\"to\" expected"},
      {"for n := 1 to 2 beep", "\"do\" expected"},
      {"for 3 := 1 to 2 do beep", "Variable expected"},
      {"while true beep", "\"do\" expected"},
      {"begin x := 1 y := 2 end", "\"end\" or \";\" expected"},
      {"x = 1", "\":=\" expected"},
      {"nothing := 1", "Undefined identifier"},
      {"sqrt := 1", "Variable expected"},
      {"else", "Statement expected"},
      {":= 1", "Statement cannot begin with \":=\""},
      {"if false then nothing := 1", "Statement cannot begin with \"nothing\""},
      {"if false then x := begin", "end of statement expected"},
      {"rmean[0] := 2", "Array index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The 1 queues an answer for one alert. An empty window shows that the run ended at the error,
    // before writeln('after').
    EXPECT_EQ(run(Casemacro(std::string(c.body) + ";\nwriteln('after')"), 1), "");
    // Asserted, since the line after it reads alerts()[0].
    ASSERT_EQ(alerts().size(), 1u);
    // The message is the part before the first bar; the other texts of the alert follow it.
    EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), c.message);
  }
}

TEST_F(Statements, CommandPeriodStopsALoop) {
  // The repeat has no statement and the last while an empty body, so these two stop only if passes
  // are polled apart from the statements in them.
  for (const char* loop : {"while true do x := x + 1", "repeat until false", "for n := 1 to 2000000000 do putserial",
                           "while true do begin end"}) {
    SCOPED_TRACE(loop);
    closetextwindows();
    loadtext(Casemacro(std::string("x := 0; ") + loop + ";\nbeep"));
    // Queued before the macro starts, so that the key goes down while the loop runs.
    drive::Script("key . cmd");
    Domenuitem(Macromenuh, 3);
    // The run stopped without an alert when the poll saw the key go down.
    EXPECT_FALSE(Macro);
    EXPECT_GT(Macrosteps, 0);
    Play();  // the key's release
    // No script action may be left, or it would play into the next loop's run.
    EXPECT_EQ(drive::Headless().pending(), 0u);
  }
}

}  // namespace
