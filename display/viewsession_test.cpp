// A scripted session: zoom in, scroll, open the zoom window, flip, convert an
// RGB stack, keep a selection in slot 3 and bring it back, with screenshots.
#include <gtest/gtest.h>

#include <string>

#include "display/displayglobals.h"
#include "base/infowindow.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/tools.h"
#include "display/zoom.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

std::string at(WindowPtr w, int h, int v) {
  Rect c;
  GetWindowBounds(w, kWindowContentRgn, &c);
  return std::to_string(c.left + h) + " " + std::to_string(c.top + v);
}

TEST(ViewSession, ZoomScrollZoomWindowFlipRgbAndSlotThree) {
  Startprogram();
  const std::string dir = ::testing::TempDir();
  // An RGB stack, then a grey image made with the menus: a new window and a scale bar.
  ASSERT_TRUE(Newpicwindow("colours", 160, 120));
  PicInfo* stack = Info;
  ASSERT_TRUE(Makestackfromwindow());
  for (int s = 1; s <= 3; ++s) {
    if (s > 1) { ASSERT_TRUE(Addslice(false)); }
    for (SInt32 y = 0; y < 120; ++y)
      for (SInt32 x = 0; x < 160; ++x)
        stack->PixelBase[y * stack->RowBytes + x] = char(s == 1 ? x * 255 / 159 : s == 2 ? y * 2 : (x + y) & 0xFF);
  }
  stack->StackInfo->StackType = 1;
  drive::Script(
      "menu Stacks > RGB to 8-bit Color\n"
      "screenshot " + dir + "/view-rgb.png\n"
      "menu File > New...\n"
      "dialog click 4\n"
      "dialog type 6 400\n"
      "dialog type 7 300\n"
      "dialog type 8 ramp\n"
      "dialog click 1\n"
      "menu Edit > Select All\n"
      "menu Edit > Draw Scale\n");
  Play();
  PicInfo* indexed = Findpicinfo("colours indexed");
  ASSERT_NE(indexed, NoInfo);
  EXPECT_EQ(indexed->ColorTableID, 1);
  PicInfo* ramp = Info;
  ASSERT_EQ(ramp->Title.str(), "ramp");
  EXPECT_EQ(UInt8(ramp->PixelBase[10 * ramp->RowBytes + 399]), 254);

  // Flip it and keep a selection in slot 3.
  ramp->RoiType = 1;
  ramp->RoiRect = MakeRect(20, 40, 100, 160);
  Makeregion();
  ramp->RoiShowing = true;
  drive::Script(
      "menu Edit > Flip Horizontal\n"
      "menu Options > Save ROI > Slot 3\n"
      "menu Edit > Select None\n"
      "menu Options > Restore ROI > 3  Rect 120x80\n"
      "screenshot " + dir + "/view-slot3.png\n");
  Play();
  EXPECT_EQ(UInt8(ramp->PixelBase[30 * ramp->RowBytes + 40]), 1 + 254 * 159 / 400);
  EXPECT_EQ(Roiarray[3].used, 1);
  EXPECT_EQ(ramp->RoiRect, MakeRect(20, 40, 100, 160));
  EXPECT_TRUE(ramp->RoiShowing);

  // Zoom in with the magnifier, scroll with the scroller.
  Choosetool(kZoomTool);
  drive::Script("click " + at(ramp->Wptr, 300, 200) + "\nscreenshot " + dir + "/view-zoom.png\n");
  Play();
  EXPECT_EQ(ramp->Magnification, 2.0);
  const Rect zoomed = ramp->SrcRect;
  Choosetool(kScrollTool);
  drive::Script("drag " + at(ramp->Wptr, 300, 200) + " " + at(ramp->Wptr, 250, 200) + " 5\n");
  Play();
  EXPECT_EQ(ramp->SrcRect.left, std::min<SInt32>(zoomed.left + 50, 400 - (zoomed.right - zoomed.left)));

  // The zoom window: Z held with a click of the magnifier.
  Choosetool(kZoomTool);
  DeliverRawInput(RawInput{RawInput::KeyDown, Point{}, kVK_ANSI_Z, 'z', 0});
  drive::Script("click " + at(ramp->Wptr, 80, 60) + "\n");
  Play();
  DeliverRawInput(RawInput{RawInput::KeyUp, Point{}, kVK_ANSI_Z, 'z', 0});
  drive::Script("move " + at(ramp->Wptr, 300, 240) + "\n");
  Play();
  Idlepass();
  PicInfo* z = Findpicinfo("Zoom");
  ASSERT_NE(z, NoInfo);
  EXPECT_EQ(Zoomfrominfo, ramp);
  EXPECT_EQ(ramp->Magnification, 2.0);  // Z with the magnifier makes the zoom window, no zoom
  // The zoom view is centred on the image point under the mouse.
  const double x = ramp->SrcRect.left + 300 / 2.0, y = ramp->SrcRect.top + 240 / 2.0;
  EXPECT_NEAR((z->SrcRect.left + z->SrcRect.right) / 2.0, x, 1.0);
  EXPECT_NEAR((z->SrcRect.top + z->SrcRect.bottom) / 2.0, y, 1.0);
  drive::Screenshot(dir + "/view-zoomwindow.png");
  Stopprogram();
}

// File > New of an image larger than the memory left says so and leaves the
// image that was in front in front; the windows drawn while the alert is up
// (the map, the colour table and the images under the dialog) read that
// image, not the record given up with the pixels.
TEST(ViewSession, ANewImageBeyondTheMemoryLeftLeavesTheImageInFront) {
  Startprogram();
  ASSERT_TRUE(Newpicwindow("small", 64, 64));
  PicInfo* small = Info;
  // The floating windows where the New dialog will stand, as a person may
  // have put them: the dialog's leaving gives them updates while the alert is up.
  drive::Script("menu Windows > Tools\nmenu Windows > Map\n");
  Play();
  const Rect screen = (**QDScreenPixMap()).bounds;
  for (WindowPtr w : {Toolwindow, Mapwindow}) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(IsWindowVisible(w));
    MoveWindow(w, SInt16(screen.right / 2 - 150), SInt16(screen.bottom / 2 - 70), false);
  }
  Play();
  struct Budget {
    Budget() { SetMemoryBudget(MemoryInUse() + (8 << 20)); }
    ~Budget() { SetMemoryBudget(0); }
  } budget;
  drive::Script(
      "menu File > New...\n"
      "dialog type 6 4000\n"
      "dialog type 7 4000\n"
      "dialog type 8 big\n"
      "dialog click 1\n"
      "wait 2\n"
      "alert click 1\n"
      "wait 2\n");
  Play();
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(Info, small);
  EXPECT_EQ(Findpicinfo("big"), NoInfo);
  Stopprogram();
}

}  // namespace
