#include <gtest/gtest.h>

#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"

namespace {

int gActions = 0;
ControlPartCode gLastPart = 0;
void countAction(ControlHandle, ControlPartCode part) {
  ++gActions;
  gLastPart = part;
}
void pageAction(ControlHandle c, ControlPartCode part) {
  ++gActions;
  SetControlValue(c, SInt16(GetControlValue(c) + (part == inPageDown ? 10 : -10)));
}

// A window whose content's top-left is (100, 100) global.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(640, 480);
    InitWindows();
    Rect r = MakeRect(100, 100, 400, 500);
    Str255 title("Controls");
    w = NewCWindow(nullptr, &r, title, true, documentProc, reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(w, nullptr);
    SetPort(w);
    gActions = 0;
    gLastPart = 0;
  }
  void TearDown() override {
    KillControls(w);
    DisposeWindow(w);
  }
  ControlHandle scrollBar(SInt16 value = 0, SInt16 max = 100) {
    Rect b = MakeRect(10, 300, 210, 316);  // vertical: 16 wide, 200 tall
    return NewControl(w, &b, Str255().pascal(), true, value, 0, max, scrollBarProc, 0);
  }
  // Takes events until the queued press arrives (the release of an earlier
  // click goes too); answers it in local coordinates.
  Point press() {
    EventRecord e;
    while (!GetNextEvent(everyEvent, &e) || e.what != mouseDown) {
    }
    Point p = e.where;
    GlobalToLocal(&p);
    return p;
  }
  // Press at a local point, hold for some polls past the repeat delay, release.
  void hold(Point local, int polls) {
    drive::Move(SInt16(local.h + 100), SInt16(local.v + 100));
    drive::Press();
    drive::Wait(30);
    for (int i = 0; i < polls; ++i) drive::Move(SInt16(local.h + 100), SInt16(local.v + 100));
    drive::Release();
  }
  WindowPtr w = nullptr;
};

TEST_F(ControlTest, FindControlAnswersTheScrollBarParts) {
  ControlHandle c = scrollBar(50);
  struct Case {
    Point at;
    ControlPartCode part;
  } cases[] = {
      {MakePoint(15, 308), inUpButton},   {MakePoint(205, 308), inDownButton}, {MakePoint(40, 308), inPageUp},
      {MakePoint(110, 308), inThumb},     {MakePoint(180, 308), inPageDown},   {MakePoint(5, 308), kControlNoPart},
  };
  for (const Case& k : cases) {
    ControlHandle which = nullptr;
    EXPECT_EQ(FindControl(k.at, w, &which), k.part) << k.at.v;
    EXPECT_EQ(which, k.part ? c : nullptr);
  }
  // Inactive (no range, or dimmed) and hidden controls are not found.
  ControlHandle which = c;
  SetControlMaximum(c, 0);
  EXPECT_EQ(FindControl(MakePoint(110, 308), w, &which), kControlNoPart);
  SetControlMaximum(c, 100);
  HiliteControl(c, 255);
  EXPECT_EQ(FindControl(MakePoint(205, 308), w, &which), kControlNoPart);
  EXPECT_EQ(which, nullptr);
  HiliteControl(c, 0);
  HideControl(c);
  EXPECT_EQ(FindControl(MakePoint(205, 308), w, &which), kControlNoPart);
}

TEST_F(ControlTest, ValuesStayInsideTheRange) {
  Rect b = MakeRect(10, 10, 30, 150);
  Str255 title("Grid");
  ControlHandle box = NewControl(w, &b, title.pascal(), true, 5, 0, 1, checkBoxProc, 7);
  EXPECT_EQ(GetControlValue(box), 1);
  SetControlValue(box, -3);
  EXPECT_EQ(GetControlValue(box), 0);
  ControlHandle bar = scrollBar(80);
  SetControlMaximum(bar, 40);
  EXPECT_EQ(GetControlValue(bar), 40);
  SetControlMinimum(bar, 60);  // the maximum follows: never below the minimum
  EXPECT_EQ(GetControlMaximum(bar), 60);
  EXPECT_EQ(GetControlValue(bar), 60);
  EXPECT_EQ(GetControlReference(box), 7);
}

TEST_F(ControlTest, HeldArrowCallsTheActionRepeatedly) {
  ControlHandle c = scrollBar(0);
  SetControlAction(c, countAction);
  hold(MakePoint(205, 308), 4);
  Point at = press();
  EXPECT_EQ(TrackControl(c, at, reinterpret_cast<ControlActionProcPtr>(-1)), inDownButton);
  EXPECT_GE(gActions, 3);  // once at the press, then on each poll past the delay
  EXPECT_EQ(gLastPart, inDownButton);
}

TEST_F(ControlTest, HeldPagePartPagesUntilTheThumbArrives) {
  ControlHandle c = scrollBar(0);
  hold(MakePoint(190, 308), 6);  // the track just above the down arrow
  Point at = press();
  EXPECT_EQ(TrackControl(c, at, pageAction), inPageDown);
  EXPECT_GE(gActions, 3);
  EXPECT_GE(GetControlValue(c), 30);
}

TEST_F(ControlTest, ThumbDragSetsTheValueOnRelease) {
  ControlHandle c = scrollBar(0);
  // Track 26..194 (168 px), thumb 16: dragging it by 76 px is half the range.
  drive::Drag(308 + 100, 34 + 100, 308 + 100, 110 + 100, 5);
  Point at = press();
  EXPECT_EQ(TrackControl(c, at, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(c), 50);
}

TEST_F(ControlTest, ButtonAnswersOnlyWhenReleasedInside) {
  Rect b = MakeRect(50, 20, 70, 100);
  Str255 title("OK");
  ControlHandle c = NewControl(w, &b, title.pascal(), true, 0, 0, 1, pushButProc, 0);
  drive::Click(160, 160);
  Point at = press();
  EXPECT_EQ(TrackControl(c, at, nullptr), inButton);
  drive::Drag(160, 160, 300, 300, 3);
  at = press();
  EXPECT_EQ(TrackControl(c, at, nullptr), kControlNoPart);
  EXPECT_EQ((**c).contrlHilite, 0);
  // Check boxes are left for the program to set.
  Rect cb = MakeRect(80, 20, 100, 150);
  ControlHandle box = NewControl(w, &cb, title.pascal(), true, 0, 0, 1, checkBoxProc, 0);
  drive::Click(150, 190);
  at = press();
  EXPECT_EQ(TrackControl(box, at, nullptr), inCheckBox);
  EXPECT_EQ(GetControlValue(box), 0);
}

}  // namespace
