// The grid overlay made from the SPM menu: its corners from the selection,
// its inner lines drawn with the selection.
#include "diffraction/gridoverlay.h"
#include "diffraction/unitcell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/selection.h"
#include "display/selections.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/keydown.h"
#include "shell/prefs.h"
#include "shell/settings.h"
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
  void TearDown() override {
    Setdefaultsettings();
    Savesettings();
    Stopprogram();
  }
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

// Dragging the handles: corner 2 or 3 alone (corner 4 follows), corner 4
// rescales both sides along their own directions, a grid too small is
// refused, and a mouse outside the image is held at its edge.
TEST_F(Gridoverlay, HandlesDragTheCornersAndTheGridStaysAParallelogram) {
  ASSERT_TRUE(Newpicwindow("grid", 200, 160));
  PicInfo* p = Info;
  script("tool 1\nmenu SPM > Image > Overlay Grid\n");
  ASSERT_EQ(p->RoiType, kRoiGrid);
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  auto drag = [&](int x1, int y1, int x2, int y2) {
    script("drag " + std::to_string(r.left + x1) + " " + std::to_string(r.top + y1) + " " + std::to_string(r.left + x2) +
           " " + std::to_string(r.top + y2) + " 80\n");
  };
  auto corners = [&] {
    return std::vector<double>{p->GridX[0], p->GridY[0], p->GridX[1], p->GridY[1],
                               p->GridX[3], p->GridY[3], p->GridX[2], p->GridY[2]};
  };
  auto expect = [&](std::vector<double> want, const char* what) {
    const std::vector<double> got = corners();
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " coordinate " << i;
  };
  drag(150, 120, 170, 110);  // corner 2
  expect({50, 120, 170, 110, 50, 40, 170, 30}, "corner 2 dragged");
  drag(170, 30, 110, 75);  // corner 4: both sides halved
  expect({50, 120, 110, 115, 50, 80, 110, 75}, "corner 4 dragged");
  // A step that would leave under 1,000 square pixels is refused.
  Roimode = 1;
  Movegridroi(Point{110, 60});
  expect({50, 120, 110, 115, 50, 80, 110, 75}, "too small");
  drag(50, 80, -30, -30);  // corner 3 past the image's corner
  expect({50, 120, 110, 115, 0, 0, 60, -5}, "held at the edge");
  EXPECT_EQ(p->RoiType, kRoiGrid);
}

// The unit cell of a rectangular grid over a periodic image: every cell
// alike, so the average is the one cell; the forms and their sizes as the
// dialog chooses them, Cancel giving back what it changed.
TEST_F(Gridoverlay, TheUnitCellOfAPeriodicImageInItsThreeForms) {
  ASSERT_TRUE(Newpicwindow("lattice", 200, 160));
  PicInfo* p = Info;
  std::vector<UInt8> row(200);
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 200; ++x) row[size_t(x)] = UInt8(((x + 20) % 40) * 5 + (y % 20) * 2);
    Putline(0, y, 200, row.data());
  }
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  script("tool 1\ndrag " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 20) + " " +
         std::to_string(r.left + 180) + " " + std::to_string(r.top + 140) + "\nmenu SPM > Image > Overlay Grid\n");
  ASSERT_EQ(p->RoiType, kRoiGrid);
  ASSERT_EQ(p->GridCellsX, 4);  // 40 x 60 pixel cells from the test's counts 4 x 2
  static SInt32 all[64][64], one[64][64];
  ASSERT_TRUE(Unitcellmatrix(p, all));
  p->GridCellsX = p->GridCellsY = 1;
  p->GridX[1] = 60, p->GridX[2] = 60, p->GridY[2] = 80, p->GridY[3] = 80;
  ASSERT_TRUE(Unitcellmatrix(p, one));
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) ASSERT_NEAR(all[i][j], one[i][j], 1) << i << " " << j;

  p->GridX[1] = 180, p->GridX[2] = 180, p->GridY[2] = 20, p->GridY[3] = 20;
  p->GridCellsX = 4, p->GridCellsY = 6;  // cells of 40 x 20
  struct Case {
    std::vector<SInt16> clicks;
    SInt16 width, height;
  } cases[] = {{{8}, 128, 128}, {{7}, 256, 128}, {{9}, 128 * 3, 128}};
  for (const Case& c : cases) {
    SInt16 before = Npics;
    Info = p;
    ASSERT_TRUE(ChooseMenuItem("SPM > Image > Display Unit Cell..."));
    for (SInt16 item : c.clicks) dialogdrive::ClickItem(item);
    if (c.clicks[0] == 9) {
      dialogdrive::TypeInItem(10, "3");
      dialogdrive::TypeInItem(11, "2");
    }
    dialogdrive::ClickItem(1);
    Play();
    ASSERT_EQ(Npics, before + 1) << c.clicks[0];
    EXPECT_EQ(Info->Title.str(), "Unit Cell");
    EXPECT_EQ(Info->ImageWidth, c.width) << c.clicks[0];
    EXPECT_EQ(Info->ImageHeight, c.height) << c.clicks[0];
    Info->Changes = false;
  }
  EXPECT_EQ(DisplayUnitCellAs, 2);
  Info = p;
  ASSERT_TRUE(ChooseMenuItem("SPM > Image > Display Unit Cell..."));
  dialogdrive::TypeInItem(10, "5");
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(DisplayUnitCellAs, 2) << "Cancel gives the form back";
  EXPECT_EQ(NumGridRoiCellsN, 3);
  EXPECT_EQ(NumGridRoiCellsM, 2);
  // The form and the patch's counts are kept in the preferences.
  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  EXPECT_EQ(DisplayUnitCellAs, 2);
  EXPECT_EQ(NumGridRoiCellsN, 3);
  EXPECT_EQ(NumGridRoiCellsM, 2);
}

}  // namespace
