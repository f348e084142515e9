// Selections drawn in the windows of a polarisation set as a user draws
// them: the mean orientation of an area, the brush, and the misorientation
// profile along a line.
#include "polarisation/selreadout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/records.h"
#include "display/selections.h"
#include "display/tools.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "display/closing.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "polarisation/stereo.h"
#include "polarisation/testing/kvpstack.h"
#include "shell/dispatch.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

// The side of the square test images. It makes the area limit 64 * 64 / 16 = 256 pixels, which the
// selections below stay under or exceed on purpose.
constexpr SInt32 S = 64;

// Fixture with a synthetic stack of three uniform regions, so that each expected mean or profile
// value can be read off the selection's coordinates. Its helpers turn image coordinates into
// screen positions and play real mouse drags, which takes the tests through the same event path as
// a user.
class Selreadout : public Kvptest {
 protected:
  // Left of column 30 the axis (0, 20), right of it (0, 60); the square
  // 40..49 x 40..49 holds (40, 30).
  PicInfo* open() {
    std::vector<UInt8> az(S * S, 0), inc(S * S);
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) {
        inc[size_t(y * S + x)] = x < 30 ? 20 : 60;
        if (x >= 40 && x < 50 && y >= 40 && y < 50) az[size_t(y * S + x)] = 40, inc[size_t(y * S + x)] = 30;
      }
    return openKvp(S, S, az, inc);
  }
  // The inverse of the window's image mapping: subtract the scrolled origin SrcRect, scale by the
  // magnification, then add the corner of the content area.
  Point global(PicInfo* p, SInt32 x, SInt32 y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    const double m = p->Magnification > 0 ? p->Magnification : 1;
    return MakePoint(r.top + SInt32((y - p->SrcRect.top) * m), r.left + SInt32((x - p->SrcRect.left) * m));
  }
  void drag(PicInfo* p, SInt32 x1, SInt32 y1, SInt32 x2, SInt32 y2) {
    const Point a = global(p, x1, y1), b = global(p, x2, y2);
    // The drag is only queued here; Play then runs the events, so the results can be checked once
    // drag returns.
    drive::Drag(a.h, a.v, b.h, b.v, 8);
    Play();
  }
  void TearDown() override {
    // The chosen tool outlives a test, so the rectangle tool is put back for the next one.
    Choosetool(kRectTool);
    Kvptest::TearDown();
  }
};

TEST_F(Selreadout, ARectangleGivesTheMeanForTheMeanImage) {
  PicInfo* k = open();
  ASSERT_TRUE(k && k->Wptr && k->Magnification == 1);
  Choosetool(kRectTool);
  // The rectangle covers exactly the square with axis (40, 30): 100 pixels, under the limit of
  // 256, and no neighbour to shift the mean.
  drag(k, 40, 40, 50, 50);
  ASSERT_EQ(k->RoiType, kRoiRectangle);
  EXPECT_EQ(Meanazi, 40);
  EXPECT_EQ(Meaninc, 30);
  // The menu text carries the mean, so the menus are brought up to date before it is read.
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Kestramoih, Menu::KestraMoi::MeanAzInc, t);
  EXPECT_EQ(t.str(), "Mean Az=40\xA1 Inc=30\xA1");
  EXPECT_TRUE(IsMenuItemEnabled(Kestramoih, Menu::KestraMoi::MeanAzInc));
  // A selection over a sixteenth of the image leaves the mean as it was.
  drag(k, 0, 0, 60, 60);
  EXPECT_EQ(Meanazi, 40);
  EXPECT_EQ(Meaninc, 30);
  // The menu command acts on the current record, so the stack is made current first.
  Info = k;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Misorientation Images > Mean Az=40° Inc=30°"));
  Play();
  EXPECT_EQ(Info->Title.str(), "g1.MOI-40\xA1/30\xA1");
  EXPECT_EQ(Info->KestraKind, kKindMOI);
}

TEST_F(Selreadout, ANudgedRectangleIsMeasuredAgain) {
  PicInfo* k = open();
  ASSERT_TRUE(k);
  Choosetool(kRectTool);
  // Columns 31 to 38 lie wholly in the right-hand grain, so the mean starts at exactly 60.
  drag(k, 31, 10, 39, 18);
  EXPECT_EQ(Meaninc, 60);
  // Two steps left bring column 29 of the other grain in.
  for (int i = 0; i < 2; ++i) drive::Key(kVK_LeftArrow, 28);
  Play();
  EXPECT_EQ(k->RoiRect.left, 29);
  // With left at 29 one column of eight has inclination 20 and seven have 60, so the mean must
  // fall strictly between. The exact value is left open.
  EXPECT_GT(Meaninc, 20);
  EXPECT_LT(Meaninc, 60);
}

TEST_F(Selreadout, AnOvalAndTheBrushAverageTheirPixels) {
  PicInfo* k = open();
  ASSERT_TRUE(k);
  Choosetool(kOvalTool);
  drag(k, 2, 2, 12, 12);
  EXPECT_EQ(k->RoiType, kRoiOval);
  EXPECT_EQ(Meaninc, 20);
  Choosetool(kBrushTool);
  // The brush ends at (55, 20). Eight pixels to each side give the rectangle 47, 12, 63, 28
  // expected below, a 16 x 16 box that just meets the area limit.
  drag(k, 57, 20, 55, 20);
  EXPECT_FALSE(k->RoiShowing) << "the brush's circle is not outlined";
  EXPECT_EQ(k->RoiType, kRoiOval);
  const Rect r = k->RoiRect;
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{47, 12, 63, 28}));
  EXPECT_EQ(Meaninc, 60);
  EXPECT_EQ(Slicebytes(k, 1)[size_t(20 * S + 55)], 0) << "the brush does not paint";
}

TEST_F(Selreadout, ALineInTheStackPlotsTheMisorientation) {
  PicInfo* k = open();
  ASSERT_TRUE(k);
  Loitype = 0;
  Choosetool(kLineSelectTool);
  drag(k, 10, 20, 40, 20);
  ASSERT_TRUE(Plotwindow);
  Str255 title;
  GetWTitle(Plotwindow, title);
  EXPECT_EQ(title.str(), "g1 Misorientation");
  ASSERT_GE(Plotcount, 30);
  // The profile starts in column 10, so point i lies in column 10 + i. Up to column 29 the axis
  // equals that of the starting point and gives 0; from column 30 on it is 60 - 20 = 40 degrees
  // away.
  for (SInt32 i = 0; i < Plotcount; ++i) EXPECT_EQ(Plotdata[size_t(i)], 10 + i < 30 ? 0.0f : 40.0f) << i;
  // In a misorientation image a line is only a line.
  Closeawindow(Plotwindow);
  Info = k;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Misorientation Images > Az=0° Inc=0°"));
  Play();
  PicInfo* m = Info;
  ASSERT_EQ(m->KestraKind, kKindMOI);
  Choosetool(kLineSelectTool);
  drag(m, 10, 20, 40, 20);
  EXPECT_EQ(m->RoiType, kRoiStraightLine);
  // The earlier plot window was closed above, so a null pointer shows that this line opened no new
  // one.
  EXPECT_EQ(Plotwindow, nullptr);
}

TEST_F(Selreadout, TheSelectedOrientationsAreDotsInThePoleFigure) {
  PicInfo* k = open();
  ASSERT_TRUE(k);
  // The answer is queued before the command that brings up the file dialog.
  CancelNextFileDialog();
  ASSERT_TRUE(ChooseMenuItem("Kestra > C-Axis Orientation Image"));
  Play();
  PicInfo* figure = k->KestraLinks[kPoleFigInfo];
  ASSERT_TRUE(figure && Infoexists(figure) && figure->Wptr);
  const double mag = figure->Magnification > 0 ? figure->Magnification : 1;
  // Reads the pixel of the figure's window where an axis would be dotted, scaled by the
  // magnification as Plotroiorientations scales it, and puts the caller's port back.
  auto shown = [&](SInt16 px, SInt16 py) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(figure->Wptr));
    RGBColor c;
    GetCPixel(SInt16(std::lround(px * mag)), SInt16(std::lround(py * mag)), &c);
    SetPort(saved);
    return c;
  };
  auto red = [](const RGBColor& c) { return c.red > 60000 && c.green < 5000 && c.blue < 5000; };
  SInt16 lx, ly, rx, ry;
  Azinctoxy(0, 20, lx, ly);
  Azinctoxy(0, 60, rx, ry);
  // The spot must not be red beforehand, or the later checks would prove nothing.
  ASSERT_FALSE(red(shown(lx, ly)));
  // A rectangle across the boundary: the two grains' axes.
  const Point c = global(k, 2, 2);
  // Creating the figure changes the current window; a click in the stack makes it current again
  // before the selection is drawn.
  drive::Click(c.h, c.v);
  Play();
  ASSERT_EQ(Info, k);
  Choosetool(kRectTool);
  drag(k, 25, 10, 35, 20);
  EXPECT_TRUE(red(shown(lx, ly)));
  EXPECT_TRUE(red(shown(rx, ry)));
  // The next selection's dots replace them.
  drag(k, 2, 2, 8, 8);
  EXPECT_TRUE(red(shown(lx, ly)));
  // The second rectangle lies wholly left of column 30, so a red dot at the right-hand axis could
  // only be left over from the first.
  EXPECT_FALSE(red(shown(rx, ry)));
}

}  // namespace
