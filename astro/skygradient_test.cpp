// The sky-gradient correction against answers worked out by hand: a flat
// sky, a plane rising across the frame, clipping, and frames too small for
// the strips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/skygradient.h"
#include "base/progress.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/testing/start.h"

namespace {

struct Frame {
  SInt32 w, h, stride;
  std::vector<SInt16> data[3];
  Skyplane planes[3];
  Frame(SInt32 width, SInt32 height, double (*f)(SInt32 x, SInt32 y, int c)) : w(width), h(height), stride(width + 7) {
    for (int c = 0; c < 3; ++c) {
      data[c].assign(size_t(stride) * h, -1);
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) data[c][size_t(y) * stride + x] = SInt16(f(x, y, c));
      planes[c] = {data[c].data(), stride};
    }
  }
  SInt16 at(int c, SInt32 x, SInt32 y) const { return data[c][size_t(y) * stride + x]; }
};

// The correction shows its progress box, so the program is started.
class SkyGradient : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override {
    EXPECT_EQ(Progdialog, nullptr) << "the progress box is closed";
    Stopprogram();
  }
};

TEST_F(SkyGradient, FlatSkyLeavesThePedestal) {
  SetQDGlobalsRandomSeed(1);
  Frame f(400, 320, [](SInt32, SInt32, int c) { return 500.0 + 100 * c; });
  ASSERT_TRUE(Correctskygradient(f.planes, f.w, f.h, 4));
  for (int c = 0; c < 3; ++c)
    for (SInt32 y = 0; y < f.h; y += 7)
      for (SInt32 x = 0; x < f.w; x += 5) ASSERT_EQ(f.at(c, x, y), 28) << c << " " << x << " " << y;
  EXPECT_EQ(f.at(0, f.w, 0), -1) << "the padding beyond the frame is not touched";
}

TEST_F(SkyGradient, PlanesAreLevelledAndClipped) {
  SetQDGlobalsRandomSeed(7);
  // Red rises one unit a column, green two units a row, blue 0.5 a column
  // (so its term is rounded at random), all on a sky of 1,000.
  Frame f(500, 400, [](SInt32 x, SInt32 y, int c) { return 1000.0 + (c == 0 ? x : c == 1 ? 2.0 * y : 0.5 * x); });
  EXPECT_EQ(Boxmean(f.planes[0], 100, 100, 200, 300), 1150);
  EXPECT_EQ(Boxmean(f.planes[2], 101, 0, 102, 0), 1051) << "1,050.5 away from zero";
  ASSERT_TRUE(Correctskygradient(f.planes, f.w, f.h, 2));
  // The sky is the mean of the four strips less 7 a frame: every element
  // then holds e - (x - 250) gx - (y - 200) gy - sky, the same everywhere.
  for (SInt32 y = 0; y < f.h; y += 3)
    for (SInt32 x = 0; x < f.w; x += 3) {
      ASSERT_EQ(f.at(0, x, y), 14) << x << " " << y;
      ASSERT_EQ(f.at(1, x, y), 14) << x << " " << y;
      // Blue holds 1,000 + x div 2: 14 at even columns; at odd ones the
      // half-unit gradient term is rounded either way, giving 13 or 14.
      const SInt16 b = f.at(2, x, y);
      ASSERT_TRUE(b == 14 || (x % 2 && b == 13)) << x << " " << y << ": " << b;
    }
  double sum = 0;
  for (SInt32 x = 1; x < f.w; x += 2) sum += f.at(2, x, 17);
  EXPECT_NEAR(sum / (f.w / 2), 13.5, 0.1) << "the random rounding is unbiased";

  // Sums far below the sky clip at 0; with a sky below the pedestal of 100
  // frames the sky level is negative and bright sums clip at 16,383.
  Frame g(400, 400, [](SInt32 x, SInt32 y, int c) {
    if (c == 0) return x < 10 && y < 10 ? 0.0 : 8000.0;
    return x > 390 && y > 390 ? 16000.0 : 100.0;
  });
  ASSERT_TRUE(Correctskygradient(g.planes, g.w, g.h, 100));
  EXPECT_EQ(g.at(0, 0, 0), 0);
  EXPECT_EQ(g.at(0, 200, 200), 700);
  EXPECT_EQ(g.at(1, 399, 399), 16383);
  EXPECT_EQ(g.at(1, 200, 200), 700);
}

TEST_F(SkyGradient, SmallFramesAreLeftAlone) {
  SetQDGlobalsRandomSeed(3);
  for (auto [w, h] : {std::pair{300, 400}, {400, 300}, {120, 80}, {0, 0}}) {
    Frame f(std::max(w, 1), std::max(h, 1), [](SInt32, SInt32, int) { return 900.0; });
    EXPECT_FALSE(Correctskygradient(f.planes, w, h, 3)) << w << "x" << h;
    EXPECT_EQ(f.at(0, 0, 0), 900);
  }
}

}  // namespace
