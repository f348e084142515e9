// The scanning-probe analyses, driven from the SPM menu as a user does:
// background compensation, roughness and surface area, Z recalibration.
#include <gtest/gtest.h>
#include "state/version.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "spm/compensate.h"
#include "spm/roughness.h"
#include "spm/zcalib.h"
#include "spm/luts.h"
#include "spm/xycalib.h"
#include "shell/prefs.h"
#include "platform/files/files.h"
#include "spm/spmservices.h"
#include "fileio/open/channels.h"
#include "importers/nanoscope3.h"
#include "measure/units.h"
#include "state/init.h"
#include "shell/menubar.h"
#include "measure/results.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "display/titles.h"
#include "base/numbers.h"
#include "plots/plotwindow.h"
#include "spm/testing/analysisfixture.h"
#include "platform/windows/windows.h"

namespace {

std::string alertText() { return GetParamText(0).str(); }

UInt32 gSeed = 1;
// Noise of -2 .. 2 levels.
SInt32 noise() {
  gSeed = gSeed * 1103515245u + 12345u;
  return SInt32((gSeed >> 16) % 5) - 2;
}

class SpmTest : public analysistest::Analysisfixture {
 protected:
  void SetUp() override {
    Analysisfixture::SetUp();
    gSeed = 1;
  }
  static void rect(PicInfo* p, SInt32 kind, Rect r) { picmaking::Selectrect(p, kind, r); }
  static void calibrate(PicInfo* p, double offset, double slope, const char* unit) {
    picmaking::Calibrate(p, offset, slope, unit);
  }
  // The residual of a least-squares plane a + b x + c y through the pixels
  // (x0..x1, y0..y1), and the plane's slopes.
  struct Fit {
    double rms, bx, cy;
  };
  static Fit planeFit(const PicInfo* p, SInt32 x0, SInt32 y0, SInt32 x1, SInt32 y1) {
    double S[3][3] = {}, T[3] = {};
    for (SInt32 y = y0; y < y1; ++y)
      for (SInt32 x = x0; x < x1; ++x) {
        const double v[3] = {1, double(x), double(y)}, z = px(p, x, y);
        for (int i = 0; i < 3; ++i) {
          T[i] += v[i] * z;
          for (int j = 0; j < 3; ++j) S[i][j] += v[i] * v[j];
        }
      }
    // Gaussian elimination on the 3 x 3 normal equations.
    double A[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) A[i][j] = S[i][j];
      A[i][3] = T[i];
    }
    for (int i = 0; i < 3; ++i)
      for (int k = i + 1; k < 3; ++k) {
        const double f = A[k][i] / A[i][i];
        for (int j = i; j < 4; ++j) A[k][j] -= f * A[i][j];
      }
    double c[3];
    for (int i = 2; i >= 0; --i) {
      double s = A[i][3];
      for (int j = i + 1; j < 3; ++j) s -= A[i][j] * c[j];
      c[i] = s / A[i][i];
    }
    double e = 0;
    SInt32 n = 0;
    for (SInt32 y = y0; y < y1; ++y)
      for (SInt32 x = x0; x < x1; ++x, ++n) {
        const double d = px(p, x, y) - (c[0] + c[1] * x + c[2] * y);
        e += d * d;
      }
    return {std::sqrt(e / n), c[1], c[2]};
  }
  static std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (SInt16 i = 1; i <= Slogindex; ++i) out.push_back(Slogarray[size_t(i)].str());
    return out;
  }
  static bool logHas(const std::string& text) {
    for (const std::string& l : logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The global point of image pixel (x, y) of a window at magnification 1.
  static Point onImage(const PicInfo* p, SInt16 x, SInt16 y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return Point{SInt16(r.top + y), SInt16(r.left + x)};
  }
};

// ---------------------------------------------------------------- compensation

TEST_F(SpmTest, TiltQuadraticAndLineFitsLevelAnImageToItsNoise) {
  // A plane, a bowl and row offsets, each with noise of two levels (rms
  // 1.41); after its compensation the image is flat within the noise. The
  // compensation stretches the levels to the range it found, so the test
  // reads heights through the calibration it leaves (one level = 1 nm before).
  struct Case {
    const char* name;
    SInt16 item;
    std::function<SInt32(SInt32, SInt32)> f;
  };
  const std::vector<Case> cases{
      {"tilt", 1, [](SInt32 x, SInt32 y) { return 40 + x / 2 + y / 3 + noise(); }},
      {"bowl", 2,
       [](SInt32 x, SInt32 y) { return 60 + SInt32(((x - 60) * (x - 60) + (y - 50) * (y - 50)) / 60) + x / 4 + noise(); }},
      {"offsets", 5, [](SInt32, SInt32 y) { return 100 + (y * 37) % 90 + noise(); }},
      {"line tilts", 6, [](SInt32 x, SInt32 y) { return 60 + (y * 37) % 60 + x * (y % 5) / 10 + noise(); }},
      {"line bowls", 7, [](SInt32 x, SInt32 y) { return 60 + (y * 37) % 60 + (x - 50) * (x - 50) * (y % 3) / 100 + noise(); }},
  };
  const bool settings[4] = {XYtiltCompensation, QuadraticBgndSub, LineByLineFit, Point3comp};
  for (const Case& c : cases) {
    PicInfo* p = image(c.name, 120, 100, c.f);
    calibrate(p, 0, 1.0, "nm");
    const Fit before = planeFit(p, 0, 0, 120, 100);
    Domenuitem(Spmcomph, c.item);
    const double nm = std::fabs(p->Coefficients[1]);
    // Each row's own level (and slope) is gone: the rows' means agree.
    double lo = 1e9, hi = -1e9;
    for (SInt32 y = 2; y < 98; ++y) {
      double s = 0;
      for (SInt32 x = 10; x < 110; ++x) s += px(p, x, y);
      lo = std::min(lo, s / 100 * nm);
      hi = std::max(hi, s / 100 * nm);
    }
    const Fit after = planeFit(p, 10, 10, 110, 90);
    EXPECT_LT(after.rms * nm, 1.8) << c.name << ", rms before " << before.rms;
    // What is left of the background drifts by less than the noise's
    // peak-to-peak of 4 nm across the area (the edge means estimate it).
    EXPECT_LT(std::fabs(after.bx) * nm * 100, 4.0) << c.name;
    EXPECT_LT(std::fabs(after.cy) * nm * 80, 4.0) << c.name;
    if (c.item >= 5) { EXPECT_LT(hi - lo, 1.5) << c.name; }
    EXPECT_EQ(p->PictureType, 0);
    EXPECT_TRUE(logHas("Compensate SPM")) << c.name;
  }
  // The compensation switches are settings: the command leaves them as they were.
  EXPECT_EQ(XYtiltCompensation, settings[0]);
  EXPECT_EQ(QuadraticBgndSub, settings[1]);
  EXPECT_EQ(LineByLineFit, settings[2]);
  EXPECT_EQ(Point3comp, settings[3]);
  EXPECT_EQ(LineFitOrder, 2) << "the last line fit chose it";
  EXPECT_FALSE(ReCompensating);
}

TEST_F(SpmTest, ACalibratedImageKeepsTheHeightOfGrey128AndUndoBringsItBack) {
  PicInfo* p = image("plane", 90, 60, [](SInt32 x, SInt32 y) { return 30 + x + y; });
  calibrate(p, 2.0, -0.01, "nm");
  const std::vector<char> before(p->PixelBase, p->PixelBase + p->RowBytes * 60);
  const double at128 = p->Coefficients[0] + 128 * p->Coefficients[1];
  Domenuitem(Spmcomph, 1);
  EXPECT_NEAR(p->Coefficients[0] + 128 * p->Coefficients[1], at128, 1e-12);
  EXPECT_LT(std::fabs(p->Coefficients[1]), 0.01) << "the levels were stretched, so each holds less height";
  Domenuitem(Editmenuh, 1);  // Undo
  EXPECT_TRUE(std::equal(before.begin(), before.end(), p->PixelBase));
  EXPECT_EQ(p->Coefficients[0], 2.0) << "the height scale comes back with the pixels";
  EXPECT_EQ(p->Coefficients[1], -0.01);
  EXPECT_DOUBLE_EQ(Cvalue[200], 2.0 - 0.01 * 200);
}

// A compensation of a selection shows the selection again afterwards; Undo
// must still be offered for the compensation.
TEST_F(SpmTest, UndoIsOfferedAfterCompensatingASelection) {
  PicInfo* p = image("plane", 90, 60, [](SInt32 x, SInt32 y) { return 30 + x + y; });
  const std::vector<char> before(p->PixelBase, p->PixelBase + p->RowBytes * 60);
  Domenuitem(Editmenuh, 14);  // Select All
  Domenuitem(Spmcomph, 1);
  ASSERT_TRUE(p->RoiShowing);
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Editmenuh, 1));
  Domenuitem(Editmenuh, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), p->PixelBase));
}

// With several levels each Undo steps back to the pixels and the height scale
// of one compensation before, and Redo (Shift-Undo) forward again.
TEST_F(SpmTest, UndoAndRedoThroughSeveralCompensationsKeepPixelsAndScaleTogether) {
  Releasebuffers();
  UndoMax = 4;
  Allocatebuffers();
  PicInfo* p = image("bowl", 90, 60, [](SInt32 x, SInt32 y) { return 30 + x + (x - 45) * (x - 45) / 40 + y; });
  calibrate(p, 2.0, 0.5, "nm");
  struct State {
    std::vector<char> pixels;
    double c0, c1;
  };
  auto state = [&]() { return State{std::vector<char>(p->PixelBase, p->PixelBase + p->RowBytes * 60), p->Coefficients[0], p->Coefficients[1]}; };
  auto same = [&](const State& a, const char* when) {
    const State b = state();
    EXPECT_EQ(b.pixels, a.pixels) << when;
    EXPECT_EQ(b.c0, a.c0) << when;
    EXPECT_EQ(b.c1, a.c1) << when;
    EXPECT_DOUBLE_EQ(Cvalue[100], a.c0 + 100 * a.c1) << when;
  };
  const State original = state();
  Domenuitem(Spmcomph, 1);  // tilt
  const State tilted = state();
  Domenuitem(Spmcomph, 2);  // the bowl
  const State flat = state();
  ASSERT_NE(tilted.c1, original.c1);
  ASSERT_NE(flat.c1, tilted.c1);
  Domenuitem(Editmenuh, 1);
  same(tilted, "one undo");
  Domenuitem(Editmenuh, 1);
  same(original, "two undos");
  drive::Script("key z cmd shift");
  Play();
  same(tilted, "redo");
  Releasebuffers();
  UndoMax = 1;
  Allocatebuffers();
}

TEST_F(SpmTest, WrongSelectionsAndCollinearClicksLeaveTheImageAlone) {
  PicInfo* p = image("plane", 80, 60, [](SInt32 x, SInt32) { return 30 + x; });
  const std::vector<char> before(p->PixelBase, p->PixelBase + p->RowBytes * 60);
  rect(p, kRoiOval, Rect{10, 10, 40, 40});
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcomph, 1);
  EXPECT_EQ(alertText(), "XY tilt compensation requires a rectangular selection.");
  rect(p, kRoiRectangle, Rect{10, 10, 40, 40});
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcomph, 2);
  EXPECT_EQ(alertText(), "Quadratic background subtraction operates on the whole image.");
  Killroi();
  // Three points along one row.
  for (SInt16 x : {10, 30, 50}) {
    const Point g = onImage(p, x, 20);
    drive::Click(g.h, g.v);
  }
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcomph, 3);
  EXPECT_EQ(alertText(), "The three points clicked lie on a line,\rso the tilt compensation cannot be calculated.");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), p->PixelBase));
  EXPECT_FALSE(Point3comp);
}

TEST_F(SpmTest, ThreeClickedPointsRemoveTheirPlane) {
  PicInfo* p = image("tilted", 100, 80, [](SInt32 x, SInt32 y) { return 40 + x + y / 2; });
  for (auto [x, y] : std::vector<std::pair<SInt16, SInt16>>{{10, 10}, {90, 15}, {40, 70}}) {
    const Point g = onImage(p, x, y);
    drive::Click(g.h, g.v);
  }
  Domenuitem(Spmcomph, 3);
  const Fit after = planeFit(p, 0, 0, 100, 80);
  EXPECT_LT(std::fabs(after.bx), 0.05) << "of a slope of 1 before";
  EXPECT_LT(std::fabs(after.cy), 0.05);
  EXPECT_LT(after.rms, 1.0);
  EXPECT_EQ(p->RoiRect.left, 10);
  EXPECT_EQ(p->RoiRect.right, 90);
  EXPECT_EQ(Click[1].value, 40 + 10 + 5);
  EXPECT_FALSE(Point3comp);
}

// ---------------------------------------------------------------- roughness and area

TEST_F(SpmTest, RoughnessAgreesWithItsDefinitionOnTheCalibratedHeights) {
  PicInfo* p = image("rough", 64, 48, [](SInt32 x, SInt32 y) { return 100 + (x * 7 + y * 13) % 41 + noise(); });
  calibrate(p, 3.0, -0.02, "nm");
  // The reference: mean, rms and mean absolute deviation of the heights.
  auto reference = [&](Rect r, bool oval) {
    std::vector<double> z;
    for (SInt32 y = r.top; y < r.bottom; ++y)
      for (SInt32 x = r.left; x < r.right; ++x) {
        if (oval && !PtInRgn(Point{SInt16(y), SInt16(x)}, p->RoiRgn)) continue;
        z.push_back(p->Coefficients[0] + p->Coefficients[1] * px(p, x, y));
      }
    double m = 0, lo = 1e9, hi = -1e9;
    for (double v : z) m += v, lo = std::min(lo, v), hi = std::max(hi, v);
    m /= double(z.size());
    double s2 = 0, sa = 0;
    for (double v : z) s2 += (v - m) * (v - m), sa += std::fabs(v - m);
    return std::vector<double>{std::sqrt(s2 / double(z.size())), sa / double(z.size()), hi - lo};
  };
  // No selection: the whole image; then an oval measures only its inside.
  std::vector<double> ref = reference(p->PicRect, false);
  Domenuitem(Spmcalch, 3);
  EXPECT_NEAR(Zrms, ref[0], 1e-9);
  EXPECT_NEAR(Zra, ref[1], 1e-9);
  char range[32];
  std::snprintf(range, sizeof range, "Z range = %*.*f nm", Infowidth, std::max<int>(Precz, 3 - int(std::floor(std::log10(ref[2])))), ref[2]);
  EXPECT_EQ(Messagestr.str().substr(0, std::string(range).size()), range) << Messagestr.str();
  EXPECT_TRUE(logHas("Surface Roughness"));
  EXPECT_TRUE(logHas("Z rms = "));
  EXPECT_FALSE(p->RoiShowing) << "the whole image stays the unshown selection";
  rect(p, kRoiOval, Rect{5, 8, 40, 50});
  ref = reference(p->RoiRect, true);
  Domenuitem(Spmcalch, 3);
  EXPECT_NEAR(Zrms, ref[0], 1e-9);
  EXPECT_NEAR(Zra, ref[1], 1e-9);
  // Heights of hundreds and of tenths of a nm keep four significant digits
  // whatever the z precision is set to.
  const SInt16 keptPrecz = Precz;
  Precz = 0;
  PicInfo* tall = image("tall", 20, 20, [](SInt32 x, SInt32) { return x < 10 ? 10 : 255; });
  calibrate(tall, 0, 1.1064, "nm");  // 135.53 nm rms
  Domenuitem(Spmcalch, 3);
  EXPECT_NE(Messagestr.str().find("Z rms   =  135.5 nm"), std::string::npos) << Messagestr.str();
  EXPECT_TRUE(logHas("Z rms =  135.5 nm"));
  calibrate(tall, 0, 0.001, "nm");
  Domenuitem(Spmcalch, 3);
  EXPECT_NE(Messagestr.str().find("Z rms   = 0.1225 nm"), std::string::npos) << Messagestr.str();
  Precz = keptPrecz;
  // Uncalibrated: grey levels, no unit, one decimal.
  PicInfo* g = image("grey", 20, 20, [](SInt32 x, SInt32) { return x < 10 ? 50 : 60; });
  g->DensityFunction = 10;
  g->ZUnit = "";
  Domenuitem(Spmcalch, 3);
  EXPECT_DOUBLE_EQ(Zrms, 5.0);
  EXPECT_DOUBLE_EQ(Zra, 5.0);
  EXPECT_EQ(Messagestr.str(), "Z range =  10 levels\rZ rms   =   5.0 levels\rZ Ra    =   5.0 levels\r"
                              "No Z scale: SPM > Calibration > Set Z Scale\xC9");
  EXPECT_TRUE(logHas("Z rms =  5.0 grey levels (no Z scale)"));
}

TEST_F(SpmTest, SurfaceAreaOfFlatAndTiltedPlanesAndOfAnEdgeColumn) {
  PicInfo* p = image("flat", 40, 30, [](SInt32, SInt32) { return 90; });
  p->XScale = p->YScale = 2.0;  // 0.5 nm pixels
  p->XYUnit = "nm";
  p->SpatiallyCalibrated = true;
  calibrate(p, 0, 0.25, "nm");
  Domenuitem(Spmcalch, 2);
  // 39 x 29 pixels are top-left corners: 282.75 sq nm, with the decimal its size allows.
  EXPECT_EQ(Messagestr.str(), "Selected Area =  282.8 sq nm\r Surface Area =  282.8 sq nm\r\rSurf-Sel Area =    0.0 sq nm"
                              "\rSurf/Sel Area =  1.000");
  // A plane rising 2 levels (0.5 nm) a pixel (0.5 nm) along x: each facet is sqrt(2) times its shadow.
  PicInfo* t = image("tilted", 40, 30, [](SInt32 x, SInt32) { return 10 + 2 * x; });
  t->XScale = t->YScale = 2.0;
  t->XYUnit = "nm";
  calibrate(t, 0, 0.25, "nm");
  rect(t, kRoiRectangle, Rect{0, 0, 10, 10});
  Domenuitem(Spmcalch, 2);
  char want[64];
  std::snprintf(want, sizeof want, "Surf/Sel Area = %*.3f", Infowidth, std::sqrt(2.0));
  EXPECT_NE(Messagestr.view().find(want), std::string_view::npos) << Messagestr.str();
  EXPECT_TRUE(logHas("Surf A = 35.4 sq nm"));
  // A column at the right edge has no pixel to its right: nothing to measure.
  rect(t, kRoiRectangle, Rect{0, 39, 10, 40});
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcalch, 2);
  EXPECT_EQ(alertText(), "The selection holds no pixel whose surface area can be measured.");
}

TEST_F(SpmTest, TheTipLocusOfASpikeIsTheTipsParaboloid) {
  PicInfo* p = image("spike", 61, 61, [](SInt32 x, SInt32 y) { return x == 30 && y == 30 ? 200 : 0; });
  p->XScale = p->YScale = 1.0;  // 1 nm pixels
  p->XYUnit = "nm";
  calibrate(p, 0, 0.1, "nm");
  Tipradius = 10;
  OptionKeyWasDown = true;  // Option: the stored radius, no prompt
  Domenuitem(Spmimagesh, 4);
  ASSERT_NE(Info, p);
  EXPECT_EQ(Info->Title.str(), "spike TLE");
  // K = 1 * 0.5 / 10 / 0.1 = 0.5 levels at one pixel; n = round(sqrt(510)) -> 16.
  for (auto [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 4}, {10, 10}, {16, 16}})
    EXPECT_EQ(px(Info, 30 + dx, 30 + dy), std::max(0, 200 - int(std::floor(0.5 * (dx * dx + dy * dy) + 0.5))))
        << dx << "," << dy;
  EXPECT_EQ(px(Info, 5, 30), 0) << "the border of 16 keeps the source";
  // Without a z unit it says what it needs.
  Info = p;
  p->ZUnit = "";
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmimagesh, 4);
  EXPECT_EQ(alertText(), "To compensate for tip locus effects SPM images must be spatially calibrated in xy and z.");
}

// ---------------------------------------------------------------- enabling

// Commands that work on the current image stay offered where the image may
// stand behind a plot, or where a line gives way to the whole image.
TEST_F(SpmTest, RecalibrateAzimuthAndAreaAreOfferedBehindTheirPlotsAndOverALine) {
  // Two noisy terraces 1 nm apart (100 levels of 0.01 nm), 1 nm pixels.
  PicInfo* p = image("terraces", 120, 60, [](SInt32 x, SInt32) { return (x < 60 ? 60 : 160) + noise(); });
  p->isSPM = true;
  p->XScale = p->YScale = 1.0;
  p->XYUnit = "nm";
  p->SpatiallyCalibrated = true;
  calibrate(p, 0, 0.01, "nm");
  p->RoiType = kRoiStraightLine;
  p->LineX1 = 10, p->LineY1 = 30, p->LineX2 = 110, p->LineY2 = 30;
  Makeregion();
  p->RoiShowing = true;
  auto front = [] { return Activewindow() ? GetWindowKind(Activewindow()) : SInt16(0); };
  auto toImage = [&] {
    drive::Script("menu Windows > " + Windowsmenutext(p->Title, p->ImageSize).str() + "\n");
    Play();
    ASSERT_EQ(Activewindow(), p->Wptr);
  };
  // The step is measured on the line's profile; the profile plot comes to the front.
  Resetcounter();
  drive::Script("menu SPM > Calculations > Step Height\n");
  Play();
  ASSERT_EQ(Mcount, 1);
  ASSERT_EQ(front(), kPlotWindowKind);
  // With that plot in front the step recalibrates the image: known height 0.5 nm.
  UseCalibHeight = true;
  ASSERT_NO_THROW(drive::Script("menu SPM > Calibration > Recalibrate Z...\ndialog type 16 0.5\ndialog click 1\n"));
  Play();
  EXPECT_NEAR(p->Coefficients[1], 0.01 * 0.5 / User3[1], 1e-6);
  EXPECT_TRUE(logHas("Recalibrate Z  x"));
  // Surface Area over the line measures the whole image: 119 x 59 top-left corners of 1 sq nm.
  toImage();
  ASSERT_TRUE(p->RoiShowing);
  ASSERT_EQ(p->RoiType, kRoiStraightLine);
  ASSERT_NO_THROW(drive::Script("menu SPM > Calculations > Surface Area\n"));
  Play();
  EXPECT_NE(Messagestr.view().find("7021 sq nm"), std::string_view::npos) << Messagestr.str();
  // The azimuthal distribution, and again from its own plot.
  drive::Script("menu Analyze > Azimuthal Distribution\n");
  Play();
  ASSERT_EQ(front(), kUserPlotWindowKind);
  Plotcount = 0;
  ASSERT_NO_THROW(drive::Script("menu Analyze > Azimuthal Distribution\n"));
  Play();
  EXPECT_EQ(front(), kUserPlotWindowKind);
  EXPECT_EQ(Plotcount, 183) << "round(2 pi 29) directions and the first again, of the image behind the plot";
}

// ---------------------------------------------------------------- Z recalibration

TEST_F(SpmTest, ZRecalibrationAveragesTheRecentStepsAndScalesTheSlope) {
  PicInfo* p = image("steps", 40, 40, [](SInt32 x, SInt32) { return x; });
  calibrate(p, 2.55, -0.01, "nm");
  // Eleven qualifying steps (the oldest is left out), one of error 0, one
  // not flat, one too low.
  Resetcounter();
  auto add = [](single h, single err, const char* comment) {
    ++Mcount;
    User3[size_t(Mcount)] = h;
    User4[size_t(Mcount)] = err;
    User6[size_t(Mcount)] = comment;
  };
  add(9.0f, 0.1f, "");  // the oldest: an eleventh, not offered
  for (int i = 0; i < 8; ++i) add(0.30f, 0.01f, "");
  add(0.50f, 0.0f, "");             // no error: not a measurement
  add(0.005f, 0.01f, "");           // too low
  add(0.90f, 0.02f, "* NOT FLAT *");  // offered unchecked
  add(0.40f, 0.01f, "");
  add(0.40f, 0.01f, "");
  // The ten offered: 0.40, 0.40, 0.90 (off), seven of 0.30; mean 0.33 of the nine on.
  UseCalibHeight = true;
  dialogdrive::TypeInItem(16, "0.31");
  dialogdrive::ClickItem(1);
  Domenuitem(Spmcalibh, 4);
  const double mean = (0.4 * 2 + 0.3 * 7) / 9;
  EXPECT_NEAR(Calstepratio, 0.31 / mean, 1e-5);
  EXPECT_NEAR(p->Coefficients[1], -0.01 * 0.31 / mean, 1e-7);
  EXPECT_NEAR(p->Coefficients[0], -255 * p->Coefficients[1], 1e-12);
  EXPECT_TRUE(logHas("Recalibrate Z  x"));
  // Checking the uneven step takes it in; Cancel changes nothing.
  const double slope = p->Coefficients[1];
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(2);
  Domenuitem(Spmcalibh, 4);
  // Opening took the mean as the known height; the wider mean now gives the ratio.
  EXPECT_NEAR(Calstepheight, mean, 1e-5);
  EXPECT_NEAR(Calstepratio, mean / ((0.4 * 2 + 0.9 + 0.3 * 7) / 10), 1e-5);
  EXPECT_EQ(p->Coefficients[1], slope);
  // Unchecking every step leaves no mean: OK can't be chosen, only Cancel.
  for (SInt16 item = 5; item <= 14; ++item)
    if (item != 7) dialogdrive::ClickItem(item);
  dialogdrive::ClickItem(1);  // disabled: the click goes nowhere
  dialogdrive::ClickItem(2);
  Domenuitem(Spmcalibh, 4);
  EXPECT_EQ(p->Coefficients[1], slope);
  // Apply Z Calibration: a ratio within 0.001 of 1 does nothing.
  PicInfo* q = image("other", 20, 20, [](SInt32 x, SInt32) { return x; });
  calibrate(q, 0, -0.02, "nm");
  for (auto [ratio, changes] : std::vector<std::pair<single, bool>>{{1.0005f, false}, {1.001f, true}, {0.5f, true}}) {
    Calstepratio = ratio;
    const double before = q->Coefficients[1];
    Domenuitem(Spmcalibh, 5);
    EXPECT_NEAR(q->Coefficients[1], changes ? before * ratio : before, 1e-9) << ratio;
  }
  EXPECT_TRUE(logHas("Apply Z Recal  x0.500"));
  Resetcounter();
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcalibh, 4);
  EXPECT_EQ(alertText(), "Recalibration of the Z axis requires measurements of step heights.");
}

// ---------------------------------------------------------------- SPM options

TEST_F(SpmTest, SpmOptionsSwitchCompensationsAndCancelPutsEverySettingBack) {
  XYtiltCompensation = true;
  LineByLineFit = QuadraticBgndSub = false;
  PrefUnitsForXY = 0;
  MultiFails = 1;
  SPMmanufac = 9;  // Digital Instruments: its force-plot options are shown
  DispApproachFC = DispRetractFC = true;
  UseDILUT = false;
  // Line by line switches tilt off; then units, failure mode and maker options change; Cancel.
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(16);
  dialogdrive::ClickItem(33);
  dialogdrive::ClickItem(44);
  dialogdrive::ClickItem(2);
  Domenuitem(Spmmenuh, 12);
  EXPECT_TRUE(XYtiltCompensation);
  EXPECT_FALSE(LineByLineFit);
  EXPECT_EQ(PrefUnitsForXY, 0);
  EXPECT_EQ(MultiFails, 1);
  EXPECT_FALSE(UseDILUT);
  // The same with OK keeps them; tilt on again switches the line fit off.
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(16);
  dialogdrive::ClickItem(33);
  dialogdrive::ClickItem(44);
  // Both force curves off is refused: the one clicked last comes back.
  dialogdrive::ClickItem(47);
  dialogdrive::ClickItem(48);
  dialogdrive::ClickItem(1);
  Domenuitem(Spmmenuh, 12);
  EXPECT_FALSE(XYtiltCompensation);
  EXPECT_TRUE(LineByLineFit);
  EXPECT_EQ(PrefUnitsForXY, 1);
  EXPECT_EQ(MultiFails, 0);
  EXPECT_TRUE(UseDILUT);
  EXPECT_FALSE(DispApproachFC);
  EXPECT_TRUE(DispRetractFC);
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(1);
  Domenuitem(Spmmenuh, 12);
  EXPECT_TRUE(XYtiltCompensation);
  EXPECT_FALSE(LineByLineFit);
}

TEST_F(SpmTest, OmicronIdentifiersMustDifferBeforeOkAndTheHubOpensTheOptions) {
  SPMmanufac = 2;
  Imageidstr = "ta";
  Paramidstr = "tp";
  Spectraidstr = "ts";
  Frictionidstr = "tb";
  // A duplicate identifier keeps the dialog open with the message; Defaults mends it.
  dialogdrive::TypeInItem(61, "ta");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::ClickItem(64);
  dialogdrive::ClickItem(1);
  Domenuitem(Spmmenuh, 12);
  EXPECT_EQ(Paramidstr.str(), "tp");
  // The preferences hub (Options > Preferences…) opens it from its Scanning Probe button.
  const bool before = LineByLineFit;
  dialogdrive::ClickItem(20);
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(1);
  Domenuitem(Optionsmenuh, 19);
  EXPECT_NE(LineByLineFit, before);
}

// ---------------------------------------------------------------- XY recalibration

// A segmented line through P0, P1, P2 (image coordinates).
void segmented(PicInfo* p, SInt16 x0, SInt16 y0, SInt16 x1, SInt16 y1, SInt16 x2, SInt16 y2) {
  Info = p;
  const SInt16 l = std::min({x0, x1, x2}), t = std::min({y0, y1, y2});
  p->RoiType = kRoiSegmentedLine;
  p->RoiRect = Rect{t, l, SInt16(std::max({y0, y1, y2}) + 1), SInt16(std::max({x0, x1, x2}) + 1)};
  const SInt16 xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
  for (int k = 0; k < 3; ++k) {
    Xcoordinates[k] = SInt16(xs[k] - l);
    Ycoordinates[k] = SInt16(ys[k] - t);
  }
  Ncoordinates = 3;
  Coordinatesroitype = kRoiSegmentedLine;
  p->RoiShowing = true;
}

TEST_F(SpmTest, XYRecalibrationScalesByTheLatticeAndSavesTheMakersFileForTheNextStart) {
  PicInfo* p = image("lattice", 100, 80, [](SInt32 x, SInt32 y) { return (x / 10 + y / 10) % 2 ? 200 : 40; });
  p->OrvFormat = 9;  // a NanoScope image: the "Digital" calibration
  p->isSPM = true;
  // a along x (40 pixels), b up (30 pixels): measured 90 degrees; the lattice is 20 by 30 nm.
  segmented(p, 20, 20, 20, 50, 60, 50);
  dialogdrive::TypeInItem(6, "20");
  dialogdrive::TypeInItem(7, "30");
  dialogdrive::ClickItem(18);  // save the file
  dialogdrive::ClickItem(1);
  Domenuitem(Spmcalibh, 1);
  // The shear's border replaced the window by a new one.
  p = Info;
  EXPECT_TRUE(p->SpatiallyCalibrated) << "an uncalibrated image is taken as 1 pixel per nm";
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_EQ(p->ImageHeight, 80);
  EXPECT_NEAR(Calibinfo[0], 0, 1e-6);
  EXPECT_NEAR(Calibinfo[1], 0.5, 1e-6);
  EXPECT_NEAR(Calibinfo[2], 1.0, 1e-6);
  EXPECT_NEAR(Calibinfo[3], 0, 1e-6);
  EXPECT_TRUE(Calibspmrec[9].Calibrated);
  EXPECT_TRUE(logHas("Recalibrate XY"));
  EXPECT_TRUE(logHas("X scaling =  0.500"));
  // The file: 108 bytes, its four fields what start-up reads back.
  const FSSpec spec{PrefsFSpec.vRefNum, PrefsFSpec.parID, Str63(Calibfilename(Calibspmrec[9].Shortname).view())};
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
  std::vector<UInt8> bytes(200);
  SInt32 n = 200;
  FSRead(ref, &n, bytes.data());
  FSClose(ref);
  ASSERT_EQ(n, 108);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 34), "Orvane v" + Orvaneversiontext() + " Digital Calib File\rSa");
  EXPECT_EQ(bytes[59], '\r');
  EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 84), "    0.500000");
  Calibspmrec[9].Calibrated = false;
  Calibspmrec[9].Values[1] = 7;
  Getcalibinfo();
  EXPECT_TRUE(Calibspmrec[9].Calibrated);
  EXPECT_FLOAT_EQ(Calibspmrec[9].Values[1], 0.5f);
  // Apply XY Calibration to another image of the maker; one of no maker's calibration is refused.
  PicInfo* q = image("other", 60, 40, [](SInt32 x, SInt32) { return x; });
  q->OrvFormat = 9;
  Slogindex = 0;
  Domenuitem(Spmcalibh, 2);
  EXPECT_TRUE(logHas("Apply XY Calib"));
  PicInfo* r = image("none", 60, 40, [](SInt32 x, SInt32) { return x; });
  r->OrvFormat = 10;
  Calibspmrec[10].Calibrated = false;
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcalibh, 2);
  EXPECT_EQ(alertText(), "XY calibration cannot be applied to this image as no calibration data can be found.");
}

TEST_F(SpmTest, XYRecalibrationSwapsVectorsOfANegativeAngleAndNeedsASegmentedLine) {
  PicInfo* p = image("lattice", 100, 80, [](SInt32 x, SInt32 y) { return (x + y) % 7 * 30; });
  // b along x, a up: the angle from a to b is negative, so they swap.
  segmented(p, 60, 50, 20, 50, 20, 20);
  dialogdrive::ClickAlertItem(1);  // the caution
  dialogdrive::ClickItem(2);       // Cancel: nothing changes
  Domenuitem(Spmcalibh, 1);
  EXPECT_NE(alertText().find("The selected vectors have been swapped"), std::string::npos) << alertText();
  EXPECT_NEAR(Newavector, 40, 1e-4) << "a is now the one along x";
  EXPECT_NEAR(Newbvector, 30, 1e-4);
  EXPECT_NEAR(Newtheta, 90, 1e-4);
  EXPECT_FALSE(logHas("Recalibrate XY"));
  Killroi();
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmcalibh, 1);
  EXPECT_NE(alertText().find("Recalibrate XY needs a segmented line along two lattice vectors"), std::string::npos)
      << alertText();
}

// ---------------------------------------------------------------- LUT matching

TEST_F(SpmTest, MatchLutsGivesEveryHeightImageTheWidestRangeAndChangeLutsTheOneTyped) {
  auto value = [](const PicInfo* p, int level) { return p->Coefficients[0] + level * p->Coefficients[1]; };
  PicInfo* wide = image("wide", 64, 32, [](SInt32 x, SInt32) { return 1 + x * 4; });
  calibrate(wide, 2.54, -0.01, "nm");  // 2.53 nm at level 1, 0 at 254
  PicInfo* narrow = image("narrow", 64, 32, [](SInt32 x, SInt32) { return 1 + x * 4; });
  calibrate(narrow, 1.27, -0.005, "nm");
  const double h10 = value(narrow, 1 + 10 * 4);  // the height of column 10
  PicInfo* other = image("volts", 64, 32, [](SInt32 x, SInt32) { return 1 + x * 4; });
  calibrate(other, 1.27, -0.005, "V");
  Info = narrow;
  Domenuitem(Spmimagesh, 3);
  // The narrow image now shows the wide one's range: its column 10 keeps its
  // height, which lies where the wide image has it.
  EXPECT_NEAR(value(narrow, 1), 2.53, 0.02);
  EXPECT_NEAR(value(narrow, 254), 0.0, 0.02);
  EXPECT_NEAR(value(narrow, px(narrow, 10, 5)), h10, 0.011);
  EXPECT_EQ(px(wide, 10, 5), 41) << "the reference keeps its table";
  EXPECT_EQ(px(other, 10, 5), 41) << "another unit is left alone";
  EXPECT_EQ(Info, narrow) << "the active image stays current";
  // Change LUTs (Option): equal values can't be confirmed; 0 to 5 nm then is.
  OptionKeyWasDown = true;
  dialogdrive::TypeInItem(13, "1");
  dialogdrive::TypeInItem(14, "1");
  dialogdrive::ClickItem(1);  // disabled
  dialogdrive::TypeInItem(13, "0");
  dialogdrive::TypeInItem(14, "5");
  dialogdrive::ClickItem(1);
  Domenuitem(Spmimagesh, 3);
  for (const PicInfo* p : {wide, narrow}) {
    EXPECT_NEAR(value(p, 1), 5.0, 0.03) << p->Title.str();
    EXPECT_NEAR(value(p, 254), 0.0, 0.03) << p->Title.str();
  }
  // A height image without a height a level is left with a message, not divided by.
  PicInfo* flat = image("flat", 16, 16, [](SInt32, SInt32) { return 9; });
  calibrate(flat, 1.0, 0.0, "nm");
  Info = wide;
  OptionKeyWasDown = false;
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Spmimagesh, 3);
  EXPECT_NE(alertText().find("\"flat\" has no height scale"), std::string::npos) << alertText();
  EXPECT_EQ(px(flat, 3, 3), 9);
}

}  // namespace

namespace {

// The row fit as it was before the constant fit lost its per-column
// polynomial: the reference every row must still match byte for byte.
void referenceFit(UInt8* line, SInt32 width, SInt16 order) {
  single n = 0, su = 0, su2 = 0, su3 = 0, su4 = 0, sz = 0, suz = 0, su2z = 0;
  for (SInt32 x = 0; x < width - 1; x += 4) {
    const single u = single(x) / 512.0f, z = single(line[x]) / 256.0f;
    n += 1;
    su += u;
    su2 += u * u;
    su3 += u * u * u;
    su4 += u * u * u * u;
    sz += z;
    suz += u * z;
    su2z += u * u * z;
  }
  if (n < 5) return;
  double a0 = 0, a1 = 0, a2 = 0;
  if (order == 0) {
    a0 = sz / n;
  } else if (order == 1) {
    const double d = double(n) * su2 - double(su) * su;
    if (d == 0) return;
    a0 = (double(su2) * sz - double(su) * suz) / d;
    a1 = (double(n) * suz - double(su) * sz) / d;
  } else {
    const double m00 = n, m01 = su, m02 = su2, m11 = su2, m12 = su3, m22 = su4;
    const double c00 = m11 * m22 - m12 * m12, c01 = m02 * m12 - m01 * m22, c02 = m01 * m12 - m02 * m11;
    const double c11 = m00 * m22 - m02 * m02, c12 = m01 * m02 - m00 * m12, c22 = m00 * m11 - m01 * m01;
    const double det = m00 * c00 + m01 * c01 + m02 * c02;
    if (det == 0) return;
    a0 = (c00 * sz + c01 * suz + c02 * su2z) / det;
    a1 = (c01 * sz + c11 * suz + c12 * su2z) / det;
    a2 = (c02 * sz + c12 * suz + c22 * su2z) / det;
  }
  for (SInt32 x = 0; x < width; ++x) {
    const double u = double(x) / 512.0;
    const double v = 256.0 * (a0 + a1 * u + a2 * u * u);
    const double r = v + std::copysign(0.5, v);
    const SInt32 f = SInt32(std::clamp(r, -1e6, 1e6));
    line[x] = UInt8(std::clamp<SInt32>(SInt32(line[x]) - f + 128, 0, 255));
  }
}

TEST(LineFit, EveryOrderMatchesTheReferenceOnRowsOfEveryKind) {
  Startprogram();
  LineByLineFit = false;
  UInt32 seed = 12345;
  auto rnd = [&]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const std::vector<std::function<UInt8(SInt32)>> kinds = {
      [](SInt32) { return UInt8(0); },
      [](SInt32) { return UInt8(255); },
      [](SInt32) { return UInt8(128); },
      [](SInt32 x) { return UInt8(x & 0xFF); },
      [](SInt32 x) { return UInt8(255 - ((x * 3) & 0xFF)); },
      [](SInt32 x) { return UInt8(x % 2 ? 255 : 0); },  // the sampled columns all even: dark
      [&](SInt32) { return UInt8(rnd() & 0xFF); },
      [&](SInt32 x) { return UInt8(std::clamp<SInt32>(SInt32(x / 16) + SInt32(rnd() % 5), 0, 255)); },
  };
  const SInt16 keptOrder = LineFitOrder;
  for (SInt16 order = 0; order <= 2; ++order)
    for (SInt32 width : {1, 5, 19, 20, 21, 64, 513, 4096})
      for (size_t k = 0; k < kinds.size(); ++k) {
        std::vector<UInt8> row(static_cast<size_t>(width));
        for (SInt32 x = 0; x < width; ++x) row[size_t(x)] = kinds[k](x);
        std::vector<UInt8> want = row;
        referenceFit(want.data(), width, order);
        LineFitOrder = order;
        Fitandsubtractline(3, row.data(), width);
        ASSERT_EQ(row, want) << "order " << order << " width " << width << " kind " << k;
      }
  LineFitOrder = keptOrder;
  Stopprogram();
}

}  // namespace

namespace {

// FNV-1a of the pixels: the compensations' output as it was when their
// loops were last rewritten, pinned so that a faster loop keeps every byte.
UInt64 pixelHash(const PicInfo* p) {
  UInt64 h = 1469598103934665603ull;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      h ^= UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]);
      h *= 1099511628211ull;
    }
  return h;
}

TEST_F(SpmTest, CompensationOutputIsPinnedOnImagesAndSelectionsAtEachBorder) {
  struct Size {
    SInt16 w, h;
  };
  const Size sizes[] = {{6, 5}, {37, 23}, {120, 100}};
  // No selection, then rectangles touching the left and top, the right and
  // bottom, and a strip along the whole top.
  auto rects = [](Size s) {
    return std::vector<Rect>{MakeRect(0, 0, 0, 0), MakeRect(0, 0, s.h / 2, s.w / 2),
                             MakeRect(s.h / 3, s.w / 3, s.h, s.w), MakeRect(0, 0, std::max(s.h / 4, 2), s.w)};
  };
  const SInt16 items[] = {1, 2, 5, 6, 7};
  std::string got;
  for (const Size s : sizes)
    for (const Rect& r : rects(s))
      for (SInt16 item : items) {
        gSeed = 7;
        PicInfo* p = image("pin", s.w, s.h, [](SInt32 x, SInt32 y) {
          return 30 + x * 2 + y + ((x - 15) * (x - 15)) / 40 + (y * 37) % 50 + 3 * noise();
        });
        if (r.right > r.left) {
          p->RoiType = kRoiRectangle;
          p->RoiRect = r;
          Makeregion();
          p->RoiShowing = true;
        }
        if (item == 2 && r.right > r.left) dialogdrive::ClickAlertItem(1);  // it asks for the whole image
        Domenuitem(Spmcomph, item);
        char line[64];
        std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(pixelHash(p)));
        got += line;
        Closeallimagesquietly();
      }
  const std::string want =
#include "spm/testing/compensation_pins.inc"
      ;
  EXPECT_EQ(got, want);
}

}  // namespace

namespace {

// Larger images of seven kinds, widths that are no multiple of any vector
// width, and the selections and keys that change which pixels set the range:
// none, a rectangle at the right and bottom (alone, with Option, with Shift),
// and for the line fits an oval and a straight line.
TEST_F(SpmTest, CompensationOutputIsPinnedOnLargerImagesOfEveryKind) {
  struct Size {
    SInt16 w, h;
  };
  const Size sizes[] = {{1031, 29}, {70, 300}, {513, 130}};
  auto hashed = [](SInt32 x, SInt32 y) { return SInt32(((UInt32(x) * 2654435761u) ^ (UInt32(y) * 40503u)) >> 13); };
  const std::vector<std::function<SInt32(SInt32, SInt32)>> kinds = {
      [](SInt32 x, SInt32 y) { return 40 + x / 8 + y / 5 + (y * 37) % 20 + (x * 7 + y) % 3; },
      [&](SInt32 x, SInt32 y) { return (hashed(x, y) & 255) / 2 + x / 9 - y / 3; },
      [](SInt32, SInt32) { return 77; },
      [](SInt32 x, SInt32) { return x % 2 ? 255 : 0; },
      [&](SInt32 x, SInt32 y) { return (y % 7) * 30 + x / 16 + SInt32(hashed(x, y) % 5); },
      // Ranges of 110 and 198 levels, whose tables break their ties both ways.
      [](SInt32 x, SInt32) { return x % 111; },
      [](SInt32 x, SInt32 y) { return 20 + (x + y) % 199; },
  };
  enum Sel { kNone, kRect, kRectOption, kRectShift, kOval, kLine };
  std::string got;
  for (const Size s : sizes)
    for (size_t k = 0; k < kinds.size(); ++k)
      for (Sel sel : {kNone, kRect, kRectOption, kRectShift, kOval, kLine})
        for (SInt16 item : {1, 2, 5, 6, 7}) {
          const bool lineOnly = sel == kOval || sel == kLine;
          if (lineOnly && item < 5) continue;
          PicInfo* p = image("pin", s.w, s.h, kinds[k]);
          const Rect r = MakeRect(s.h / 3, s.w / 4, s.h, s.w);
          if (sel == kRect || sel == kRectOption || sel == kRectShift) rect(p, kRoiRectangle, r);
          if (sel == kOval) rect(p, kRoiOval, MakeRect(2, 3, s.h - 4, s.w - 2));
          if (sel == kLine) {
            p->RoiType = kRoiStraightLine;
            p->RoiRect = r;
            p->LineX1 = r.left;
            p->LineY1 = r.top;
            p->LineX2 = r.right - 1;
            p->LineY2 = r.bottom - 1;
            p->RoiShowing = true;
          }
          if (item == 2 && p->RoiShowing) dialogdrive::ClickAlertItem(1);  // it asks for the whole image
          OptionKeyWasDown = sel == kRectOption;
          ShiftKeyWasDown = sel == kRectShift;
          Domenuitem(Spmcomph, item);
          char line[64];
          std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(pixelHash(p)));
          got += line;
          Closeallimagesquietly();
        }
  const std::string want =
#include "spm/testing/compensation_pins_large.inc"
      ;
  EXPECT_EQ(got, want);
  if (got != want) std::fputs(got.c_str(), stdout);  // the hashes as this build makes them
}

}  // namespace
