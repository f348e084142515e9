#include "microcirculation/scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Window speeds: fast ones at 150 (or -150), slow ones at exactly 100, the
// rest rejected.
Flowspeeds windows(SInt32 usable, SInt32 fast, bool negative = false) {
  Flowspeeds fs;
  fs.cols = 3;
  fs.rows = 8;
  SInt32 k = 0;
  for (SInt32 c = 1; c <= 3; ++c)
    for (SInt32 r = 1; r <= 8; ++r, ++k)
      fs.speed[c][r] = k < fast ? (negative ? -150 : 150) : k < usable ? 100 : kRejectedspeed;
  return fs;
}

TEST(Scores, PerfusionClassesAndFlowScores) {
  struct {
    SInt32 usable, fast;
    SInt16 perfusion, score;
  } cases[] = {{10, 0, 0, 0}, {10, 5, 1, 1}, {10, 6, 2, 1}, {10, 10, 3, 2}, {7, 3, 1, 1}, {7, 4, 2, 1},
               {12, 3, 1, 0}, {12, 4, 1, 1},  {12, 8, 2, 1},  {12, 9, 2, 2}};
  for (const auto& c : cases) {
    const Windowcounts w = Countwindows(windows(c.usable, c.fast));
    EXPECT_EQ(w.usable, c.usable);
    EXPECT_EQ(w.flowing, c.fast);
    EXPECT_EQ(Perfusionclass(w), c.perfusion) << c.usable << "/" << c.fast;
    EXPECT_EQ(Flowscore(w, 100), c.score) << c.usable << "/" << c.fast;
  }
  // Magnitudes are compared; the vessel speed decides between 2 and 3.
  const Windowcounts w = Countwindows(windows(12, 9, true));
  EXPECT_EQ(w.flowing, 9);
  EXPECT_EQ(Flowscore(w, 250), 3);
  EXPECT_EQ(Flowscore(w, 249.9), 2);
}

TEST(Scores, ClassValuesAndRounding) {
  EXPECT_DOUBLE_EQ(Percentof(1, 2), 50);
  EXPECT_EQ(Percentof(0, 0), -1);
  EXPECT_NEAR(Perfuseddensity(12.4, 50), 6.2, 1e-12);
  EXPECT_EQ(Perfuseddensity(12.4, -1), -1);
  EXPECT_EQ(Roundtoten(345), 350);
  EXPECT_EQ(Roundtoten(344.9), 340);
  EXPECT_EQ(Roundtoten(-999), -1000);
}

TEST(Scores, GridCrossingsAndSkeletonLength) {
  // A valid rectangle 400 x 300 at 1 pixel per µm: lines at y 75, 150, 225
  // and x 100, 200, 300, 2.1 mm of grid; 42 skeleton pixels on them give 20/mm.
  std::vector<UInt8> px(size_t(401) * 301, 0);
  const Pixelplane p{px.data(), 401, 401, 301};
  for (SInt32 x = 0; x < 14; ++x) p.row(75)[10 + x] = p.row(150)[20 + x] = p.row(225)[30 + x] = 255;
  p.row(10)[50] = 255;  // off the lines
  EXPECT_NEAR(Countgridcrossings(p, MakeRect(0, 0, 300, 400), 1.0), 20.0, 1e-9);
  // 1,234 pixels at 2 pixels per µm: 617 µm, given as 620.
  std::vector<UInt8> q(2000, 0);
  std::fill(q.begin(), q.begin() + 1234, 255);
  EXPECT_EQ(Measureskeletonlength(Pixelplane{q.data(), 100, 100, 20}, 2.0), 620);
  // A rectangle outside the image counts nothing and reads nothing past it.
  EXPECT_EQ(Countgridcrossings(p, MakeRect(500, 500, 900, 900), 1.0), 0);
}

// The length of one-pixel lines of every direction, and of a circle, against
// their drawn geometry: within 3 % whatever the direction (steps counted 1
// and sqrt(2) without the corners read lines at 22.5 degrees 8 % long).
TEST(Scores, SkeletonLengthIsTheLinesLengthInEveryDirection) {
  struct Line {
    double x0, y0, x1, y1;
  };
  const Line lines[] = {{10, 50, 190, 50},  {100, 5, 100, 195}, {10, 10, 190, 190}, {10, 190, 190, 10},
                        {10, 20, 190, 124}, {30, 10, 134, 190}, {10, 100, 190, 160}, {10, 60, 190, 134.6},
                        {190, 60, 10, 134.6}, {60, 10, 134.6, 190}, {10, 30, 190, 120}, {10, 40, 190, 52}};
  for (const Line& l : lines) {
    std::vector<UInt8> px(200 * 200, 0);
    const Pixelplane p{px.data(), 200, 200, 200};
    const SInt32 n = SInt32(std::max(std::fabs(l.x1 - l.x0), std::fabs(l.y1 - l.y0)));
    for (SInt32 i = 0; i <= n; ++i) {
      const double f = double(i) / n;
      p.row(SInt32(std::lround(l.y0 + f * (l.y1 - l.y0))))[SInt32(std::lround(l.x0 + f * (l.x1 - l.x0)))] = 255;
    }
    // A line of n + 1 pixels covers its length and half a step past each end.
    const double truth = std::hypot(l.x1 - l.x0, l.y1 - l.y0) * (n + 1) / n;
    const double got = Skeletonpixellength(p);
    EXPECT_NEAR(got, truth, 0.03 * truth) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    // At 0.5 pixels per µm, to the nearest 10 µm.
    EXPECT_NEAR(Measureskeletonlength(p, 0.5), Roundtoten(got / 0.5), 1e-9);
  }
  // A circle of radius 60, one pixel thin and 8-connected (midpoint circle).
  std::vector<UInt8> px(200 * 200, 0);
  const Pixelplane p{px.data(), 200, 200, 200};
  for (SInt32 x = 0, y = 60, d = 1 - 60; x <= y; ++x) {
    for (SInt32 sx : {-1, 1})
      for (SInt32 sy : {-1, 1}) {
        p.row(100 + sy * y)[100 + sx * x] = 255;
        p.row(100 + sy * x)[100 + sx * y] = 255;
      }
    if (d < 0) d += 2 * x + 3;
    else d += 2 * (x - y) + 5, --y;
  }
  const double circle = 2 * 3.141592653589793 * 60;
  EXPECT_NEAR(Skeletonpixellength(p), circle, 0.03 * circle);
}

TEST(Scores, HeterogeneityOfAFolder) {
  EXPECT_DOUBLE_EQ(Heteroindex({300, 400, 500}), 50);
  EXPECT_DOUBLE_EQ(Heteroindex({-1, 350, -1000}), 0);
  EXPECT_DOUBLE_EQ(Heteroindex({0, 40, 60}), 40);
  EXPECT_EQ(Heteroindex({-1000, -999, -1}), -1);
  // A folder of 40 videos keeps every one of them (the 33rd and later too).
  Folderscores f;
  for (SInt32 i = 1; i <= 40; ++i) {
    Videoscores s;
    s.speed20 = i == 40 ? 800 : 400;
    f.set(i, s);
  }
  ASSERT_EQ(f.videos.size(), 40u);
  const Heterogeneity h = Calcheterogeneity(f);
  EXPECT_NEAR(h.shi20, 400.0 / (400.0 * 39 + 800) * 40 * 100, 1e-9);
  EXPECT_EQ(h.shi10, -1);
  f.reset();
  EXPECT_EQ(Calcheterogeneity(f).phi20, -1);
}

}  // namespace
