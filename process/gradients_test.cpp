// Analyze > Gradient Values and Gradient Histogram as a person uses them:
// the dialogs, the two-slice stack of slopes and directions, the slope
// histogram and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/gradients.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"

namespace {

class Gradients : public ProcessCommand {
 protected:
  static UInt8 at(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
    return UInt8((*p->StackInfo->PicBaseH[slice])[y * p->RowBytes + x]);
  }
  // A plane rising by 1 per pixel to the right.
  std::vector<UInt8> ramp(SInt32 w, SInt32 h) {
    std::vector<UInt8> v(size_t(w * h));
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = UInt8(10 + x);
    return v;
  }
};

TEST_F(Gradients, ARampHasSlope45DegreesAndItsDirectionFromEachCardinalPoint) {
  // From North 90, East 0, South 270, West 180 degrees; the pixel is half the angle.
  const struct {
    SInt16 radio;
    UInt8 dir;
  } cases[] = {{9, 45}, {10, 0}, {11, 135}, {12, 90}};
  for (const auto& c : cases) {
    PicInfo* src = image(40, 30, ramp(40, 30), "ramp.tif");
    dialogdrive::ClickItem(c.radio);
    dialogdrive::TypeInItem(17, "1");
    dialogdrive::ClickItem(1);
    Domenuitem(Analyzemenuh, 18);
    ASSERT_NE(Info, src);
    PicInfo* st = Info;
    ASSERT_NE(st->StackInfo, nullptr);
    EXPECT_EQ(st->StackInfo->nSlices, 2);
    // Slice 1 shows, with its own title; slice 2 carries the stack's.
    EXPECT_EQ(st->Title.str(), "ramp Grad.tif");
    EXPECT_EQ(st->StackInfo->SliceRecs[2].Title.str(), "ramp Dir.tif");
    EXPECT_EQ(GradDir, c.radio - 9);
    EXPECT_TRUE(st->isGradient && st->SPMstack);
    // N = 1: columns 1 .. 37 and rows 1 .. 27.
    EXPECT_EQ(st->ImageWidth, 37);
    EXPECT_EQ(st->ImageHeight, 27);
    for (SInt32 y = 0; y < st->ImageHeight; y += 4)
      for (SInt32 x = 0; x < st->ImageWidth; x += 6) {
        EXPECT_EQ(at(st, 1, x, y), 90) << x << "," << y;
        EXPECT_EQ(at(st, 2, x, y), c.dir) << x << "," << y;
      }
    EXPECT_EQ(pixels(src), ramp(40, 30));
    EXPECT_FALSE(src->RoiShowing) << "the temporary selection is removed";
    // A new window takes the calibration of the current image: start afresh.
    Getridofwindow(st);
    Getridofwindow(src);
  }
}

TEST_F(Gradients, AFlatImageWithOptionSkipsTheDialogAndInvertsOnRequest) {
  for (bool invert : {false, true}) {
    image(100, 100, std::vector<UInt8>(10000, 77), "flat.tif");
    GradAvgPixels = 5;
    InvertGradDisplay = invert;
    OptionKeyWasDown = true;
    Domenuitem(Analyzemenuh, 18);
    PicInfo* st = Info;
    ASSERT_NE(st->StackInfo, nullptr);
    // Column and row 5 .. 93 inclusive.
    EXPECT_EQ(st->ImageWidth, 89);
    EXPECT_EQ(st->ImageHeight, 89);
    EXPECT_EQ(at(st, 1, 0, 0), invert ? 255 : 0);
    EXPECT_EQ(at(st, 1, 88, 88), invert ? 255 : 0);
    EXPECT_EQ(at(st, 2, 44, 44), 45);  // no slope reads as 90 degrees
    EXPECT_EQ(st->StackInfo->SliceRecs[1].Coefficient1, invert ? -0.5f : 0.5f);
    EXPECT_EQ(st->StackInfo->SliceRecs[2].Coefficient1, 2.0f);
  }
}

TEST_F(Gradients, CancelKeepsTheSettingsAndOkWaitsForAValidPixelCount) {
  PicInfo* src = image(40, 30, ramp(40, 30), "ramp.tif");
  dialogdrive::ClickItem(12);
  dialogdrive::TypeInItem(17, "3");
  dialogdrive::ClickItem(2);
  Domenuitem(Analyzemenuh, 18);
  EXPECT_EQ(Info, src);
  EXPECT_EQ(GradDir, 0);
  EXPECT_EQ(GradAvgPixels, 5);
  // 40 is not below GradHistPixels / 2: OK does nothing until 2 is typed.
  dialogdrive::TypeInItem(17, "40");
  dialogdrive::ClickItem(1);
  dialogdrive::TypeInItem(17, "2");
  dialogdrive::ClickItem(1);
  Domenuitem(Analyzemenuh, 18);
  EXPECT_EQ(GradAvgPixels, 2);
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->ImageWidth, 40 - 2 * 2 - 1);
}

TEST_F(Gradients, SelectionsThatCannotBeUsedAreRefused) {
  PicInfo* src = image(60, 60, ramp(60, 60), "ramp.tif");
  GradAvgPixels = 5;
  const struct {
    SInt16 menuitem;
    SInt32 kind;
    SInt16 l, t, r, b;
    const char* message;
  } cases[] = {
      {18, 2, 10, 10, 40, 40, "Gradient calculation requires a rectangular selection."},
      {19, 2, 10, 10, 40, 40, "Calculation of a gradient histogram requires a rectangular selection."},
      {18, 1, 10, 10, 19, 40, "Selection is smaller than the number of pixels over which the gradient is calculated."},
      // 20 x 20 passes the size test but holds only 400 slopes.
      {19, 1, 10, 10, 30, 30, "Selection is too small to produce a meaningful gradient histogram."},
  };
  for (const auto& c : cases) {
    select(c.l, c.t, c.r, c.b, c.kind);
    OptionKeyWasDown = true;
    std::string text;
    answeralert(1, text);
    Domenuitem(Analyzemenuh, c.menuitem);
    EXPECT_EQ(text, c.message);
    EXPECT_EQ(Info, src);
  }
}

TEST_F(Gradients, TheHistogramCountsSlopeAnglesIntoBinsThatStopAt255) {
  // 200 x 200 ramp, N = 1: every slope is 45 degrees along x and 0 along y,
  // so every count falls into column round(45 / 2) + 40, row 40.
  PicInfo* src = image(200, 200, ramp(200, 200), "ramp.tif");
  dialogdrive::TypeInItem(19, "1");
  dialogdrive::ClickItem(15);  // no axes
  dialogdrive::ClickItem(1);
  Domenuitem(Analyzemenuh, 19);
  ASSERT_NE(Info, src);
  PicInfo* gh = Info;
  EXPECT_EQ(gh->Title.str(), "ramp.tif GH");
  EXPECT_TRUE(gh->isGradHistogram);
  ASSERT_EQ(gh->ImageWidth, 80);
  ASSERT_EQ(gh->ImageHeight, 80);
  const auto px = pixels(gh);
  EXPECT_EQ(px[size_t(40 * 80 + 63)], 255);
  SInt32 others = 0;
  for (size_t i = 0; i < px.size(); ++i) others += i != size_t(40 * 80 + 63) && px[i] != 0;
  EXPECT_EQ(others, 0);
  EXPECT_DOUBLE_EQ(gh->XScale, 0.5);
}

TEST_F(Gradients, HistogramDialogKeepsRangeResolutionAndPixelsTogether) {
  image(100, 100, ramp(100, 100), "ramp.tif");
  dialogdrive::TypeInItem(10, "60");   // 2 x 60 / 80 pixels = 1.5 degrees per pixel
  dialogdrive::TypeInItem(11, "0.5");  // 240 pixels
  dialogdrive::TypeInItem(19, "1");
  dialogdrive::ClickItem(1);
  Domenuitem(Analyzemenuh, 19);
  EXPECT_EQ(GradHistRange, 60);
  EXPECT_EQ(GradHistPixels, 240);
  EXPECT_FLOAT_EQ(GradHistRes, 0.5f);
  EXPECT_EQ(Info->ImageWidth, 240);
  // The axes cross at the centre in grey.
  const auto px = pixels(Info);
  EXPECT_NE(px[size_t(120 * 240 + 5)], 0);
  EXPECT_NE(px[size_t(5 * 240 + 120)], 0);
  EXPECT_EQ(px[size_t(5 * 240 + 5)], 0);
}

TEST(Gradientplanes, DiagonalSumsAndSlopesOfATiltedPlane) {
  // z = 2x + y, N = 2, k = 1/6: gx = 2, gy = 1, and along the diagonals
  // g1 = 3 / 1.4142, g2 = 1 / 1.4142.
  const SInt32 W = 12, H = 12, N = 2;
  std::vector<UInt8> src(size_t(W * H));
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x) src[size_t(y * W + x)] = UInt8(50 + 2 * x + y);
  std::vector<UInt8> mag(64), dir(64);
  Gradientplanes(src.data() + N * W + N, W, 8, 8, N, 1.0 / (N * (N + 1)), 0, false, mag.data(), dir.data(), 8);
  const double g1 = 3 / 1.4142, g2 = 1 / 1.4142;
  const double S = std::sqrt((4 + 1 + g1 * g1 + g2 * g2) / 2);
  const int want = int(std::atan(S) * 360 / 3.14159265358979323846 + 0.5);
  // Uphill is right and down: from North, Getangle(-1, 2) = 116.57 degrees.
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(mag[i], want);
    EXPECT_EQ(dir[i], 58);
  }
}

}  // namespace

namespace {

TEST_F(Gradients, SlopesFollowTheSpatialAndDensityCalibration) {
  // Heights in nm at 2 pixels per nm with 2 nm per grey level: the ramp's
  // slope of 1 level per pixel becomes 4, atan(4) = 75.96 degrees, pixel 152.
  PicInfo* src = image(40, 30, ramp(40, 30), "cal.tif");
  src->SpatiallyCalibrated = true;
  src->XScale = src->YScale = 2;
  src->XYUnit = "nm";
  src->DensityFunction = 0;
  src->NCoefficients = 2;
  src->Coefficients[0] = 0;
  src->Coefficients[1] = 2;
  src->ZUnit = "nm";
  GradAvgPixels = 1;
  OptionKeyWasDown = true;
  Domenuitem(Analyzemenuh, 18);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(at(Info, 1, 10, 10), 152);
}

}  // namespace

namespace {

// The slopes by the formulas themselves, pixel by pixel.
void slopesbyformula(const std::vector<UInt8>& src, SInt32 W, SInt32 x, SInt32 y, SInt32 N, double k, SInt32 dir,
                     bool invert, UInt8& mag, UInt8& dirpx) {
  auto p = [&](SInt32 xx, SInt32 yy) { return SInt32(src[size_t(yy * W + xx)]); };
  SInt32 D = 0, U = 0, R = 0, L = 0, DR = 0, UL = 0, UR = 0, DL = 0;
  for (SInt32 m = 1; m <= N; ++m) {
    D += p(x, y + m), U += p(x, y - m), R += p(x + m, y), L += p(x - m, y);
    DR += p(x + m, y + m), UL += p(x - m, y - m), UR += p(x + m, y - m), DL += p(x - m, y + m);
  }
  const double gy = k * (D - U), gx = k * (R - L), g1 = k / 1.4142 * (DR - UL), g2 = k / 1.4142 * (UR - DL);
  const double S = std::sqrt((gx * gx + gy * gy + g1 * g1 + g2 * g2) / 2);
  const SInt32 m = SInt32(std::atan(S) * 360 / 3.14159265358979323846 + 0.5);
  mag = UInt8(invert ? 255 - m : m);
  const double a = dir == 1 ? Getangle(gx, gy) : dir == 2 ? Getangle(gy, -gx) : dir == 3 ? Getangle(-gx, -gy)
                                                                                        : Getangle(-gy, gx);
  dirpx = UInt8(SInt32(a * 0.5 + 0.5));
}

TEST(Gradientplanes, AgreeWithTheSlopeFormulasOnRandomRelief) {
  const SInt32 W = 90, H = 70;
  std::vector<UInt8> src(size_t(W * H));
  UInt32 seed = 2024;
  for (auto& b : src) {
    seed = seed * 1664525u + 1013904223u;
    b = UInt8(seed >> 24);
  }
  // Some gentle relief too, so that small slopes and every direction appear.
  for (SInt32 y = 0; y < H / 2; ++y)
    for (SInt32 x = 0; x < W; ++x) src[size_t(y * W + x)] = UInt8(100 + (x * 3 + y * 7) % 9 - (x / 11));
  for (SInt32 N : {1, 2, 5})
    for (double k : {1.0 / (N * (N + 1)), 0.0137, 3.1, -0.21})
      for (SInt32 dir = 0; dir < 4; ++dir) {
        const bool invert = dir == 2;
        const SInt32 w = W - 2 * N, h = H - 2 * N;
        std::vector<UInt8> mag(size_t(w * h)), dp(size_t(w * h));
        Gradientplanes(src.data() + N * W + N, W, w, h, N, k, dir, invert, mag.data(), dp.data(), w);
        SInt32 wrong = 0;
        for (SInt32 y = 0; y < h; ++y)
          for (SInt32 x = 0; x < w; ++x) {
            UInt8 m, d;
            slopesbyformula(src, W, x + N, y + N, N, k, dir, invert, m, d);
            wrong += m != mag[size_t(y * w + x)] || d != dp[size_t(y * w + x)];
          }
        EXPECT_EQ(wrong, 0) << "N " << N << " k " << k << " dir " << dir;
      }
}

}  // namespace
