// The I-V extraction on generated LEED stacks with known curves, the
// smoothing and gap filling of the curves, and the energy scale of a stack.
#include "diffraction/leedextract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "diffraction/leedcalib.h"
#include "diffraction/spotfinder.h"
#include "diffraction/testing/leedframes.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

// Every test gets a freshly started program with its spot arrays allocated. The tests fill the
// Bulkspot records directly or through Extractspots, so they share no curve data by way of the
// fixture. The four calibration energies are set to zero because a test that calibrates, such as
// the generated stack, would otherwise begin from values left in the globals.
class Leedextract : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    ASSERT_TRUE(Allocateleedspots());
    for (int n = 0; n < 4; ++n) Calibenergy[n] = 0;
  }
  void TearDown() override {
    // Dropped before Stopprogram, so that the global no longer points at a test's stack while the
    // program is taken down.
    Leedivinfo = nullptr;
    Stopprogram();
  }
  // The new window itself becomes slice 1, so the loop adds slices 2 to the wanted count. A null
  // result means that a window or slice could not be made, and the tests assert on it before using
  // the stack.
  static PicInfo* plainstack(const char* title, int slices) {
    if (!Newpicwindow(Str255(title), 16, 16) || !Makestackfromwindow()) return nullptr;
    for (int s = 2; s <= slices; ++s)
      if (!Addslice(false)) return nullptr;
    return Info;
  }
  // Has the accessor signature that Fillgaps and Smoothcurve take, but ignores h and k: whatever
  // spot they ask for, they work on the curve of bulk spot (1,0).
  static Leedspotrec& rec(int e, int, int) { return Bulkspot(e, 1, 0); }
  static std::vector<int> span(int e0, int e1, int step = 1) {
    std::vector<int> r;
    for (int e = e0; e <= e1; e += step) r.push_back(e);
    return r;
  }
};

// 161 frames have 160 steps between them, so 40 to 200 eV gives 1 eV a frame and slice 61 lies at
// 40 + 60 = 100 eV. The label pads the energy to three places, hence the two blanks before 40.
TEST_F(Leedextract, EnergiesSpreadOverTheFramesAndLabelThem) {
  PicInfo* p = plainstack("Cu100", 161);
  ASSERT_TRUE(p);
  ASSERT_TRUE(Setleedenergies(p, 40, 200));
  EXPECT_EQ(p->EnergyStep, 1);
  EXPECT_EQ(p->FirstFrame, 1);
  EXPECT_EQ(p->LastFrame, 161);
  EXPECT_TRUE(p->LEEDIVstack);
  EXPECT_EQ(p->StackInfo->SliceRecs[1].Title.str(), "Cu100  40eV");
  EXPECT_EQ(p->StackInfo->SliceRecs[61].Title.str(), "Cu100 100eV");
  Leedivinfo = p;
  EXPECT_EQ(Frametoenergy(61), 100);
  // 100 frames over 180 eV: the step rounds, the labels stay exact.
  PicInfo* q = plainstack("scan.MOV", 100);
  ASSERT_TRUE(Setleedenergies(q, 20, 200));
  // 180 eV over 99 steps is 1.82 eV, stored as 2; slice 2 lies at 21.8 eV and is labelled 22.
  EXPECT_EQ(q->EnergyStep, 2);
  EXPECT_EQ(q->StackInfo->SliceRecs[2].Title.str(), "scan  22eV");
  EXPECT_EQ(Leedivqtmovie.str(), "scan");
  // One frame has no step.
  ASSERT_TRUE(Newpicwindow("single", 16, 16) && Makestackfromwindow());
  EXPECT_FALSE(Setleedenergies(Info, 20, 200));
  EXPECT_FALSE(Info->LEEDIVstack);
  struct { const char* title; const char* base; } names[] = {
      {"scan.MOV", "scan"}, {"Cu100 120eV", "Cu100"}, {"Cu100 120ev", "Cu100 120ev"}, {"120eV", ""}, {"Ni 111 40eV", "Ni 111"}, {"Cu100  40eV", "Cu100"}};
  for (auto n : names) EXPECT_EQ(Leedbasename(n.title), n.base) << n.title;
}

// The weights are symmetric and sum to 16, so a straight line comes back unchanged. The check
// includes the first and last two energies, where five weights do not fit, so the ends must keep
// the line as well.
TEST_F(Leedextract, SmoothingKeepsStraightLinesAndStaysInsideShortRanges) {
  for (int e = 10; e <= 30; ++e) Bulkspot(e, 1, 0).intensity = 7 * e - 20;
  Smoothcurve(rec, 1, 0, span(10, 30));
  for (int e = 10; e <= 30; ++e) EXPECT_EQ(Bulkspot(e, 1, 0).smoothed, 7 * e - 20) << e;
  // A spike spreads with the weights -1 4 10 4 -1 over 16.
  for (int e = 10; e <= 30; ++e) Bulkspot(e, 1, 0).intensity = e == 20 ? 1600 : 0;
  Smoothcurve(rec, 1, 0, span(10, 30));
  // 1600 * 10 / 16 = 1000, 1600 * 4 / 16 = 400 and 1600 * -1 / 16 = -100: a smoothed value may be
  // negative although no measured one is.
  EXPECT_EQ(Bulkspot(20, 1, 0).smoothed, 1000);
  EXPECT_EQ(Bulkspot(19, 1, 0).smoothed, 400);
  EXPECT_EQ(Bulkspot(18, 1, 0).smoothed, -100);
  // Three energies: no weights fit inside, values stay; the energy beyond
  // the range is not read.
  Bulkspot(40, 1, 0).intensity = 1000000;
  for (int e = 37; e <= 39; ++e) Bulkspot(e, 1, 0).intensity = e;
  Smoothcurve(rec, 1, 0, span(37, 39));
  for (int e = 37; e <= 39; ++e) EXPECT_EQ(Bulkspot(e, 1, 0).smoothed, e);
}

// Energy 51 lies between 400 and 900 and becomes sqrt(400 * 900) = 600, replacing its own -3.
// Energies 53 and 54 are missing side by side, so neither has two found neighbours and both stay
// as they are. At 56 the product of the neighbours is 4e18, far beyond 32 bits, yet the mean must
// come out as 2000000000.
TEST_F(Leedextract, SingleGapsTakeTheGeometricMeanOfTheirNeighbours) {
  auto set = [](int e, SInt32 i, bool ok) {
    Bulkspot(e, 1, 0).intensity = i;
    Bulkspot(e, 1, 0).ok = ok;
    Bulkspot(e, 1, 0).interpolated = 0;
  };
  set(50, 400, true), set(51, -3, false), set(52, 900, true);
  set(53, 0, false), set(54, 0, false), set(55, 2000000000, true);
  set(56, 5, false), set(57, 2000000000, true);
  Fillgaps(rec, 1, 0, span(50, 57));
  EXPECT_EQ(Bulkspot(51, 1, 0).intensity, 600);
  EXPECT_TRUE(Bulkspot(51, 1, 0).interpolated);
  // A filled point stays not ok and is told apart by its interpolated mark; the data files depend
  // on this to print it differently.
  EXPECT_FALSE(Bulkspot(51, 1, 0).ok);
  EXPECT_EQ(Bulkspot(53, 1, 0).intensity, 0);
  EXPECT_FALSE(Bulkspot(54, 1, 0).interpolated);
  EXPECT_EQ(Bulkspot(56, 1, 0).intensity, 2000000000);  // no overflow
}

TEST_F(Leedextract, CurvesOfAGeneratedStackFollowTheKnownIntensities) {
  Leedpattern lp;
  lp.cx = 128, lp.cy = 128, lp.a = 50, lp.e0 = 40, lp.sigma = 2.2, lp.background = 12, lp.noise = 2;
  lp.peak = [](int h, int k, double e) { return 90 + 50 * std::sin(e / 4.0 + h + 2 * k); };
  PicInfo* p = Makeleedstack("Gen 40eV", 256, 256, lp, 40, 1, 41);
  ASSERT_TRUE(p);
  ASSERT_TRUE(Setleedenergies(p, 40, 80));
  Leedivinfo = p;
  // The calibration's clicks, near the spots, at the low and high energy.
  auto clickat = [&](int set, int e) {
    Currentenergy = Frametoenergy(p->StackInfo->CurrentSlice);
    ASSERT_TRUE(Selectenergy(SInt16(e)));
    const int hk[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Entry 0, the centre, is not clicked; 1 to 4 are +A, +B, -A and -B. Point takes the vertical
    // coordinate first. The clicks are put one pixel off in both directions, within the search
    // radius of 2.
    for (int i = 1; i <= 4; ++i)
      Leedclick[i] = Point{SInt16(std::lround(lp.spoty(hk[i][0], hk[i][1], e)) + 1), SInt16(std::lround(lp.spotx(hk[i][0], hk[i][1], e)) - 1)};
    Storecalibrationset(set);
  };
  LowE = 40, HighE = 80;
  Searchr = 2;
  SpotRadiusFixed = true;
  SpotRadiusFixSize = 8;
  clickat(2, 40);
  clickat(3, 80);
  Calcescalingcoeffs();
  // With the clicks a pixel off, a tolerance of half a pixel asks that the stored positions were
  // moved onto the peaks.
  EXPECT_NEAR(Plvat(2, 0).x, 128, 0.5);
  EXPECT_NEAR(Plvat(3, 1).x, 128 + lp.spacing(80), 0.5);
  Leedscreenr2 = 120 * 120;
  Leedscreencentre = Leedpoint{128, 128};
  IntegerOrderOnly = true;
  ExtractAllVisible = false;
  MaxIntegerOrder = 2;
  LEEDIVmin = 40, LEEDIVmax = 80;
  ASSERT_TRUE(Extractspots());
  EXPECT_EQ(Extrbulk, 2);
  EXPECT_FALSE(Doingextractiv);
  // The volume under a Gaussian peak of height 1 is 2 pi sigma squared, about 30.4 here, so the
  // peak heights of 40 to 140 give intensities of roughly 1200 to 4300.
  const double volume = 2 * M_PI * lp.sigma * lp.sigma;
  int onscreen = 0, found = 0;
  for (int h = -2; h <= 2; ++h)
    for (int k = -2; k <= 2; ++k) {
      if (!h && !k) continue;
      for (int e = 40; e <= 80; ++e) {
        const Leedspotrec& r = Bulkspot(e, h, k);
        // Clicked centres are whole pixels: the prediction's error grows with the order.
        const double tol = 1.5 * std::max(std::abs(h), std::abs(k));
        EXPECT_NEAR(r.predicted.h, lp.spotx(h, k, e), tol) << h << k << " " << e;
        EXPECT_NEAR(r.predicted.v, lp.spoty(h, k, e), tol);
        const double dx = lp.spotx(h, k, e) - 128, dy = lp.spoty(h, k, e) - 128;
        // The screen radius is 120 and a second-order prediction may be 3 pixels off, so spots
        // between 115 and 125 pixels from the centre may fall on either side and are not judged.
        if (dx * dx + dy * dy > 125 * 125) {
          EXPECT_FALSE(r.ok) << "off the screen " << h << k << " " << e;
          EXPECT_EQ(r.found, Point{});
          continue;
        }
        if (dx * dx + dy * dy > 115 * 115) continue;  // at the screen's edge
        ++onscreen;
        if (!r.ok) continue;
        ++found;
        const double want = volume * lp.peak(h, k, e);
        EXPECT_NEAR(r.intensity, want, 0.08 * want + 40) << h << k << " " << e;
        EXPECT_NEAR(r.smoothed, want, 0.1 * want + 40) << h << k << " " << e;
      }
    }
  // Noise costs a few spots; nearly all are found.
  EXPECT_GT(onscreen, 600);
  EXPECT_GE(found, onscreen * 95 / 100);
  // A screen of no radius shows nothing: every record is cleared.
  Leedscreenr2 = 0;
  ASSERT_TRUE(Extractspots());
  EXPECT_EQ(Bulkspot(60, 1, 0).found, Point{});
  EXPECT_FALSE(Bulkspot(60, 1, 0).ok);
}

// The expected surface ranges agree with the root of Detm times the fractional order: 2 for 4, 6
// for 39 (6.24), and 16 for 1000, where 31.6 is cut to the limit. The integer order 9 is likewise
// cut to 4.
TEST_F(Leedextract, IndexRangesFollowTheSettings) {
  IntegerOrderOnly = false;
  ExtractAllVisible = false;
  MaxFracOrder = 1.0;
  MaxIntegerOrder = 9;
  struct { SInt32 detm; SInt16 surf; } cases[] = {{4, 2}, {39, 6}, {1000, 16}};
  for (auto c : cases) {
    Detm = c.detm;
    Setextractionranges();
    EXPECT_EQ(Extrsurf, c.surf) << c.detm;
    EXPECT_EQ(Extrbulk, 4);
  }
  ExtractAllVisible = true;
  Setextractionranges();
  EXPECT_EQ(Extrsurf, 16);
}

}  // namespace
