// The grid overlay made from the SPM menu: its corners from the selection,
// its inner lines drawn with the selection.
#include "diffraction/gridoverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/selections.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "state/settings.h"
#include "shell/testing/start.h"

namespace {

class Gridoverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    NumGridRoiCellsN = 4;
    NumGridRoiCellsM = 2;
  }
  void TearDown() override { Stopprogram(); }
  void script(const std::string& text) {
    drive::Script(text);
    Play();
  }
};

TEST_F(Gridoverlay, ARectangleBecomesAGridWhoseLinesAreDrawnOnScreen) {
  ASSERT_TRUE(Newpicwindow("grid", 200, 160));
  PicInfo* p = Info;
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  script("tool 1\ndrag " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 30) + " " +
         std::to_string(r.left + 180) + " " + std::to_string(r.top + 130) + "\nmenu SPM > Image > Overlay Grid\n");
  ASSERT_EQ(p->RoiType, kRoiGrid);
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->GridCellsX, 4);
  EXPECT_EQ(p->GridCellsY, 2);
  // Corner 1 at the lower left, side a to the right, side b upwards.
  EXPECT_EQ(p->GridX[0], 20);
  EXPECT_EQ(p->GridY[0], 130);
  EXPECT_EQ(p->GridX[1], 180);
  EXPECT_EQ(p->GridX[2], 180);
  EXPECT_EQ(p->GridY[2], 30);
  EXPECT_NEAR(Gridcellalength, 40, 1e-9);
  EXPECT_NEAR(Gridcellblength, 50, 1e-9);
  EXPECT_NEAR(Gridcellangle, 90, 1e-9);
  // The inner lines are part of the outline on screen: the column of the
  // first line, a quarter across, differs from the plain image there.
  Idlepass();
  Idlepass();
  RGBColor c;
  SInt32 marked = 0;
  for (SInt16 y = SInt16(r.top + 40); y < r.top + 120; ++y) {
    drive::Headless();
    GetCPixel(SInt16(r.left + 60), y, &c);
    marked += c.red < 0x8000;
  }
  EXPECT_GT(marked, 10);
}

TEST_F(Gridoverlay, WithoutASelectionTheGridTakesTheMiddleOfTheImage) {
  ASSERT_TRUE(Newpicwindow("grid", 200, 160));
  PicInfo* p = Info;
  script("menu SPM > Image > Overlay Grid\n");
  ASSERT_EQ(p->RoiType, kRoiGrid);
  EXPECT_EQ(p->GridX[0], 50);
  EXPECT_EQ(p->GridY[0], 120);
  EXPECT_EQ(p->GridX[3], 50);
  EXPECT_EQ(p->GridY[3], 40);
}

}  // namespace
