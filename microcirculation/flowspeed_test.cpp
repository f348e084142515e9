#include "microcirculation/flowspeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "microcirculation/mcasteps.h"
#include "microcirculation/spacetime.h"
#include "microcirculation/testing/mcavideos.h"

namespace {

constexpr double kPixelspermicron = 1.0 / 1.748;

TEST(Spacetime, SizesAndNormals) {
  const Generatedvideo v = Makeflowvideo(130, 40, 300, 20, 8, 1.0);
  const Spacetimeimage st = Makespacetimeimage(v.view(), Horizontalline(10, 109, 20));
  EXPECT_EQ(st.width, 256);
  EXPECT_EQ(st.height, 768);
  // A centre line running right: the profile runs straight down.
  const Centreline h = Horizontalline(0, 9, 5);
  EXPECT_DOUBLE_EQ(Getcentrenormal(h, 4), 3.1415926535898 / 2);
  Centreline down;
  for (SInt32 i = 0; i < 10; ++i) down.x.push_back(5), down.y.push_back(single(i));
  EXPECT_NEAR(Getcentrenormal(down, 4), 0.0, 1e-12);
  // Too short a line, or no frames, gives no image.
  EXPECT_TRUE(Makespacetimeimage(v.view(), Horizontalline(0, 3, 20)).pixels.empty());
  EXPECT_TRUE(Makespacetimeimage(Videoframes{}, Horizontalline(0, 30, 20)).pixels.empty());
}

TEST(Spacetime, FrameRowFollowsTheVesselAcrossTheStrip) {
  // The same cells, the vessel 5 pixels off the centre line in the second
  // video: its rows are found at strip row 20 and come out as before.
  const Generatedvideo a = Makeflowvideo(80, 50, 3, 25, 5, 0.0);
  const Generatedvideo b = Makeflowvideo(80, 50, 3, 30, 5, 0.0);
  const Centreline line = Horizontalline(10, 69, 25);
  const Spacetimeimage sa = Buildspacetimeblock(a.view(), line), sb = Buildspacetimeblock(b.view(), line);
  ASSERT_EQ(sa.pixels.size(), sb.pixels.size());
  for (SInt32 x = 0; x < sa.width; ++x) EXPECT_EQ(sa.at(x, 1), sb.at(x, 1)) << x;
  // A uniform frame has no peak: rows 14..16, the plain value.
  Generatedvideo flat{80, 50, 1, {std::vector<UInt8>(80 * 50, 77)}};
  const Spacetimeimage sf = Buildspacetimeblock(flat.view(), line);
  EXPECT_EQ(sf.at(5, 0), 77);
}

TEST(Flowspeed, WindowPlacement) {
  struct {
    SInt32 width, cols, lefts[3];
  } cases[] = {{40, 1, {-12}}, {100, 2, {10, 26}}, {150, 2, {10, 76}}, {300, 3, {10, 118, 226}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Speedwindowcols(c.width), c.cols) << c.width;
    for (SInt32 k = 1; k <= c.cols; ++k) EXPECT_EQ(Speedwindowleft(k, c.cols, c.width), c.lefts[k - 1]) << c.width;
  }
  EXPECT_EQ(Speedwindowrows(300), 4);
  EXPECT_LE(Speedwindowrows(10), 0);
  Spacetimeimage tiny{64, 10, std::vector<UInt8>(640, 9)};
  EXPECT_EQ(Measureflowspeeds(tiny, kPixelspermicron).rows, 0);
}

TEST(Flowspeed, KnownSpeedsAgainstNumpysLineFit) {
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no numpy";
  for (double v : {0.6, 1.5, -2.2}) {
    const Generatedvideo video = Makeflowvideo(140, 40, 120, 20, 9, v);
    const double peer = Numpyspeed(video, 20);
    ASSERT_TRUE(std::isfinite(peer)) << v;
    Spacetimeimage st = Makespacetimeimage(video.view(), Horizontalline(10, 129, 20));
    Enhancespacetime(st);
    const Flowspeeds fs = Measureflowspeeds(st, kPixelspermicron);
    ASSERT_TRUE(fs.hasflow) << v;
    const double want = 25.0 * std::fabs(peer) / kPixelspermicron;
    EXPECT_NEAR(fs.absmean, want, 0.05 * want) << v;
    // The window speeds carry the direction along the centre line.
    for (SInt32 c = 1; c <= fs.cols; ++c)
      for (SInt32 r = 1; r <= fs.rows; ++r)
        if (std::fabs(fs.speed[c][r]) < kUsablespeed) {
          EXPECT_EQ(fs.speed[c][r] < 0, v > 0) << v;
        }
  }
}

TEST(Flowspeed, StillCellsGiveNoSpeedAndRejectsAreMarked) {
  const Generatedvideo still = Makeflowvideo(140, 40, 120, 20, 9, 0.0);
  Spacetimeimage st = Makespacetimeimage(still.view(), Horizontalline(10, 129, 20));
  Enhancespacetime(st);
  const Flowspeeds fs = Measureflowspeeds(st, kPixelspermicron);
  for (SInt32 c = 1; c <= fs.cols; ++c)
    for (SInt32 r = 1; r <= fs.rows; ++r) {
      const double s = fs.speed[c][r];
      EXPECT_TRUE(s == kRejectedspeed || std::fabs(s) < 2.0) << s;
    }
  // A blank window has no central peak at all.
  std::vector<UInt8> blank(64 * 64, 100);
  EXPECT_EQ(Streakspeed(Findstreakangle(blank.data()), kPixelspermicron), kRejectedspeed);
}

// An accepted vessel whose space-time image is missing has no flow and keeps
// nothing of an earlier measure; the accepted vessels after it are measured.
TEST(Flowspeed, AVesselWithoutAnImageIsSkipped) {
  const Generatedvideo video = Makeflowvideo(140, 40, 120, 20, 9, 1.5);
  std::vector<Vesselrec> ves(4);
  std::vector<Spacetimeimage> st(4);
  for (Vesselrec& v : ves) v.Accepted = v.HasFlow = true;
  ves[1].NumSpeedCols = ves[1].NumSpeedRows = 2;  // an earlier video's windows
  ves[2].Accepted = false;
  st[2] = st[3] = Makespacetimeimage(video.view(), Horizontalline(10, 129, 20));
  std::vector<SInt16> seen;
  Measurevesselflows(ves, st, kPixelspermicron, [&](SInt16 v) { return seen.push_back(v), true; }, nullptr);
  EXPECT_EQ(seen, (std::vector<SInt16>{1, 3}));
  EXPECT_FALSE(ves[1].HasFlow);
  EXPECT_EQ(ves[1].NumSpeedRows, 0);
  EXPECT_TRUE(ves[2].HasFlow) << "not accepted: untouched";
  EXPECT_FALSE(st[2].pixels.empty());
  ASSERT_TRUE(ves[3].HasFlow);
  EXPECT_NEAR(ves[3].AbsSpeedMean, 25 * 1.5 / kPixelspermicron, 0.05 * 25 * 1.5 / kPixelspermicron);
  EXPECT_TRUE(st[3].pixels.empty()) << "released once measured";
  // false from after() ends the pass (the user's abort).
  std::vector<Vesselrec> two(3);
  std::vector<Spacetimeimage> sts(3, st[2]);
  two[1].Accepted = two[2].Accepted = true;
  Measurevesselflows(two, sts, kPixelspermicron, nullptr, [](SInt16) { return false; });
  EXPECT_TRUE(two[1].HasFlow);
  EXPECT_FALSE(two[2].HasFlow);
  EXPECT_FALSE(sts[2].pixels.empty());
}

}  // namespace
