/*
 * Tests the progress box and the meter by reading pixels back from the screen, so a value that is
 * stored but not drawn fails. Points are chosen in window coordinates, moved to screen coordinates
 * and compared with the colours the drawing code uses. TearDown closes both windows, because their
 * global pointers would otherwise carry over into the next test.
 */
#include "base/progress.h"

#include <gtest/gtest.h>

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "platform/frontend/testing/driver.h"
#include "shell/init.h"
#include "platform/quickdraw/pixel32.h"

namespace {

UInt32 screenPixel(int h, int v) {
  PixMap& pm = **QDScreenPixMap();
  // Four bytes a pixel; the mask drops the top byte and leaves the colour.
  return LoadPixel32(pm.baseAddr + size_t(v) * pm.rowBytes + size_t(h) * 4) & 0xFFFFFF;
}

// A point of a window's content in screen coordinates.
Point onScreen(WindowPtr w, SInt16 h, SInt16 v) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(w));
  Point p = MakePoint(v, h);
  LocalToGlobal(&p);
  SetPort(saved);
  return p;
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset();
    Initbase();
  }
  void TearDown() override {
    Closeprogressbox();
    Updatemeter(-1, "");
  }
  // Whether the bar is filled at the given share of its width.
  static bool filledAt(double share) {
    const Rect& r = Progressinfo.bounds;
    const Point p = onScreen(GetDialogWindow(Progdialog), SInt16(r.left + 1 + share * (r.right - r.left - 2)),
                             SInt16((r.top + r.bottom) / 2));
    // 0xE8E8E8 is Drawtrack's empty colour, 0xE800 in each channel, cut to eight bits. Any other
    // colour counts as filled, so the sample must stay off the frame.
    return screenPixel(p.h, p.v) != 0xE8E8E8;
  }
};

TEST_F(ProgressTest, ABoxThatWasNotShownTakesNoUpdates) {
  Openprogressbox("Working", false);
  EXPECT_EQ(Progdialog, nullptr);
  Updateprogressbar(30, 60);
  Changeprogresstext("more");
  Indetermprogressbar();
  EXPECT_EQ(Progdialog, nullptr);
  // The update returned before storing its 30.
  EXPECT_EQ(Progressinfo.value, 0);
}

TEST_F(ProgressTest, TheBarShowsTheShareDone) {
  Openprogressbox("Working", true);
  ASSERT_NE(Progdialog, nullptr);
  DialogPtr first = Progdialog;
  Openprogressbox("Another", true);  // one box at a time: nothing changes
  EXPECT_EQ(Progdialog, first);
  EXPECT_FALSE(filledAt(0.1));
  Updateprogressbar(30, 60);
  EXPECT_EQ(Progressinfo.max, 60);
  EXPECT_TRUE(filledAt(0.45));
  EXPECT_FALSE(filledAt(0.55));
  // The value stays 30 but the maximum goes from 60 to 100, so the bar must shrink from half to 30
  // percent.
  Updateprogresspercent(30);
  EXPECT_TRUE(filledAt(0.25));
  EXPECT_FALSE(filledAt(0.35));
  const UInt8 phase = Progressinfo.phase;
  // Eight steps bring the phase round to where it began.
  for (int i = 0; i < 8; ++i) Indetermprogressbar();
  EXPECT_EQ(Progressinfo.phase, phase);
  Changeprogresstext("Half way");
  EXPECT_EQ(Progressinfo.value, 30);
  Resetprogressbar();
  EXPECT_FALSE(filledAt(0.1));
  Closeprogressbox();
  EXPECT_EQ(Progdialog, nullptr);
}

TEST_F(ProgressTest, MeterFillsToItsPercentageAndCloses) {
  Updatemeter(50, "Transform");
  ASSERT_NE(Meterwindow, nullptr);
  // At 50 the fill ends at 19 + 115 = 134, so 130 lies inside it and 140 beyond.
  const Point in = onScreen(Meterwindow, 130, 40), out = onScreen(Meterwindow, 140, 40);
  EXPECT_EQ(screenPixel(in.h, in.v), 0x3A3A3Au);  // 15000 of 65535
  EXPECT_NE(screenPixel(out.h, out.v), 0x3A3A3Au);
  Updatemeter(-1, "");
  EXPECT_EQ(Meterwindow, nullptr);
  Updatemeter(10, "again");
  EXPECT_NE(Meterwindow, nullptr);
}

}  // namespace
