// The Hartley transform against its definition, the real-valued image
// routines, and the FFT menu's commands as a user reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/lut.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "process/fft.h"
#include "process/hartley.h"
#include "process/realimage.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<single> randomarray(SInt32 count, UInt32 seed) {
  std::vector<single> v(static_cast<size_t>(count));
  for (auto& x : v) x = single((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

double cas(double t) { return std::cos(t) + std::sin(t); }

TEST(Hartley, MatchesTheDirectSum) {
  for (SInt32 n : {4, 8, 16}) {
    const std::vector<single> f = randomarray(n * n, UInt32(n));
    std::vector<single> h = f;
    ASSERT_TRUE(Maketrigtables(n));
    Fht2d(h.data(), false, n);
    Releasetrigtables();
    double worst = 0;
    for (SInt32 u = 0; u < n; ++u)
      for (SInt32 v = 0; v < n; ++v) {
        double s = 0;
        for (SInt32 y = 0; y < n; ++y)
          for (SInt32 x = 0; x < n; ++x) s += f[size_t(y * n + x)] * cas(kTwoPi * (u * y + v * x) / n);
        worst = std::max(worst, std::abs(s - h[size_t(u * n + v)]));
      }
    EXPECT_LT(worst, 1e-2) << "n " << n;
  }
  // One dimension, scaled and not.
  const std::vector<single> x = randomarray(32, 3);
  std::vector<single> h = x, hs = x;
  Fht(h.data(), false, 32);
  Fht(hs.data(), true, 32);
  for (SInt32 k = 0; k < 32; ++k) {
    double s = 0;
    for (SInt32 j = 0; j < 32; ++j) s += x[size_t(j)] * cas(kTwoPi * j * k / 32);
    EXPECT_NEAR(h[size_t(k)], s, 1e-2);
    EXPECT_NEAR(hs[size_t(k)], s / 32, 1e-3);
  }
}

TEST(Hartley, ForwardThenInverseGivesTheImageBack) {
  for (SInt32 n : {4, 64, 256}) {
    const std::vector<single> f = randomarray(n * n, 99);
    std::vector<single> h = f;
    ASSERT_TRUE(Maketrigtables(n));
    Fht2d(h.data(), false, n);
    Fht2d(h.data(), true, n);
    Releasetrigtables();
    double worst = 0;
    for (size_t i = 0; i < f.size(); ++i) worst = std::max(worst, double(std::abs(h[i] - f[i])));
    EXPECT_LT(worst, 1e-3) << "n " << n;
  }
  // One core or many: the same numbers.
  std::vector<single> a = randomarray(512 * 512, 5), b = a;
  ASSERT_TRUE(Maketrigtables(512));
  Fftcores = 1;
  Fht2d(a.data(), false, 512);
  Fftcores = 0;
  Fht2d(b.data(), false, 512);
  Releasetrigtables();
  EXPECT_EQ(a, b);
}

TEST(Hartley, PowersOfTwoAndAngles) {
  for (auto [n, want] : std::vector<std::pair<SInt32, bool>>{{0, true}, {-8, true}, {12, false}, {1, true}, {4096, true}, {6, false}})
    EXPECT_EQ(Ispowerof2(n), want) << n;
  EXPECT_NEAR(Arctan2(0, 1), kTwoPi / 4, 1e-9);
  EXPECT_NEAR(Arctan2(-1, 0), kTwoPi / 2, 1e-9);
  EXPECT_NEAR(Arctan2(1, -1), 7 * kTwoPi / 8, 1e-9);
}

using Fftcommand = ProcessCommand;

std::vector<UInt8> lattice(SInt32 n, SInt32 period) {
  std::vector<UInt8> v(size_t(n * n));
  for (SInt32 y = 0; y < n; ++y)
    for (SInt32 x = 0; x < n; ++x) v[size_t(y * n + x)] = UInt8(std::lround(128 + 100 * std::cos(kTwoPi * x / period)));
  return v;
}

UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }

// The range of an image's real values.
double spreadof(const PicInfo* p) {
  double lo = 1e30, hi = -1e30;
  for (SInt32 i = 0; i < p->ImageWidth * p->ImageHeight; ++i)
    lo = std::min(lo, double(p->RealData[i])), hi = std::max(hi, double(p->RealData[i]));
  return hi - lo;
}

TEST_F(Fftcommand, ALatticeGivesItsPeaksAndMaskingThemRemovesIt) {
  PicInfo* src = image(64, 64, lattice(64, 8), "lattice.tif");
  Domenuitem(Fftmenuh, 1);
  PicInfo* f = Info;
  ASSERT_NE(f, src);
  EXPECT_TRUE(f->isFFT);
  ASSERT_TRUE(f->RealData);
  EXPECT_EQ(f->Title.str(), "FFT 2");
  // The strongest pixels: the zero frequency at the centre and the lattice's
  // two peaks 64 / 8 = 8 pixels to either side.
  EXPECT_EQ(at(f, 32, 32), 254);
  EXPECT_GT(at(f, 24, 32), 200);
  EXPECT_GT(at(f, 40, 32), 200);
  EXPECT_EQ(at(f, 32, 24), 1) << "nothing across";
  EXPECT_GT(f->PowerLogMax, f->PowerLogMin);
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) {
      EXPECT_GE(at(f, x, y), 1);
      EXPECT_LE(at(f, x, y), 254);
    }
  // White paint over the two peaks, then Inverse FFT: the lattice is gone.
  for (SInt32 y = 28; y < 37; ++y)
    for (SInt32 x : {20, 21, 22, 23, 24, 25, 26, 27, 28, 36, 37, 38, 39, 40, 41, 42, 43, 44})
      f->PixelBase[y * f->RowBytes + x] = 0;
  Domenuitem(Fftmenuh, 2);
  EXPECT_EQ(Info, f);
  EXPECT_FALSE(f->isFFT);
  EXPECT_EQ(f->Title.str(), "Inverse FFT 2");
  double lo = 1e9, hi = -1e9;
  for (SInt32 i = 0; i < 64 * 64; ++i) lo = std::min(lo, double(f->RealData[i])), hi = std::max(hi, double(f->RealData[i]));
  EXPECT_LT(hi - lo, 20) << "the lattice swung by 200";
  EXPECT_NEAR((hi + lo) / 2, 128, 5);
}

// The items that need a spectrum are on for a spectrum only: not for a
// plain image, nor for the spatial result of an inverse.
TEST_F(Fftcommand, TheResultOfAnInverseOffersNoSpectrumItems) {
  auto on = [](SInt16 item) {
    Updateallmenus();
    return IsMenuItemEnabled(Fftmenuh, item);
  };
  image(32, 32, lattice(32, 4));
  EXPECT_FALSE(on(2));
  EXPECT_FALSE(on(5));
  Domenuitem(Fftmenuh, 1);
  EXPECT_TRUE(on(2));
  EXPECT_TRUE(on(4));
  EXPECT_TRUE(on(5));
  Domenuitem(Fftmenuh, 2);
  ASSERT_FALSE(Info->isFFT);
  ASSERT_NE(Info->RealData, nullptr);
  EXPECT_FALSE(on(2)) << "Inverse FFT";
  EXPECT_FALSE(on(4)) << "Redisplay Power Spectrum";
  EXPECT_FALSE(on(5)) << "Swap Quadrants";
  EXPECT_TRUE(on(1)) << "a new FFT";
}

TEST_F(Fftcommand, AnUntouchedSpectrumComesBackUnfiltered) {
  const auto in = lattice(32, 4);
  image(32, 32, in);
  Domenuitem(Fftmenuh, 1);
  PicInfo* f = Info;
  Domenuitem(Fftmenuh, 2);
  for (SInt32 i = 0; i < 32 * 32; ++i) ASSERT_NEAR(f->RealData[i], in[size_t(i)], 1e-2);
  // The display of the result spans 1..254.
  auto px = pixels(f);
  EXPECT_EQ(*std::min_element(px.begin(), px.end()), 1);
  EXPECT_EQ(*std::max_element(px.begin(), px.end()), 254);
}

TEST_F(Fftcommand, SelectionsSizesAndRefusals) {
  // A 300 x 200 image: the centred 128 x 128 square.
  image(300, 200, std::vector<UInt8>(300 * 200, 50));
  EXPECT_FALSE(Checkpowerof2size());
  select(10, 10, 138, 138);
  EXPECT_TRUE(Checkpowerof2size());
  Killroi();
  Domenuitem(Fftmenuh, 1);
  EXPECT_EQ(Info->ImageWidth, 128);
  EXPECT_EQ(Info->ImageHeight, 128);
  // A constant image: one power at the origin, the rest at the bottom.
  EXPECT_EQ(at(Info, 64, 64), 254);
  EXPECT_EQ(at(Info, 0, 0), 1);
  // An inverse needs a real image: the item is not connected without one.
  image(16, 16, std::vector<UInt8>(256, 9));
  EXPECT_FALSE(Commandconnected(kFftMenuID, 2));
  // A side below 4 passes no more.
  select(0, 0, 2, 2);
  std::string text;
  answeralert(1, text);
  EXPECT_FALSE(Powerof2size());
  EXPECT_EQ(text, "Sequence Length must be >= 4.");
}

// The biggest square that fits: a smaller side of 511 gives 256, never a
// 512 square that would stick out of the image.
TEST_F(Fftcommand, TheBiggestSquareFitsInTheImage) {
  for (const SInt16 item : {1, 10}) {  // FFT, autocorrelation
    SCOPED_TRACE(item);
    PicInfo* src = image(520, 511, std::vector<UInt8>(520 * 511, 60), "wide.tif");
    Domenuitem(Fftmenuh, item);
    ASSERT_NE(Info, src) << "the transform was made";
    EXPECT_EQ(Info->ImageWidth, 256);
    EXPECT_EQ(Info->ImageHeight, 256);
  }
}

TEST_F(Fftcommand, SwapQuadrantsTwiceRestoresAndUndoes) {
  std::vector<UInt8> grain(16 * 16);
  UInt32 seed = 9;
  for (auto& b : grain) b = UInt8((seed = seed * 1103515245u + 12345u) >> 24);
  image(16, 16, grain);
  Domenuitem(Fftmenuh, 1);
  PicInfo* p = Info;
  const auto in = pixels(p);
  Domenuitem(Fftmenuh, 5);
  EXPECT_EQ(at(p, 8, 8), in[0]);
  EXPECT_EQ(at(p, 0, 0), in[size_t(8 * 16 + 8)]);
  EXPECT_EQ(at(p, 3, 10), in[size_t(2 * 16 + 11)]);
  undo();
  EXPECT_EQ(pixels(p), in);
  Domenuitem(Fftmenuh, 5);
  Domenuitem(Fftmenuh, 5);
  EXPECT_EQ(pixels(p), in);
}

TEST_F(Fftcommand, LowPassByKeyTitlesTheResult) {
  image(256, 256, lattice(256, 4));
  Domenuitem(Fftmenuh, 1);
  PicInfo* f = Info;
  select(118, 118, 138, 138, 2);
  Passfilterkind = 0;
  OptionKeyWasDown = true;
  EXPECT_TRUE(Dofftkey(kVK_ANSI_L));
  OptionKeyWasDown = false;
  EXPECT_EQ(f->Title.str(), "Inverse FFT 2 LP");
  EXPECT_EQ(Passfilterkind, 0);
  // The lattice of period 4 lies outside the circle: low-passed away.
  EXPECT_LT(spreadof(f), 10);
  EXPECT_FALSE(Dofftkey(kVK_ANSI_L)) << "not a spectrum any more";
  // The analyses' entry: forward, a circle about the centre, low-passed back.
  image(256, 256, lattice(256, 4));
  Lowpassfftat(10);
  EXPECT_EQ(Info->Title.str(), "Inverse FFT " + std::to_string(Info->PicNumber) + " LP");
  EXPECT_LT(spreadof(Info), 10) << "period 4 lies outside a radius of 10";
}

TEST_F(Fftcommand, RealImagesShowThroughTheirRange) {
  image(3, 2, {0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(Converttoreal());
  const single v[] = {2, 3, 4, 2, 2, 2};
  Displayrealimage(v, 2, 4, false);
  EXPECT_EQ(pixels(Info), (std::vector<UInt8>{0, 128, 255, 0, 0, 0}));
  EXPECT_EQ(Info->DensityFunction, 0);
  EXPECT_DOUBLE_EQ(Info->Coefficients[0], 2);
  EXPECT_NEAR(Info->Coefficients[1], 2.0 / 255, 1e-7);
  // A constant array and one with infinities divide by nothing.
  const single c[] = {5, 5, 5, 5, 5, 5};
  Displayrealimage(c, 5, 5, false);
  EXPECT_EQ(pixels(Info), (std::vector<UInt8>(6, 0)));
  EXPECT_TRUE(std::isfinite(Info->Coefficients[1]));
  const single inf[] = {-INFINITY, 1, INFINITY, 1, 1, 1};
  Displayrealimage(inf, -INFINITY, INFINITY, false);
  EXPECT_EQ(pixels(Info), (std::vector<UInt8>(6, 0)));
  const single mixed[] = {0, 10, INFINITY, 5, 0, 0};
  Displayrealimage(mixed, 0, INFINITY, false);
  EXPECT_EQ(pixels(Info), (std::vector<UInt8>{0, 255, 255, 128, 0, 0}));
  EXPECT_TRUE(std::isfinite(Info->Coefficients[0]) && std::isfinite(Info->Coefficients[1]));
}

TEST_F(Fftcommand, WindowTitlesOfTransforms) {
  image(8, 8, std::vector<UInt8>(64, 1));
  image(8, 8, std::vector<UInt8>(64, 1));
  image(8, 8, std::vector<UInt8>(64, 1));
  Passfilterkind = 2;
  Setfftwindowname(true);
  EXPECT_EQ(Info->Title.str(), "Inverse FFT 3 LP");
  EXPECT_FALSE(Info->isFFT);
  Passfilterkind = 0;
  Setfftwindowname(true);
  EXPECT_EQ(Info->Title.str(), "Inverse FFT 3");
  Setfftwindowname(false);
  EXPECT_EQ(Info->Title.str(), "FFT 3");
  EXPECT_TRUE(Info->isFFT);
}

// f shifted circularly by (dx, dy).
std::vector<UInt8> shifted(const std::vector<UInt8>& f, SInt32 n, SInt32 dx, SInt32 dy) {
  std::vector<UInt8> g(f.size());
  for (SInt32 y = 0; y < n; ++y)
    for (SInt32 x = 0; x < n; ++x) g[size_t(((y + dy + n) % n) * n + (x + dx + n) % n)] = f[size_t(y * n + x)];
  return g;
}

// Where the displayed image is brightest (the array keeps its origin in the corner).
void maxat(const PicInfo* p, SInt32& mx, SInt32& my) {
  SInt32 best = -1;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x)
      if (at(p, x, y) > best) best = at(p, x, y), mx = x, my = y;
}

TEST_F(Fftcommand, CorrelationFindsTheShift) {
  std::vector<UInt8> f(64 * 64);
  UInt32 seed = 11;
  for (auto& b : f) b = UInt8((seed = seed * 1103515245u + 12345u) >> 24);
  image(64, 64, f, "f.tif");
  Domenuitem(Fftmenuh, 1);
  PicInfo* A = Info;
  image(64, 64, shifted(f, 64, -5, 3), "g.tif");
  Domenuitem(Fftmenuh, 1);
  PicInfo* B = Info;
  ASSERT_TRUE(Newrealwindow("R", 64, 64));
  PicInfo* R = Info;
  for (SInt32 op : {9, 3}) {
    Currentmathop = op;
    Dofftmath(A, B, R);
    EXPECT_EQ(Info, R);
    EXPECT_TRUE(R->isFFT);
    Dofft(1);
    Doswapquadrants();
    SInt32 mx = -1, my = -1;
    maxat(R, mx, my);
    // g is f moved by (-5, +3): after the swap the peak lies at the centre minus that.
    EXPECT_EQ(mx, 32 + 5) << "op " << op;
    EXPECT_EQ(my, 32 - 3) << "op " << op;
    Info = R;
    Setfftwindowname(false);
    // Forward again, for the next product.
    Dofft(0);
  }
}

TEST_F(Fftcommand, AutocorrelationOfAnImage) {
  std::vector<UInt8> f(300 * 200);
  UInt32 seed = 5;
  for (auto& b : f) b = UInt8((seed = seed * 1103515245u + 12345u) >> 24);
  PicInfo* src = image(300, 200, f, "grain.tif");
  const SInt16 before = SInt16(Npics);
  Domenuitem(Fftmenuh, 10);
  EXPECT_EQ(Npics, before + 1) << "the transform window is closed again";
  PicInfo* P = Info;
  ASSERT_NE(P, src);
  EXPECT_EQ(P->ImageWidth, 128);
  EXPECT_EQ(P->Title.str(), "grain.tif AC");
  SInt32 mx = -1, my = -1;
  maxat(P, mx, my);
  EXPECT_EQ(mx, 64);
  EXPECT_EQ(my, 64);
  EXPECT_EQ(at(P, 64, 64), 254);
  EXPECT_FALSE(src->RoiShowing);
  EXPECT_FALSE(SuppressLog);
}

TEST_F(Fftcommand, DiffractionPatternIntoFftAndBack) {
  // A bright spot pattern on dark: kept as it is, its centre the origin of the array.
  std::vector<UInt8> in(64 * 64, 10);
  in[size_t(32 * 64 + 32)] = 250;
  in[size_t(32 * 64 + 40)] = 200;
  PicInfo* src = image(64, 64, in, "leed.tif");
  Domenuitem(Fftmenuh, 12);
  PicInfo* f = Info;
  ASSERT_NE(f, src);
  EXPECT_TRUE(f->isFFT);
  EXPECT_EQ(pixels(f), in) << "shown as it was";
  EXPECT_EQ(f->RealData[0], 250.0f) << "the centre at the origin";
  EXPECT_EQ(f->RealData[8], 200.0f);
  std::string text;
  answeralert(1, text);
  Domenuitem(Fftmenuh, 12);
  Play();
  EXPECT_EQ(text, "This image is already an FFT.");
  Info = f;
  Domenuitem(Fftmenuh, 13);
  EXPECT_EQ(Info, f);
  EXPECT_FALSE(f->isFFT);
}

}  // namespace

namespace {

using Profilecommand = ProcessCommand;

// A straight line selection from (x1, y) to (x2, y), its image in front.
void line(PicInfo* p, SInt16 x1, SInt16 x2, SInt16 y) {
  SelectWindow(p->Wptr);
  Info = p;
  p->RoiType = 3;
  p->RoiRect = MakeRect(y, x1, SInt16(y + 1), SInt16(x2 + 1));
  p->LineX1 = 0;
  p->LineY1 = 0;
  p->LineX2 = x2 - x1;
  p->LineY2 = 0;
  p->RoiShowing = true;
}

TEST_F(Profilecommand, FftOfALineProfile) {
  std::vector<UInt8> in(300 * 4);
  for (SInt32 y = 0; y < 4; ++y)
    for (SInt32 x = 0; x < 300; ++x) in[size_t(y * 300 + x)] = UInt8(std::lround(128 + 100 * std::cos(kTwoPi * x / 8)));
  PicInfo* p = image(300, 4, in);
  line(p, 0, 64, 1);
  Domenuitem(Fftmenuh, 1);
  EXPECT_EQ(Fftplotcount, 16);
  ASSERT_TRUE(Profilefftwindow);
  Str255 title;
  GetWTitle(Profilefftwindow, title);
  EXPECT_EQ(title.str(), "FFT of Profile");
  // Period 8 of 64 points: frequency 8, the largest past the lowest three.
  EXPECT_FLOAT_EQ(Fftplotdata[8], 1.0f);
  for (SInt32 f = 3; f < 16; ++f)
    if (f != 8) { EXPECT_LT(Fftplotdata[size_t(f)], 0.01f) << f; }
  // 258 points are cut to 256; 250 are refused.
  line(p, 0, 258, 1);
  Domenuitem(Fftmenuh, 1);
  EXPECT_EQ(Plotcount, 256);
  EXPECT_EQ(Fftplotcount, 64);
  EXPECT_EQ(Npics, 1) << "the plot is a window of its own, not an image";
  // 254 points are lengthened to 256 with the last value, not what followed.
  line(p, 0, 254, 1);
  Plotdata[254] = Plotdata[255] = 9999;
  Domenuitem(Fftmenuh, 1);
  EXPECT_EQ(Plotcount, 256);
  EXPECT_EQ(Plotdata[254], Plotdata[253]);
  EXPECT_EQ(Plotdata[255], Plotdata[253]);
  line(p, 0, 250, 1);
  std::string text;
  answeralert(1, text);
  Domenuitem(Fftmenuh, 1);
  EXPECT_EQ(text, "A power-of-two length selection is required for FFTs of line profiles.");
}

TEST_F(Profilecommand, AutocorrelationOfALineProfile) {
  std::vector<UInt8> in(40 * 4);
  for (SInt32 y = 0; y < 4; ++y)
    for (SInt32 x = 0; x < 40; ++x) in[size_t(y * 40 + x)] = UInt8(x % 4 == 0 ? 200 : 20);
  PicInfo* p = image(40, 4, in);
  line(p, 0, 8, 1);
  Domenuitem(Fftmenuh, 10);
  EXPECT_EQ(Acplotcount, 4);
  EXPECT_EQ(Acplotdata[0], 1.0f);
  EXPECT_FLOAT_EQ(Acplotdata[2], 0.0f) << "peaks 4 apart: no overlap at a shift of 2";
  ASSERT_TRUE(Profileacwindow);
  Str255 title;
  GetWTitle(Profileacwindow, title);
  EXPECT_EQ(title.str(), "Autocorrelation");
  // A flat profile is alike at every shift.
  setpixels(p, std::vector<UInt8>(160, 50));
  line(p, 0, 8, 1);
  Domenuitem(Fftmenuh, 10);
  for (SInt32 r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(Acplotdata[size_t(r)], 1.0f) << r;
}

}  // namespace

namespace {
UInt64 fnvbytes(const std::vector<UInt8>& v) {
  UInt64 h = 1469598103934665603ull;
  for (UInt8 b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}
}  // namespace

// FFT and Inverse FFT through the menu on textures and a lattice, whole
// images and a square at the right and bottom border: the spectrum's display
// and the inverse's, pinned from the code before the spectrum's drawing was
// made faster.
TEST_F(Fftcommand, SpectrumAndInverseDisplaysArePinned) {
  struct Case {
    SInt16 w, h;
    bool lattice;
    SInt16 left, top, side;  // side 0: no selection
  };
  static const Case kCases[] = {{4, 4, false, 0, 0, 0},    {8, 8, true, 0, 0, 0},      {64, 64, false, 0, 0, 0},
                                {256, 256, false, 0, 0, 0}, {128, 128, true, 0, 0, 0}, {100, 80, false, 36, 16, 64},
                                {300, 200, false, 0, 0, 0}};
  static const UInt64 kPins[][2] = {
      {0x72561c8a14421b2eull, 0xcfb7809a45ddccdbull},  // 4x4
      {0x211a97f03a1aacecull, 0xbc414260dd5d9883ull},  // 8x8
      {0xade0ef31fa2e5f0full, 0x2f4fc1a4fb2ab978ull},  // 64x64
      {0x9d41962d51d24e4dull, 0x92238af888387ef4ull},  // 256x256
      {0x4cf20340f1f16abcull, 0x9da3f6a589b20383ull},  // 128x128
      {0x0d9c4e5a9e1af140ull, 0x102412c825a38908ull},  // 100x80
      {0xa18c01ac36ebca76ull, 0x442e50985268374cull},  // 300x200
  };
  const bool record = std::getenv("ORVANE_RECORD_PINS") != nullptr;
  size_t i = 0;
  for (const Case& c : kCases) {
    const std::vector<UInt8> in = c.lattice ? lattice(c.w, 8) : Texture(c.w, c.h, UInt32(c.w + c.h));
    image(c.w, c.h, in);
    if (c.side > 0) select(c.left, c.top, SInt16(c.left + c.side), SInt16(c.top + c.side));
    Domenuitem(Fftmenuh, 1);
    PicInfo* f = Info;
    const UInt64 spectrum = fnvbytes(pixels(f));
    Domenuitem(Fftmenuh, 2);
    const UInt64 inverse = fnvbytes(pixels(f));
    if (record) {
      std::printf("      {0x%016llxull, 0x%016llxull},  // %dx%d\n", (unsigned long long)spectrum,
                  (unsigned long long)inverse, c.w, c.h);
    } else if (i < std::size(kPins)) {
      EXPECT_EQ(spectrum, kPins[i][0]) << c.w << "x" << c.h;
      EXPECT_EQ(inverse, kPins[i][1]) << c.w << "x" << c.h;
    }
    ++i;
    Closeallimagesquietly();
  }
  if (!record) { EXPECT_EQ(i, std::size(kPins)); }
}

// The display level written out against lround, on the values around every
// level's rounding edge, a sweep of the range and the values out of it.
TEST(Powerspectrum, LevelsAreLroundPlusOneClamped) {
  auto reference = [](single v) { return UInt8(std::clamp<long>(std::lround(v) + 1, 1, 254)); };
  std::vector<single> values = {0.0f, -0.0f, 0.5f, -0.5f, 1e-30f, -1e-30f, 252.5f, 253.5f, 1e9f, -1e9f, 0x1p62f,
                                0x1p63f, -0x1p63f, 0x1p64f, 3e38f, -3e38f, std::numeric_limits<single>::infinity(),
                                -std::numeric_limits<single>::infinity(), std::numeric_limits<single>::quiet_NaN()};
  for (int k = -3; k <= 260; ++k)
    for (single base : {single(k), single(k) + 0.5f}) {
      single v = base;
      for (int i = 0; i < 40; ++i) v = std::nextafter(v, -1e9f);
      for (int i = 0; i < 80; ++i, v = std::nextafter(v, 1e9f)) values.push_back(v);
    }
  for (single v = -2.0f; v < 258.0f; v += 0.0013f) values.push_back(v);
  for (single v : values) ASSERT_EQ(Powerlevel(v), reference(v)) << v;
}

// The quadrant swap in place against its rule, on odd and even sides.
TEST_F(Fftcommand, QuadrantSwapMovesEveryRowAndColumnByHalf) {
  for (auto [w, h] : {std::pair{4, 3}, {3, 4}, {5, 7}, {8, 6}, {9, 9}, {16, 12}, {6, 9}, {2, 5}}) {
    std::vector<UInt8> in(size_t(w * h));
    for (size_t i = 0; i < in.size(); ++i) in[i] = UInt8(i * 13 + 5);
    PicInfo* p = image(SInt16(w), SInt16(h), in);
    Swapimagequadrants();
    const auto out = pixels(p);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(out[size_t(y * w + x)], in[size_t(((y + h / 2) % h) * w + (x + w / 2) % w)]) << w << "x" << h;
    Closeallimagesquietly();
  }
}
