// The distance map, ultimate points and watershed on small binary images.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "display/undo.h"
#include "process/edm.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

// The struct owns its pixels and plane() is a view straight into px, so a routine run on it
// changes this Bin. Copy the Bin first to keep the original.
struct Bin {
  SInt32 w, h;
  std::vector<UInt8> px;
  Pixelplane plane() { return Pixelplane{px.data(), w, w, h}; }
  UInt8 at(SInt32 x, SInt32 y) const { return px[size_t(y * w + x)]; }
};

// Nothing is clipped: the square must lie inside the image, since x0 + side beyond w would write
// into the next row or past the end.
Bin square(SInt32 w, SInt32 h, SInt32 x0, SInt32 y0, SInt32 side) {
  Bin b{w, h, std::vector<UInt8>(size_t(w * h), 0)};
  for (SInt32 y = y0; y < y0 + side; ++y)
    for (SInt32 x = x0; x < x0 + side; ++x) b.px[size_t(y * w + x)] = 255;
  return b;
}

// Replaces the pixels of b by their distances and returns the largest, which the tests below hand
// on as levels.
SInt32 map(Bin& b) {
  std::vector<SInt16> d;
  EXPECT_TRUE(Edmdistances(b.plane(), d));
  return Edmwritemap(d, b.plane());
}

TEST(Edm, DistancesInPixels) {
  Bin dot = square(5, 5, 2, 2, 1);
  EXPECT_EQ(map(dot), 1);
  EXPECT_EQ(dot.at(2, 2), 1);
  EXPECT_EQ(dot.at(0, 0), 0);
  Bin sq = square(9, 9, 2, 2, 5);
  // The centre lies three steps of 41 from the background: (123 + 20) / 41 = 3 in integers.
  EXPECT_EQ(map(sq), 3);
  EXPECT_EQ(sq.at(4, 4), 3);
  EXPECT_EQ(sq.at(2, 4), 1);
  EXPECT_EQ(sq.at(3, 3), 2);
  EXPECT_EQ(sq.at(3, 4), 2);
  // Touching the image side: the outside is no background.
  Bin edge = square(6, 3, 0, 0, 3);
  map(edge);
  EXPECT_EQ(edge.at(0, 1), 3) << "three pixels from the background column";
  EXPECT_EQ(edge.at(2, 1), 1);
  // Nothing to measure from.
  Bin black{4, 4, std::vector<UInt8>(16, 255)};
  // Each pixel starts at 41 x 255 = 10455 and finds no smaller neighbour, so the written value
  // stays at the cap of 255.
  map(black);
  EXPECT_EQ(black.px, std::vector<UInt8>(16, 255));
}

// The two chamfer passes pixel by pixel, as defined, for comparison.
std::vector<SInt16> referencedistances(const Bin& b) {
  static const int off[16][3] = {{-1, -2, 92}, {1, -2, 92}, {-2, -1, 92}, {-1, -1, 58}, {0, -1, 41}, {1, -1, 58},
                                 {2, -1, 92},  {-1, 0, 41}, {1, 0, 41},   {-2, 1, 92},  {-1, 1, 58}, {0, 1, 41},
                                 {1, 1, 58},   {2, 1, 92},  {-1, 2, 92},  {1, 2, 92}};
  std::vector<SInt16> d(b.px.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = SInt16(41 * b.px[i]);
  auto at = [&](SInt32 x, SInt32 y) -> SInt16& { return d[size_t(y * b.w + x)]; };
  auto visit = [&](SInt32 x, SInt32 y) {
    // Background stays 0. For other pixels the minimum leaves out the pixel itself, so a value can
    // also rise.
    if (at(x, y) <= 0) return;
    SInt32 best = 32767;
    for (const auto& o : off) {
      const SInt32 nx = x + o[0], ny = y + o[1];
      // A neighbour outside the image counts as the pixel's own value, so the border never acts as
      // background.
      const SInt32 v = (nx < 0 || ny < 0 || nx >= b.w || ny >= b.h) ? at(x, y) : at(nx, ny);
      best = std::min(best, v + o[2]);
    }
    at(x, y) = SInt16(best);
  };
  // The visits work in place: each one sees what this pass has already changed, and the second
  // pass starts from the results of the first. The order of the loops is therefore part of the
  // definition.
  for (SInt32 y = 0; y < b.h; ++y)
    for (SInt32 x = 0; x < b.w; ++x) visit(x, y);
  for (SInt32 y = b.h - 1; y >= 0; --y)
    for (SInt32 x = b.w - 1; x >= 0; --x) visit(x, y);
  return d;
}

TEST(Edm, FastPassesMatchTheDefinition) {
  UInt32 seed = 99;
  // In the smallest sizes the offsets of two pixels leave the image on both sides.
  for (auto [w, h] : std::vector<std::pair<SInt32, SInt32>>{{1, 1}, {3, 7}, {5, 5}, {37, 23}, {300, 40}}) {
    Bin b{w, h, std::vector<UInt8>(size_t(w * h))};
    for (auto& v : b.px) {
      seed = seed * 1103515245u + 12345u;
      v = (seed >> 16) % 7 < 5 ? 255 : 0;  // mostly objects, long runs
    }
    std::vector<SInt16> d;
    ASSERT_TRUE(Edmdistances(b.plane(), d));
    EXPECT_EQ(d, referencedistances(b)) << w << " x " << h;
  }
  // The forward pass lifts each value from 10455 to 10496 and the backward pass to 10537, which
  // still fits SInt16.
  Bin black{40, 9, std::vector<UInt8>(360, 255)};  // no background: the values grow
  std::vector<SInt16> d;
  ASSERT_TRUE(Edmdistances(black.plane(), d));
  EXPECT_EQ(d, referencedistances(black));
}

TEST(Edm, LargeObjectsKeepTheirUltimatePoints) {
  // A disc-free plateau of distances of 255 and more is still a maximum.
  const SInt32 n = 600;
  Bin big = square(n, n, 20, 20, n - 40);
  const SInt32 levels = map(big);
  EXPECT_EQ(levels, 255);
  ASSERT_TRUE(Ultimatepoints(big.plane(), levels));
  EXPECT_EQ(big.at(n / 2, n / 2), 255) << "the centre survives";
  // Three pixels inside the object the map holds 3 with a 4 beside it, so this is no maximum.
  EXPECT_EQ(big.at(22, n / 2), 0);
}

TEST(Edm, TwoTouchingDiscsSplit) {
  // Two discs of radius 6 whose centres lie 10 apart.
  Bin b{32, 16, std::vector<UInt8>(32 * 16, 0)};
  for (SInt32 y = 0; y < 16; ++y)
    for (SInt32 x = 0; x < 32; ++x) {
      // In column 15 both discs reach 3 rows up and down (25 + 9 = 34), so the neck is 7 pixels
      // high against 13 at the centres.
      const SInt32 d1 = (x - 10) * (x - 10) + (y - 8) * (y - 8), d2 = (x - 20) * (x - 20) + (y - 8) * (y - 8);
      if (d1 <= 36 || d2 <= 36) b.px[size_t(y * 32 + x)] = 255;
    }
  Bin u = b;
  SInt32 levels = map(u);
  ASSERT_TRUE(Ultimatepoints(u.plane(), levels));
  EXPECT_GT(u.at(10, 8), 0);
  EXPECT_GT(u.at(20, 8), 0);
  EXPECT_EQ(u.at(15, 8), 0);
  Bin w = b;
  // The levels are those of the map before it is smoothed.
  levels = map(w);
  Smoothedm(w.plane());
  SInt32 reps = 0;
  ASSERT_TRUE(Watershed(w.plane(), levels, &reps));
  EXPECT_EQ(w.at(10, 8), 255);
  EXPECT_EQ(w.at(20, 8), 255);
  EXPECT_EQ(w.at(15, 8), 0) << "a background line between them";
  for (UInt8 v : w.px) EXPECT_TRUE(v == 0 || v == 255);
  EXPECT_GT(reps, 0);
}

using Edmcommand = ProcessCommand;

TEST_F(Edmcommand, DistanceMapFromTheBinaryMenuAndUndo) {
  std::vector<UInt8> in(81, 0);
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 7; ++x) in[size_t(y * 9 + x)] = 255;
  PicInfo* p = image(9, 9, in);
  // A small selection that the command has to ignore.
  select(0, 0, 4, 4);
  Domenuitem(Binarymenuh, 15);
  EXPECT_EQ(pixels(p)[40], 3);
  EXPECT_FALSE(p->RoiShowing) << "the map is of the whole image";
  undo();
  EXPECT_EQ(pixels(p), in);
  // This needs the undo above, because the command starts from the binary image and not from a
  // distance map.
  Domenuitem(Binarymenuh, 16);
  auto out = pixels(p);
  // Index 40 is the centre (4, 4), index 20 the square's corner (2, 2).
  EXPECT_EQ(out[40], 3) << "the one ultimate point";
  EXPECT_EQ(out[20], 0);
  undo();
  Domenuitem(Binarymenuh, 17);
  EXPECT_EQ(pixels(p), in) << "one convex object stays whole";
}

}  // namespace
