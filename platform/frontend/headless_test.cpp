/*
 * Plays short input scripts against the headless front end and checks what the event, mouse and
 * key calls then return. The queue advances only as a test makes polling calls such as
 * WaitNextEvent, StillDown and GetMouse, so the order of calls in a test is part of what it
 * checks. Script problems arrive as ScriptError and an empty queue as ScriptExhausted, both thrown
 * out of the polling call. The verb table outlives a test, so tests that register verbs take them
 * out again.
 */
#include "platform/frontend/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/events/appleevents.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"

namespace {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { drive::Reset(); }
};

// One pass of an event loop. The result may be a nullEvent, so callers check what; an exception
// thrown by the wait passes straight through to the test.
EventRecord nextEvent() {
  EventRecord e;
  WaitNextEvent(everyEvent, &e, 10, nullptr);
  return e;
}

// Discards events of other kinds until the wanted one comes. The limit of 100 passes turns a
// missing event into a recorded failure; ADD_FAILURE does not stop the test, so the empty record
// goes on to the caller's checks.
EventRecord waitFor(EventKind what) {
  for (int i = 0; i < 100; ++i) {
    EventRecord e = nextEvent();
    if (e.what == what) return e;
  }
  ADD_FAILURE() << "no event " << what;
  return EventRecord{};
}

// For the drag from h 10, v 10 to h 30, v 50 in 4 steps this gives, as (v, h), (20,15), (30,20),
// (40,25) and (50,30). The press position (10,10) is left out, since a loop that polls StillDown
// first has moved past it by its first GetMouse.
std::vector<Point> dragPoints() {
  std::vector<Point> out;
  for (int i = 1; i <= 4; ++i) out.push_back(MakePoint(10 + 10 * i, 10 + 5 * i));  // (v, h)
  return out;
}

// The tracking loops the program's managers write, each fed the same drag.
TEST_F(HeadlessTest, PollingLoopsSeeEveryDragPositionInOrder) {
  struct Loop {
    const char* name;
    std::vector<Point> (*run)();
    std::vector<Point> expected;
  };
  const Loop loops[] = {
      {"while StillDown { GetMouse }",
       [] {
         std::vector<Point> seen;
         Point p;
         while (StillDown()) {
           GetMouse(&p);
           seen.push_back(p);
         }
         EXPECT_FALSE(StillDown());
         return seen;
       },
       dragPoints()},
      {"do { GetMouse } while WaitMouseUp",
       [] {
         std::vector<Point> seen;
         Point p;
         do {
           GetMouse(&p);
           seen.push_back(p);
         } while (WaitMouseUp());
         return seen;
       },
       [] {
         auto v = dragPoints();
         v.insert(v.begin(), MakePoint(10, 10));  // the press itself first
         return v;
       }()},
      {"while Button (never reads the mouse)",
       [] {
         // With no position read, the moves go by only because Button asks again; the number of
         // polls is left unchecked and only the final position matters.
         int polls = 0;
         while (Button()) ++polls;
         Point p;
         GetGlobalMouse(&p);
         return std::vector<Point>{p};
       },
       {MakePoint(50, 30)}},
  };
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.name);
    drive::Reset();
    drive::Drag(10, 10, 30, 50, 4);
    // Taking the press first leaves the button held with the moves still queued, which is the
    // state each loop expects to start in.
    EventRecord down = waitFor(mouseDown);
    EXPECT_EQ(down.where, MakePoint(10, 10));
    EXPECT_EQ(loop.run(), loop.expected);
    EXPECT_FALSE(Button());
  }
}

TEST_F(HeadlessTest, ClicksKeysAndTypingBecomeEventsInOrder) {
  drive::Script(
      "doubleclick 40 30 shift\n"
      "key a cmd\n"
      "key A\n"
      "key return\n"
      "type \"b?\"\n");
  struct Want {
    EventKind what;
    UInt32 message;
    EventModifiers mods;
  };
  // btnState is set while the button is up, so the presses lack it and the other events carry it.
  // A key's message holds the character in the low byte and the key code above it. 'key a cmd'
  // keeps the plain 'a', while 'key A' and the typed '?' bring Shift with them.
  const Want want[] = {
      {mouseDown, 0, shiftKey},
      {mouseUp, 0, shiftKey | btnState},
      {mouseDown, 0, shiftKey},
      {mouseUp, 0, shiftKey | btnState},
      {keyDown, 'a' | (kVK_ANSI_A << 8), cmdKey | btnState},
      {keyUp, 'a' | (kVK_ANSI_A << 8), cmdKey | btnState},
      {keyDown, 'A' | (kVK_ANSI_A << 8), shiftKey | btnState},
      {keyUp, 'A' | (kVK_ANSI_A << 8), shiftKey | btnState},
      {keyDown, 0x0D | (kVK_Return << 8), btnState},
      {keyUp, 0x0D | (kVK_Return << 8), btnState},
      {keyDown, 'b' | (kVK_ANSI_B << 8), btnState},
      {keyUp, 'b' | (kVK_ANSI_B << 8), btnState},
      {keyDown, '?' | (kVK_ANSI_Slash << 8), shiftKey | btnState},
      {keyUp, '?' | (kVK_ANSI_Slash << 8), shiftKey | btnState},
  };
  std::vector<EventRecord> got;
  UInt32 firstClick = 0;
  while (got.size() < std::size(want)) {
    EventRecord e = nextEvent();
    if (e.what == nullEvent) continue;
    if (got.empty()) firstClick = e.when;
    got.push_back(e);
  }
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].what, want[i].what);
    EXPECT_EQ(got[i].message, want[i].message);
    EXPECT_EQ(got[i].modifiers, want[i].mods);
  }
  // The script writes h before v, so 'doubleclick 40 30' lands at v 30, h 40; got[2] is the second
  // press.
  EXPECT_EQ(got[2].where, MakePoint(30, 40));
  EXPECT_LT(got[2].when - firstClick, GetDblTime());  // a double click in time
}

TEST_F(HeadlessTest, RunningOutWhileWaitingSaysWhereAndNeverHangs) {
  struct Case {
    const char* script;
    void (*wait)();
    const char* call;
    const char* line;
  };
  // These waits loop without an exit of their own, or on a button that is not released, so the
  // exception is the only way out. Its message must name both the polling call and the last line
  // played.
  const Case cases[] = {
      {"move 5 5\nclick 9 9\n", [] { for (;;) nextEvent(); }, "WaitNextEvent", "line 2: click 9 9"},
      {"move 5 5\ndown\n",
       [] {
         waitFor(mouseDown);
         while (StillDown()) {
         }
       },
       "StillDown", "line 2: down"},
      {"", [] {
         EventRecord e;
         for (;;) GetNextEvent(everyEvent, &e);
       },
       "GetNextEvent", "no input was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessFrontEnd& fe = drive::Reset();
    drive::Script(c.script);
    try {
      c.wait();
      ADD_FAILURE() << "returned";
    } catch (const ScriptExhausted& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(c.call), std::string::npos) << m;
      EXPECT_NE(m.find(c.line), std::string::npos) << m;
    }
    EXPECT_TRUE(fe.exhausted());
  }
}

// The input a script line's verb queues (a dialog's clicks and keys) belongs
// to that line: running out after it, or a problem with it, names the line.
TEST_F(HeadlessTest, InputAVerbQueuesNamesTheVerbsLine) {
  RegisterScriptVerb("press", [](const ScriptVerbCall&) {
    drive::Click(9, 9);
    return std::string();
  });
  // The inner verb is built by hand with no line or source, so the line number in its error can
  // only come from the 'nested' line that queued it.
  RegisterScriptVerb("nested", [](const ScriptVerbCall&) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "refuse";
    drive::Headless().queue(a);
    return std::string();
  });
  RegisterScriptVerb("refuse", [](const ScriptVerbCall&) { return std::string("no such item"); });
  HeadlessFrontEnd& fe = drive::Reset();
  drive::Script("move 5 5\npress\n");
  try {
    for (;;) nextEvent();
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("last script line 2: press"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fe.exhausted());
  drive::Reset();
  drive::Script("move 5 5\nwait 1\nnested\n");
  try {
    for (;;) nextEvent();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3: refuse: no such item"), std::string::npos) << e.what();
  } catch (const ScriptExhausted& e) {
    ADD_FAILURE() << e.what();
  }
  for (const char* v : {"press", "nested", "refuse"}) UnregisterScriptVerb(v);
}

TEST_F(HeadlessTest, ScreenshotsWaitUntilTheProgramAsksForInput) {
  std::string path = (std::filesystem::temp_directory_path() / "orvane_headless_shot.png").string();
  std::remove(path.c_str());
  drive::Script("move 1 1\nscreenshot \"" + path + "\"\nmove 2 2\n");
  Point p;
  EventRecord e;
  // The loop plays 'move 1 1'; then the screenshot heads the queue and neither call may take it,
  // so 'move 2 2' is held back behind it however many passes run.
  for (int i = 0; i < 50; ++i) {
    EventAvail(keyDownMask, &e);  // a command polling for Command-period
    GetMouse(&p);
  }
  EXPECT_EQ(p, MakePoint(1, 1));
  EXPECT_FALSE(std::filesystem::exists(path));
  nextEvent();
  EXPECT_TRUE(std::filesystem::exists(path));
  nextEvent();
  GetGlobalMouse(&p);
  EXPECT_EQ(p, MakePoint(2, 2));
  std::remove(path.c_str());
}

// A busy loop's pass for the system's events (a mask of no clicks and no
// keys) waits for no person: a screenshot or menu line waits for the loop to end.
TEST_F(HeadlessTest, BusyPassesForSystemEventsTakeNoScriptLines) {
  std::string path = (std::filesystem::temp_directory_path() / "orvane_headless_busy.png").string();
  std::remove(path.c_str());
  drive::Script("screenshot \"" + path + "\"\n");
  EventRecord e;
  for (int i = 0; i < 50; ++i) GetNextEvent(osMask, &e);
  EXPECT_FALSE(std::filesystem::exists(path));
  nextEvent();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::remove(path.c_str());
}

TEST_F(HeadlessTest, RegisteredVerbRunsInTurnAndItsInputComesNext) {
  // Static, so the handler can reach it without a capture; it therefore keeps its contents if the
  // test is repeated and has to be cleared.
  static std::vector<std::string> calls;
  calls.clear();
  RegisterScriptVerb("menu", [](const ScriptVerbCall& c) -> std::string {
    calls.push_back(c.rest);
    if (c.args.empty()) return "which menu?";
    drive::Click(100, 5);  // as a menu verb would click the title
    return "";
  });
  drive::Script("key x\nmenu File > Open\xE2\x80\xA6\nkey y\nmenu\n");
  std::vector<UInt32> order;  // key characters, and 1 for a click
  try {
    for (int i = 0; i < 40; ++i) {
      EventRecord e = nextEvent();
      if (e.what == keyDown) order.push_back(e.message & charCodeMask);
      if (e.what == mouseDown) {
        EXPECT_EQ(e.where, MakePoint(5, 100));
        order.push_back(1);
      }
    }
    ADD_FAILURE() << "the bad verb line was not reported";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_NE(std::string(e.what()).find("which menu?"), std::string::npos);
  }
  // The click that 'menu' queued comes before 'y', which was already waiting, because input queued
  // by a running verb goes in right behind it.
  EXPECT_EQ(order, (std::vector<UInt32>{'x', 1, 'y'}));
  EXPECT_EQ(calls, (std::vector<std::string>{"File > Open\xE2\x80\xA6", ""}));
  UnregisterScriptVerb("menu");

  drive::Reset();
  drive::Script("move 1 1\nfrobnicate /tmp/x.tif\n");
  try {
    nextEvent();
    ADD_FAILURE() << "unknown verb not reported";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 2);  // before anything plays
  }
}

TEST_F(HeadlessTest, ScriptedOpenAndQuitPostHighLevelEvents) {
  const auto dir = std::filesystem::temp_directory_path() / "orvane_headless_open";
  std::filesystem::create_directories(dir);
  for (const char* name : {"a.tif", "b c.tif"}) std::fclose(std::fopen((dir / name).c_str(), "w"));
  drive::Script("open " + (dir / "a.tif").string() + " \"" + (dir / "b c.tif").string() + "\"\nquit\n");
  EventRecord e = waitFor(kHighLevelEvent);
  EXPECT_EQ(e.message, kCoreEventClass);
  // The event's ID travels in where; only its low 16 bits, the part in h, are compared.
  EXPECT_EQ(UInt16(e.where.h), UInt16(kAEOpenDocuments & 0xFFFF));
  e = waitFor(kHighLevelEvent);
  EXPECT_EQ(UInt16(e.where.h), UInt16(kAEQuitApplication & 0xFFFF));

  // A file that is not there is the script's mistake, said at once.
  drive::Reset();
  drive::Script("open " + (dir / "missing.tif").string() + "\n");
  try {
    nextEvent();
    ADD_FAILURE() << "a missing file was sent on";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("open: there is no file"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

// A key or click that held a modifier lets go of it when its line ends: the
// program must not see Shift still down at the next line (a quit would skip
// the save question).
TEST_F(HeadlessTest, ModifiersOfALineEndWithIt) {
  const char* lines[] = {"key a shift", "type \"lost?\"", "type \"ABC\"", "click 5 5 cmd option", "drag 1 1 9 9 2 shift",
                         "down shift"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    drive::Reset();
    // The quit marks the end of the line: once its event arrives, the release queued before it has
    // been played as well.
    drive::Script(std::string(line) + "\nquit\n");
    EventModifiers held = 0;
    for (int i = 0; i < 200; ++i) {
      EventRecord e = nextEvent();
      if (e.what == keyDown || e.what == mouseDown) held |= e.modifiers;
      if (e.what == kHighLevelEvent) break;
    }
    // Without this check the test would pass even if no modifier had been pressed at all.
    EXPECT_NE(held & (shiftKey | cmdKey), 0) << "the modifier was held during the action";
    EXPECT_EQ(GetCurrentKeyModifiers() & (shiftKey | cmdKey | optionKey), 0u);
    KeyMap keys;
    GetKeys(keys);
    // The map has one bit per key code: byte code / 8, bit code % 8 from the low end, so code 10
    // is bit 2 of byte 1.
    EXPECT_FALSE((keys.bytes[kVK_Shift >> 3] >> (kVK_Shift & 7)) & 1);
  }
}

TEST_F(HeadlessTest, ProblemsWhilePlayingNameTheScriptFileAndLine) {
  const std::string path = (std::filesystem::temp_directory_path() / "orvane_headless_verb.txt").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("move 1 1\n\nfailing now\n", f);
    std::fclose(f);
  }
  RegisterScriptVerb("failing", [](const ScriptVerbCall&) -> std::string { return "it broke"; });
  drive::Headless().setScript(LoadScriptFile(path));
  try {
    for (int i = 0; i < 10; ++i) nextEvent();
    ADD_FAILURE() << "the failing verb was not reported";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), path + " line 3: failing: it broke");
  }
  UnregisterScriptVerb("failing");
  std::remove(path.c_str());
}

}  // namespace
