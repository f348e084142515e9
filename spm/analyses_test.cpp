// The image analyses of the Process, Specialist, FFT and SPM menus, driven
// through their menus from the program's start-up state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "process/axes.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"
#include "spm/lowfreq.h"
#include "spm/poisson.h"
#include "spm/testing/analysisfixture.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

using analysistest::alertText;
using analysistest::choose;

void script(const std::string& lines) {
  drive::Script(lines);
  Play();
}

UInt32 gSeed = 7;
double uniform() {
  gSeed = gSeed * 1103515245u + 12345u;
  return double((gSeed >> 8) & 0xFFFF) / 65536.0;
}

class AnalysesTest : public analysistest::Analysisfixture {
 protected:
  void SetUp() override {
    Analysisfixture::SetUp();
    gSeed = 7;
    HoughRadius = 0;
  }
  // Rings of one pixel's width (value v on 0) at the given centres and radii.
  struct Ring {
    SInt32 x, y, r;
  };
  static PicInfo* rings(const char* title, SInt16 w, SInt16 h, const std::vector<Ring>& rs, SInt32 on = 15,
                        SInt32 off = 245) {
    return image(title, w, h, [&](SInt32 x, SInt32 y) {
      for (const Ring& r : rs)
        if (std::fabs(std::hypot(x - r.x, y - r.y) - r.r) <= 0.75) return on;
      return off;
    });
  }
};

// ---------------------------------------------------------------- differentials

// The diagonal derivative as its definition gives it, from the untouched source.
SInt32 expectedDiff(const std::vector<UInt8>& s, SInt32 w, SInt32 h, SInt32 x, SInt32 y, bool x3) {
  auto P = [&](SInt32 i, SInt32 j) { return SInt32(s[size_t(j * w + i)]); };
  SInt32 v;
  bool fixed = false;
  if (y == 0) {
    if (x == w - 1) fixed = true;
    v = x == w - 1 ? 0 : 6 * (P(x + 1, 1) - P(x, 0));
  } else if (y == h - 1) {
    if (x == 0) fixed = true;
    v = x == 0 ? 0 : 6 * (P(x, h - 2) - P(x - 1, h - 3));
  } else if (x == 0) {
    v = 6 * (P(1, y + 1) - P(0, y));
  } else if (x == w - 1) {
    v = 6 * (P(w - 1, y) - P(w - 2, y - 1));
  } else {
    v = (P(x + 1, y) - P(x - 1, y)) + (P(x, y + 1) - P(x, y - 1)) + 2 * (P(x + 1, y + 1) - P(x - 1, y - 1));
  }
  if (fixed) return 128;
  return std::clamp((x3 ? 3 * v : v) + 128, 1, 254);
}

TEST_F(AnalysesTest, TheDifferentialFollowsItsKernelFromTheSourceAndOptionTriplesIt) {
  for (bool x3 : {false, true}) {
    PicInfo* p = image("a fairly long title of thirty1", 23, 17, [](SInt32 x, SInt32 y) {
      return SInt32(100 + 40 * std::sin(x * 0.7) + 30 * std::cos(y * 0.9) + (x * y) % 7);
    });
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[1] = -0.5;
    std::vector<UInt8> src(size_t(23 * 17));
    for (SInt32 y = 0; y < 17; ++y)
      for (SInt32 x = 0; x < 23; ++x) src[size_t(y * 23 + x)] = UInt8(px(p, x, y));
    OptionKeyWasDown = x3;  // as a click with Option held leaves it
    choose(Processmenuh, 20);
    SInt32 wrong = 0;
    for (SInt32 y = 0; y < 17; ++y)
      for (SInt32 x = 0; x < 23; ++x) wrong += px(p, x, y) != expectedDiff(src, 23, 17, x, y, x3);
    EXPECT_EQ(wrong, 0) << (x3 ? "with Option" : "plain");
    if (!x3) { EXPECT_EQ(p->Title.str(), "a fairly long title of thirty1 ") << "the title is cut to 31 characters"; }
    EXPECT_EQ(p->DensityFunction, 10) << "the result carries no density calibration";
  }
  // A flat image is mid-grey everywhere, and Undo brings the image and title back.
  PicInfo* f = image("flat", 12, 9, [](SInt32, SInt32) { return 77; });
  choose(Processmenuh, 20);
  for (SInt32 y = 0; y < 9; ++y)
    for (SInt32 x = 0; x < 12; ++x) ASSERT_EQ(px(f, x, y), 128);
  EXPECT_EQ(f->Title.str(), "flat diff");
  Domenuitem(Editmenuh, 1);  // Undo
  EXPECT_EQ(px(f, 5, 5), 77);
  EXPECT_EQ(f->Title.str(), "flat");
}

TEST_F(AnalysesTest, TheHistogramOperatorKeepsItsEndsOutOfTheDifferences) {
  SInt32 a[256] = {};
  single d[256];
  a[0] = 500;
  a[255] = 900;
  Histodiffop(a, d);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(d[i], 0) << i;
  // Bins 1 and 254 show only in the wide differences at 6 and 249.
  a[1] = 10;
  a[254] = 20;
  Histodiffop(a, d);
  for (int i = 0; i < 256; ++i) {
    const single want = i == 6 ? -1.0f : i == 249 ? 2.0f : 0.0f;
    ASSERT_FLOAT_EQ(d[i], want) << i;
  }
  // A ramp of slope 3 differentiates to 3 in the middle (5 pairs of 2k steps over 10) and at the ends.
  for (int i = 0; i < 256; ++i) a[i] = 3 * i;
  Histodiffop(a, d);
  EXPECT_FLOAT_EQ(d[100], 9.0f);
  EXPECT_FLOAT_EQ(d[4], 3.0f);
  EXPECT_FLOAT_EQ(d[1], 3.0f);
  EXPECT_FLOAT_EQ(d[253], 3.0f);
}

TEST_F(AnalysesTest, TheSecondDifferentialOfAParabolaIsFlat) {
  for (int i = 0; i < 256; ++i) Histogram[i] = i * i;
  Histoseconddiff();
  // The first derivative of i^2 is 2i in the middle, the second 2.
  // The wide difference of the middle bins sums five differences over 10,
  // three times the slope (the narrow ones near the ends give the slope): 6i
  // for the first derivative, 18 for the second.
  EXPECT_FLOAT_EQ(User4[100], 600.0f);
  for (int i = 11; i <= 244; ++i) ASSERT_EQ(Histogram[i], 18) << i;
  EXPECT_EQ(Histogram[0], 0);
  EXPECT_EQ(Histogram[255], 0);
}

TEST_F(AnalysesTest, WithTheHistogramInFrontTheDifferentialIsPlottedMirroredForAnInvertedScale) {
  PicInfo* p = image("levels", 64, 64, [](SInt32 x, SInt32 y) { return 40 + (x + y) % 100; });
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 10;
  p->Coefficients[1] = -0.25;
  p->ZUnit = "nm";
  Generatevalues();
  choose(Analyzemenuh, 4);  // Histogram: its window comes to the front
  ASSERT_EQ(GetWindowKind(Activewindow()), kHistogramWindowKind);
  SInt32 counts[256];
  std::copy(Histogram, Histogram + 256, counts);
  choose(Processmenuh, 20);
  single d[256];
  Histodiffop(counts, d);
  for (int i = 0; i < 256; ++i) {
    ASSERT_FLOAT_EQ(User4[size_t(i)], d[i]) << i;
    ASSERT_FLOAT_EQ(User5[size_t(i)], -d[255 - i]) << i;
  }
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plottitle.str(), "Differential of Histogram");
  EXPECT_EQ(Plotcount, 255);
  EXPECT_EQ(px(p, 3, 3), 46) << "the image itself is left alone";
  // Without a density slope the points are levels: still a plot, not a refusal.
  Closeplotwindow();
  PicInfo* q = image("plain", 32, 32, [](SInt32 x, SInt32) { return 30 + x; });
  (void)q;
  choose(Analyzemenuh, 4);
  choose(Processmenuh, 20);
  EXPECT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plottitle.str(), "Differential of Histogram");
}

// ---------------------------------------------------------------- Hough transform

TEST_F(AnalysesTest, TheHoughTransformPeaksOneRowBelowEachCentreOfItsRadius) {
  const std::vector<Ring> rs = {{40, 40, 12}, {110, 45, 12}, {70, 100, 18}};
  PicInfo* src = rings("rings", 150, 140, rs);
  dialogdrive::TypeInItem(3, "12");
  dialogdrive::ClickItem(1);
  choose(Processmenuh, 25);
  PicInfo* h = findImage("rings H12");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Info, h);
  EXPECT_FALSE(h->Changes) << "closing the result asks nothing";
  EXPECT_EQ(HoughSize, 25);
  EXPECT_GT(HoughPoints, 60);
  // Each radius-12 ring's transform peaks at its centre, one row below it.
  for (const Ring& r : {rs[0], rs[1]}) {
    SInt32 best = -1, bx = 0, by = 0;
    for (SInt32 y = r.y - 6; y <= r.y + 6; ++y)
      for (SInt32 x = r.x - 6; x <= r.x + 6; ++x)
        if (px(h, x, y) > best) best = px(h, x, y), bx = x, by = y;
    EXPECT_LE(std::abs(bx - r.x), 1) << r.x;
    EXPECT_LE(std::abs(by - (r.y + 1)), 1) << r.y;
    EXPECT_GT(best, 200) << "most of the circle lies on the ring";
  }
  // A circle of the wrong radius does not light up.
  EXPECT_LT(px(h, 70, 101), 128);
  EXPECT_EQ(px(src, 40, 28), 15) << "the source is unchanged";
}

TEST_F(AnalysesTest, TheHoughCommandRefusesWhatItCannotTransform) {
  PicInfo* p = image("plain", 60, 60, [](SInt32, SInt32) { return 9; });
  const SInt32 before = Npics;
  // A radius outside 2 to 100 only beeps.
  dialogdrive::TypeInItem(3, "101");
  dialogdrive::ClickItem(1);
  choose(Processmenuh, 25);
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(HoughRadius, 101);
  // A non-rectangular selection is refused with a message.
  Info = p;
  p->RoiType = kRoiOval;
  p->RoiRect = MakeRect(5, 5, 30, 30);
  Makeregion();
  p->RoiShowing = true;
  dialogdrive::ClickAlertItem(1);
  Dohoughtransform();
  Play();
  EXPECT_EQ(alertText(), "Selections must be rectangular for Hough transforms.");
  Killroi();
  // With Option the last radius is used without asking.
  HoughRadius = 5;
  OptionKeyWasDown = true;
  choose(Processmenuh, 25);
  PicInfo* h = findImage("plain H5");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HoughSize, 11);
  // A transform of a transform is refused.
  h->Title = "Hough r=5";
  Info = h;
  SelectWindow(h->Wptr);
  dialogdrive::ClickAlertItem(1);
  Dohoughtransform();
  Play();
  EXPECT_EQ(alertText(), "You want a Hough transform of a Hough transform? I didn't think so.");
}

TEST_F(AnalysesTest, InvertedHoughOfAUniformBlankIsFullInsideAndLowerWherePointsFallOffTheBuffer) {
  std::vector<UInt8> src(40 * 30, 0), dst(40 * 30, 0);
  HoughSize = 11;
  HoughLineWidth = 1;
  ASSERT_GT(Makehoughtemplate(), 0);
  Houghrows(src.data(), SInt32(src.size()), 40, 30, 40, dst.data(), 40, 5, true, 0, 29);
  EXPECT_EQ(dst[15 * 40 + 20], 255);
  EXPECT_LT(dst[0 * 40 + 20], 200) << "the top rows lose the points above the buffer";
  EXPECT_LT(dst[29 * 40 + 20], 255) << "and the bottom rows those below it";
  // A perimeter longer than the table is said once.
  HoughSize = 2001;
  dialogdrive::ClickAlertItem(1);
  EXPECT_EQ(Makehoughtemplate(), kHoughMaxPoints);
  EXPECT_NE(alertText().find("exceeds maximum of 6000"), std::string::npos);
  HoughSize = 11;
  Makehoughtemplate();
  // Without inversion a blank stays blank.
  Houghrows(src.data(), SInt32(src.size()), 40, 30, 40, dst.data(), 40, 5, false, 0, 29);
  EXPECT_EQ(*std::max_element(dst.begin(), dst.end()), 0);
}

// ---------------------------------------------------------------- size distribution

TEST_F(AnalysesTest, TheSizeDistributionPeaksAtTheRadiiPutInAndFindsEachCentre) {
  const std::vector<Ring> rs = {{40, 40, 12}, {120, 40, 12}, {200, 50, 12}, {60, 130, 18}, {160, 140, 18}};
  PicInfo* src = rings("discs", 240, 180, rs);
  HoughMin = 10;
  HoughMax = 20;
  HoughInc = 2;
  HoughThreshLevel = 128;
  MakeHoughProfile = false;
  MakeHoughStack = true;
  ShowShapesFound = true;
  ListHoughResults = true;
  ListHoughXY = true;
  dialogdrive::ClickItem(33);  // plot the distribution
  dialogdrive::ClickItem(1);
  choose(Specialistmenuh, 2);
  ASSERT_EQ(NHoughRadii, 6);
  const std::vector<SInt16> want = {0, 3, 0, 0, 2, 0};  // radii 10 .. 20
  for (SInt32 k = 1; k <= 6; ++k) {
    EXPECT_EQ(HoughRadii[k], 10 + 2 * (k - 1));
    EXPECT_EQ(HoughCounts[k], want[size_t(k - 1)]) << "radius " << HoughRadii[k];
  }
  // One row per circle: its centre (one row below the circle's, as the
  // transform puts it) and its size.
  ASSERT_EQ(Mcount, 5);
  for (const Ring& r : rs) {
    bool found = false;
    for (SInt32 i = 1; i <= Mcount; ++i)
      if (std::fabs(Xcenter[size_t(i)] - r.x) <= 1 &&
          std::fabs((InvertYCoordinates ? 180 - 1 - Ycenter[size_t(i)] : Ycenter[size_t(i)]) - 1 - r.y) <= 1)
        found = found || User3[size_t(i)] == 2 * r.r + 1;
    EXPECT_TRUE(found) << r.x << "," << r.y;
  }
  // The plot of counts by radius, the shapes image and the Hough stack.
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plottitle.str(), "discs Size Dist");
  EXPECT_EQ(Plotcount, 10 / 2 + 6);
  EXPECT_EQ(Plotdata[6], 3);
  EXPECT_EQ(Plotdata[9], 2);
  PicInfo* ht = findImage("discs HT");
  ASSERT_NE(ht, nullptr);
  // The circles found are drawn (in 0 on the modal grey) where the rings are:
  // the top and bottom of the ring at (40, 40) of radius 12.
  EXPECT_EQ(px(ht, 40, 28), 0);
  EXPECT_EQ(px(ht, 40, 52), 0);
  EXPECT_EQ(px(ht, 28, 40), 0);
  EXPECT_EQ(px(ht, 40, 40), 245);
  PicInfo* stack = HoughInfo;
  ASSERT_TRUE(stack && stack->StackInfo);
  EXPECT_EQ(stack->StackInfo->nSlices, 6);
  EXPECT_EQ(stack->StackInfo->SliceRecs[2].Title.str(), "Hough r=12");
  EXPECT_EQ(src->Title.str(), "discs");

  // The stack recounted at a higher threshold: one row per radius now.
  Info = stack;
  SelectWindow(stack->Wptr);
  ASSERT_TRUE(Ishoughstack());
  ListHoughXY = false;
  ShowShapesFound = false;
  MakeHoughProfile = false;
  dialogdrive::TypeInItem(7, "250");
  dialogdrive::ClickItem(1);
  choose(Specialistmenuh, 2);
  ASSERT_EQ(Mcount, 6);
  for (SInt32 k = 1; k <= 6; ++k) {
    EXPECT_EQ(User3[size_t(k)], 10 + 2 * (k - 1));
    EXPECT_EQ(User4[size_t(k)], HoughCounts[k]);
    EXPECT_LE(HoughCounts[k], want[size_t(k - 1)]);
  }
  EXPECT_EQ(HoughThreshLevel, 250);
}

TEST_F(AnalysesTest, FilledDiscsFoundThroughTheirEdges) {
  // Discs of radii 10 and 16; Find Edges leaves their outlines in high values,
  // which the size distribution looks for as dark features.
  const std::vector<Ring> ds = {{40, 40, 10}, {110, 40, 10}, {60, 110, 16}, {150, 120, 16}};
  image("discs", 200, 160, [&](SInt32 x, SInt32 y) {
    for (const Ring& d : ds)
      if (std::hypot(x - d.x, y - d.y) <= d.r) return 200;
    return 20;
  });
  choose(Processmenuh, 4);  // Find Edges
  HoughMin = 8;
  HoughMax = 18;
  HoughInc = 2;
  HoughLineWidth = 1;
  HoughThreshLevel = 128;
  InvertHough = false;
  MakeHoughProfile = MakeHoughStack = ShowShapesFound = ListHoughResults = false;
  ListHoughXY = true;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 2);
  ASSERT_EQ(NHoughRadii, 6);
  const SInt16 want[] = {0, 2, 0, 0, 2, 0};  // radii 8 .. 18
  for (SInt32 k = 1; k <= 6; ++k) EXPECT_EQ(HoughCounts[k], want[k - 1]) << "radius " << HoughRadii[k];
  ASSERT_EQ(Mcount, 4);
  for (const Ring& d : ds) {
    bool found = false;
    for (SInt32 i = 1; i <= Mcount; ++i)
      found = found || (std::fabs(Xcenter[size_t(i)] - d.x) <= 1 &&
                        std::fabs((InvertYCoordinates ? 160 - 1 - Ycenter[size_t(i)] : Ycenter[size_t(i)]) - 1 - d.y) <= 1);
    EXPECT_TRUE(found) << d.x << "," << d.y;
  }
}

TEST_F(AnalysesTest, TheSizeDistributionDialogBoundsItsStepsAndCancelRestores) {
  image("any", 40, 40, [](SInt32, SInt32) { return 200; });
  HoughMin = 10;
  HoughMax = 20;
  HoughInc = 2;
  HoughLineWidth = 1;
  const SInt32 before = Npics;
  // 2 to 2000 in steps of 1 is more than the tables hold: OK says so and stays.
  dialogdrive::TypeInItem(21, "1");
  dialogdrive::TypeInItem(20, "2000");
  dialogdrive::TypeInItem(19, "2");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::TypeInItem(26, "3");
  dialogdrive::ClickItem(2);
  choose(Specialistmenuh, 2);
  EXPECT_NE(alertText().find("at most 1000 radius steps"), std::string::npos);
  EXPECT_EQ(Npics, before) << "nothing was made";
  EXPECT_EQ(HoughMin, 10) << "Cancel restores the radii";
  EXPECT_EQ(HoughMax, 20);
  EXPECT_EQ(HoughInc, 2);
  EXPECT_EQ(HoughLineWidth, 3) << "but keeps the line width";
  // A macro's options are held to the same bounds, and to the radius a
  // 16-bit diameter can take.
  for (SInt16 max : {2000, 3000}) {
    HoughMin = 2;
    HoughMax = max;
    HoughInc = max == 2000 ? 1 : 1000;
    Macro = true;
    dialogdrive::ClickAlertItem(1);
    Sizedistribution();
    Play();
    Macro = false;
    EXPECT_NE(alertText().find(max == 2000 ? "at most 1000 radius steps" : "at most 2047 pixels"), std::string::npos)
        << alertText();
    EXPECT_EQ(Npics, before);
  }
}

// The threshold is a percentage from 1 to 99: any other entry is refused by
// name and nothing runs.
TEST_F(AnalysesTest, TheSizeDistributionThresholdIsAPercentage) {
  image("any", 40, 40, [](SInt32, SInt32) { return 200; });
  HoughMin = 10;
  HoughMax = 12;
  HoughInc = 2;
  HoughThreshLevel = 128;
  const SInt32 before = Npics;
  for (const char* typed : {"-1", "0", "100", "abc"}) {
    dialogdrive::TypeInItem(29, typed);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(2);
    const SInt32 alerts = Alertsshown;
    choose(Specialistmenuh, 2);
    EXPECT_EQ(Alertsshown, alerts + 1) << typed << ": refused";
    EXPECT_EQ(Npics, before) << typed << ": nothing was made";
  }
}

TEST_F(AnalysesTest, MaskingPaintsTheCirclesFoundOutOfTheSource) {
  PicInfo* src = rings("masked", 80, 80, {{40, 40, 10}});
  HoughMin = HoughMax = 10;
  HoughInc = 1;
  HoughLineWidth = 1;
  HoughThreshLevel = 128;
  InvertHough = true;
  MaskShapesFound = true;
  MakeHoughProfile = MakeHoughStack = ShowShapesFound = ListHoughResults = false;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 2);
  MaskShapesFound = false;
  EXPECT_EQ(HoughCounts[1], 1);
  // The ring's pixels (15) are painted over in 255 by an oval two pixels
  // wide on the circle found: all but a fifth or so, on the diagonals, and those
  // symmetric about the centre, so the circle sits on the ring.
  SInt32 ring = 0, left = 0, asymmetric = 0;
  for (SInt32 y = 0; y < 80; ++y)
    for (SInt32 x = 0; x < 80; ++x) {
      ring += std::fabs(std::hypot(x - 40, y - 40) - 10) <= 0.75;
      if (px(src, x, y) != 15) continue;
      ++left;
      asymmetric += px(src, x, 80 - y) != 15 || px(src, 80 - x, y) != 15;
    }
  EXPECT_LT(left * 4, ring);
  EXPECT_EQ(asymmetric, 0);
  for (auto [x, y] : {std::pair{40, 30}, {40, 50}, {30, 40}, {50, 40}}) EXPECT_EQ(px(src, x, y), 255) << x << "," << y;
  EXPECT_TRUE(src->Changes);
}

TEST_F(AnalysesTest, OneRadiusMakesNeitherPlotNorStack) {
  rings("one", 80, 80, {{40, 40, 10}});
  Closeplotwindow();
  HoughMin = HoughMax = 10;
  HoughInc = 2;
  HoughLineWidth = 1;
  MakeHoughProfile = MakeHoughStack = true;
  ShowShapesFound = ListHoughResults = false;
  OptionKeyWasDown = true;  // the stored options, no dialog
  choose(Specialistmenuh, 2);
  EXPECT_EQ(HoughCounts[1], 1);
  EXPECT_FALSE(MakeHoughProfile);
  EXPECT_FALSE(MakeHoughStack);
  EXPECT_EQ(Plotwindow, nullptr);
  EXPECT_EQ(findImage("one H10"), nullptr) << "the Hough window went";
}

// ---------------------------------------------------------------- correlation

TEST_F(AnalysesTest, TwoIdenticalSlicesCorrelateOnTheDiagonal) {
  auto f = [](SInt32 x, SInt32 y) { return 20 + (x * 3 + y) % 200; };
  image("one", 50, 40, f);
  image("two", 50, 40, f);
  choose(Stacksmenuh, 1);
  PicInfo* stack = Info;
  ASSERT_TRUE(stack->StackInfo);
  ASSERT_EQ(stack->StackInfo->nSlices, 2);
  choose(Specialistmenuh, 1);
  PicInfo* plot = Info;
  ASSERT_NE(plot, stack);
  EXPECT_NE(plot->Title.str().find(" vs "), std::string::npos) << plot->Title.str();
  EXPECT_NE(logLine("Corr Coeff = 1.00"), "");
  // Every pair lies on the diagonal: column 60 + 2a, row 40 + 2 (255 - a).
  const Axesgeometry g = Axeslayout(512, 512, CurrentSize, true);
  SInt32 on = 0, off = 0;
  // (The frame of the axes covers the outermost levels.)
  for (SInt32 b = 1; b < 255; ++b)
    for (SInt32 a = 1; a < 255; ++a) {
      const SInt32 v = px(plot, g.t + 2 * a, g.u + 2 * (255 - b));
      if (v == 0) continue;
      (a == b ? on : off)++;
    }
  EXPECT_GT(on, 150);
  EXPECT_EQ(off, 0);
}

TEST_F(AnalysesTest, PairsOfCorrelationCountsSaturateAt254) {
  Newpicwindow("plot", 512, 512);
  for (int i = 0; i < 300; ++i) Addcorrpoint(10, 250);
  EXPECT_EQ(px(Info, 20, 10), 254);
  EXPECT_EQ(px(Info, 21, 11), 254);
  EXPECT_EQ(px(Info, 22, 10), 0);
}

TEST_F(AnalysesTest, ThreeSlicesGiveNinePlotsInAStackAndNineAgreementMaps) {
  image("a", 30, 30, [](SInt32 x, SInt32) { return 10 + 8 * x; });
  image("b", 30, 30, [](SInt32 x, SInt32) { return 250 - 8 * x; });
  image("c", 30, 30, [](SInt32 x, SInt32 y) { return 10 + 8 * x + (y % 3); });
  choose(Stacksmenuh, 1);
  PicInfo* stack = Info;
  ASSERT_EQ(stack->StackInfo->nSlices, 3);
  choose(Specialistmenuh, 1);
  PicInfo* plots = Info;
  ASSERT_TRUE(plots->StackInfo);
  EXPECT_EQ(plots->StackInfo->nSlices, 9);
  SInt32 maps = 0;
  PicInfo* ba = nullptr;
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (p && p != stack && !p->StackInfo && p->ImageWidth == 30) {
      ++maps;
      if (p->Title.str() == "b vs a") ba = p;
    }
  }
  EXPECT_EQ(maps, 9);
  ASSERT_NE(ba, nullptr);
  // The map of a (x axis) and b: near opposites at the left are red, equal in
  // the middle green; the borders keep a's values.
  EXPECT_EQ(px(ba, 2, 15), 1);
  EXPECT_EQ(px(ba, 15, 15), 254);
  EXPECT_EQ(px(ba, 0, 15), 10);
}

TEST_F(AnalysesTest, NamedSlicesAreLinkedAndTheReadOutMarksTheirPixelsOnMagnifiedWindows) {
  image("Topo", 40, 40, [](SInt32 x, SInt32) { return 10 + 5 * x; });
  image("Current", 40, 40, [](SInt32, SInt32 y) { return 10 + 5 * y; });
  image("Phase", 40, 40, [](SInt32, SInt32) { return 100; });
  choose(Stacksmenuh, 1);
  PicInfo* stack = Info;
  for (SInt32 k = 1; k <= 3; ++k) stack->StackInfo->SliceRecs[k].Valid = true;
  stack->StackInfo->SliceRecs[1].Title = "Topo";
  stack->StackInfo->SliceRecs[2].Title = "Current";
  stack->StackInfo->SliceRecs[3].Title = "Phase";
  dialogdrive::TypeInItem(3, " Current vs Topo ");
  dialogdrive::ClickItem(1);
  ShiftKeyWasDown = true;  // as a click with Shift held leaves it
  choose(Specialistmenuh, 1);
  EXPECT_EQ(Imagecorrstr.str(), "Current vs Topo");
  PicInfo* plot = Info;
  ASSERT_EQ(GetWindowKind(plot->Wptr), kCorrelationPlotKind);
  ASSERT_TRUE(plot->CorrSourceX && plot->CorrSourceY);
  EXPECT_EQ(plot->CorrSourceX->Title.str(), "Topo") << "the slice named second is on the x axis";
  EXPECT_EQ(plot->CorrSourceY->Title.str(), "Current");
  EXPECT_EQ(plot->Title.str(), "Current vs Topo");

  // The level under the cursor, also on a magnified and scrolled plot.
  SInt16 lx = 0, ly = 0;
  Corrplotlevels(plot, Point{SInt16(552 - 2 * 70), SInt16(60 + 2 * 100)}, lx, ly);
  EXPECT_EQ(lx, 100);
  EXPECT_EQ(ly, 70);
  Corrplotlevels(plot, Point{0, 0}, lx, ly);
  EXPECT_EQ(lx, 0);
  EXPECT_EQ(ly, 255);
  const double keepMag = plot->Magnification;
  const Rect keepSrc = plot->SrcRect;
  plot->Magnification = 2;
  plot->SrcRect = MakeRect(100, 50, 400, 350);
  Corrplotlevels(plot, Point{SInt16(2 * (552 - 2 * 70 - 100)), SInt16(2 * (60 + 2 * 100 - 50))}, lx, ly);
  EXPECT_EQ(lx, 100);
  EXPECT_EQ(ly, 70);
  plot->Magnification = keepMag;
  plot->SrcRect = keepSrc;

  // Moving over the plot at the levels (x 60, y 110) marks on the Topo copy the
  // pixels of about those values: columns 6 to 14 (x levels 40-85 within 31 of 60)...
  PicInfo* topo = plot->CorrSourceX;
  Info = topo;
  topo->Magnification = 2;  // shown twice as large
  topo->SrcRect = MakeRect(0, 0, 20, 20);
  Rect content;
  GetWindowBounds(plot->Wptr, kWindowContentRgn, &content);
  script("move " + std::to_string(content.left + 60 + 2 * 60 + 1) + " " + std::to_string(content.top + 552 - 2 * 110 - 1) +
         "\n");
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(topo->Wptr));
  RGBColor marked, plain;
  // Image pixel (10, 15): Topo 60, Current 85, marked; on a window at 2x it is at (20, 30).
  GetCPixel(2 * 10, 2 * 15, &marked);
  // Image pixel (2, 15): Topo 20, not marked.
  GetCPixel(2 * 2, 2 * 15, &plain);
  SetPort(save);
  EXPECT_EQ(marked.red >> 8, 255);
  EXPECT_EQ(marked.green >> 8, 0);
  EXPECT_FALSE(plain.red >> 8 == 255 && plain.green >> 8 == 0);
}

// ---------------------------------------------------------------- Poisson test

TEST_F(AnalysesTest, PoissonVerdictsAtTheirBoundaries) {
  EXPECT_EQ(Poissonverdict(1.96).str(), "Random");
  EXPECT_EQ(Poissonverdict(-1.96).str(), "Random");
  EXPECT_EQ(Poissonverdict(-1.97).str(), "Clustered");
  EXPECT_EQ(Poissonverdict(1.97).str(), "Regular");
  const Poissontest t = Poissonstat(5, 100, 10000);
  EXPECT_DOUBLE_EQ(t.pd, 5);
  EXPECT_DOUBLE_EQ(t.pz, 0);
}

// Square particles of 3 x 3 pixels, black (255) on white.
PicInfo* particles(const char* title, SInt16 w, SInt16 h, const std::vector<std::pair<SInt32, SInt32>>& at) {
  EXPECT_TRUE(Newpicwindow(title, w, h));
  PicInfo* p = Info;
  std::fill(p->PixelBase, p->PixelBase + p->RowBytes * h, 0);
  for (auto [x, y] : at)
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
          p->PixelBase[(y + dy) * p->RowBytes + x + dx] = char(255);
  p->BinaryPic = true;
  return p;
}

double pzOf(const std::string& line) {
  const size_t at = line.find("Pz = ");
  return at == std::string::npos ? 999 : std::atof(line.c_str() + at + 5);
}

TEST_F(AnalysesTest, RandomPointsTestRandomAndALatticeRegular) {
  std::vector<std::pair<SInt32, SInt32>> random, lattice;
  while (random.size() < 150) {
    const SInt32 x = 3 + SInt32(uniform() * 294), y = 3 + SInt32(uniform() * 294);
    bool clear = true;
    for (auto [a, b] : random) clear = clear && (std::abs(a - x) > 3 || std::abs(b - y) > 3);
    if (clear) random.push_back({x, y});
  }
  for (SInt32 y = 15; y < 300; y += 30)
    for (SInt32 x = 15; x < 300; x += 30) lattice.push_back({x, y});
  particles("random", 300, 300, random);
  // The item wants a thresholded image, as the particle analysis does.
  Updateallmenus();
  EXPECT_FALSE(IsMenuItemEnabled(Spmcalch, 4));
  choose(Optionsmenuh, 12);
  Updateallmenus();
  ASSERT_TRUE(IsMenuItemEnabled(Spmcalch, 4));
  choose(Spmcalch, 4);
  const std::string r = logLine("All   nnd");
  ASSERT_NE(r, "") << "the edge-corrected test is logged";
  EXPECT_LE(std::fabs(pzOf(r)), 2.0) << r;
  EXPECT_EQ(Mcount, 150);
  EXPECT_NE(logLine("Total =  150"), "");
  EXPECT_NE(logLine("L-S "), "");
  // All particles have the same area: none is large, so no test looks for one.
  EXPECT_NE(logLine("S-L   too few particles for a test"), "");
  EXPECT_NE(logLine("S-S   nnd"), "");
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->Title.str(), "random") << "the image is active again";

  Slogindex = 0;
  particles("lattice", 300, 300, lattice);
  choose(Optionsmenuh, 12);
  choose(Spmcalch, 4);
  const std::string l = logLine("All   nnd");
  EXPECT_GT(pzOf(l), 4.0) << l;
  EXPECT_NE(l.find("Regular"), std::string::npos);
  // Each particle's nearest neighbour is one lattice step away.
  EXPECT_FLOAT_EQ(User1[1], 30);
}

TEST_F(AnalysesTest, PoissonNeedsThreeParticlesAndRefusesMoreThanItsTables) {
  particles("two", 60, 60, {{10, 10}, {40, 40}});
  choose(Spmcalch, 4);
  EXPECT_EQ(logLine("Calculate Poisson Z"), "") << "two particles end silently";
  std::vector<std::pair<SInt32, SInt32>> many;
  for (SInt32 y = 3; y < 200; y += 6)
    for (SInt32 x = 3; x < 200; x += 6) many.push_back({x, y});
  ASSERT_GT(many.size(), 1000u);
  particles("many", 200, 200, many);
  dialogdrive::ClickAlertItem(1);
  choose(Spmcalch, 4);
  EXPECT_NE(alertText().find("at most 1000 particles"), std::string::npos) << alertText();
  EXPECT_EQ(logLine("Calculate Poisson Z"), "");
}

// ---------------------------------------------------------------- low-frequency filter

TEST_F(AnalysesTest, TheFilterRadiiFollowTheLowestSpot) {
  SInt32 r = 0, R = 0;
  Lowfreqradii(20, 256, r, R);
  EXPECT_EQ(r, 15);
  EXPECT_EQ(R, 120);
  Lowfreqradii(1.2, 256, r, R);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(R, 256) << "only the zero frequency goes";
  Lowfreqradii(200, 64, r, R);
  EXPECT_EQ(r, 32) << "at most half the half side";
  EXPECT_EQ(R, 48) << "at most three quarters of it";
  SInt32 h[256] = {};
  h[255] = 200;
  h[250] = 100;
  EXPECT_EQ(Spotthreshold(h, 10), 250);
  EXPECT_EQ(Spotthreshold(h, 252), 128) << "not enough bright pixels above the modal bin";
}

TEST_F(AnalysesTest, TheLowFrequencyFilterKeepsTheLatticeAndLeavesTheSourceAlone) {
  PicInfo* src = image("lattice", 256, 256, [](SInt32 x, SInt32 y) {
    // A period that does not divide the side spreads each spot over a few
    // pixels, as a real lattice's are.
    const double v = 128 + 50 * std::sin(2 * M_PI * x / 15.5) * std::sin(2 * M_PI * y / 15.5) + 40 * std::cos(2 * M_PI * x / 256);
    return SInt32(std::lround(v));
  });
  std::vector<UInt8> before(src->PixelBase, src->PixelBase + src->RowBytes * 256);
  choose(Fftmenuh, 15);
  PicInfo* out = Info;
  ASSERT_NE(out, src);
  EXPECT_EQ(out->Title.str(), "lattice RLF");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), reinterpret_cast<UInt8*>(src->PixelBase)));
  const std::string f = logLine("Lowest Freq = ");
  const std::string p = logLine("Longest Per = ");
  ASSERT_NE(f, "");
  ASSERT_NE(p, "");
  // The lattice's spots lie about 16.5 * sqrt(2) = 23 pixels out, so the
  // inner radius is three quarters of that: 16 or 17 pixels, a period of
  // 256 / r.
  const double freq = std::atof(f.c_str() + f.find("= ") + 2), per = std::atof(p.c_str() + p.find("= ") + 2);
  EXPECT_GE(per, 15.0) << p;
  EXPECT_LE(per, 16.01) << p;
  EXPECT_NEAR(freq, 1 / per, 0.006) << f;
  // The background wave is gone: both halves of the result have about the same mean.
  double left = 0, right = 0;
  for (SInt32 y = 0; y < 256; ++y)
    for (SInt32 x = 0; x < 128; ++x) left += px(out, x, y), right += px(out, x + 128, y);
  EXPECT_NEAR(left / (128 * 256), right / (128 * 256), 6);
  EXPECT_EQ(Npics, 2) << "the intermediate windows are closed";
}

TEST_F(AnalysesTest, SpectraSmallerThanTheCropAreFilteredToo) {
  for (SInt16 side : {4, 16, 64}) {
    PicInfo* src = image("small", side, side, [](SInt32 x, SInt32 y) { return 100 + 40 * ((x / 2 + y / 2) % 2); });
    choose(Fftmenuh, 15);
    EXPECT_EQ(Info->Title.str(), "small RLF") << side;
    EXPECT_EQ(Info->ImageWidth, side);
    EXPECT_NE(Info, src);
  }
}

TEST_F(AnalysesTest, TheLowFrequencyFilterRefusesANonSquareImage) {
  image("wide", 100, 60, [](SInt32, SInt32) { return 50; });
  dialogdrive::ClickAlertItem(1);
  choose(Fftmenuh, 15);
  EXPECT_FALSE(alertText().empty());
  EXPECT_EQ(Npics, 1);
}

}  // namespace

// ---------------------------------------------------------------- macros

namespace {

using AnalysesMacroTest = analysistest::Analysismacrotest;

TEST_F(AnalysesMacroTest, TheMacroProceduresRunTheCommandsWithTheirArguments) {
  ASSERT_TRUE(Newpicwindow("rings", 120, 100));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 100; ++y)
    for (SInt32 x = 0; x < 120; ++x)
      p->PixelBase[y * p->RowBytes + x] =
          char(std::fabs(std::hypot(x - 40, y - 50) - 12) <= 0.75 || std::fabs(std::hypot(x - 85, y - 50) - 16) <= 0.75
                   ? 15
                   : 245);
  HoughRadius = 0;
  run("macro 'go';\nbegin\n  houghtransfo(12);\n  selectwindow('rings');\n"
      "  setsizedisto('circle bright listresults');\n  sizedistribu(12, 16, 4, 1, 128);\nend;\n");
  EXPECT_EQ(HoughRadius, 16) << "the last radius of the distribution";
  EXPECT_FALSE(ListHoughXY) << "a switch not named is off";
  EXPECT_FALSE(MakeHoughStack);
  ASSERT_EQ(NHoughRadii, 2);
  EXPECT_EQ(HoughCounts[1], 1);
  EXPECT_EQ(HoughCounts[2], 1);
  EXPECT_EQ(Mcount, 2) << "one row per radius";
  bool transform = false;
  for (SInt32 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i]); q && q->Title.str() == "rings H12") transform = true;
  EXPECT_TRUE(transform) << "houghtransfo(12) made the radius-12 transform";
}

}  // namespace
