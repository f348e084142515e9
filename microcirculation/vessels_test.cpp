#include "microcirculation/vessels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A small binary picture from rows of '#' (255) and '.' (0).
struct Picture {
  SInt32 w = 0, h = 0;
  std::vector<UInt8> px;
  explicit Picture(const std::vector<std::string>& rows) : w(SInt32(rows[0].size())), h(SInt32(rows.size())) {
    for (const auto& r : rows)
      for (char c : r) px.push_back(c == '#' ? 255 : 0);
  }
  Picture(SInt32 width, SInt32 height, UInt8 v = 0) : w(width), h(height), px(size_t(w * h), v) {}
  Pixelplane plane() { return {px.data(), w, w, h}; }
  UInt8& at(SInt32 y, SInt32 x) { return px[size_t(y * w + x)]; }
  SInt32 count() const {
    SInt32 n = 0;
    for (UInt8 v : px) n += v == 255;
    return n;
  }
};

TEST(Vessels, RidgeNetworkMarksDarkLinesOnly) {
  // A uniform image has no ridge; a line 3 wide of 200 on 50 saturates on
  // its pixels and leaves the background beside it at 0.
  Picture flat(20, 20, 120), out(20, 20);
  Makeridgenetwork(flat.plane(), out.plane());
  for (SInt32 y = 4; y < 16; ++y)
    for (SInt32 x = 4; x < 16; ++x) EXPECT_EQ(out.at(y, x), 0);

  Picture line(24, 24, 50);
  for (SInt32 y = 0; y < 24; ++y)
    for (SInt32 x = 11; x <= 13; ++x) line.at(y, x) = 200;
  out = Picture(24, 24);
  Makeridgenetwork(line.plane(), out.plane());
  for (SInt32 y = 4; y < 20; ++y) {
    EXPECT_EQ(out.at(y, 12), 255) << y;
    EXPECT_EQ(out.at(y, 8), 0) << y;
  }
  // The border of 4 keeps the source values.
  EXPECT_EQ(out.at(2, 12), 200);
  EXPECT_EQ(out.at(10, 2), 50);
}

TEST(Vessels, RidgeStrengthSigns) {
  EXPECT_DOUBLE_EQ(Ridgestrength(50, 200, 200, 200, 50), 150.0 * 150.0 / 4.0);
  EXPECT_DOUBLE_EQ(Ridgestrength(100, 10, 10, 10, 100), 0.0);  // below both across samples
  EXPECT_LT(Ridgestrength(0, 50, 50, 50, 100), 0.0);           // between them
}

TEST(Vessels, JunctionsCutTheSkeletonIntoSegments) {
  Picture cross(21, 21);
  for (SInt32 i = 0; i < 21; ++i) cross.at(10, i) = cross.at(i, 10) = 255;
  EXPECT_GT(Removejunctions(cross.plane()), 0);
  EXPECT_EQ(Eliminatesmallsegments(cross.plane(), 1), 4);

  Picture bend({"..........", "..........", "..#####...", "......#...", "......#...", "......#...",
                "..........", ".........."});
  EXPECT_EQ(Removejunctions(bend.plane()), 0);
  Picture tee({"...........", "...........", "..#######..", ".....#.....", ".....#.....", ".....#.....",
               "...........", "..........."});
  EXPECT_GT(Removejunctions(tee.plane()), 0);
}

TEST(Vessels, SegmentsShorterThan34PixelsAreDropped) {
  Picture p(80, 10);
  for (SInt32 x = 2; x < 2 + 33; ++x) p.at(3, x) = 255;
  for (SInt32 x = 40; x < 40 + 34; ++x) p.at(7, x) = 255;
  EXPECT_EQ(Eliminatesmallsegments(p.plane(), 34), 1);
  EXPECT_EQ(p.at(3, 10), 0);
  EXPECT_EQ(p.count(), 34);
}

TEST(Vessels, EndsAndTheirPairs) {
  bool over = false, ok = false;
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    size_t ends, vessels;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"straight", {"........", ".######.", "........"}, 2, 1, true},
      {"loop", {".......", ".#####.", ".#...#.", ".#####.", "......."}, 0, 0, true},
      // On the first row nothing is an end; the end one row in is.
      {"edge", {"######..", "........", "........"}, 0, 0, true},
      // A Y-shaped remnant: one vessel, the last end found its partner.
      {"y", {".......", ".#...#.", "..#.#..", "...#...", "...#...", "...#...", "......."}, 3, 1, true},
      // A loop with a tail has one free end: the match fails, and the
      // other segments keep their pairs.
      {"lollipop",
       {"..........", ".#######..", "..........", ".....###..", ".....#.#..", ".....###..", "......#...",
        "......#...", ".........."},
       3, 1, false},
      // The same loop first: the straight segment after it is still paired.
      {"lollipop first",
       {"..........", ".....###..", ".....#.#..", ".....###..", "......#...", "......#...", "..........",
        ".#######..", ".........."},
       3, 1, false},
  };
  for (const Case& c : cases) {
    Picture p(c.rows);
    const auto ends = Findvesselends(p.plane(), over);
    EXPECT_EQ(ends.size(), c.ends) << c.name;
    const auto pairs = Matchvesselends(p.plane(), ends, ok);
    EXPECT_EQ(pairs.size(), c.vessels) << c.name;
    EXPECT_EQ(ok, c.ok) << c.name;
  }
  Picture y(cases[3].rows);
  const auto ends = Findvesselends(y.plane(), over);
  const auto pairs = Matchvesselends(y.plane(), ends, ok);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].a.v, ends[0].v);
  EXPECT_EQ(pairs[0].b.v, ends[2].v);
  EXPECT_EQ(pairs[0].b.h, ends[2].h);
}

TEST(Vessels, EndTableStopsAt1023) {
  Picture p(2 * 1100 + 4, 5);
  for (SInt32 k = 0; k < 1100; ++k) p.at(2, 2 + 2 * k) = 255, p.at(3, 2 + 2 * k) = 255;
  bool over = false;
  const auto ends = Findvesselends(p.plane(), over);
  EXPECT_TRUE(over);
  EXPECT_EQ(ends.size(), size_t(kMaxendpoints));
}

// A straightened vessel: rows across, a band of rows of value v about the middle.
Picture straightened(SInt32 w, SInt32 h, SInt32 top, SInt32 bottom, UInt8 v, UInt8 bg) {
  Picture p(w, h, bg);
  for (SInt32 y = top; y <= bottom; ++y)
    for (SInt32 x = 0; x < w; ++x) p.at(y, x) = v;
  return p;
}

TEST(Vessels, CrossProfileWidthContrastAndAsymmetry) {
  // A peak 10 rows wide with clean edges.
  Picture s = straightened(60, 41, 15, 24, 200, 0);
  Crossprofile c = Measurediameter(s.plane(), 40, 30);
  EXPECT_NEAR(c.width, 10.0, 1.0);
  EXPECT_NEAR(c.contrast, 100.0, 1e-9);
  // A peak whose values 6 rows away are equal.
  Picture tri(60, 41);
  for (SInt32 y = 0; y < 41; ++y)
    for (SInt32 x = 0; x < 60; ++x) tri.at(y, x) = UInt8(std::max(0, 200 - 15 * std::abs(y - 20)));
  EXPECT_DOUBLE_EQ(Measurediameter(tri.plane(), 40, 30).asymmetry, 1.0);
  // Still above half the peak 9 rows from the middle: rejected by contrast.
  s = straightened(60, 41, 5, 35, 200, 0);
  c = Measurediameter(s.plane(), 40, 30);
  EXPECT_LT(c.contrast, 50.0);
  // No row above half the peak on the lower side: no width, never a made-up one.
  s = straightened(60, 41, 21, 30, 200, 0);
  c = Measurediameter(s.plane(), 40, 30);
  EXPECT_EQ(c.width, 0.0);
  // Nothing at all, and a profile window outside the image.
  Picture blank(10, 10);
  c = Measurediameter(blank.plane(), 400, 400);
  EXPECT_EQ(c.width, 0.0);
  EXPECT_EQ(c.contrast, 0.0);
}

}  // namespace

namespace {

// The tissue's spread is the standard deviation of its texture whatever the
// frame's size, and a tube on it keeps it; a vessel's rise above its sides
// is its height over the tissue, along straight and curved lines, and the
// sides are taken past the tube's edge.
TEST(Vessels, TissueSpreadAndVesselRise) {
  const struct {
    SInt32 w, h;
    double sd;
  } frames[] = {{40, 40, 0}, {64, 100, 3}, {300, 200, 10}, {640, 480, 6}};
  for (const auto& f : frames) {
    std::mt19937 rng(SInt32(f.w + f.h));
    std::normal_distribution<double> g(100, f.sd);
    Picture p(f.w, f.h);
    for (UInt8& v : p.px) v = UInt8(std::clamp(std::lround(g(rng)), 0L, 255L));
    const Rect all{0, 0, SInt16(f.h), SInt16(f.w)};
    EXPECT_NEAR(Tissuespread(p.plane(), all), f.sd, 0.08 * f.sd + 0.01) << f.w << " x " << f.h;
    // A tube of 160 over the tissue, 6 pixels wide along column w / 2.
    for (SInt32 y = 0; y < f.h; ++y)
      for (SInt32 x = f.w / 2 - 3; x < f.w / 2 + 3; ++x) p.at(y, x) = 160;
    EXPECT_NEAR(Tissuespread(p.plane(), all), f.sd, 0.2 * f.sd + 0.01) << f.w << " x " << f.h;
    Centreline down;
    for (SInt32 y = 2; y < f.h - 2; ++y) {
      down.x.push_back(single(f.w / 2 - 0.5));
      down.y.push_back(single(y));
    }
    EXPECT_NEAR(Vesselrise(p.plane(), down, 3 + 4), 60, 0.6 * f.sd + 0.5) << f.w << " x " << f.h;
    // Sides within the tube: no rise.
    EXPECT_NEAR(Vesselrise(p.plane(), down, 1), 0, f.sd + 0.5) << f.w << " x " << f.h;
  }
  // A dense network, a third of the pixels in tubes 6 wide and 60 high: the
  // tubes lift the spread to about twice the tissue's, still short of
  // hiding them.
  {
    std::mt19937 rng(5);
    std::normal_distribution<double> g(100, 6);
    Picture p(200, 150);
    for (SInt32 y = 0; y < 150; ++y)
      for (SInt32 x = 0; x < 200; ++x) p.at(y, x) = UInt8(std::lround(g(rng) + (x % 18 < 6 ? 60 : 0)));
    const double spread = Tissuespread(p.plane(), Rect{0, 0, 150, 200});
    EXPECT_LT(spread, 2.5 * 6.0);
    Centreline tube;
    for (SInt32 y = 2; y < 148; ++y) {
      tube.x.push_back(single(18 * 5 + 2.5));
      tube.y.push_back(single(y));
    }
    EXPECT_GT(Vesselrise(p.plane(), tube, 7), kVesselrisespreads * spread);
  }
  // A ring of radius 40 and value 200 on 20, followed round its centre line.
  Picture ring(120, 120, 20);
  for (SInt32 y = 0; y < 120; ++y)
    for (SInt32 x = 0; x < 120; ++x)
      if (std::fabs(std::hypot(x - 60.0, y - 60.0) - 40) < 3) ring.at(y, x) = 200;
  Centreline round;
  for (int k = 0; k < 200; ++k) {
    round.x.push_back(single(60 + 40 * std::cos(k * 0.02)));
    round.y.push_back(single(60 + 40 * std::sin(k * 0.02)));
  }
  EXPECT_NEAR(Vesselrise(ring.plane(), round, 8), 180, 1);
  EXPECT_EQ(Tissuespread(ring.plane(), Rect{0, 0, 10, 10}), 0);  // too small for its square
  EXPECT_TRUE(std::isnan(Vesselrise(ring.plane(), Centreline{{1, 2, 3}, {1, 2, 3}}, 8)));
}

}  // namespace
