// The plot window and the plots made in it, driven from the menus and keys
// as a user does: profiles and their frames and read-outs, step heights,
// histograms and the histogram plot, the FFT and autocorrelation of a
// profile, radial and azimuthal distributions, the plot keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "measure/distributions.h"
#include "measure/profiles.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "plots/lineprofiles.h"
#include "plots/plotframe.h"
#include "plots/plotkeys.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "plots/stepheight.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "display/testing/picmaking.h"

namespace {

void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

void script(const std::string& lines) {
  drive::Script(lines);
  Play();
}

// The global centre of the content of w, moved by (dh, dv) from its top left.
Point inWindow(WindowPtr w, SInt16 dh, SInt16 dv) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return Point{SInt16(r.top + dv), SInt16(r.left + dh)};
}

std::string alertText() { return GetParamText(0).str(); }

class PlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    Linewidth = 1;
    InvertPlots = false;
    AutoscalePlots = true;
    FixedSizePlot = false;
    LinePlot = true;
    RedirectSampling = false;
    Avgplotcount = 0;
  }
  void TearDown() override {
    Closeplotwindow();
    Closefftwindow();
    Closeacwindow();
    if (Histowindow) Closeawindow(Histowindow);
    Linewidth = 1;
    RedirectSampling = false;
    Stopprogram();
  }
  // w x h, value f(x, y).
  template <typename F>
  static PicInfo* image(const char* title, SInt16 w, SInt16 h, F f) {
    return picmaking::Image(title, w, h, f);
  }
  static void line(PicInfo* p, double x1, double y1, double x2, double y2) {
    picmaking::Selectline(p, x1, y1, x2, y2);
  }
  static void rect(PicInfo* p, SInt32 kind, Rect r) { picmaking::Selectrect(p, kind, r); }
  static void calibrate(PicInfo* p, double offset, double slope, const char* unit) {
    picmaking::Calibrate(p, offset, slope, unit);
  }
};

// ------------------------------------------------------------------ profiles

TEST_F(PlotsTest, AProfileHasOneSampleAPixelOfLengthAndIsShownInThePlotWindow) {
  PicInfo* p = image("ramp", 20, 10, [](SInt32 x, SInt32) { return 10 * x; });
  line(p, 2, 5, 12, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10);
  for (SInt32 i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(Plotdata[size_t(i)], 10.0f * (2 + i)) << "read straight from the row";
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kPlotWindowKind);
  EXPECT_EQ(ActiveNonFloatingWindow(), Plotwindow);
  EXPECT_EQ(Plottitle.str(), "Profile of ramp");
  EXPECT_EQ(Plotxunits.str(), "pix");
  EXPECT_EQ(Plotyunits.str(), "");
  EXPECT_TRUE(Plotpict != nullptr);
  EXPECT_DOUBLE_EQ(Plothscale, 256.0) << "2560 picture units over 10 points";
  // The y axis rounds outwards to its 1-2-5 step.
  EXPECT_DOUBLE_EQ(Plotyinc, 20.0);
  EXPECT_DOUBLE_EQ(Plotmin, 20.0);
  EXPECT_DOUBLE_EQ(Plotmax, 120.0);

  // Starting between pixels the samples are interpolated.
  line(p, 10.5, 5, 15.5, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 5);
  for (SInt32 i = 0; i < 5; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 105.0 + 10 * i, 1e-4);
  // The last column counts as outside: the default value.
  line(p, 18.2, 5, 19.9, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 2);
  EXPECT_NEAR(Plotdata[0], 182.0, 1e-4);
  EXPECT_FLOAT_EQ(Plotdata[1], single(Profiledefaultvalue));
}

TEST_F(PlotsTest, WideLinesAverageTowardsGrowingYOrGrowingX) {
  // Row y holds 10 y, column x adds x: a 3-pixel line at row 2 averages rows 2, 3, 4.
  PicInfo* p = image("grid", 30, 20, [](SInt32 x, SInt32 y) { return 10 * y + x; });
  Linewidth = 3;
  line(p, 5.5, 2, 15.5, 2);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10);
  EXPECT_NEAR(Plotdata[0], 30 + 5.5, 1e-4);
  EXPECT_EQ(Plotavg, 3);
  // Drawn right to left (angle 180) the band still lies below the line.
  line(p, 15.5, 2, 5.5, 2);
  choose(kAnalyzeMenuID, 5);
  EXPECT_NEAR(Plotdata[0], 30 + 15.5, 1e-4);
  // A vertical line averages its column and the two to its right.
  line(p, 4, 2.5, 4, 12.5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10);
  EXPECT_NEAR(Plotdata[0], 25 + 5, 1e-4);
}

TEST_F(PlotsTest, SegmentedLinesCarryTheirRemainderIntoTheNextSegment) {
  PicInfo* p = image("ramp", 40, 10, [](SInt32 x, SInt32) { return 5 * x; });
  // Two segments of 10.4 pixels: 10 samples each, the second starting 0.4 in.
  p->RoiType = kRoiSegmentedLine;
  p->RoiRect = MakeRect(5, 2, 6, 24);
  Xcoordinates[0] = 0;
  Ycoordinates[0] = 0;
  Xcoordinates[1] = 10;
  Ycoordinates[1] = 0;
  Xcoordinates[2] = 20;
  Ycoordinates[2] = 0;
  Ncoordinates = 3;
  Coordinateswidth = 22;
  Coordinatesheight = 1;
  Coordinatesroitype = kRoiSegmentedLine;
  p->RoiShowing = true;
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 20);
  EXPECT_NEAR(Plotdata[10], 5 * 12, 1e-4);
  // Without coordinates there is no profile and it says so.
  Ncoordinates = 0;
  Plotcount = 0;
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotcount, 0);
  EXPECT_EQ(alertText(), "XY coordinates are not available.");
}

TEST_F(PlotsTest, OptionOverlaysASecondProfileOnlyOnAnImageOfTheSameScale) {
  PicInfo* p = image("ramp", 40, 10, [](SInt32 x, SInt32) { return 5 * x; });
  line(p, 2, 5, 30, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_NE(Plotwindow, nullptr);
  SelectWindow(p->Wptr);
  line(p, 2, 7, 30, 7);
  script("key k cmd option\n");
  EXPECT_TRUE(Secondplotpict != nullptr);
  // Another image of another scale: the message, no second curve.
  PicInfo* q = image("other", 40, 10, [](SInt32 x, SInt32) { return x; });
  q->SpatiallyCalibrated = true;
  q->XScale = 3;
  Closeplotwindow();
  line(p, 2, 5, 30, 5);
  Info = p;
  SelectWindow(p->Wptr);
  choose(kAnalyzeMenuID, 5);
  SelectWindow(q->Wptr);
  Info = q;
  line(q, 2, 5, 30, 5);
  script("key k cmd option\nalert click 1\n");
  EXPECT_EQ(Secondplotpict, nullptr);
  EXPECT_NE(alertText().find("different spatial scale"), std::string::npos) << alertText();
}

TEST_F(PlotsTest, RgbProfilesDrawSuccessiveCurvesInTheExtraColours) {
  PicInfo* p = image("ramp", 40, 10, [](SInt32 x, SInt32) { return 5 * x; });
  const SInt16 keptExtra = nExtraColors, keptFore = ForegroundIndex;
  UseRGBprofiles = ColourProfilePlots = true;
  nExtraColors = 0;
  line(p, 2, 5, 30, 5);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(nExtraColors, 3);
  EXPECT_EQ(Firstprofilecolour, 1) << "red";
  SelectWindow(p->Wptr);
  line(p, 2, 7, 30, 7);
  script("key k cmd option\n");
  EXPECT_EQ(Secondprofilecolour, 2) << "then green";
  UseRGBprofiles = ColourProfilePlots = false;
  nExtraColors = keptExtra;
  ForegroundIndex = keptFore;
}

TEST_F(PlotsTest, ThePlotWindowSizesItsFrameAndRoundsItsRanges) {
  // 600 points at magnification 1: a frame 600 x 150.
  PicInfo* p = image("wide", 640, 20, [](SInt32 x, SInt32) { return x % 200; });
  line(p, 0, 5, 600, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 600);
  EXPECT_EQ(Plotwidth - Plotlm - Plotrm, 600);
  EXPECT_EQ(Plotheight - Plottm - Plotbm, 150);
  // A flat profile: one step either side. A new plot keeps the window's size.
  Closeplotwindow();
  PicInfo* f = image("flat", 200, 20, [](SInt32, SInt32) { return 77; });
  line(f, 0, 5, 100, 5);
  choose(kAnalyzeMenuID, 5);
  EXPECT_DOUBLE_EQ(Plotmin, 76);
  EXPECT_DOUBLE_EQ(Plotmax, 78);
  EXPECT_DOUBLE_EQ(Plotyinc, 1);
  EXPECT_DOUBLE_EQ(Plothscale, 25.6);
  const SInt16 w = Plotwidth;
  line(f, 0, 5, 50, 5);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotwidth, w);
  // InvertPlots mirrors within the calibrated range; twice restores.
  InvertPlots = true;
  Mincvalue = 0;
  Maxcvalue = 255;
  Plotdata[0] = 10;
  Plotcount = 1;
  Computeplotminandmax();
  EXPECT_FLOAT_EQ(Plotdata[0], 245);
  Computeplotminandmax();
  EXPECT_FLOAT_EQ(Plotdata[0], 10);
  InvertPlots = false;
}

TEST_F(PlotsTest, TheFrameDrawsCalibratedAxesAndPublishesItsOrigin) {
  PicInfo* p = image("ramp", 300, 20, [](SInt32 x, SInt32) { return x / 2; });
  p->SpatiallyCalibrated = true;
  p->XScale = p->YScale = 10;  // 10 pixels a nm
  p->XYUnit = "nm";
  calibrate(p, 0, 0.5, "nm");
  line(p, 0, 5, 200, 5);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotxunits.str(), "nm");
  EXPECT_EQ(Plotyunits.str(), "nm");
  EXPECT_DOUBLE_EQ(Plotscale, 0.1);
  Updateplotwindow();
  const double fw = Plotwidth - Plotlm - Plotrm;
  EXPECT_EQ(p->PlotAxisValues[0], Plotlm) << "x = 0 at the frame's left";
  EXPECT_NEAR(Tempxscale, fw / Spanx, 1e-9);
  EXPECT_NEAR(Spanx, 19.9, 1e-9);
  EXPECT_EQ(p->PlotAxisValues[1], SInt16(std::lround((Plotheight - Plotbm) + Plotmin / Spany * (Plotheight - Plottm - Plotbm))));
  for (auto [extent, d] : std::vector<std::pair<double, int>>{{10, 0}, {9.9, 1}, {1, 1}, {0.5, 2}, {0.05, 3}, {0.001, 4}})
    EXPECT_EQ(Tickdecimals(extent), d) << extent;
  // The plot's scales turn window pixels into values and back.
  SelectWindow(Plotwindow);
  double xs, ys;
  SInt16 x0, y0;
  ASSERT_TRUE(Getplotscales(xs, ys, x0, y0));
  Point pt;
  Getpixfromxy(5.0, 50.0, pt);
  double x, y;
  Getxyfrompix(pt, x, y);
  EXPECT_NEAR(x, 5.0, xs);
  EXPECT_NEAR(y, 50.0, ys);
}

TEST_F(PlotsTest, TheCursorOverAPlotReadsItsValuesOut) {
  PicInfo* p = image("ramp", 300, 20, [](SInt32 x, SInt32) { return x / 2; });
  line(p, 0, 5, 200, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_NE(Plotwindow, nullptr);
  const Point over = inWindow(Plotwindow, SInt16(Plotlm + 50), SInt16(Plottm + 20));
  script("move " + std::to_string(over.h) + " " + std::to_string(over.v) + "\n");
  Idlepass();
  EXPECT_EQ(Xlabel.str(), "  X:");
  EXPECT_EQ(Ylabel.str(), "  Z:");
}

TEST_F(PlotsTest, AnOpenProfileFollowsALineNudgedWithTheArrowKeys) {
  PicInfo* p = image("rows", 60, 20, [](SInt32, SInt32 y) { return 10 * y; });
  line(p, 5, 4, 45, 4);
  choose(kAnalyzeMenuID, 5);
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_FLOAT_EQ(Plotdata[0], 40.0f);
  SelectWindow(p->Wptr);
  script("key down\nkey down\n");
  EXPECT_FLOAT_EQ(Plotdata[0], 60.0f) << "two rows down";
  EXPECT_NE(Plotwindow, nullptr);
}

// ------------------------------------------------------------------ step heights

TEST_F(PlotsTest, AStepHeightOfNoisyTiltedTerracesAgreesWithTheHeightPutIn) {
  // Terraces at 0.2 and 1.2 nm (0.005 nm a level), a tilt and noise of two levels.
  UInt32 seed = 12345;
  auto noise = [&]() {
    seed = seed * 1103515245u + 12345u;
    return SInt32((seed >> 16) % 5) - 2;
  };
  PicInfo* p = image("terraces", 160, 40, [&](SInt32 x, SInt32) {
    const double h = (x < 80 ? 0.2 : 1.2) + 0.00002 * x;
    return SInt32(std::lround(h / 0.005)) + noise();
  });
  p->XYUnit = "nm";
  calibrate(p, 0, 0.005, "nm");
  line(p, 20, 20, 140, 20);
  const SInt32 rows = Mcount;
  Domenuitem(Spmcalch, 1);
  ASSERT_EQ(Mcount, rows + 1);
  EXPECT_EQ(User3label.str(), "Step");
  EXPECT_NEAR(User3[size_t(Mcount)], 1.0, 0.01) << "within 1 %";
  EXPECT_LT(User4[size_t(Mcount)], 0.05);
  EXPECT_TRUE(Measured(14) && Measured(15));
  EXPECT_FALSE(SHwarningFlag);
  EXPECT_NE(Messagestr.view().find("Step height = "), std::string_view::npos);
  EXPECT_NE(Messagestr.view().find("Left = "), std::string_view::npos) << Messagestr.str();
  EXPECT_FALSE(StepHeightProfile);
  // The Results' units line names the height unit under Step and its spread;
  // a column relabelled by another command loses it.
  choose(kAnalyzeMenuID, 3);
  ASSERT_NE(Listte, nullptr);
  // The fields of the headings and of the units line, and the unit under a heading.
  auto unitUnder = [](const std::string& heading) {
    const std::string t(*(**Listte).hText, size_t((**Listte).teLength));
    auto fields = [](const std::string& l) {
      std::vector<std::string> f;
      for (size_t at = 0;;) {
        const size_t tab = l.find('\t', at);
        f.push_back(l.substr(at, tab - at));
        if (tab == std::string::npos) return f;
        at = tab + 1;
      }
    };
    const size_t r1 = t.find('\r'), r2 = t.find('\r', r1 + 1);
    const std::vector<std::string> h = fields(t.substr(0, r1)), u = fields(t.substr(r1 + 1, r2 - r1 - 1));
    for (size_t k = 0; k < h.size(); ++k)
      if (h[k].find(heading) != std::string::npos) return k < u.size() ? u[k] : std::string("(none)");
    return std::string("(no heading)");
  };
  EXPECT_EQ(unitUnder("Step"), "      nm");
  EXPECT_EQ(unitUnder("   \xB1"), "      nm");
  User3label = "Size";  // as a macro's setuser3label relabels it
  Updatelist();
  EXPECT_EQ(unitUnder("Size"), "        ");
  EXPECT_EQ(unitUnder("   \xB1"), "      nm");
}

TEST_F(PlotsTest, ATerraceWhoseSixthsDifferIsNotFlatByItsUnitsFloor) {
  // Left sixths at 1.00 and 1.05 nm, noise free: not flat in nm (floor 0.01),
  // flat in angstroms (floor 0.1).
  auto make = [&](const char* unit) {
    PicInfo* p = image("step", 80, 10, [](SInt32 x, SInt32) { return x < 10 ? 100 : x < 20 ? 105 : x < 40 ? 105 : 300; });
    p->XYUnit = unit;
    calibrate(p, 0, 0.01, "nm");
    line(p, 0, 5, 60, 5);  // A 0-9, B 10-19, C 40-49, D 50-59
    return p;
  };
  make("nm");
  Domenuitem(Spmcalch, 1);
  EXPECT_TRUE(SHwarningFlag);
  EXPECT_EQ(User6[size_t(Mcount)].str(), "* NOT FLAT *");
  EXPECT_NE(Messagestr.view().find("Terrace on left is not flat"), std::string_view::npos);
  make("\x81");
  Domenuitem(Spmcalch, 1);
  EXPECT_FALSE(SHwarningFlag);
  // 18 points are measured, 17 are refused; without a line it says so.
  PicInfo* p = make("nm");
  for (auto [length, measured] : std::vector<std::pair<int, bool>>{{18, true}, {17, false}}) {
    line(p, 0, 5, length, 5);
    const SInt32 rows = Mcount;
    if (!measured) dialogdrive::ClickAlertItem(1);
    Domenuitem(Spmcalch, 1);
    EXPECT_EQ(Mcount, rows + (measured ? 1 : 0)) << length;
  }
  EXPECT_EQ(alertText(), "Calculation of a step height requires a line profile of length > 20 pixels.");
  Killroi();
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcalch, 1);
  EXPECT_EQ(alertText(), "Calculating step heights requires a line selection.");
}

// ------------------------------------------------------------------ plot keys

TEST_F(PlotsTest, PlotKeysStoreAndAverageProfilesToggleTheGridAndMeasureSteps) {
  PicInfo* p = image("rows", 120, 12, [](SInt32, SInt32 y) { return 10 * y; });
  std::vector<double> sum(100, 0.0);
  for (SInt32 row : {2, 4, 9}) {
    line(p, 0, row, 100, row);
    choose(kAnalyzeMenuID, 5);
    ASSERT_EQ(ActiveNonFloatingWindow(), Plotwindow);
    script("key s\n");
  }
  EXPECT_EQ(Avgplotcount, 3);
  script("key d\n");
  EXPECT_EQ(Avgplotcount, 0);
  EXPECT_FLOAT_EQ(Plotdata[0], 50.0f) << "the mean of rows 2, 4 and 9";
  // A profile of another length: the caution, and still added.
  script("key s\n");
  line(p, 0, 3, 80, 3);
  choose(kAnalyzeMenuID, 5);
  script("key s\nalert click 1\n");
  EXPECT_NE(alertText().find("not the same length"), std::string::npos) << alertText();
  EXPECT_EQ(Avgplotcount, 2);
  // "d" after a single "s" forgets it; upper case "S" is not a plot key.
  script("key d\nkey s\nkey d\n");
  EXPECT_EQ(Avgplotcount, 0);
  script("key S\n");
  EXPECT_EQ(Avgplotcount, 0);
  const bool grid = GridLines;
  script("key g\n");
  EXPECT_EQ(GridLines, !grid);
  // "h" measures the step of the profile in the window.
  line(p, 0, 3, 100, 3);
  choose(kAnalyzeMenuID, 5);
  const SInt32 rows = Mcount;
  script("key h\n");
  EXPECT_EQ(Mcount, rows + 1);
}

// ------------------------------------------------------------------ histograms

TEST_F(PlotsTest, TheHistogramCountsTheImageSmoothsAndPlotsItAsBars) {
  // 4,096 pixels of one level: smoothing spreads them binomially, exactly.
  PicInfo* p = image("flat", 64, 64, [](SInt32, SInt32) { return 100; });
  choose(kAnalyzeMenuID, 4);
  EXPECT_EQ(Histogram[100], 4096);
  EXPECT_FALSE(p->RoiShowing) << "no selection left behind";
  ASSERT_NE(Histowindow, nullptr);
  script("key g cmd shift\n");
  const SInt32 smooth[] = {16, 128, 448, 896, 1120, 896, 448, 128, 16};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Histogram[96 + k], smooth[k]) << k;
  EXPECT_EQ(Maxbininhistogram(), 100);
  EXPECT_EQ(Histofirstbin, 97) << "the lowest bin of more than 32";
  EXPECT_EQ(Histolastbin, 103);

  // With Option the histogram becomes a bar plot; a falling calibration starts at bin 255.
  PicInfo* q = image("half", 64, 64, [](SInt32 x, SInt32) { return x < 32 ? 10 : 250; });
  calibrate(q, 100, -0.5, "nm");
  SelectWindow(q->Wptr);
  script("key g cmd option\n");
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kHistoPlotWindowKind);
  ASSERT_EQ(Plotcount, 256);
  EXPECT_FLOAT_EQ(Plotdata[0], Histogram[255]);
  EXPECT_FLOAT_EQ(Plotdata[5], 2048.0f) << "level 250";
  EXPECT_EQ(Plottitle.str(), "Histogram of half");
  EXPECT_EQ(Info, q) << "the current image stays";
  // Duplicate with the histogram window in front copies it into an image.
  SelectWindow(Histowindow);
  const SInt16 images = Npics;
  Domenuitem(Filemenuh, 13);
  EXPECT_EQ(Npics, images + 1);
  EXPECT_EQ(Info->Title.str(), "Copy of Histogram");
  EXPECT_EQ(Info->DensityFunction, 10);
  Info = q;
  SelectWindow(Plotwindow);
  // The cursor over the bars reads out the bin.
  const Point over = inWindow(Plotwindow, SInt16(Plotlm + 10), SInt16(Plottm + 10));
  script("move " + std::to_string(over.h) + " " + std::to_string(over.v) + "\n");
  Idlepass();
  EXPECT_EQ(Xlabel.str(), "Level:");
}

TEST_F(PlotsTest, RedirectedSamplingCountsTheOtherImageThroughThisSelection) {
  PicInfo* a = image("a", 40, 40, [](SInt32, SInt32) { return 10; });
  PicInfo* b = image("b", 40, 40, [](SInt32, SInt32) { return 200; });
  (void)b;
  RedirectSampling = true;
  SelectWindow(a->Wptr);
  rect(a, kRoiOval, MakeRect(0, 0, 40, 40));
  choose(kAnalyzeMenuID, 4);
  EXPECT_EQ(Histogram[10], 0);
  EXPECT_GT(Histogram[200], 1000);
  // A third image: refused, nothing counted.
  image("c", 40, 40, [](SInt32, SInt32) { return 1; });
  Info = a;
  SelectWindow(a->Wptr);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 4);
  EXPECT_EQ(alertText(), "There must be exactly two image windows open to do redirected sampling.");
  EXPECT_EQ(Histogram[200], 0);
}

// ------------------------------------------------------------------ FFT and autocorrelation

TEST_F(PlotsTest, TheFftAndAutocorrelationOfAProfileHaveWindowsOfTheirOwn) {
  PicInfo* p = image("wave", 128, 8, [](SInt32 x, SInt32) { return SInt32(std::lround(128 + 100 * std::cos(2 * M_PI * x / 8))); });
  line(p, 0, 2, 64, 2);
  Domenuitem(Fftmenuh, 1);
  ASSERT_NE(Profilefftwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Profilefftwindow), kFftPlotWindowKind);
  EXPECT_EQ(ActiveNonFloatingWindow(), Profilefftwindow);
  ASSERT_EQ(Fftplotcount, 16);
  EXPECT_FLOAT_EQ(Fftplotdata[8], 1.0f);
  // 0 to 1 shows from -0.01 to 1.01, a tick every 0.2; 1/64 cycle a pixel a point.
  EXPECT_DOUBLE_EQ(Fftplotmin, -0.01);
  EXPECT_DOUBLE_EQ(Fftplotmax, 1.01);
  EXPECT_DOUBLE_EQ(Fftplotyinc, 0.2);
  EXPECT_DOUBLE_EQ(Fftplotscale, 1.0 / 64);
  EXPECT_EQ(Fftplotxunits.str(), "/pix");
  // The read-out over it is a frequency.
  const Point over = inWindow(Profilefftwindow, SInt16(Fftplotlm + 40), SInt16(Fftplottm + 20));
  script("move " + std::to_string(over.h) + " " + std::to_string(over.v) + "\n");
  Idlepass();
  EXPECT_EQ(Xlabel.str(), "Frq:");

  Domenuitem(Fftmenuh, 10);
  ASSERT_NE(Profileacwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Profileacwindow), kAcPlotWindowKind);
  Str255 title;
  GetWTitle(Profileacwindow, title);
  EXPECT_EQ(title.str(), "Autocorrelation");
  EXPECT_EQ(Acplotcount, 32);
  EXPECT_NEAR(Acplotdata[8], 1.0, 1e-3) << "alike again after one period";
  // Closing either window forgets it.
  Closeawindow(Profilefftwindow);
  EXPECT_EQ(Profilefftwindow, nullptr);
  Closeawindow(Profileacwindow);
  EXPECT_EQ(Profileacwindow, nullptr);
  // With a fixed plot size they take the profile plot's.
  FixedSizePlot = true;
  ProfilePlotWidth = 300;
  ProfilePlotHeight = 100;
  Closeplotwindow();
  SelectWindow(p->Wptr);
  Info = p;
  Domenuitem(Fftmenuh, 1);
  ASSERT_NE(Plotwindow, nullptr);
  ASSERT_NE(Profilefftwindow, nullptr);
  Rect a, b;
  GetWindowPortBounds(Plotwindow, &a);
  GetWindowPortBounds(Profilefftwindow, &b);
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  FixedSizePlot = false;
}

// ------------------------------------------------------------------ distributions

TEST_F(PlotsTest, RadialAndAzimuthalDistributionsAroundTheCentre) {
  // The value is the distance from the centre (50, 50).
  PicInfo* p = image("rings", 100, 100, [](SInt32 x, SInt32 y) {
    return SInt32(std::lround(std::hypot(x - 50.0, y - 50.0)));
  });
  choose(kAnalyzeMenuID, 21);
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kUserPlotWindowKind);
  EXPECT_EQ(Plottitle.str(), "Radial Distribution");
  ASSERT_EQ(Plotcount, 49) << "r = 49 for a 100 x 100 image";
  for (SInt32 i : {0, 10, 30, 48}) EXPECT_NEAR(Plotdata[size_t(i)], i, 1.0) << i;
  EXPECT_TRUE(ShowPlot);
  EXPECT_FALSE(p->RoiShowing);

  // The value grows with the direction: 0 at 0 degrees to 180 near 360.
  PicInfo* q = image("fan", 100, 100, [](SInt32 x, SInt32 y) {
    double a = std::atan2(-(y - 50.0), x - 50.0) * 180 / M_PI;
    if (a < 0) a += 360;
    return SInt32(std::lround(a / 2));
  });
  (void)q;
  choose(kAnalyzeMenuID, 22);
  EXPECT_EQ(Plottitle.str(), "Azimuthal Distribution");
  ASSERT_EQ(Plotcount, 309) << "n = round(2 pi 49) = 308 directions and the first again";
  EXPECT_NEAR(Plotdata[77], 45, 4) << "a quarter turn";
  EXPECT_EQ(Plotxunits.str(), "\xA1");

  // A centre clicked at the edge leaves no radius: refused.
  PicInfo* r = image("edge", 100, 100, [](SInt32, SInt32) { return 5; });
  Closeplotwindow();
  SelectWindow(r->Wptr);
  const Point corner = inWindow(r->Wptr, 1, 1);
  script("menu option Analyze > Radial Distribution\nclick " + std::to_string(corner.h) + " " +
         std::to_string(corner.v) + "\nalert click 1\n");
  EXPECT_EQ(alertText(), "The centre is too close to the edge of the image for a distribution.");
  EXPECT_EQ(Plotwindow, nullptr);
}

// ------------------------------------------------------------------ user data

TEST_F(PlotsTest, UserArraysArePlottedFromTheirColumnsAndTables) {
  image("any", 40, 40, [](SInt32, SInt32) { return 5; });
  for (size_t i = 0; i < User1.size(); ++i) User1[i] = single(i % 7);
  dialogdrive::ClickAlertItem(1);
  Plotuserarray("Bad", 0, 10, 1, "s", "V");
  EXPECT_EQ(alertText(), "User array number must be in range 1-9");
  dialogdrive::ClickAlertItem(1);
  Plotuserarray("Bad", 1, 1, 1, "s", "V");
  EXPECT_EQ(alertText(), "Number of points to plot must be in range 2-16382");
  // More points than the column holds: the column's end.
  Plotuserarray("Data", 1, 16000, 0.5, "s", "V");
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plotcount, SInt32(User1.size()));
  EXPECT_EQ(GetWindowKind(Plotwindow), kUserPlotWindowKind);
  EXPECT_EQ(Plotxunits.str(), "s");
  EXPECT_EQ(Plotyunits.str(), "V");
  // Eighteen months start at point 1 with ticks every 6; twelve keep the step 2.
  for (auto [n, inc] : std::vector<std::pair<int, double>>{{18, 6}, {12, 2}}) {
    Plotuserarray("Months", 2, n, 1, "months", "");
    EXPECT_EQ(Userdataplotstart, 1);
    EXPECT_DOUBLE_EQ(Plotxinc, inc) << n;
  }
  // Array 6 plots a distribution table as bars, or nothing for another title.
  Sizedisthistogram.counts[3] = 9;
  Plotuserarray("Size Distribution", 6, 20, 1, "nm", "count");
  EXPECT_EQ(GetWindowKind(Plotwindow), kUserHistoWindowKind);
  EXPECT_FLOAT_EQ(Plotdata[3], 9.0f);
  Closeplotwindow();
  Plotuserarray("Plot", 6, 20, 1, "nm", "count");
  EXPECT_EQ(Plotwindow, nullptr);
}

}  // namespace
