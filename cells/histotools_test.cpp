// The histogram and threshold tools on histograms and images with known answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cells/histotools.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "plots/histogram.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"

namespace {

class Histotools : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

TEST(HistotoolsHsv, TheHueScaleRunsToTwoHundredAndForty) {
  struct Case {
    SInt16 r, g, b;
    double h, s, v;
  };
  const Case cases[] = {{255, 255, 255, -1, 0, 0}, {0, 255, 255, 0, 1, 1}, {255, 0, 255, 80, 1, 1},
                        {255, 255, 0, 160, 1, 1},  {128, 128, 128, 0, 0, 127.0 / 255}};
  for (const Case& c : cases) {
    double h = 9, s = 9, v = 9;
    Rgbtohsv(c.r, c.g, c.b, h, s, v);
    EXPECT_DOUBLE_EQ(h, c.h) << c.r << " " << c.g << " " << c.b;
    EXPECT_DOUBLE_EQ(s, c.s);
    EXPECT_NEAR(v, c.v, 1e-12);
  }
}

TEST(HistotoolsHistogram, EdgesEntropyAndSecondPeak) {
  SInt32 h[256] = {};
  h[100] = 50;
  std::copy(h, h + 256, Histogram);
  EXPECT_DOUBLE_EQ(Fuzzyedge(100), 4.0);
  EXPECT_DOUBLE_EQ(Fuzzyedge(102), 1.0) << "nothing above: no division";
  EXPECT_DOUBLE_EQ(Fuzzyedge(300), 1.0);
  for (SInt32& c : h) c = 7;
  EXPECT_EQ(Maxentropylevel(h), 127) << "(t + 1)(255 - t) is largest there";
  for (SInt32& c : h) c = 0;
  EXPECT_EQ(Maxentropylevel(h), -1);
  // Two flat modes: every level between them splits alike, the first wins.
  for (SInt32 i = 20; i < 60; ++i) h[i] = 10;
  for (SInt32 i = 160; i < 200; ++i) h[i] = 10;
  EXPECT_EQ(Maxentropylevel(h), 59);
  std::copy(h, h + 256, Histogram);
  Histogram[30] = 99;
  Histogram[170] = 40;
  EXPECT_EQ(Secondmaxinhistogram(), 170);
  EXPECT_EQ(Histomaxbin, 170);
  SInt16 lo = 0, hi = 0;
  Findstretchlimits(h, 9, lo, hi);
  EXPECT_EQ(lo, 20);
  EXPECT_EQ(hi, 199);
  Findstretchlimits(h, 10, lo, hi);
  EXPECT_EQ(lo, 255);
  EXPECT_EQ(hi, 0);
}

// Images whose smoothed histograms have a known background, peak and end.
TEST_F(Histotools, BackgroundModalGreyAndPercentagesOfAnImage) {
  // Levels 10 (the background, most pixels), 120 (a mode) and 200 (the end).
  cellstest::Newimage(100, 100, "levels", [](SInt32 x, SInt32 y) -> UInt8 {
    const SInt32 k = y * 100 + x;
    return k < 5000 ? 10 : k < 8000 ? 120 : 200;
  });
  SInt16 back = 0, modal = 0;
  Findbackandmodalgrey(back, modal);
  EXPECT_EQ(back, 10);
  EXPECT_EQ(modal, 120);
  EXPECT_EQ(Histogrampc(0), Histomaxbin);
  const SInt16 last = Histolastbin;
  EXPECT_NEAR(last, 202, 2) << "the smoothed end of level 200";
  EXPECT_EQ(Histogrampc(100), last);
  EXPECT_EQ(Histogrampc(25), (Histomaxbin * 75 + 25 * last) / 100);
  EXPECT_EQ(Histomodetomaxpc(0), 10);
}

TEST_F(Histotools, TheRgbStretchMapsEachSliceOntoItsLimits) {
  cellstest::Newimage(100, 100, "grey", [](SInt32, SInt32) -> UInt8 { return 0; });
  ASSERT_TRUE(Makergbstack("rgb"));
  PicInfo* p = Info;
  ASSERT_NE(p->StackInfo, nullptr);
  p->StackInfo->StackType = 1;
  // Slice k holds levels 10 + k .. 200 - k in equal numbers.
  for (SInt32 k = 1; k <= 3; ++k) {
    UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
    const SInt32 lo = 10 + k, hi = 200 - k;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) base[y * p->RowBytes + x] = UInt8(lo + (y * p->ImageWidth + x) % (hi - lo + 1));
  }
  SInt16 lo = 0, hi = 0;
  Findrgbhistolimits(lo, hi);
  EXPECT_EQ(lo, 11);
  EXPECT_EQ(hi, 199);
  Enhancergbcontrast();
  for (SInt32 k = 1; k <= 3; ++k) {
    const UInt8* base = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k]);
    UInt8 mn = 255, mx = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) {
        mn = std::min(mn, base[y * p->RowBytes + x]);
        mx = std::max(mx, base[y * p->RowBytes + x]);
      }
    EXPECT_LE(mn, 1) << "slice " << k;
    EXPECT_GE(mx, 254) << "slice " << k;
  }
}

// A large frame with few dark objects, whose levels the camera's noise
// spreads so thinly that none holds a ten-thousandth of the pixels: the
// stretch keeps them above the cells they lie on (it clipped them together
// with the cells' own top level, and the parasites of a noisy frame of two
// megapixels were lost), on frames small and large.
TEST_F(Histotools, TheStretchKeepsTheFewDarkestPixelsApartFromTheCells) {
  for (const SInt16 side : {SInt16(300), SInt16(1400)}) {
    SCOPED_TRACE(side);
    cellstest::Newimage(side, side, "grey", [](SInt32, SInt32) -> UInt8 { return 0; });
    ASSERT_TRUE(Makergbstack("rgb"));
    PicInfo* p = Info;
    ASSERT_NE(p->StackInfo, nullptr);
    p->StackInfo->StackType = 1;
    // Ground at 10, cells of a tenth of the frame at 100 give or take 2,
    // and 600 dark pixels spread evenly over 150..209.
    const SInt32 n = SInt32(side) * side;
    auto level = [&](SInt32 i) -> UInt8 {
      if (i < 600) return UInt8(150 + i % 60);
      if (i < n / 10) return UInt8(98 + i % 5);
      return 10;
    };
    for (SInt32 k = 1; k <= 3; ++k) {
      UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (SInt32 y = 0; y < side; ++y)
        for (SInt32 x = 0; x < side; ++x) base[y * p->RowBytes + x] = level(y * side + x);
    }
    Enhancergbcontrast();
    for (SInt32 k = 1; k <= 3; ++k) {
      const UInt8* base = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k]);
      UInt8 cells = 0, darkest = 255;
      for (SInt32 i = 0; i < n / 10; ++i) {
        const UInt8 v = base[(i / side) * p->RowBytes + i % side];
        if (i < 600) darkest = std::min(darkest, v);
        else cells = std::max(cells, v);
      }
      EXPECT_GT(darkest, cells + 40) << "slice " << k << ": the dark pixels stay apart from the cells";
    }
    Closeallimagesquietly();
  }
}

}  // namespace
