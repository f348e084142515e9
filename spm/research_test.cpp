// The research analyses of the Process, Specialist and SPM menus, driven
// through their menus from the program's start-up state, on generated
// images whose answers are known by construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "display/selections.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "display/drawing.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "spm/displacements.h"
#include "spm/facets.h"
#include "spm/quasi.h"
#include "spm/shapes.h"
#include "display/closing.h"
#include "spm/strands.h"
#include "spm/tangle.h"
#include "spm/testing/analysisfixture.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "importers/testing/samplesdir.h"

namespace {

using analysistest::alertText;
using analysistest::choose;

class ResearchTest : public analysistest::Analysisfixture {
 protected:
  // A continuation line of the log as written ("+" and the indent gone).
  static std::string logDetail(const std::string& text) {
    std::string l = logLine(text);
    l.erase(0, l.find_first_not_of(' ') == std::string::npos ? l.size() : l.find_first_not_of(' '));
    while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
    return l;
  }
};

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay, L2 = vx * vx + vy * vy;
  const double t = L2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / L2, 0.0, 1.0) : 0;
  return std::hypot(x - (ax + t * vx), y - (ay + t * vy));
}

struct Segment {
  double ax, ay, bx, by;
};

// Strands three pixels wide, raised (dark) on a flat background.
PicInfo* strandsImage(const char* title, const std::vector<Segment>& segs) {
  EXPECT_TRUE(Newpicwindow(title, 256, 256));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 256; ++y)
    for (SInt32 x = 0; x < 256; ++x) {
      double d = 99;
      for (const Segment& s : segs) d = std::min(d, segmentDistance(x, y, s.ax, s.ay, s.bx, s.by));
      p->PixelBase[y * p->RowBytes + x] = char(d <= 1.5 ? 220 : 30);
    }
  Generatevalues();
  return p;
}

// ---------------------------------------------------------------- curvature and strands

TEST_F(ResearchTest, TheCurvatureKernelsAndTheSumAreAsDefined) {
  const SInt16 diag[25] = {-1, -1, -1, 0, 2, -1, -1, 0, 3, 0, -1, 0, 2, 0, -1, 0, 3, 0, -1, -1, 2, 0, -1, -1, -1};
  const SInt16 rejoin[25] = {0, 1, 1, 1, 0, 1, 3, 4, 3, 1, 1, 4, 7, 4, 1, 1, 3, 4, 3, 1, 0, 1, 1, 1, 0};
  for (SInt32 k = 1; k <= 4; ++k) {
    const Kernel K = Curvaturekernel(k);
    SInt32 sum = 0;
    for (SInt16 v : K.w) sum += v;
    EXPECT_EQ(sum, 0) << "kernel " << k;
  }
  EXPECT_EQ(Curvaturekernel(2).w, std::vector<SInt16>(diag, diag + 25));
  const Kernel v = Curvaturekernel(1), h = Curvaturekernel(3), d2 = Curvaturekernel(4);
  for (SInt32 r = 0; r < 5; ++r)
    for (SInt32 c = 0; c < 5; ++c) {
      EXPECT_EQ(v.w[size_t(5 * r + c)], h.w[size_t(5 * c + r)]) << "the horizontal kernel is the vertical one turned";
      EXPECT_EQ(d2.w[size_t(5 * r + c)], Curvaturekernel(2).w[size_t(5 * r + 4 - c)]) << "the diagonals mirror";
    }
  EXPECT_EQ(Rejoinkernel().w, std::vector<SInt16>(rejoin, rejoin + 25));
  // Up to 4 x 127 + 1 = 509 saturates instead of keeping the low eight bits.
  EXPECT_EQ(Curvaturesum(127, 127, 127, 127), 255);
  EXPECT_EQ(Curvaturesum(200, 255, 130, 128), 255);
  EXPECT_EQ(Curvaturesum(60, 0, 0, 10), 71);
  EXPECT_EQ(Curvaturesum(0, 0, 0, 0), 1);
}

TEST_F(ResearchTest, AStadiumOfTheSameAreaAndPerimeterGivesTheStrandLength) {
  double L = 0, ratio = 0;
  // A stadium of straight length 80 and width 6.
  const double W = 6, S = 80, P = 2 * S + M_PI * W, A = S * W + M_PI * W * W / 4;
  Strandstadium(P, A, L, ratio);
  EXPECT_NEAR(L, 80, 1e-9);
  EXPECT_NEAR(ratio, 80.0 / 6, 1e-9);
  // A disc has no length whatever the ratio asked for; a perimeter too short for its area neither.
  Strandstadium(2 * M_PI * 10, M_PI * 100, L, ratio);
  EXPECT_NEAR(L, 0, 1e-6);
  EXPECT_EQ(ratio, 0);
  Strandstadium(10, 100, L, ratio);
  EXPECT_EQ(ratio, 0);
}

// The measured strand whose centre lies nearest (x, y) in image pixels (y counted as the results count it).
SInt32 rowNear(double x, double y) {
  const double yy = InvertYCoordinates ? 255 - y : y;
  SInt32 best = 0;
  double bd = 1e9;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    const double d = std::hypot(Xcenter[size_t(i)] - x, Ycenter[size_t(i)] - yy);
    if (d < bd) bd = d, best = i;
  }
  return bd < 6 ? best : 0;
}

TEST_F(ResearchTest, StrandLengthsMeasuresStrandsOfKnownLengthAndDropsRoundParticles) {
  // Lengths 100 (across), 170 (down) and 85 (diagonal), and a blob that is no strand.
  strandsImage("dna", {{30, 40, 130, 40}, {200, 30, 200, 200}, {40, 120, 100, 180}, {100, 230, 101, 231}});
  PicInfo* src = Info;
  StrandMinAspRatio = 3;
  APReset = true;
  OptionKeyWasDown = true;  // the stored options, no dialog
  choose(Specialistmenuh, 3);
  ASSERT_NE(findImage("dna Curv"), nullptr);
  PicInfo* strands = findImage("dna Strands");
  ASSERT_NE(strands, nullptr);
  EXPECT_EQ(Info, strands) << "the strands image is left active";
  EXPECT_EQ(Npics, 3) << "the four convolved copies are closed";
  ASSERT_EQ(Mcount, 3) << "the blob is not elongated enough";
  const struct {
    double x, y, length;
  } want[] = {{80, 40, 100}, {200, 115, 170}, {70, 150, 84.85}};
  for (const auto& w : want) {
    const SInt32 i = rowNear(w.x, w.y);
    ASSERT_GT(i, 0) << "a strand at " << w.x << "," << w.y;
    EXPECT_NEAR(User3[size_t(i)], w.length, 0.12 * w.length) << "strand at " << w.x << "," << w.y;
  }
  EXPECT_EQ(User3label.str(), "StrL");
  EXPECT_EQ(User4label.str(), "Label#");
  EXPECT_TRUE(Measured(5) && Measured(14));
  EXPECT_EQ(logDetail("Thresholds ="), "Thresholds = 25 25  3");
  // Run again on the curvature image, without clearing: no second convolution,
  // and the new rows are labelled on from the old ones.
  Info = findImage("dna Curv");
  SelectWindow(Info->Wptr);
  APReset = false;
  const SInt32 before = Mcount, windows = Npics;
  Slogindex = 0;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 3);
  EXPECT_EQ(logLine("Curvature Convolution"), "") << "the curvature image is reused";
  EXPECT_EQ(Mcount, 2 * before);
  EXPECT_GE(User4[size_t(before + 1)], before + 1);
  EXPECT_EQ(Npics, windows + 1) << "only a fresh strands image";
  EXPECT_NE(Info, strands);
  EXPECT_EQ(Info->Title.str(), "dna Strands");
  EXPECT_EQ(logLine("Lengths along the thresholded curvature"), "") << "the image itself gives the outlines";
  // Without the image it was made from, the curvature's own outlines give
  // the lengths, and the log says what that means.
  src->Changes = false;
  Getridofwindow(src);
  Info = findImage("dna Curv");
  SelectWindow(Info->Wptr);
  Slogindex = 0;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 3);
  EXPECT_NE(logLine("Lengths along the thresholded curvature (the image it was made from is not open)"), "");
}

TEST_F(ResearchTest, TheStrandDialogClampsItsNumbersAndCancelEndsTheCommand) {
  strandsImage("dna", {{30, 40, 130, 40}});
  dialogdrive::TypeInItem(9, "150");
  dialogdrive::TypeInItem(10, "0");
  dialogdrive::ClickItem(17);
  dialogdrive::ClickItem(2);
  choose(Specialistmenuh, 3);
  EXPECT_EQ(StrandBkThresh, 99);
  EXPECT_EQ(StrandAnThresh, 1);
  EXPECT_TRUE(StrandShowResults) << "what was set stays after Cancel";
  EXPECT_EQ(Npics, 1) << "nothing ran";
}

TEST_F(ResearchTest, ProcessCurvatureMakesOneImageAndReports) {
  strandsImage("dna", {{30, 40, 130, 40}});
  choose(Processmenuh, 21);
  PicInfo* c = findImage("dna Curv");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Info, c);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(c->DensityFunction, 10) << "no density calibration";
  EXPECT_GT(px(c, 80, 40), px(c, 80, 80)) << "the strand responds, the flat background does not";
  EXPECT_EQ(px(c, 0, 0), px(c, 80, 80)) << "the unconvolved border counts as no response";
  EXPECT_NE(logLine("Curvature Convolution"), "");
}

// ---------------------------------------------------------------- quasicrystals

struct Site {
  double x, y, r, phase;
  int n;
};
// Bright atoms (discs of radius 2, value 20) on a dark background (200), n to a ring.
PicInfo* ringsImage(const char* title, SInt16 w, SInt16 h, const std::vector<Site>& sites) {
  EXPECT_TRUE(Newpicwindow(title, w, h));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      SInt32 v = 200;
      for (const Site& s : sites)
        for (int k = 0; k < s.n; ++k) {
          const double t = s.phase + 2 * M_PI * k / s.n;
          if (std::hypot(x - (s.x + s.r * std::cos(t)), y - (s.y + s.r * std::sin(t))) <= 2.2) v = 20;
        }
      p->PixelBase[y * p->RowBytes + x] = char(v);
    }
  Generatevalues();
  return p;
}

TEST_F(ResearchTest, QuasicrystalSymmetryFindsEachFivefoldRingOnceSortedByContrast) {
  PicInfo* p = ringsImage("qc", 160, 128, {{50, 60, 20, 0.3, 5}, {112, 64, 20, 1.0, 5}});
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 4);
  ASSERT_EQ(Mcount, 12) << "two sites of a centre and five atoms";
  EXPECT_EQ(NQuasiSites, 2);
  EXPECT_LE(User5[1], User5[7]) << "lowest contrast first";
  for (SInt32 i : {1, 7}) {
    const bool first = std::fabs(Xcenter[size_t(i)] - 50) < 3;
    const double cx = first ? 50 : 112, cy = first ? 60 : 64, phase = first ? 0.3 : 1.0;
    EXPECT_NEAR(Xcenter[size_t(i)], cx, 1.5);
    EXPECT_NEAR(Ycenter[size_t(i)], cy, 1.5);
    EXPECT_NEAR(User3[size_t(i)], 20, 1);
    EXPECT_GT(User5[size_t(i)], 0.4);
    // Every atom row lies on one of the ring's atoms.
    for (SInt32 k = 1; k <= 5; ++k) {
      double best = 99;
      for (int a = 0; a < 5; ++a) {
        const double t = phase + 2 * M_PI * a / 5;
        best = std::min(best, std::hypot(Xcenter[size_t(i + k)] - (cx + 20 * std::cos(t)),
                                         Ycenter[size_t(i + k)] - (cy + 20 * std::sin(t))));
      }
      // The darkest box of an atom's width may sit up to a pixel or two off a small atom.
      EXPECT_LT(best, 2.5) << "atom " << k << " of site " << i;
      EXPECT_EQ(User3[size_t(i + k)], 0);
    }
  }
  PicInfo* qc = findImage("qc QC");
  ASSERT_NE(qc, nullptr) << "the sites are drawn";
  EXPECT_EQ(Info, p) << "the analysed image is active again";
  // Without a selection shown the drawing is of the whole image.
  EXPECT_EQ(qc->ImageWidth, 160);
  EXPECT_LT(px(qc, 69, 66), 128) << "an atom disc is drawn where the atom is";
  EXPECT_EQ(px(qc, 50, 60), 255) << "nothing at the site's centre";
  EXPECT_EQ(px(qc, 5, 5), 255) << "the background of the drawing";
  EXPECT_EQ(logDetail("5-fold sites"), "5-fold sites = 2");
}

TEST_F(ResearchTest, QuasicrystalSymmetryOfASelectionDrawsTheScannedPart) {
  PicInfo* p = ringsImage("qc", 160, 128, {{50, 60, 20, 0.3, 5}, {112, 64, 20, 1.0, 5}});
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(10, 10, 118, 150);
  Makeregion();
  p->RoiShowing = true;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 4);
  ASSERT_EQ(Mcount, 12);
  // The scan keeps QuasiMax (20) pixels from every edge: 20..139 by 20..107.
  EXPECT_EQ(p->RoiRect.left, 20);
  EXPECT_EQ(p->RoiRect.bottom, 107);
  PicInfo* qc = findImage("qc QC");
  ASSERT_NE(qc, nullptr);
  EXPECT_EQ(qc->ImageWidth, 119);
  EXPECT_EQ(qc->ImageHeight, 87);
  EXPECT_LT(px(qc, 69 - 20, 66 - 20), 128) << "drawn relative to the copy's origin";
}

TEST_F(ResearchTest, QuasicrystalSymmetryFindsATenfoldRing) {
  ringsImage("decagon", 100, 100, {{50, 50, 20, 0.2, 10}});
  QuasiSym = 10;
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 4);
  ASSERT_EQ(Mcount, 11);
  EXPECT_NEAR(Xcenter[1], 50, 1.5);
  EXPECT_NEAR(Ycenter[1], 50, 1.5);
  EXPECT_NE(logLine("10-fold sites = 1"), "");
}

TEST_F(ResearchTest, QuasicrystalSymmetryRefusesWhatItCannotAnalyse) {
  const struct {
    const char* title;
    bool oval;
    const char* message;
  } cases[] = {
      {"flat", false, "No quasicrystal order found.\r\rTry decreasing the threshold."},
      {"tiling QC", false, "You want to analyse a quasicrystal tiling simulation? I didn't think so."},
      {"oval", true, "Selections must be rectangular to analyse quasicrystals."},
  };
  for (const auto& c : cases) {
    PicInfo* p = image(c.title, 80, 80, [](SInt32, SInt32) { return 120; });
    if (c.oval) {
      p->RoiType = kRoiOval;
      p->RoiRect = MakeRect(10, 10, 60, 60);
      Makeregion();
      p->RoiShowing = true;
    }
    dialogdrive::ClickAlertItem(1);
    OptionKeyWasDown = true;
    choose(Specialistmenuh, 4);
    EXPECT_EQ(alertText(), c.message) << c.title;
    EXPECT_EQ(Mcount, 0) << c.title;
    EXPECT_EQ(findImage(std::string(c.title) + " QC"), nullptr) << c.title;
  }
}

TEST_F(ResearchTest, TheQuasicrystalDialogGivesBackItsOptionsOnCancel) {
  ringsImage("qc", 100, 100, {{50, 50, 20, 0.3, 5}});
  dialogdrive::ClickItem(8);
  dialogdrive::TypeInItem(16, "40");
  dialogdrive::TypeInItem(23, "150");
  dialogdrive::ClickItem(2);
  choose(Specialistmenuh, 4);
  EXPECT_EQ(QuasiSym, 5);
  EXPECT_EQ(QuasiMax, 20);
  EXPECT_EQ(QuasiConThresh, 40);
  EXPECT_EQ(Mcount, 0);
  // OK keeps them, clamped.
  dialogdrive::TypeInItem(23, "150");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  choose(Specialistmenuh, 4);
  EXPECT_EQ(QuasiConThresh, 99);
}

// ---------------------------------------------------------------- facets

TEST_F(ResearchTest, TheFacetsOfTheStartUpSurfaceAreTwoOf110AndOneOf101) {
  Facetstate s;
  s.n = {1, 1, 0};
  s.a = {3, 2, 1};
  Facetgeometry(s);
  EXPECT_NEAR(s.theta, 19.107, 0.01);
  EXPECT_EQ(s.t, (Millerindex{1, -1, -1}));
  EXPECT_EQ(s.d, (Millerindex{1, -1, 2}));
  Facetsolve(s);
  EXPECT_EQ(s.f1, (Millerindex{1, 1, 0}));
  EXPECT_EQ(s.f2, (Millerindex{1, 0, 1}));
  EXPECT_EQ(s.p, 2);
  EXPECT_EQ(s.q, 1);
  EXPECT_EQ(s.message.str(), "");
  // (1 1 1) with its vicinal (3 3 1): p (1 1 1) + q f2.
  s.n = {1, 1, 1};
  s.a = {3, 3, 1};
  Facetgeometry(s);
  Facetsolve(s);
  EXPECT_NE(s.f2, s.n) << "the nominal plane is never the second facet";
  Millerindex sum{};
  for (int i = 0; i < 3; ++i) sum[i] = s.p * s.f1[i] + s.q * s.f2[i];
  EXPECT_EQ(Facetreduce(sum), (Millerindex{3, 3, 1}));
  // n = a and a = -n: no miscut, directions kept.
  for (const Millerindex& a : {Millerindex{1, 1, 0}, Millerindex{-1, -1, 0}}) {
    Facetstate e;
    e.n = {1, 1, 0};
    e.a = a;
    e.t = {7, 7, 7};
    Facetgeometry(e);
    EXPECT_EQ(e.theta, 0);
    EXPECT_EQ(e.t, (Millerindex{7, 7, 7}));
  }
}

TEST_F(ResearchTest, FacetHelpersReduceParseAndTilt) {
  EXPECT_EQ(Facetreduce({100, 200, 301}), (Millerindex{1, 2, 3}));
  EXPECT_EQ(Facetreduce({1, 2, 3}), (Millerindex{1, 2, 3}));
  EXPECT_EQ(Facetparse("5"), (Millerindex{0, 0, 5}));
  EXPECT_EQ(Facetparse("1 2"), (Millerindex{1, 0, 2}));
  EXPECT_EQ(Facetparse("1 -1 2"), (Millerindex{1, -1, 2}));
  EXPECT_EQ(Facetparse("x y z"), (Millerindex{0, 0, 0}));
  EXPECT_EQ(Facetangle({0, 0, 0}, {1, 0, 0}), 2);
  EXPECT_NEAR(Facetangle({1, 0, 0}, {0, 1, 0}), M_PI / 2, 1e-12);
  EXPECT_NEAR(Facetangle({1, 0, 0}, {-1, 0, 0}), 0, 1e-12) << "planes, not directions";
  // Tilting (0 0 1) by 45 degrees towards (1 0 0) gives (1 0 1).
  // (707 0 707): the first approximate divisor from 299 down is 236.
  EXPECT_EQ(Facetfromangle({0, 0, 1}, {1, 0, 0}, M_PI / 4), (Millerindex{3, 0, 3}));
  EXPECT_EQ(Facetfromangle({0, 0, 0}, {1, 0, 0}, 0.3), (Millerindex{0, 0, 0}));
  // The failures of the solution are said.
  Facetstate s;
  s.n = {1, 0, 0};
  s.a = {-1, 2, 0};
  Facetgeometry(s);
  Facetsolve(s);
  EXPECT_EQ(s.p, 0);
  EXPECT_EQ(s.q, 0);
  EXPECT_EQ(s.message.str(), "Facet calculation gave negative results");
}

TEST_F(ResearchTest, TheFacetCalculatorEditsTheSurfacesAndCancelRestoresThem) {
  dialogdrive::TypeInItem(14, "0");  // no miscut: the actual surface becomes the nominal one
  dialogdrive::ClickItem(1);
  choose(Spmcalch, 6);
  EXPECT_EQ(Surfnormnom[0], 1);
  // (707 707 0) less its first approximate divisor.
  EXPECT_EQ(Surfnormact[0], 3);
  EXPECT_EQ(Surfnormact[1], 3);
  EXPECT_EQ(Surfnormact[2], 0);
  dialogdrive::TypeInItem(9, "1 0 0");
  dialogdrive::TypeInItem(10, "5 1 0");
  dialogdrive::ClickItem(2);
  choose(Spmcalch, 6);
  EXPECT_EQ(Surfnormnom[1], 1) << "Cancel gives the surfaces back";
  EXPECT_EQ(Surfnormact[0], 3);
  // Typing the facets and cell counts rebuilds the actual surface.
  dialogdrive::TypeInItem(22, "1 1 0");
  dialogdrive::TypeInItem(23, "1 0 1");
  dialogdrive::TypeInItem(18, "2");
  dialogdrive::TypeInItem(19, "1");
  dialogdrive::ClickItem(1);
  choose(Spmcalch, 6);
  EXPECT_EQ(Surfnormact[0], 3);
  EXPECT_EQ(Surfnormact[1], 2);
  EXPECT_EQ(Surfnormact[2], 1);
}

// ---------------------------------------------------------------- entanglement

TEST_F(ResearchTest, TheEntanglementCoefficientTakesOnlyImagesOfItsNominalSize) {
  const struct {
    SInt16 w, h;
    bool ok;
  } sizes[] = {{1048, 875, true}, {1112, 875, true}, {1080, 843, true}, {1080, 907, true},
               {1047, 875, false}, {1113, 875, false}, {1080, 842, false}, {1080, 908, false}};
  for (const auto& s : sizes) EXPECT_EQ(Tanglesizeok(s.w, s.h), s.ok) << s.w << " x " << s.h;
  image("small", 200, 200, [](SInt32 x, SInt32) { return x; });
  Tanglecoeff = Tanglediff = 5;
  dialogdrive::ClickAlertItem(1);
  choose(Specialistmenuh, 7);
  EXPECT_EQ(alertText(),
            "Image size outside tolerance for this routine.\rImage size = 200 x 200\rNominal size = 1080 x 875 "
            "(\xB1" "32) pixels");
  EXPECT_EQ(Tanglecoeff, 0);
  EXPECT_EQ(Tanglediff, 0);
}

TEST_F(ResearchTest, TheEntanglementCoefficientOfParallelFibresLeavesNoWindows) {
  // Fibres along one direction, period 12 px.
  PicInfo* src = image("fibres", 1080, 875, [](SInt32 x, SInt32 y) {
    return SInt32(128 + 80 * std::sin(2 * M_PI * (x * 0.8 + y * 0.6) / 12));
  });
  const SInt32 windows = Npics;
  choose(Specialistmenuh, 7);
  EXPECT_EQ(Npics, windows) << "the half-size working copy is closed";
  EXPECT_EQ(Info, src);
  EXPECT_EQ(Plotwindow, nullptr) << "no plot window is left";
  for (int k = 0; k < 6; ++k) EXPECT_NE(logLine("NonLinC" + std::to_string(k) + " = "), "") << k;
  const std::string line = logLine("NonLinC  = ");
  ASSERT_NE(line, "");
  EXPECT_GT(Tanglecoeff, 0);
  EXPECT_GE(Tanglediff, 0);
  // Six identical tiles of a uniform pattern agree.
  EXPECT_LT(Tanglediff, 0.2 * Tanglecoeff + 0.05);
}

// ---------------------------------------------------------------- XY displacements

// The lattice of the minima of sin(2 pi x / P) sin(2 pi y / P), P = 31 (a
// period that does not divide the side spreads each spectral spot over a
// few pixels, as a real lattice's are): bright atoms (low values, 0 being
// white) 22 px apart along the diagonals. Each shift moves the atom nearest
// its point rigidly.
constexpr double kPeriod = 31;
struct Shift {
  double x, y, dx, dy;
};
double latticeValue(double x, double y) {
  return 128 + 60 * std::sin(2 * M_PI * x / kPeriod) * std::sin(2 * M_PI * y / kPeriod);
}
void nearestAtom(double& x, double& y) {
  const double q = kPeriod / 4;
  double bx = x, by = y, best = 1e9;
  for (int m = 0; m <= 40; ++m)
    for (int n = 0; n <= 40; ++n) {
      const double ax = q + m * kPeriod / 2, ay = q + n * kPeriod / 2, d = std::hypot(ax - x, ay - y);
      if ((m + n) % 2 == 1 && d < best) best = d, bx = ax, by = ay;
    }
  x = bx, y = by;
}
PicInfo* latticeImage(const char* title, std::vector<Shift>& shifts) {
  for (Shift& s : shifts) nearestAtom(s.x, s.y);
  EXPECT_TRUE(Newpicwindow(title, 256, 256));
  PicInfo* p = Info;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      double sx = x, sy = y;
      for (const Shift& s : shifts) {
        // Rigid within 8 px of the atom, easing to nothing at 14 px (the next atoms lie 22 px away).
        const double d = std::hypot(x - s.x - s.dx, y - s.y - s.dy);
        const double g = d <= 8 ? 1 : d >= 14 ? 0 : 0.5 + 0.5 * std::cos(M_PI * (d - 8) / 6);
        sx -= s.dx * g, sy -= s.dy * g;
      }
      p->PixelBase[y * p->RowBytes + x] = char(std::lround(latticeValue(sx, sy)));
    }
  Generatevalues();
  return p;
}

TEST_F(ResearchTest, FindXYDisplacementsMeasuresTheKnownShiftsOfALattice) {
  std::vector<Shift> shifts = {{116, 132, 4, 0}, {100, 147, 0, -4}, {147, 100, 3, 3}};
  PicInfo* src = latticeImage("lattice", shifts);
  choose(Specialistmenuh, 12);
  ASSERT_GT(Mcount, 80);
  ASSERT_NE(findImage("lattice Grid"), nullptr) << "the grid image stays open";
  PicInfo* map = findImage("Displacement");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Info, map);
  EXPECT_EQ(User1label.str(), "dX");
  EXPECT_EQ(User8label.str(), "Ny");
  // The feature (in image pixels) of each row, the interior ones only.
  auto at = [&](SInt32 i, double& x, double& y) {
    x = Xcenter[size_t(i)];
    y = InvertYCoordinates ? 255 - Ycenter[size_t(i)] : Ycenter[size_t(i)];
    return x > 24 && x < 232 && y > 24 && y < 232;
  };
  // The offset every undisturbed feature shares (the grid and the features
  // come from two filters), taken as the median.
  std::vector<double> ux, uy;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    double x, y;
    if (at(i, x, y)) ux.push_back(User1[size_t(i)]), uy.push_back(User2[size_t(i)]);
  }
  ASSERT_GT(ux.size(), 40u);
  std::nth_element(ux.begin(), ux.begin() + ux.size() / 2, ux.end());
  std::nth_element(uy.begin(), uy.begin() + uy.size() / 2, uy.end());
  const double bx = ux[ux.size() / 2], by = uy[uy.size() / 2];
  EXPECT_LE(std::fabs(bx), 1);
  EXPECT_LE(std::fabs(by), 1);
  SInt32 found = 0, still = 0, indexed = 0, interior = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    double x, y;
    if (!at(i, x, y)) continue;
    ++interior;
    indexed += User7[size_t(i)] != kNoIndex && std::fabs(User7[size_t(i)]) <= 64;
    const double rx = User1[size_t(i)] - bx, ry = User2[size_t(i)] - by;
    const Shift* moved = nullptr;
    for (const Shift& s : shifts)
      if (std::hypot(x - s.x - s.dx, y - s.y - s.dy) < 4) moved = &s;
    if (moved) {
      ++found;
      // Most of the shift comes through the filter, in its direction.
      const double along = (rx * moved->dx + ry * moved->dy) / std::hypot(moved->dx, moved->dy);
      EXPECT_GE(along, 0.5 * std::hypot(moved->dx, moved->dy)) << "feature at " << x << "," << y;
      EXPECT_GT(px(map, SInt32(x), SInt32(y)), 40) << "a moved atom shows on the map";
    } else {
      still += std::hypot(rx, ry) <= 1.5;
    }
  }
  EXPECT_EQ(found, 3);
  EXPECT_GE(still, interior - found - 2) << "the undisturbed atoms stay put";
  EXPECT_EQ(indexed, interior) << "every interior feature has lattice indices";
  EXPECT_NE(src, map);
}

TEST_F(ResearchTest, FindXYDisplacementsWantsAPowerOfTwoSquareAndColoursByZWithOption) {
  image("wide", 100, 60, [](SInt32, SInt32) { return 50; });
  dialogdrive::ClickAlertItem(1);
  choose(Specialistmenuh, 12);
  EXPECT_FALSE(alertText().empty());
  EXPECT_EQ(Npics, 1);
  // Every feature of this lattice has the same Z: the Z colouring divides by nothing.
  std::vector<Shift> none;
  latticeImage("lattice", none);
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 12);
  PicInfo* map = findImage("Displacement (Colour=Z)");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->DensityFunction, 0);
}

// Clear lattices are indexed, not refused: a generated hexagonal lattice of
// 12 px spacing, and the atomic lattice of a real NanoScope scan.
TEST_F(ResearchTest, FindXYDisplacementsIndexesFineAndRealLattices) {
  struct Case {
    const char* name;
    std::function<bool()> make;
    SInt32 features;  // at least
  };
  const std::vector<Case> cases{
      {"hexagonal, 12 px",
       [] {
         if (!Newpicwindow("hex", 256, 256)) return false;
         PicInfo* p = Info;
         const double k = 4 * M_PI / (12 * std::sqrt(3.0));
         for (int y = 0; y < 256; ++y)
           for (int x = 0; x < 256; ++x) {
             double v = 0;
             for (int n = 0; n < 3; ++n) {
               const double a = M_PI / 6 + n * M_PI / 3;
               v += std::cos(k * (x * std::cos(a) + y * std::sin(a)));
             }
             p->PixelBase[y * p->RowBytes + x] = char(std::lround(128 + 40 * v));
           }
         Generatevalues();
         return true;
       },
       300},
      {"nanoscope_old_bruker.002",
       [] {
         const std::string path = Samplesdir() + "nanoscope_old_bruker.002";
         if (!std::ifstream(path)) return false;
         drive::Script("file \"" + path + "\"");
         Domenuitem(Filemenuh, 2);
         return Npics == 1;
       },
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Closeallimagesquietly();
    if (!c.make()) continue;  // the sample is not beside the source tree
    // A refusal would wait for its alert to be answered, and the run stops there.
    choose(Specialistmenuh, 12);
    EXPECT_NE(findImage("Displacement"), nullptr);
    SInt32 indexed = 0;
    for (SInt32 i = 1; i <= Mcount; ++i) indexed += User7[size_t(i)] != kNoIndex;
    EXPECT_GT(Mcount, c.features);
    EXPECT_GT(indexed, Mcount * 9 / 10);
  }
}

// ---------------------------------------------------------------- matching shapes

TEST_F(ResearchTest, ShapeDifferencesAndTypesFollowTheirRules) {
  // Two maps: a disc of radius 6, and a bar 4 x 20, both at (40, 40).
  auto disc = [](SInt32 x, SInt32 y) -> SInt32 { return std::hypot(x - 40, y - 40) <= 6 ? 255 : 0; };
  EXPECT_EQ(Shapedifference(disc, 40, 40, 40, 40), 0);
  // Against a point of empty map, the disc differs in its own pixels.
  SInt32 area = 0;
  for (SInt32 dy = -16; dy <= 16; ++dy)
    for (SInt32 dx = -16; dx <= 16; ++dx) area += dx * dx + dy * dy < 256 && disc(40 + dx, 40 + dy);
  EXPECT_EQ(Shapedifference(disc, 40, 40, 100, 100), area);
  // Outside the image the probe reads 255.
  SInt32 d[4] = {0, 128, 200, 130};
  EXPECT_EQ(Shapetype(d, 3), 0) << "128 leaves it unknown";
  d[1] = 127;
  EXPECT_EQ(Shapetype(d, 3), 1);
  d[3] = 127;
  EXPECT_EQ(Shapetype(d, 3), 1) << "equal differences: the lower type";
  const SInt32 colours[] = {255, 250, 175, 100, 25, 0, 0};
  for (SInt32 t = 0; t <= 6; ++t) EXPECT_EQ(Shapecolour(t), colours[t]) << t;
  EXPECT_EQ(Shapecolour(16), 0);
  SInt32 h[256] = {};
  h[40] = 300;
  h[60] = 101;
  h[70] = 99;
  EXPECT_EQ(Shapethreshold(h, 40), (40 + 60) / 2);
}

}  // namespace

namespace {

// Bright discs (radius 7) and bright bars (5 x 25) alternating on a lattice
// of period 31 px, dark between.
bool shapeAt(SInt32 x, SInt32 y, SInt32& kind) {
  const SInt32 i = SInt32(std::lround((x - 15.5) / 31)), j = SInt32(std::lround((y - 15.5) / 31));
  const double cx = 15.5 + 31 * i, cy = 15.5 + 31 * j;
  kind = (i + j) % 2 == 0 ? 1 : 2;
  if (kind == 1) return std::hypot(x - cx, y - cy) <= 7;
  return std::fabs(x - cx) <= 2.5 && std::fabs(y - cy) <= 12.5;
}

class ShapesTest : public ResearchTest {};

// A person clicks at image point (x, y) of p's window.
void clickImage(PicInfo* p, SInt16 x, SInt16 y) {
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  drive::Click(SInt16(content.left + x), SInt16(content.top + y));
}

TEST_F(ShapesTest, FindMatchingShapesSortsDiscsFromBarsByTheClickedReferences) {
  PicInfo* p = image("shapes.tiff", 256, 256, [](SInt32 x, SInt32 y) {
    SInt32 k;
    return shapeAt(x, y, k) ? 40 : 200;
  });
  FMSnumObj = 2;
  clickImage(p, 77, 77);   // a disc, lattice place (2, 2)
  clickImage(p, 108, 77);  // a bar, (3, 2)
  choose(Specialistmenuh, 11);
  PicInfo* map = findImage("shapes map.tiff");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Info, map);
  ASSERT_GT(Mcount, 40);
  SInt32 right = 0, wrong = 0, whole = 0, count[3] = {};
  for (SInt32 i = 1; i <= Mcount; ++i) {
    const SInt32 x = SInt32(std::lround(Xcenter[size_t(i)]));
    const SInt32 y = SInt32(std::lround(InvertYCoordinates ? 255 - Ycenter[size_t(i)] : Ycenter[size_t(i)]));
    const SInt32 type = SInt32(User4[size_t(i)]);
    ++count[std::clamp<SInt32>(type, 0, 2)];
    SInt32 kind = 0;
    // Objects cut by the image edge are neither shape.
    if (!shapeAt(x, y, kind) || x <= 16 || y <= 16 || x >= 239 || y >= 239) continue;
    ++whole;
    (type == kind ? right : wrong) += 1;
    EXPECT_EQ(px(map, x, y), Shapecolour(type)) << "the object is filled with its type's colour";
  }
  EXPECT_GT(whole, 30);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(right, whole);
  EXPECT_EQ(User4label.str(), "Type");
  EXPECT_EQ(Measurements, Measurementbit(3) | Measurementbit(15));
  EXPECT_NE(logLine("Find Matching Shapes v1"), "");
  char want[64];
  std::snprintf(want, sizeof want, "Num of Type 1 = %3d  %2.0f%%", int(count[1]),
                100.0 * count[1] / std::max<SInt32>(1, count[1] + count[2]));
  EXPECT_EQ(logDetail("Num of Type 1"), want);
  std::snprintf(want, sizeof want, "Type Unknown  = %3d", int(count[0]));
  EXPECT_EQ(logDetail("Type Unknown"), want);
}

TEST_F(ShapesTest, TheNumberOfReferencesIsAskedWithOptionAndBounded) {
  PicInfo* p = image("shapes", 256, 256, [](SInt32 x, SInt32 y) {
    SInt32 k;
    return shapeAt(x, y, k) ? 40 : 200;
  });
  // More than the 16 the tables hold is refused with a message, and nothing runs.
  dialogdrive::TypeInItem(3, "17");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 11);
  EXPECT_EQ(alertText(), "The number of reference objects must be from 1 to 16.");
  EXPECT_EQ(FMSnumObj, 4);
  EXPECT_EQ(Npics, 1);
  // One reference, then a click in the top-left corner ends the clicking: every whole disc is type 1.
  dialogdrive::TypeInItem(3, "3");
  dialogdrive::ClickItem(1);
  clickImage(p, 77, 77);
  clickImage(p, 19, 19);
  OptionKeyWasDown = true;
  choose(Specialistmenuh, 11);
  EXPECT_EQ(FMSnumObj, 3);
  SInt32 discs = 0, typed = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    typed += User4[size_t(i)] != 0;
    discs += User4[size_t(i)] == 1;
    EXPECT_LE(User4[size_t(i)], 1) << "only one reference was accepted";
  }
  EXPECT_GT(discs, 15);
  EXPECT_EQ(discs, typed);
  EXPECT_EQ(logLine("Num of Type 2"), "");
}

}  // namespace

// ---------------------------------------------------------------- macros

namespace {

using ResearchMacroTest = analysistest::Analysismacrotest;

TEST_F(ResearchMacroTest, TheStrandAndEntanglementProceduresSetTheirOptionsAndResults) {
  strandsImage("dna", {{30, 40, 130, 40}, {200, 30, 200, 200}});
  ASSERT_TRUE(Newpicwindow("fibres", 1080, 875));
  PicInfo* f = Info;
  for (SInt32 y = 0; y < 875; ++y)
    for (SInt32 x = 0; x < 1080; ++x)
      f->PixelBase[y * f->RowBytes + x] = char(std::lround(128 + 80 * std::sin(2 * M_PI * (x * 0.8 + y * 0.6) / 12)));
  const std::string out = run(
      "macro 'go';\nvar c, d: real;\nbegin\n"
      "  strandlenopt(25, 20, 4, false, true, true, false);\n"
      "  selectwindow('dna');\n  strandlength;\n"
      "  selectwindow('fibres');\n  nonlinearity(c, d);\n  rUser1[1] := c;\n  rUser2[1] := d;\n"
      "  strandlenopt(150, 0, 4, false, true, true, false);\nend;\n");
  EXPECT_EQ(StrandBkThresh, 99) << "held to the dialog's range";
  EXPECT_EQ(StrandAnThresh, 1);
  EXPECT_EQ(StrandMinAspRatio, 4);
  EXPECT_TRUE(APReset);
  EXPECT_TRUE(StrandShowUnits);
  EXPECT_FALSE(StrandShowTitle);
  EXPECT_TRUE(Measured(16)) << "the units column is shown";
  bool strands = false;
  for (SInt32 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i]); q && q->Title.str() == "dna Strands") strands = true;
  EXPECT_TRUE(strands) << "strandlength ran without a dialog";
  ASSERT_GE(Mcount, 1);
  EXPECT_GT(Tanglecoeff, 0);
  EXPECT_FLOAT_EQ(User1[1], single(Tanglecoeff)) << "the variables hold the results";
  EXPECT_FLOAT_EQ(User2[1], single(Tanglediff));
  (void)out;
}

}  // namespace
