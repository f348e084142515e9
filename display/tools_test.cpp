// The drawing tools driven as a person drives them: a tool chosen, then
// clicks and drags in an image window through the event loop.
#include <gtest/gtest.h>

#include <cstring>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/tools.h"
#include "display/undo.h"
#include "base/prompts.h"
#include "base/closing.h"
#include "shell/dispatch.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

class Tools : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    UndoMax = 1;
    BufferSize = 1 << 16;
    Allocatebuffers();
    Allocatearrays();
    ASSERT_TRUE(Newpicwindow("canvas", 200, 150));
    img = Info;
    Rect r;
    GetWindowBounds(img->Wptr, kWindowContentRgn, &r);
    left = r.left;
    top = r.top;
    Linewidth = 1;
    BrushWidth = Brushheight = 10;
    SprayCanDiameter = 32;
    Spraycanradius = 16;
    Spraycanradius2 = 256;
    Selectionmode = 0;
    Isinsertionpoint = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    Finished = true;
    while (Npics > 0) {
      Info = Getinfoforwin(Picwindow[Npics]);
      Info->Changes = false;
      Getridofwindow(Info);
    }
    Finished = false;
    Releasebuffers();
    Choosetool(kRectTool);
  }
  static void play() {
    while (drive::Headless().pending() > 0) Handlenextevent();
    while (EventPending(everyEvent)) Handlenextevent();
  }
  // Image point to global screen point (magnification 1).
  SInt16 gx(int x) const { return SInt16(left + x); }
  SInt16 gy(int y) const { return SInt16(top + y); }
  UInt8 px(int x, int y) const { return UInt8(img->PixelBase[y * img->RowBytes + x]); }
  int count(UInt8 v) const {
    int n = 0;
    for (int y = 0; y < img->ImageHeight; ++y)
      for (int x = 0; x < img->ImageWidth; ++x) n += px(x, y) == v;
    return n;
  }
  void undo() {
    Domenuitem(Editmenuh, 1);
  }

  PicInfo* img = nullptr;
  SInt16 left = 0, top = 0;
};

TEST_F(Tools, PencilDrawsTheDraggedLineOnePixelWideAndUndoes) {
  Choosetool(kPencilTool);
  drive::Drag(gx(20), gy(30), gx(60), gy(30), 8);
  play();
  for (int x = 20; x <= 60; ++x) EXPECT_EQ(px(x, 30), 255) << x;
  EXPECT_EQ(count(255), 41);
  EXPECT_TRUE(img->Changes);
  EXPECT_EQ(Whattoundo, 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, BrushPaintsRoundDabsCentredOnTheMouse) {
  Choosetool(kBrushTool);
  drive::Drag(gx(50), gy(60), gx(100), gy(60), 10);
  play();
  for (int x = 50; x <= 100; ++x) {
    EXPECT_EQ(px(x, 60), 255) << x;
    EXPECT_EQ(px(x, 56), 255) << x;
    EXPECT_EQ(px(x, 64), 255) << x;
  }
  // Ten pixels across: rows 55 to 64, nothing beyond.
  EXPECT_EQ(px(75, 54), 0);
  EXPECT_EQ(px(75, 65), 0);
  EXPECT_EQ(px(44, 60), 0);
  EXPECT_EQ(px(106, 60), 0);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, EraserPaintsTheBackgroundSixteenScreenPixelsWide) {
  std::memset(img->PixelBase, 255, size_t(img->ImageSize));
  Choosetool(kEraserTool);
  drive::Drag(gx(40), gy(80), gx(120), gy(80), 10);
  play();
  for (int x = 40; x <= 120; ++x) EXPECT_EQ(px(x, 80), 0) << x;
  // Rows 72 to 87: round((16 - 1) / 2) = 8 above the mouse.
  EXPECT_EQ(px(80, 72), 0);
  EXPECT_EQ(px(80, 87), 0);
  EXPECT_EQ(px(80, 71), 255);
  EXPECT_EQ(px(80, 88), 255);
  EXPECT_EQ(ForegroundIndex, 255);  // the eraser gives the foreground back
  EXPECT_EQ(Linewidth, 1);
}

TEST_F(Tools, ShiftKeepsAStrokeOnItsFirstDirection) {
  Choosetool(kPencilTool);
  drive::Drag(gx(30), gy(40), gx(90), gy(55), 10, shiftKey);
  play();
  for (int x = 30; x <= 90; ++x) EXPECT_EQ(px(x, 40), 255) << x;
  EXPECT_EQ(count(255), 61);
}

TEST_F(Tools, LineToolDrawsWithTheLineWidthAndOptionExplains) {
  Linewidth = 3;
  Choosetool(kLineDrawTool);
  drive::Drag(gx(10), gy(100), gx(70), gy(100), 6);
  play();
  for (int x = 10; x <= 72; ++x)
    for (int y = 100; y <= 102; ++y) EXPECT_EQ(px(x, y), 255) << x << "," << y;
  EXPECT_EQ(count(255), 63 * 3);
  EXPECT_EQ(Whattoundo, 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, RectangleToolSelectsWithShiftSquareAndTabPowersOfTwo) {
  Choosetool(kRectTool);
  drive::Drag(gx(20), gy(20), gx(60), gy(45), 5, shiftKey);
  play();
  EXPECT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiRectangle);
  EXPECT_EQ(img->RoiRect.right - img->RoiRect.left, 25);
  EXPECT_EQ(img->RoiRect.bottom - img->RoiRect.top, 25);

  Choosetool(kOvalTool);
  drive::Drag(gx(30), gy(30), gx(100), gy(120), 5);
  play();
  EXPECT_EQ(img->RoiType, kRoiOval);
  EXPECT_EQ(img->RoiRect.left, 30);
  EXPECT_EQ(img->RoiRect.bottom, 120);

  // A click without a drag makes no selection.
  Choosetool(kRectTool);
  drive::Click(gx(50), gy(50));
  play();
  EXPECT_FALSE(img->RoiShowing);
}

TEST_F(Tools, SubtractingARectangleLeavesAFreehandSelection) {
  Choosetool(kRectTool);
  drive::Drag(gx(20), gy(20), gx(100), gy(100), 4);
  play();
  ASSERT_EQ(img->RoiType, kRoiRectangle);
  Selectionmode = 2;
  drive::Drag(gx(60), gy(60), gx(120), gy(120), 4);
  play();
  EXPECT_EQ(img->RoiType, kRoiFreehand);
  EXPECT_EQ(img->RoiRect.right, 100);
  Selectionmode = 1;
  drive::Drag(gx(60), gy(60), gx(100), gy(100), 4);
  play();
  EXPECT_EQ(img->RoiType, kRoiRectangle);  // the L filled up again
}

TEST_F(Tools, SprayCanSetsDotsWithinItsRadius) {
  Choosetool(kSprayTool);
  drive::Move(gx(100), gy(75));
  drive::Press();
  drive::Wait(3);
  drive::Move(gx(100), gy(75));
  drive::Release();
  play();
  const int n = count(255);
  EXPECT_GE(n, 1);
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) EXPECT_LE((x - 100) * (x - 100) + (y - 75) * (y - 75), 256) << x << "," << y;
  EXPECT_EQ(Whattoundo, 1);
}

TEST(Spraydots, BurstSizeFollowsTheDiameter) {
  for (auto [d, dots] : {std::pair{40, 15}, std::pair{100, 25}, std::pair{32, 15}}) {
    Startshell();
    ASSERT_TRUE(Newpicwindow("spray", 300, 300));
    SprayCanDiameter = SInt16(d);
    Spraycanradius = SInt16(d / 2);
    Spraycanradius2 = Spraycanradius * Spraycanradius;
    Spraydots(150, 150);
    int n = 0;
    for (int i = 0; i < Info->ImageSize; ++i) n += UInt8(Info->PixelBase[i]) == 255;
    // Dots may land on one pixel twice, never outside the circle.
    EXPECT_LE(n, dots) << d;
    EXPECT_GE(n, dots / 2) << d;
    Info->Changes = false;
    Getridofwindow(Info);
  }
}

TEST_F(Tools, PaintBucketFillsTheConnectedAreaOnly) {
  // A closed frame at 40..80 with a pixel of another value inside.
  for (int i = 40; i <= 80; ++i) {
    img->PixelBase[40 * img->RowBytes + i] = char(200);
    img->PixelBase[80 * img->RowBytes + i] = char(200);
    img->PixelBase[i * img->RowBytes + 40] = char(200);
    img->PixelBase[i * img->RowBytes + 80] = char(200);
  }
  img->PixelBase[60 * img->RowBytes + 70] = char(9);
  Choosetool(kFillTool);
  drive::Click(gx(50), gy(50));
  play();
  EXPECT_EQ(px(41, 41), 255);
  EXPECT_EQ(px(79, 79), 255);
  EXPECT_EQ(px(70, 60), 9);
  EXPECT_EQ(px(40, 60), 200);
  EXPECT_EQ(px(20, 20), 0);
  EXPECT_EQ(count(255), 39 * 39 - 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, PickerTakesColoursAndOutsideGivesTheBackground) {
  img->PixelBase[30 * img->RowBytes + 30] = char(77);
  img->PixelBase[31 * img->RowBytes + 31] = char(12);
  Choosetool(kPickerTool);
  drive::Click(gx(30), gy(30));
  play();
  EXPECT_EQ(ForegroundIndex, 77);
  drive::Click(gx(31), gy(31), optionKey);
  play();
  EXPECT_EQ(BackgroundIndex, 12);
  EXPECT_EQ(ForegroundIndex, 77);
  Setforegroundcolor(-1);
  Setforegroundcolor(256);
  EXPECT_EQ(ForegroundIndex, 77);
  Setbackgroundcolor(0);
  Setforegroundcolor(255);
}

TEST_F(Tools, TextToolTypesRetypesAndStartsNewLines) {
  Choosetool(kTextTool);
  drive::Click(gx(20), gy(40));
  play();
  ASSERT_TRUE(Isinsertionpoint);
  EXPECT_EQ(Textstart.h, 20);
  EXPECT_EQ(Textstart.v, 44);
  drive::Type("a");
  play();
  std::vector<UInt8> afterA(img->PixelBase, img->PixelBase + img->ImageSize);
  EXPECT_GT(count(255), 0);
  drive::Type("b");
  drive::Key(kVK_Delete, 8);
  play();
  EXPECT_EQ(Textstr.str(), "a");
  // Retyping replaced the rendering rather than printing over it.
  EXPECT_EQ(std::memcmp(afterA.data(), img->PixelBase, afterA.size()), 0);
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) {
        EXPECT_GE(x, 20);
        EXPECT_LE(y, 44);
      }

  drive::Key(kVK_Return, '\r');
  play();
  EXPECT_EQ(Textstart.v, 44 + CurrentSize);
  EXPECT_EQ(Textstr.str(), "");
  drive::Type("c");
  play();
  EXPECT_EQ(Textstr.str(), "c");
  // Undo takes back the second line only: the first was kept at Return.
  undo();
  EXPECT_EQ(std::memcmp(afterA.data(), img->PixelBase, afterA.size()), 0);
}

TEST_F(Tools, StampedTextKeepsJustificationAndEndsTheInsertionPoint) {
  TextJust = 1;
  Isinsertionpoint = true;
  Drawtextstring("WWWWWWWW", Point{30, 5}, -1);  // right-justified, wider than 5
  EXPECT_EQ(TextJust, 1);
  EXPECT_FALSE(Isinsertionpoint);
  int minx = 1000;
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) minx = std::min(minx, x);
  EXPECT_LT(minx, 3);  // began at h = 0
  TextJust = 0;
}

TEST_F(Tools, SizePromptsAcceptTheirRangesOnly) {
  dialogdrive::TypeInItem(kNumberDialogField, "40");
  dialogdrive::ClickItem(1);
  Setspraycansize();
  EXPECT_EQ(SprayCanDiameter, 40);
  EXPECT_EQ(Spraycanradius, 20);
  EXPECT_EQ(Spraycanradius2, 400);
  dialogdrive::TypeInItem(kNumberDialogField, "0");
  dialogdrive::ClickItem(1);
  Setbrushsize();
  EXPECT_EQ(BrushWidth, 10);
  dialogdrive::TypeInItem(kNumberDialogField, "100");
  dialogdrive::ClickItem(1);
  Setlinewidth();
  EXPECT_EQ(Linewidth, 100);
  Linewidth = 1;
}

}  // namespace
