#include "microcirculation/scores.h"

#include <gtest/gtest.h>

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
