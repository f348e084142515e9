// The point, angle and profile tools picked from the palette and used on an
// image with the mouse, and the plot window's read-out under the cursor.
#include "measure/pointtools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/tools.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "platform/frontend/testing/driver.h"
#include "display/records.h"
#include "shell/menubar.h"
#include "shell/dispatch.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "plots/plotwindow.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "shell/tracking.h"

namespace {

class PointTools : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    Linewidth = 1;
    InvertYCoordinates = false;
    UnsavedResults = false;
    Resetcounter();
    ASSERT_TRUE(Newpicwindow("points", 120, 100));
    img = Info;
    // Value x + y at (x, y).
    for (SInt32 y = 0; y < 100; ++y)
      for (SInt32 x = 0; x < 120; ++x) img->PixelBase[y * img->RowBytes + x] = char(x + y);
    Generatevalues();
    Rect r;
    GetWindowBounds(img->Wptr, kWindowContentRgn, &r);
    left = r.left;
    top = r.top;
  }
  void TearDown() override {
    InvertYCoordinates = false;
    Closeplotwindow();
    Stopprogram();
  }
  void pick(int tool) {
    drive::Script("tool " + std::to_string(tool) + "\n");
    Play();
    ASSERT_EQ(Currenttool, tool);
  }
  SInt16 gx(int x) const { return SInt16(left + x); }
  SInt16 gy(int y) const { return SInt16(top + y); }
  UInt8 px(int x, int y) const { return UInt8(img->PixelBase[y * img->RowBytes + x]); }

  PicInfo* img = nullptr;
  SInt16 left = 0, top = 0;
};

TEST_F(PointTools, PointsRecordPositionAndValueAndShiftTakesThemBack) {
  pick(kPointTool);
  const SInt32 before = Mcount;
  drive::Click(gx(30), gy(40));
  Play();
  ASSERT_EQ(Mcount, before + 1);
  EXPECT_EQ(Npoints, 1);
  EXPECT_EQ(Pixelcount[size_t(Mcount)], 1);
  EXPECT_FLOAT_EQ(Marea[size_t(Mcount)], 1.0f);
  EXPECT_FLOAT_EQ(Mean[size_t(Mcount)], 70.0f);
  EXPECT_FLOAT_EQ(Xcenter[size_t(Mcount)], 30.0f);
  EXPECT_FLOAT_EQ(Ycenter[size_t(Mcount)], 40.0f);
  EXPECT_EQ(Whattoundo, 9);
  EXPECT_EQ(px(30, 40), UInt8(ForegroundIndex));  // the mark

  // y counted from the bottom: row 10 of 100 is 89.
  InvertYCoordinates = true;
  drive::Click(gx(50), gy(10));
  Play();
  EXPECT_EQ(Npoints, 2);
  EXPECT_FLOAT_EQ(Ycenter[size_t(Mcount)], 89.0f);
  InvertYCoordinates = false;

  // Shift takes this click and the point before it back, and erases the mark.
  drive::Click(gx(50), gy(10), shiftKey);
  Play();
  EXPECT_EQ(Npoints, 1);
  EXPECT_EQ(Mcount, before + 1);
  EXPECT_EQ(px(50, 10), UInt8(BackgroundIndex));
  EXPECT_EQ(Whattoundo, 0);
}

TEST_F(PointTools, ShiftOnTheFirstPointLeavesNoRows) {
  pick(kPointTool);
  ASSERT_EQ(Mcount, 0);
  drive::Click(gx(30), gy(40), shiftKey);
  Play();
  EXPECT_EQ(Mcount, 0);
  EXPECT_EQ(Npoints, 0);
  EXPECT_FALSE(UnsavedResults);
}

TEST(Anglebetween, TheSmallerSideOfTheTwoArms) {
  struct Case {
    double a1, a2, angle;
  } cases[] = {{10, 350, 20}, {350, 10, 20}, {0, 90, 90}, {45, 225, 180}, {30, 30, 0}, {270, 80, 170}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Anglebetween(c.a1, c.a2), c.angle) << c.a1 << " " << c.a2;
}

TEST_F(PointTools, AngleToolMeasuresBetweenTwoArms) {
  pick(kAngleTool);
  const SInt32 before = Mcount;
  // First arm dragged from (80, 50) to the vertex (30, 50); the second arm
  // follows the mouse to (30, 10) and ends with a click there.
  drive::Drag(gx(80), gy(50), gx(30), gy(50), 5);
  drive::Move(gx(30), gy(30));
  drive::Click(gx(30), gy(10));
  Play();
  ASSERT_EQ(Mcount, before + 1);
  EXPECT_EQ(Nangles, 1);
  EXPECT_NEAR(Orientation[size_t(Mcount)], 90.0, 1e-4);
  // The three points become a segmented line.
  EXPECT_EQ(img->RoiType, kRoiSegmentedLine);
  EXPECT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiRect.left, 30);
  EXPECT_EQ(img->RoiRect.top, 10);

  // Click and move: a first release within the start box keeps the arm going.
  Killroi();
  drive::Click(gx(20), gy(80));
  drive::Move(gx(60), gy(80));
  drive::Click(gx(100), gy(80));  // the vertex
  drive::Move(gx(80), gy(70));
  drive::Click(gx(60), gy(60));  // 40 left of the vertex and 20 up
  Play();
  ASSERT_EQ(Mcount, before + 2);
  const double expected = Anglebetween(180, std::atan2(20.0, -40.0) * 180 / M_PI);
  EXPECT_NEAR(Orientation[size_t(Mcount)], expected, 1e-3);
}

TEST_F(PointTools, ProfileToolPlotsTheDrawnLineAndThePlotReadsOut) {
  ShowPlot = true;
  pick(kProfileTool);
  drive::Drag(gx(10), gy(20), gx(60), gy(20), 5);
  Play();
  ASSERT_NE(Plotwindow, nullptr);
  ASSERT_EQ(Plotcount, 50);
  for (SInt32 i = 0; i < 50; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 30.0 + i, 1e-3) << i;
  EXPECT_EQ(img->RoiType, kRoiStraightLine);

  // Over the plot, the point under the cursor is read out.
  Rect r;
  GetWindowBounds(Plotwindow, kWindowContentRgn, &r);
  const SInt32 span = Plotwidth - Plotlm - Plotrm;
  const SInt16 h = SInt16(r.left + Plotlm + span / 2);
  drive::Move(h, SInt16(r.top + 40));
  Play();
  Idlepass();
  EXPECT_EQ(std::string(Xlabel.view()), "  X:");
  EXPECT_EQ(std::string(Ylabel.view()), "  Z:");
  // Left of the frame nothing is read out.
  Trackplotwindow(Point{SInt16(r.top + 40), SInt16(r.left + 2)}, kPlotWindowKind);
}

}  // namespace

namespace {

// The Camera window as a capture leaves it (the capture itself comes with
// the video subsystem): an image of source kind 5.
PicInfo* cameraImage(SInt16 w, SInt16 h, UInt8 value) {
  EXPECT_TRUE(Newpicwindow("Camera", w, h));
  PicInfo* p = Info;
  p->PictureType = 5;
  for (SInt32 y = 0; y < h; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, value, size_t(w));
  return p;
}

void chooseSpecial(SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(kSpecialMenuID) << 16) | item);
}

TEST(BlankField, SavedFromTheCameraAndRemadeForAnotherSize) {
  Startprogram();
  PicInfo* cam = cameraImage(64, 48, 200);
  chooseSpecial(3);
  ASSERT_NE(BlankFieldInfo, nullptr);
  PicInfo* blank = BlankFieldInfo;
  EXPECT_EQ(blank->ImageWidth, 64);
  EXPECT_EQ(UInt8(blank->PixelBase[0]), 55);  // inverted
  EXPECT_EQ(Blankfieldmean, 55);
  EXPECT_EQ(Mcount, 0);  // the measurement is taken back
  EXPECT_EQ(Info, cam);

  // A larger capture does not copy beyond the old blank field: a new one is made.
  PicInfo* big = cameraImage(160, 120, 100);
  chooseSpecial(3);
  ASSERT_NE(BlankFieldInfo, nullptr);
  EXPECT_NE(BlankFieldInfo, blank);
  EXPECT_EQ(BlankFieldInfo->ImageWidth, 160);
  EXPECT_EQ(BlankFieldInfo->ImageHeight, 120);
  EXPECT_EQ(Blankfieldmean, 155);
  EXPECT_EQ(Info, big);

  // A corrected capture is refused.
  big->Title = "Camera (Corrected)";
  Blankfieldmean = 0;
  dialogdrive::ClickAlertItem(1);
  chooseSpecial(3);
  EXPECT_EQ(Blankfieldmean, 0);
  Stopprogram();
}

}  // namespace
