#include "microcirculation/vessels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "microcirculation/testing/mcavideos.h"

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

// A tube of 16 pixels, darkest on its axis, with texture along it: the
// samples 4 pixels across lie inside it, and the texture broke its network;
// at twice the reach its sides are seen, and the axis is marked all along.
// Level, upright and slanted alike.
TEST(Vessels, RidgeNetworkMarksAWideTubeAllAlong) {
  std::mt19937 rng(3);
  std::normal_distribution<double> g(0, 12);
  for (const double turn : {0.0, 90.0, 45.0, 150.0}) {
    SCOPED_TRACE(turn);
    Picture tube(120, 120), out(120, 120);
    const double a = turn * M_PI / 180, ux = std::cos(a), uy = -std::sin(a);
    for (SInt32 y = 0; y < 120; ++y)
      for (SInt32 x = 0; x < 120; ++x) {
        const double dx = x - 60, dy = y - 60, along = dx * ux + dy * uy, across = std::fabs(-dx * uy + dy * ux);
        const double r = across / 8, depth = r < 1 ? std::sqrt(1 - r * r) : 0;
        tube.at(y, x) = UInt8(std::clamp(std::lround(40 + depth * (170 + g(rng) * (std::fabs(along) < 200))), 0L, 255L));
      }
    Makeridgenetwork(tube.plane(), out.plane());
    SInt32 marked = 0, n = 0;
    for (double t = -40; t <= 40; t += 1, ++n) {
      const SInt32 x = SInt32(std::lround(60 + t * ux)), y = SInt32(std::lround(60 + t * uy));
      marked += out.at(y, x) >= 192;
    }
    EXPECT_EQ(marked, n);
  }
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

// The skeleton's spurs go where their junction leads on in two other lines;
// at a line's end fork the longer prong is kept; a branch longer than a spur
// stays (and its junction is cut later).
TEST(Vessels, SpursArePrunedAndEndForksKeepOneProng) {
  Picture spur({"..............................", "..............................",
                "..####################........", "..........#...................",
                "..........#...................", "..........#...................",
                "..............................", ".............................."});
  EXPECT_EQ(Prunespurs(spur.plane()), 1);
  EXPECT_EQ(spur.count(), 20);
  EXPECT_EQ(Removejunctions(spur.plane()), 0);

  Picture fork({"...............................", ".....................#.........",
                "....................#..........", "..##################...........",
                "....................#..........", ".....................#.........",
                "......................#........", "..............................."});
  const SInt32 before = fork.count();
  EXPECT_EQ(Prunespurs(fork.plane()), 1);
  EXPECT_EQ(fork.count(), before - 2);
  bool overflow = false;
  EXPECT_EQ(Findvesselends(fork.plane(), overflow).size(), 2u);

  Picture branch(40, 30);
  for (SInt32 x = 2; x < 38; ++x) branch.at(5, x) = 255;
  for (SInt32 y = 6; y < 25; ++y) branch.at(y, 20) = 255;
  EXPECT_EQ(Prunespurs(branch.plane()), 0);
  EXPECT_EQ(branch.count(), 36 + 19);
}

// A line the thinning stopped short of its band's end goes on to within
// about half the band's width of the end, in every direction, and stops
// before it would touch another line.
TEST(Vessels, SkeletonEndsGoOnAlongTheirBand) {
  for (const double turn : {0.0, 45.0, 135.0, 225.0, 300.0}) {
    SCOPED_TRACE(turn);
    Picture net(160, 160), skel(160, 160);
    const double a = turn * M_PI / 180, ux = std::cos(a), uy = -std::sin(a);
    // A band of 8 from -60 to +60 along, its skeleton drawn from -60 to +20 only.
    for (SInt32 y = 0; y < 160; ++y)
      for (SInt32 x = 0; x < 160; ++x) {
        const double dx = x - 80, dy = y - 80, along = dx * ux + dy * uy, across = std::fabs(-dx * uy + dy * ux);
        if (std::fabs(along) <= 60 && across < 4) net.at(y, x) = 255;
      }
    for (double t = -56; t <= 20; t += 0.25) skel.at(SInt32(std::lround(80 + t * uy)), SInt32(std::lround(80 + t * ux))) = 255;
    EXPECT_GT(Extendskeletonends(skel.plane(), net.plane()), 25);
    bool overflow = false;
    const std::vector<Vesselpoint> ends = Findvesselends(skel.plane(), overflow);
    ASSERT_EQ(ends.size(), 2u);
    double far = -1e9;
    for (const Vesselpoint& e : ends) far = std::max(far, (e.h - 80) * ux + (e.v - 80) * uy);
    EXPECT_GT(far, 52);
    EXPECT_LE(far, 60);
  }
  // A line across the band's end: the end stops short of it.
  Picture net(80, 40), skel(80, 40);
  for (SInt32 y = 16; y < 24; ++y)
    for (SInt32 x = 4; x < 76; ++x) net.at(y, x) = 255;
  for (SInt32 x = 8; x < 40; ++x) skel.at(20, x) = 255;
  for (SInt32 y = 2; y < 38; ++y) skel.at(y, 52) = 255;
  Extendskeletonends(skel.plane(), net.plane());
  SInt32 reach = 0;
  for (SInt32 y = 16; y < 24; ++y)
    for (SInt32 x = 8; x < 52; ++x)
      if (skel.at(y, x) == 255) reach = std::max(reach, x);
  EXPECT_EQ(reach, 50);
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
// Vessels of 5 to 24 pixels at any angle, 150 grey levels above a ground
// that slopes across them, their centre line a little off the axis and the
// first width a fifth short (as the straightened profile gives it): each
// reads its width at half depth as pixels record it, within 4 % (a tube of 5
// or 6 pixels level or upright has its half depth between two pixels whose
// straight line runs inside its curved profile).
TEST(Vessels, WidthAtHalfDepthOnTheFrames) {
  for (const double d : {5.0, 6.0, 8.0, 12.0, 16.0, 21.0, 24.0})
    for (const double angle : {0.0, 30.0, 45.0, 90.0, 135.0}) {
      SCOPED_TRACE(std::to_string(d) + " px at " + std::to_string(angle) + " degrees");
      Picture f(200, 200);
      const double a = angle * M_PI / 180, ux = std::cos(a), uy = -std::sin(a), R = d / 2;
      for (SInt32 y = 0; y < 200; ++y)
        for (SInt32 x = 0; x < 200; ++x) {
          const double across = -(x - 100.0) * uy + (y - 100.0) * ux;
          const double depth = Pixeldepth(across / R, -uy / R, ux / R);
          f.at(y, x) = UInt8(std::lround(60 + 0.1 * x + 0.05 * y + 150 * depth));
        }
      Centreline line;
      for (double t = -60; t <= 60; t += 1) {
        line.x.push_back(single(100 + t * ux + 0.4 * uy));
        line.y.push_back(single(100 + t * uy - 0.4 * ux));
      }
      const double truth = Recordedhalfwidth(d, angle);
      EXPECT_NEAR(Vesselwidth(f.plane(), line, 0.8 * truth, Rect{0, 0, 200, 200}), truth, 0.04 * truth);
    }
  // The edge of a dark field, which falls on one side only: no width.
  Picture step(100, 100, 60);
  for (SInt32 y = 50; y < 100; ++y)
    for (SInt32 x = 0; x < 100; ++x) step.at(y, x) = 210;
  Centreline line = Horizontalline(20, 80, 52.5);
  EXPECT_EQ(Vesselwidth(step.plane(), line, 5, Rect{0, 0, 100, 100}), 0.0);
  // No samples inside the rectangle: no width.
  EXPECT_EQ(Vesselwidth(step.plane(), line, 5, Rect{0, 0, 10, 10}), 0.0);
}

// A vessel's skeleton with a tail of the tissue joined to its end: the tail,
// which does not rise on the frame, is cut off; the vessel's own pixels stay,
// and a segment that rises all along keeps every pixel.
TEST(Vessels, TailsThatDoNotRiseAreCutOff) {
  Picture frame(140, 60, 50), skel(140, 60);
  for (SInt32 y = 26; y <= 34; ++y)
    for (SInt32 x = 10; x <= 100; ++x) frame.at(y, x) = 150;
  for (SInt32 x = 10; x <= 100; ++x) skel.at(30, x) = 255;
  for (SInt32 k = 1; k <= 15; ++k) skel.at(30 - k, 100 + k) = 255;
  const Centreline path = Segmentpath(skel.plane(), {30, 10});
  ASSERT_EQ(path.x.size(), 106u);
  const SInt32 erased = Trimsegmenttails(skel.plane(), path, frame.plane(), 8, 40);
  EXPECT_GE(erased, 12);
  EXPECT_LE(erased, 17);
  EXPECT_EQ(skel.at(20, 110), 0);
  for (SInt32 x = 12; x <= 98; ++x) EXPECT_EQ(skel.at(30, x), 255) << x;
  Picture line(140, 60);
  for (SInt32 x = 10; x <= 100; ++x) line.at(30, x) = 255;
  EXPECT_EQ(Trimsegmenttails(line.plane(), Segmentpath(line.plane(), {30, 10}), frame.plane(), 8, 40), 0);
}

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
  // tubes lift the spread of the whole frame to about twice the tissue's,
  // enough to hide them; the screening measures it on the tissue between
  // them and keeps every tube.
  {
    std::mt19937 rng(5);
    std::normal_distribution<double> g(100, 6);
    Picture p(200, 150), skel(200, 150), net(200, 150);
    for (SInt32 y = 0; y < 150; ++y)
      for (SInt32 x = 0; x < 200; ++x) {
        const bool tube = x % 18 < 6 && x >= 18 && x < 190;
        p.at(y, x) = UInt8(std::lround(g(rng) + (tube ? 60 : 0)));
        if (tube) net.at(y, x) = 255;
        if (tube && x % 18 == 2 && y >= 10 && y < 140) skel.at(y, x) = 255;
      }
    const Rect all{0, 0, 150, 200};
    EXPECT_GT(Tissuespread(p.plane(), all), 1.6 * 6.0);
    const Segmentscreen sc = Screensegments(skel.plane(), net.plane(), p.plane(), all);
    EXPECT_NEAR(sc.spread, 6.0, 1.2);
    EXPECT_EQ(sc.kept, 10);
    EXPECT_EQ(sc.erased, 0);
    EXPECT_EQ(skel.count(), 10 * 130);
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
