// Running macros from the Macros menu and from their keys, what a run keeps
// (globals) and resets (the stack, the run state), and what it tidies.
#include <csignal>
#include <chrono>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "macro/interpreter.h"
#include "state/macro.h"
#include "macro/testing/macrocases.h"
#include "macro/testing/macrotest.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

using Runs = MacroTest;

constexpr const char* kCounting =
    "var count: integer;\n"
    "macro 'Count [c]';\nbegin count := count + 1 end;\n"
    "macro 'Again [C]';\nbegin count := -1 end;\n"
    "macro 'Seven [F7]';\nbegin count := 70 end;\n"
    "macro 'Invert [I]';\nbegin count := 100 end;\n"
    "macro 'Show';\nbegin writeln(count:1) end;\n";

double count() { return Macrosp->Stack[1].Value; }

TEST_F(Runs, MenuRunsMacrosAndGlobalsLast) {
  loadtext(kCounting);
  newtextwindow("");
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Macromenuh, 3));
  Domenuitem(Macromenuh, 3);
  Domenuitem(Macromenuh, 3);
  Domenuitem(Macromenuh, 7);
  EXPECT_EQ(windowtext(), "2\n");
  EXPECT_FALSE(Macro);
  EXPECT_EQ(Topofstack, Nglobals);
  // A new load resets the globals.
  closetextwindows();
  loadtext(kCounting);
  newtextwindow("");
  Domenuitem(Macromenuh, 7);
  EXPECT_EQ(windowtext(), "0\n");
}

TEST_F(Runs, KeysRunTheFirstMacroBoundToThem) {
  loadtext(kCounting);
  ASSERT_EQ(Ntextwindows, 0);
  struct Case {
    UInt8 keyCode, ch;
    EventModifiers mods;
    double count;
  };
  const Case cases[] = {
      {8, 'c', 0, 0},  // c
      {8, 'C', shiftKey, 0},  // C runs the first macro bound to c, not 'Again [C]'
      {98, 16, 0, 70},  // F7
      {34, 'i', 0, 100},
      {34, 'I', shiftKey, 100},
      {7, 'x', 0, -1},  // no macro: nothing runs
  };
  for (const Case& c : cases) {
    Domenuitem(Macromenuh, 4);  // count := -1
    drive::Key(c.keyCode, c.ch, c.mods);
    Play();
    EXPECT_EQ(count(), c.count) << int(c.ch);
    EXPECT_EQ(Macrokeyexists, c.count != -1);
  }
}

TEST_F(Runs, FunctionKeysReachMacrosPastATextWindow) {
  loadtext("macro 'Five [F5]';\nbegin writeln('five') end;\n");
  newtextwindow("");
  drive::Key(96, 16);  // F5
  Play();
  EXPECT_EQ(windowtext(), "five\n");
  drive::Type("q");  // a letter goes into the window
  Play();
  EXPECT_EQ(windowtext(), "five\nq");
}


// A quit signal (SIGTERM) ends a macro caught in an endless loop, as
// Command-period does, and leaves the quit for the main loop.
TEST_F(Runs, AQuitSignalEndsAMacroInAnEndlessLoop) {
  loadtext("var i: integer;\nmacro 'Forever';\nbegin repeat i := i + 1 until false end;\n");
  const auto previous = std::signal(SIGTERM, [](int) { NoteQuitSignal(); });
  const SInt64 keptLimit = Macrosteplimit;
  Macrosteplimit = 200000000;  // an end for the loop should the signal be missed
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGTERM);
  });
  Domenuitem(Macromenuh, 3);
  sender.join();
  EXPECT_LT(Macrosteps, Macrosteplimit) << "the loop ran to the step limit";
  EXPECT_TRUE(QuitRequested());
  Macrosteplimit = keptLimit;
  std::signal(SIGTERM, previous);
  // The quit event, taken here so that it ends no later test.
  EventRecord e;
  GetNextEvent(highLevelEventMask, &e);
  FlushEvents(highLevelEventMask, 0);
  EXPECT_FALSE(QuitRequested());
}

}  // namespace
