/*
 * Feeds the event queue by hand and checks what the polling calls return: order, masks, live mouse
 * and key state, and the clock. PostEvent only queues an event, while DeliverRawInput also changes
 * the live state that Button, GetKeys and GetMouse report. Both work on globals shared by the
 * whole process, so the driver is reset before each test and the window source is unregistered
 * after it.
 */
#include "platform/events/events.h"

#include <gtest/gtest.h>

#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { drive::Reset(); }
  // ResetEventManager leaves the window source registered, so without this the fake source below
  // would still be asked in later tests.
  void TearDown() override { SetWindowEventSource(WindowEventSource{}); }
};

// Code 0x37 (55) is found in byte 6, bit 7. The code must be below 128, the size of the map.
bool keyDownIn(const KeyMap& k, UInt8 code) { return (k.bytes[code / 8] >> (code % 8)) & 1; }

TEST_F(EventsTest, EventAvailPeeksGetNextEventTakesInOrderAndMasksSelect) {
  PostEvent(mouseDown, 0);
  PostEvent(keyDown, 'x');
  PostEvent(mouseUp, 0);
  EventRecord e;
  ASSERT_TRUE(EventAvail(keyDownMask, &e));
  EXPECT_EQ(e.what, keyDown);
  ASSERT_TRUE(EventAvail(keyDownMask, &e));  // still there
  // A poll that finds nothing still writes to the record, replacing the key event from the peek
  // with a null event.
  EXPECT_FALSE(GetNextEvent(autoKeyMask, &e));
  EXPECT_EQ(e.what, nullEvent);

  ASSERT_TRUE(GetNextEvent(keyDownMask, &e));  // skips the older mouse event
  EXPECT_EQ(e.message, UInt32('x'));
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseUp);
  EXPECT_FALSE(EventAvail(everyEvent, &e));
}

TEST_F(EventsTest, FlushEventsRemovesByMaskUpToTheStopEvent) {
  PostEvent(mouseDown, 1);
  PostEvent(keyDown, 2);
  PostEvent(mouseDown, 3);
  PostEvent(mouseUp, 4);  // the stop event
  PostEvent(mouseDown, 5);
  // The messages serve as labels. Events 1 and 3 match the mask and go, 2 does not match, and the
  // scan ends at 4, so 5 survives although it is a mouse press.
  FlushEvents(mDownMask, mUpMask);
  EventRecord e;
  std::vector<UInt32> left;
  while (GetNextEvent(everyEvent, &e)) left.push_back(e.message);
  EXPECT_EQ(left, (std::vector<UInt32>{2, 4, 5}));
}

TEST_F(EventsTest, PostEventRefusesKindsThatAreMadeOnDemand) {
  EXPECT_EQ(PostEvent(updateEvt, 0), 1);
  EXPECT_EQ(PostEvent(activateEvt, 0), 1);
  EXPECT_EQ(PostEvent(nullEvent, 0), 1);
  // A refused kind must leave nothing in the queue.
  EXPECT_FALSE(EventPending(everyEvent));
}

// Window source stand-in: one activate and one update event on offer.
int gActivates = 0, gUpdates = 0;
// Of the modifiers set here findEvent keeps only activeFlag; it fills in the time, the place and
// the other modifiers itself.
bool fakeActivate(EventRecord* e, bool remove) {
  if (!gActivates) return false;
  e->what = activateEvt;
  e->message = 0xA;
  e->modifiers = activeFlag;
  if (remove) --gActivates;
  return true;
}
bool fakeUpdate(EventRecord* e, bool remove) {
  if (!gUpdates) return false;
  e->what = updateEvt;
  e->message = 0xB;
  if (remove) --gUpdates;
  return true;
}

TEST_F(EventsTest, ActivateFirstThenQueuedThenUpdateThenNull) {
  gActivates = 1;
  gUpdates = 1;
  SetWindowEventSource(WindowEventSource{fakeActivate, fakeUpdate});
  PostEvent(keyDown, 'k');
  EventRecord e;
  ASSERT_TRUE(EventAvail(everyEvent, &e));
  EXPECT_EQ(e.what, activateEvt);
  EXPECT_EQ(gActivates, 1);  // a peek takes nothing
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, activateEvt);
  // activeFlag comes from the fake source, and btnState is added by the queue because the button
  // is up.
  EXPECT_EQ(e.modifiers & (activeFlag | btnState), activeFlag | btnState);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, keyDown);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(gUpdates, 0);
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, nullEvent);
}

TEST_F(EventsTest, KeyMessageModifiersAndKeyMap) {
  RawInput in;
  in.kind = RawInput::KeyDown;
  in.keyCode = kVK_ANSI_S;
  in.charCode = 's';
  in.modifiers = cmdKey | shiftKey;
  // A key event does not move the mouse, so this point takes effect only with the MouseDown
  // delivered later from the same struct.
  in.where = MakePoint(7, 9);
  DeliverRawInput(in);

  KeyMap keys;
  GetKeys(keys);
  EXPECT_TRUE(keyDownIn(keys, kVK_ANSI_S));
  EXPECT_TRUE(keyDownIn(keys, kVK_Command));
  EXPECT_TRUE(keyDownIn(keys, kVK_Shift));
  EXPECT_FALSE(keyDownIn(keys, kVK_Option));
  EXPECT_EQ(GetCurrentKeyModifiers(), UInt32(cmdKey | shiftKey | btnState));

  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, keyDown);
  EXPECT_EQ(e.message & charCodeMask, UInt32('s'));
  // The message is the character plus the key code shifted by 8 bits: 0x73 and key 1 give 0x0173.
  EXPECT_EQ((e.message & keyCodeMask) >> 8, UInt32(kVK_ANSI_S));
  EXPECT_EQ(e.modifiers, cmdKey | shiftKey | btnState);  // btnState: the button is up

  in.kind = RawInput::MouseDown;
  // Each input replaces the whole modifier set, so Command and Shift are released in the key map
  // without a KeyUp of their own.
  in.modifiers = optionKey;
  DeliverRawInput(in);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_EQ(e.modifiers, optionKey);  // button down: no btnState
  EXPECT_EQ(e.where, MakePoint(7, 9));
  GetKeys(keys);
  EXPECT_FALSE(keyDownIn(keys, kVK_Command));
  EXPECT_TRUE(keyDownIn(keys, kVK_Option));
}

TEST_F(EventsTest, StillDownEndsAtAQueuedReleaseAndWaitMouseUpTakesIt) {
  RawInput in;
  in.kind = RawInput::MouseDown;
  DeliverRawInput(in);
  EventRecord e;
  // The press has to be taken first, because StillDown answers false while any mouse press or
  // release is queued.
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_TRUE(StillDown());
  in.kind = RawInput::MouseUp;
  DeliverRawInput(in);
  in.kind = RawInput::MouseDown;  // pressed again before the program looked
  DeliverRawInput(in);
  EXPECT_TRUE(Button());
  EXPECT_FALSE(StillDown());
  // The queue holds a release and then a press. WaitMouseUp removes the first release and leaves
  // the press for the next poll.
  EXPECT_FALSE(WaitMouseUp());
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);  // the release was taken by WaitMouseUp
}

TEST_F(EventsTest, GetMouseIsLocalToTheCurrentPort) {
  GrafPort port;
  OpenCPort(&port);
  PixMapHandle pm = NewPixMap();
  (**pm).bounds = MakeRect(-20, -10, 80, 90);  // a port whose origin sits at global (10, 20)
  PixMapHandle saved = port.portPixMap;
  port.portPixMap = pm;
  GrafPtr old;
  GetPort(&old);
  SetPort(&port);
  drive::Move(50, 60);
  Point local, global;
  GetMouse(&local);
  GetGlobalMouse(&global);
  // Move takes its two coordinates in the opposite order to MakePoint. The local point adds the
  // bounds' origin: 60 - 20 and 50 - 10 both give 40.
  EXPECT_EQ(global, MakePoint(60, 50));
  EXPECT_EQ(local, MakePoint(40, 40));
  // The old port becomes current again before the local one is closed, and the port gets its own
  // pixel map back so that the borrowed one can be disposed separately.
  SetPort(old);
  port.portPixMap = saved;
  DisposePixMap(pm);
  ClosePort(&port);
}

TEST_F(EventsTest, TickCountAdvancesWithScriptedWaitsAndDelay) {
  UInt32 t0 = TickCount();
  EXPECT_GE(t0, 3600u);  // far from zero, so no click looks like a double click of "never"
  drive::Wait(120);
  EventRecord e;
  // The sleep is 0, so the call itself waits for nothing and the 120 ticks come from the scripted
  // wait.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, nullptr));
  UInt32 t1 = TickCount();
  EXPECT_GE(t1 - t0, 120u);
  // The clock also runs in real time at 60 ticks a second, so the upper bounds leave one second of
  // slack.
  EXPECT_LT(t1 - t0, 120u + 60u);  // nothing slept
  UInt32 final = 0;
  Delay(30, &final);
  EXPECT_GE(final - t1, 30u);
  EXPECT_LT(final - t1, 30u + 60u);
  EXPECT_EQ(GetDblTime(), 30u);
  EXPECT_EQ(GetCaretTime(), 32u);
}

}  // namespace
