// Object straightening on a generated curved ridge of known shape: traced
// from two clicks on Analyze > Specialist > Straighten, from the macro
// command, from a drawn line, and the short and small cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/straighten.h"
#include "display/testing/images.h"
#include "cells/testing/cellstest.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "macro/testing/macrotest.h"
#include "measure/selection_services.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "shell/menubar.h"
#include "measure/results.h"
#include "shell/testing/start.h"
#include "state/macro.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The ridge: an arc of radius 220 about (128, 300) from -120 to -60 degrees,
// Gaussian across (sigma 3) at level 200 on a ground of 10.
constexpr double kCx = 128, kCy = 300, kR = 220, kSigma = 3;

double arcGrey(double x, double y) {
  const double a = std::atan2(y - kCy, x - kCx) * 180 / kPi;
  if (a < -120 || a > -60) return 10;
  const double d = std::hypot(x - kCx, y - kCy) - kR;
  return 10 + 190 * std::exp(-d * d / (2 * kSigma * kSigma));
}
UInt8 arc(SInt32 x, SInt32 y) { return UInt8(std::lround(arcGrey(x, y))); }

Point arcPoint(double degrees) {
  const double a = degrees * kPi / 180;
  return Point{SInt16(std::lround(kCy + kR * std::sin(a))), SInt16(std::lround(kCx + kR * std::cos(a)))};
}

// The centre of mass of each column of the object's part of the output,
// above the ground level.
std::vector<double> columnCentres(const PicInfo* o) {
  std::vector<double> c;
  const UInt8* b = reinterpret_cast<const UInt8*>(o->PixelBase);
  for (SInt32 x = Objectfirstindex + 8; x < Objectlastindex - 8; ++x) {
    double s = 0, m = 0;
    for (SInt32 y = 0; y < o->ImageHeight; ++y) {
      const double v = std::max(0, b[y * o->RowBytes + x] - 12);
      s += v;
      m += v * y;
    }
    if (s > 0) c.push_back(m / s);
  }
  return c;
}

double spread(const std::vector<double>& v) {
  double mean = 0;
  for (double x : v) mean += x;
  mean /= double(v.size());
  double sq = 0;
  for (double x : v) sq += (x - mean) * (x - mean);
  return std::sqrt(sq / double(v.size()));
}

class Straighten : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    src = cellstest::Newimage(256, 256, "arc", arc);
    Play();
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
  // A point of the image as a click on the screen.
  Point global(Point p) const {
    Rect frame{};
    GetWindowBounds(src->Wptr, kWindowContentRgn, &frame);
    return Point{SInt16(frame.top + p.v), SInt16(frame.left + p.h)};
  }
  void checkStraight(const char* how) {
    ASSERT_NE(Info, src) << how;
    const PicInfo* o = Info;
    EXPECT_EQ(o->Title.str(), "arc straight") << how;
    const std::vector<double> c = columnCentres(o);
    ASSERT_GT(c.size(), 150u) << how;
    EXPECT_LT(spread(c), 0.75) << how << ": the ridge runs straight along the columns";
    EXPECT_NEAR(Clickslength, kR * kPi / 3, 8) << how << ": the arc's length";
    EXPECT_TRUE(Straightenok) << how;
    EXPECT_EQ(o->ImageWidth, SInt32(Xroicoords.size()) - 1);
    // Across the ridge the profile keeps its width: half maximum at 2.355 sigma.
    const SInt32 x = (Objectfirstindex + Objectlastindex) / 2;
    const UInt8* b = reinterpret_cast<const UInt8*>(o->PixelBase);
    SInt32 above = 0;
    for (SInt32 y = 0; y < o->ImageHeight; ++y) above += b[y * o->RowBytes + x] >= 105 ? 1 : 0;
    EXPECT_NEAR(above, 2.355 * kSigma, 1.5) << how;
  }
  PicInfo* src = nullptr;
};

TEST_F(Straighten, TwoClicksOnTheEndsFromTheMenu) {
  const Point a = global(arcPoint(-119)), b = global(arcPoint(-61));
  drive::Script("menu Analyze > Specialist > Straighten Curvilinear Object\n");
  drive::Click(a.h, a.v);
  drive::Click(b.h, b.v);
  Play();
  checkStraight("clicks");
  EXPECT_EQ(Roiarray[7].name.str(), "7  Best Line");
  EXPECT_EQ(Roiarray[8].name.str(), "8  Orig Line");
  Str255 t;
  GetMenuItemText(Restoreroih, 8, t);
  EXPECT_EQ(t.str(), "8  Orig Line");
  EXPECT_EQ(src->RoiType, kRoiSegmentedLine) << "the source shows the fitted centre line";
}

TEST_F(Straighten, ADrawnLineAlongTheObject) {
  // A segmented line a few pixels off the ridge: the fit pulls it on.
  std::vector<Point> pts;
  for (double a = -118; a <= -62; a += 7) {
    const double r = kR + 2, t = a * kPi / 180;
    pts.push_back(Point{SInt16(std::lround(kCy + r * std::sin(t))), SInt16(std::lround(kCx + r * std::cos(t)))});
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    Xcoordinates[i] = pts[i].h;
    Ycoordinates[i] = pts[i].v;
  }
  Ncoordinates = SInt32(pts.size());
  Makenonstraightlineroi(kRoiSegmentedLine);
  ASSERT_TRUE(src->RoiShowing);
  drive::Script("menu Analyze > Specialist > Straighten Curvilinear Object\n");
  Play();
  ASSERT_NE(Info, src);
  const std::vector<double> c = columnCentres(Info);
  ASSERT_GT(c.size(), 100u);
  EXPECT_LT(spread(c), 0.75);
}

// A straight line of two points has no eight inner points nor the five a
// normal needs: the width is estimated at the ninths of its length.
TEST_F(Straighten, AShortDrawnLineIsStraightenedWithinTheLine) {
  PicInfo* bar = cellstest::Newimage(256, 64, "bar", [](SInt32 x, SInt32 y) -> UInt8 {
    return x >= 40 && x < 200 && y >= 29 && y <= 34 ? 200 : 10;
  });
  bar->LineX1 = 60;
  bar->LineY1 = 31.5;
  bar->LineX2 = 66;
  bar->LineY2 = 31.5;
  bar->RoiType = kRoiStraightLine;
  bar->RoiShowing = true;
  Play();
  drive::Script("menu Analyze > Specialist > Straighten Curvilinear Object\n");
  Play();
  EXPECT_EQ(Info->Title.str(), "bar straight");
}

TEST_F(Straighten, EndsCloseTogetherMakeAShortStraightLine) {
  Givenstartpoint = Point{40, 40};
  Givenendpoint = Point{40, 52};
  // The five points between the ends, W a third of their distance.
  PicInfo* bar = cellstest::Newimage(256, 80, "bar", [](SInt32 x, SInt32 y) -> UInt8 {
    return x >= 30 && x < 62 && y >= 37 && y <= 43 ? 200 : 10;
  });
  (void)bar;
  Macro = true;  // as the macro command runs it: the ends are given, no clicks
  Straightenobjcoords(40, 40, 52, 40);
  Macro = false;
  EXPECT_NEAR(Endsdistance, 12, 1e-9);
  EXPECT_EQ(Info->Title.str(), "bar straight");
}

TEST_F(Straighten, ANarrowImageIsCautionedOnce) {
  src = cellstest::Newimage(199, 100, "narrow", [](SInt32 x, SInt32 y) -> UInt8 {
    return x >= 20 && x < 180 && y >= 44 && y <= 56 ? 200 : 10;
  });
  Play();
  const Point a = global(Point{50, 25}), b = global(Point{50, 175});
  drive::Script("menu Analyze > Specialist > Straighten Curvilinear Object\n");
  dialogdrive::ClickAlertItem(1);
  drive::Click(a.h, a.v);
  drive::Click(b.h, b.v);
  Play();
  EXPECT_EQ(Info->Title.str(), "narrow straight");
}

class Straightenmacro : public MacroTest {};

// The macro command gives the ends in window coordinates in place of clicks,
// with or without a line selection shown elsewhere on the image.
TEST_F(Straightenmacro, TheMacroCommandStraightensBetweenTheGivenEnds) {
  const Point a = arcPoint(-119), b = arcPoint(-61);
  const std::string ends = std::to_string(a.h) + ", " + std::to_string(a.v) + ", " + std::to_string(b.h) + ", " +
                           std::to_string(b.v);
  for (const std::string before : {"", "makelineroi(20, 230, 236, 230);\n"}) {
    PicInfo* src = cellstest::Newimage(256, 256, "arc", arc);
    run("macro 'S';\nbegin\n" + before + "straightencu(" + ends + ");\nend;\n");
    ASSERT_NE(Info, src) << before;
    EXPECT_EQ(Info->Title.str(), "arc straight") << before;
    EXPECT_NEAR(Clickslength, kR * kPi / 3, 8) << before;
    EXPECT_LT(spread(columnCentres(Info)), 0.75) << before;
    Closeallimagesquietly();
  }
}

}  // namespace
