// Outline straightening of a generated curved object of three different
// channel levels in an RGB stack: from Analyze > Specialist > Straighten with
// Option along a drawn line, traced between given ends, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/outlinestraighten.h"
#include "cells/straighten.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "generated/menuitems.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "measure/selection_services.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "state/macro.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// An arc of radius 220 about (128, 300) from -120 to -60 degrees, a band 9
// pixels wide with soft edges; each channel has its own level.
constexpr double kCx = 128, kCy = 300, kR = 220;

double band(double x, double y) {
  const double a = std::atan2(y - kCy, x - kCx) * 180 / kPi;
  if (a < -120 || a > -60) return 0;
  const double d = std::fabs(std::hypot(x - kCx, y - kCy) - kR);
  return std::clamp(5.5 - d, 0.0, 1.0);
}
constexpr UInt8 kLevels[3] = {200, 120, 240};

// Point takes the row first: -90 degrees gives v = 80 and h = 128.
Point arcPoint(double degrees, double r = kR) {
  const double a = degrees * kPi / 180;
  return Point{SInt16(std::lround(kCy + r * std::sin(a))), SInt16(std::lround(kCx + r * std::cos(a)))};
}

PicInfo* titled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (PicInfo* p = Getinfoforwin(Picwindow[k]); p->Title.str() == t) return p;
  return nullptr;
}

class Outline : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
  // The three images differ only in level. The merge turns the first one into the stack, so its
  // title "arc" is the one that the names of the result and of the work image start with.
  PicInfo* rgbStack() {
    PicInfo* c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = cellstest::Newimage(256, 256, k == 0 ? "arc" : "other",
                                 [k](SInt32 x, SInt32 y) { return UInt8(std::lround(kLevels[k] * band(x, y))); });
    EXPECT_TRUE(Imagestorgbstack(c[0], c[1], c[2]));
    EXPECT_TRUE(c[0]->StackInfo && c[0]->StackInfo->StackType == 1);
    return c[0];
  }
  // Every channel of the result holds the band straight along its rows, at its own level.
  void checkStraight(const char* how, double degrees) {
    PicInfo* out = titled("arc straight");
    ASSERT_TRUE(out) << how;
    ASSERT_TRUE(out->StackInfo) << how;
    ASSERT_EQ(out->StackInfo->nSlices, 3) << how;
    EXPECT_EQ(out->StackInfo->StackType, 1) << how;
    // 56 degrees give 220 * pi * 56 / 180 = 215.0, with about 4.3 allowed either way.
    const double length = kR * kPi * degrees / 180;
    EXPECT_NEAR(Clickslength, length, 0.02 * length) << how << ": the arc's length between the ends";
    for (SInt32 s = 1; s <= 3; ++s) {
      std::vector<double> centres;
      SInt32 peak = 0;
      // Eight columns are skipped at each end, so the band's cut ends do not count.
      for (SInt32 x = Objectfirstindex + 8; x < Objectlastindex - 8; ++x) {
        double sum = 0, m = 0;
        for (SInt32 y = 0; y < out->ImageHeight; ++y) {
          const UInt8 v = Slicerow(out, s, y)[x];
          sum += v;
          m += double(v) * y;
          peak = std::max<SInt32>(peak, v);
        }
        if (sum > 0) centres.push_back(m / sum);
      }
      // With too few columns the spread measured below would prove nothing.
      ASSERT_GT(centres.size(), 100u) << how;
      double mean = 0;
      for (double c : centres) mean += c;
      mean /= double(centres.size());
      // Only the scatter about the mean row is judged; a band that is straight but off the middle
      // row passes.
      double sq = 0;
      for (double c : centres) sq += (c - mean) * (c - mean);
      EXPECT_LT(std::sqrt(sq / double(centres.size())), 0.75) << how << " channel " << s << " runs straight";
      EXPECT_NEAR(peak, kLevels[s - 1], 6) << how << " channel " << s << " keeps its level";
    }
  }
};

TEST_F(Outline, ADrawnLineOnTheStackFromTheMenu) {
  PicInfo* stack = rgbStack();
  std::vector<Point> pts;
  // Steps of 7 from -118 to -62 give nine points, 56 degrees from first to last. They lie 2 pixels
  // outside the band's centre, so the fit has to move the line.
  for (double a = -118; a <= -62; a += 7) pts.push_back(arcPoint(a, kR + 2));
  for (size_t i = 0; i < pts.size(); ++i) {
    Xcoordinates[i] = pts[i].h;
    Ycoordinates[i] = pts[i].v;
  }
  Ncoordinates = SInt32(pts.size());
  Info = stack;
  Makenonstraightlineroi(kRoiSegmentedLine);
  Play();
  // With Option held the item reads "Straighten Outline".
  cellstest::Choose(Menu::Specialist::kId, Menu::Specialist::StraightenCurvilinearObject, true);
  Play();
  checkStraight("drawn line", 56);
  EXPECT_FALSE(titled("arc-gs")) << "the grey work image is closed";
}

TEST_F(Outline, TracedBetweenGivenEnds) {
  rgbStack();
  // The ends lie 1 degree inside the band and about 213 pixels apart, far above the 20 from which
  // Tracelocus is used. No line is drawn on the stack, so Fitoutline takes the other path.
  Givenstartpoint = arcPoint(-119);
  Givenendpoint = arcPoint(-61);
  Macro = true;  // as a macro runs it: the ends are given, no clicks
  Straightenoutline();
  // Macro is a global and would carry over into whatever runs next.
  Macro = false;
  checkStraight("traced", 58);
}

TEST_F(Outline, OnlyAnRgbStackIsStraightened) {
  const struct {
    bool stack, rgb;
    const char* message;
  } cases[] = {{false, false, "Start with the RGB TIFF image."}, {true, false, "Image stack must be an RGB TIFF."}};
  for (const auto& c : cases) {
    PicInfo* p = cellstest::Newimage(256, 64, "plain", [](SInt32, SInt32) -> UInt8 { return 0; });
    if (c.stack) {
      ASSERT_TRUE(Makestackfromwindow());
      // Two added slices make three, so the slice count is met and the stack type alone causes the
      // refusal.
      ASSERT_TRUE(Addslice(false));
      ASSERT_TRUE(Addslice(false));
    }
    Play();
    // The answer is queued first, because the alert comes up while the command runs.
    dialogdrive::ClickAlertItem(1);
    cellstest::Choose(Menu::Specialist::kId, Menu::Specialist::StraightenCurvilinearObject, true);
    Play();
    EXPECT_EQ(GetParamText(0).str(), c.message);
    EXPECT_EQ(Npics, 1) << "nothing is made";
    // Closed so that the next case again starts without an image and can expect a count of 1.
    Getridofwindow(p);
  }
}

}  // namespace
