// The 3x3 and 5x5 engines on small images with answers worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "process/neighbourhood.h"

namespace {

// A test image packed without row padding, so the width also serves as rowBytes. plane() points
// into px, which must not be resized while the plane is in use.
struct Small {
  SInt32 w, h;
  std::vector<UInt8> px;
  Pixelplane plane() { return Pixelplane{px.data(), w, w, h}; }
};

// Takes px by value and filters that copy over its whole area in one pass. The default threshold
// 1020 is 4 * 255, four full neighbours.
std::vector<UInt8> run(SInt32 kind, SInt32 w, SInt32 h, std::vector<UInt8> px, bool option = false,
                       SInt32 threshold = 1020, UInt8 pad = 0) {
  Small s{w, h, std::move(px)};
  Filterparams p;
  p.kind = kind;
  p.option = option;
  p.binarythreshold = threshold;
  p.pad = pad;
  Filterplane(s.plane(), MakeRect(0, 0, int(h), int(w)), p, nullptr, nullptr);
  return s.px;
}

struct Case {
  const char* name;
  SInt32 kind;
  bool option;
  std::vector<UInt8> in;  // 3 x 3
  UInt8 centre;           // the centre after one pass
};

TEST(Neighbourhood, CentreOfThreeByThreeByKind) {
  // Smooth counts the centre four times: a lone 9 gives 36 / 12 = 3, and a centre of 1 with seven
  // ones gives 11 / 12, cut to 0. Sharpen takes twelve times the centre less its eight neighbours:
  // (60 - 1) / 4 = 14.75, cut to 14. Shadow N adds 10 + 2 * 20 + 10 to the centre 5. The first
  // Sobel case has 2 in both directions, and the root of 8 rounds to 3.
  const std::vector<Case> cases = {
      {"smooth weights the centre 4 of 12", kSmooth, false, {0, 0, 0, 0, 9, 0, 0, 0, 0}, 3},
      {"smooth truncates", kSmooth, false, {1, 1, 1, 1, 1, 1, 1, 1, 0}, 0},
      {"smooth more is the plain mean", kSmoothMore, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
      {"smooth less weights the centre 16 of 24", kSmoothLess, false, {0, 0, 0, 0, 24, 0, 0, 0, 0}, 16},
      {"sharpen divides by 4 toward zero", kSharpen, false, {1, 0, 0, 0, 5, 0, 0, 0, 0}, 14},
      {"sharpen clamps below", kSharpen, false, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 0},
      {"sharpen with option is 9C - sum", kSharpen, true, {1, 0, 0, 0, 5, 0, 0, 0, 0}, 44},
      {"sharpen more clamps above", kSharpenMore, false, {0, 0, 0, 0, 200, 0, 0, 0, 0}, 255},
      {"shadow N", kShadowN, false, {10, 20, 10, 0, 5, 0, 0, 0, 0}, 65},
      {"shadow SE", kShadowN + 3, false, {0, 0, 0, 0, 5, 7, 0, 9, 11}, 5 + 7 + 9 + 22},
      {"shadow W", kShadowN + 6, false, {0, 0, 3, 0, 5, 0, 0, 0, 0}, 2},
      {"edge detect: 35 is no edge", kEdgeDetect, false, {12, 12, 11, 0, 0, 0, 0, 0, 0}, 0},
      {"edge detect: 36 is an edge", kEdgeDetect, false, {12, 12, 12, 0, 0, 0, 0, 0, 0}, 255},
      {"edge detect with option gives the difference", kEdgeDetect, true, {12, 12, 12, 0, 0, 0, 0, 0, 0}, 36},
      {"sobel rounds the root to nearest", kFindEdges, false, {0, 0, 2, 0, 0, 0, 0, 0, 0}, 3},
      {"sobel of a 0 to 255 step saturates", kFindEdges, false, {0, 255, 255, 0, 255, 255, 0, 255, 255}, 255},
      {"median of 1..9", kReduceNoise, false, {9, 1, 8, 2, 7, 3, 6, 4, 5}, 5},
      {"median with four tied largest", kReduceNoise, false, {9, 9, 9, 9, 5, 0, 0, 0, 0}, 5},
      {"median of equal values", kReduceNoise, false, {7, 7, 7, 7, 7, 7, 7, 7, 7}, 7},
  };
  for (const Case& c : cases) {
    auto out = run(c.kind, 3, 3, c.in, c.option);
    EXPECT_EQ(out[4], c.centre) << c.name;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(out[size_t(i)], c.in[size_t(i)]) << c.name << ": ring kept";
  }
}

// A rectangle with fewer than three rows or columns has no inner pixel, so the kinds that keep the
// outer ring must return their input as it was.
TEST(Neighbourhood, InnerKindsLeaveThinSelectionsAlone) {
  const std::vector<UInt8> in = {0, 50, 100, 150, 200, 250, 10, 20};
  for (SInt32 kind : {kSmooth, kSharpen, kFindEdges, kReduceNoise, kSmoothLess}) {
    EXPECT_EQ(run(kind, 4, 2, in), in) << kind;
    EXPECT_EQ(run(kind, 2, 4, in), in) << kind;
    EXPECT_EQ(run(kind, 1, 1, {42}), std::vector<UInt8>{42}) << kind;
  }
}

// These kinds also write the outermost pixels, which read the pad value 0 for neighbours outside
// the image. The threshold is a neighbour count times 255, so 255 stands for one neighbour and 8 *
// 255 for all eight.
TEST(Neighbourhood, BinaryKindsReachTheEdgesThroughThePad) {
  // Erosion with count 1 clears the outermost ring of an all-black image.
  auto eroded = run(kErosion, 4, 4, std::vector<UInt8>(16, 255), false, 255);
  const std::vector<UInt8> ring = {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(eroded, ring);
  // Count 8 removes only isolated pixels; dilation with 8 fills only enclosed holes.
  std::vector<UInt8> dots(25, 0);
  dots[6] = 255;
  dots[7] = 255;
  dots[18] = 255;
  auto e8 = run(kErosion, 5, 5, dots, false, 8 * 255);
  EXPECT_EQ(e8[6], 255);
  EXPECT_EQ(e8[18], 0);
  std::vector<UInt8> hole(25, 255);
  // The hole at 12 is enclosed, its neighbours adding up to 8 * 255 = 2040. The corner at 0 has
  // three real neighbours and five pads, 765 in all, and stays open.
  hole[12] = 0;
  hole[0] = 0;
  auto d8 = run(kDilation, 5, 5, hole, false, 8 * 255);
  EXPECT_EQ(d8[12], 255);
  EXPECT_EQ(d8[0], 0) << "a corner sees the pad";
  // Outline keeps the boundary of a black block.
  std::vector<UInt8> block(25, 0);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) block[size_t(y * 5 + x)] = 255;
  auto out = run(kOutline, 5, 5, block);
  auto expect = block;
  expect[12] = 0;
  EXPECT_EQ(out, expect);
}

// A pad must be a value that cannot win: 255 for the minimum, 0 for the maximum. With a pad of 0
// the minimum of this one-row image would be 0 everywhere.
TEST(Neighbourhood, MinAndMaxIgnoreTheirPads) {
  EXPECT_EQ(run(kMinRank, 3, 1, {10, 20, 30}, false, 0, 255), (std::vector<UInt8>{10, 10, 20}));
  EXPECT_EQ(run(kMaxRank, 3, 1, {10, 20, 30}), (std::vector<UInt8>{20, 30, 30}));
}

TEST(Neighbourhood, DitherCarriesTheErrorForward) {
  // 100 -> 0 leaves -100; the east pixel gains 100 * 7 / 16 = 43 and turns white.
  EXPECT_EQ(run(kDither, 2, 1, {100, 100}), (std::vector<UInt8>{0, 255}));
  // Below: 100 + 100 * 5 / 16 = 131 -> white.
  EXPECT_EQ(run(kDither, 1, 2, {100, 100}), (std::vector<UInt8>{0, 255}));
  // 200 turns to 255 and leaves -55; 127 - 55 * 7 / 16 = 103 turns to 0 and leaves 103; 128 + 103
  // * 7 / 16 = 173 turns to 255.
  EXPECT_EQ(run(kDither, 3, 1, {200, 127, 128}), (std::vector<UInt8>{255, 0, 255}));
}

TEST(Neighbourhood, SelectionAtTheTopReadsThePadAboveIt) {
  // Max filter on the row below the top: the real row above takes part.
  std::vector<UInt8> px = {90, 90, 90, 0, 0, 0, 0, 0, 0};
  Small s{3, 3, px};
  Filterparams p;
  p.kind = kMaxRank;
  // The rectangle holds row 1 only. Row 0 lies outside it yet inside the image, so its 90 must be
  // read and not the pad.
  Filterplane(s.plane(), MakeRect(1, 0, 2, 3), p, nullptr, nullptr);
  EXPECT_EQ(s.px[4], 90);
  Small t{3, 3, px};
  Filterplane(t.plane(), MakeRect(0, 0, 1, 3), p, nullptr, nullptr);
  EXPECT_EQ(t.px[1], 90) << "top row: outside reads as the pad 0";
}

TEST(Neighbourhood, MaskLimitsTheWrittenPixels) {
  Small s{3, 3, {0, 0, 0, 0, 9, 0, 0, 0, 0}};
  // Each ring pixel touches the 9 in the centre and takes it over; the masked centre is 9 already,
  // so the whole image ends up as 9.
  std::vector<UInt8> m = {255, 255, 255, 255, 0, 255, 255, 255, 255};
  Pixelplane mask{m.data(), 3, 3, 3};
  Filterparams p;
  p.kind = kMaxRank;
  Filterplane(s.plane(), MakeRect(0, 0, 3, 3), p, &mask, nullptr);
  EXPECT_EQ(s.px, std::vector<UInt8>(9, 9));
  Small t{3, 3, {0, 0, 0, 0, 9, 0, 0, 0, 0}};
  std::vector<UInt8> centre = {0, 0, 0, 0, 255, 0, 0, 0, 0};
  Pixelplane cmask{centre.data(), 3, 3, 3};
  p.kind = kMinRank;
  p.pad = 255;
  Filterplane(t.plane(), MakeRect(0, 0, 3, 3), p, &cmask, nullptr);
  EXPECT_EQ(t.px, std::vector<UInt8>(9, 0));
}

TEST(Neighbourhood, StoppingLeavesTheLowerRowsAlone) {
  Small s{3, 5, std::vector<UInt8>(15, 0)};
  s.px[0] = 200;
  Filterparams p;
  p.kind = kMaxRank;
  bool stopped = false;
  // The callback gets row 0 first and answers false at once, so the pass ends with row 0 written
  // and row 1 untouched.
  Filterplane(s.plane(), MakeRect(0, 0, 5, 3), p, nullptr, [](SInt32 y) { return y < 0; }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(s.px[1], 200);
  EXPECT_EQ(s.px[3], 0) << "row 1 was not filtered (its max would be 200)";
}

TEST(Neighbourhood, SkeletonAndPruneCountTheirRemovals) {
  // Without any entry of 2 or 3, an odd pass removes nothing.
  std::vector<SInt16> ones(256, 1);
  Small s{5, 5, std::vector<UInt8>(25, 255)};
  Filterparams p;
  p.kind = kSkeletonize;
  p.table = ones.data();
  p.pass = 1;
  EXPECT_EQ(Filterplane(s.plane(), MakeRect(0, 0, 5, 5), p, nullptr, nullptr), 0);
  // The odd pass left the plane all 255, so the even pass meets 25 set pixels and takes them all,
  // the outer ring included.
  p.pass = 0;
  EXPECT_EQ(Filterplane(s.plane(), MakeRect(0, 0, 5, 5), p, nullptr, nullptr), 25);
  // Prune takes the two ends of a line per pass.
  Small line{7, 3, std::vector<UInt8>(21, 0)};
  for (int x = 1; x <= 5; ++x) line.px[size_t(7 + x)] = 255;
  p.kind = kPruneSkeleton;
  // The line covers indexes 8 to 12 and loses 8 and 12. Pixel 9 becomes an end only through this
  // pass and must stay, since each pixel is decided on the image as it was before.
  EXPECT_EQ(Filterplane(line.plane(), MakeRect(0, 0, 3, 7), p, nullptr, nullptr), 2);
  EXPECT_EQ(line.px[8], 0);
  EXPECT_EQ(line.px[9], 255);
}

TEST(Neighbourhood, NeighbourArcs) {
  const UInt8 a[3] = {255, 0, 255}, b[3] = {0, 255, 0}, c[3] = {255, 0, 255};
  EXPECT_EQ(Numneighbourmaxima(a, b, c, 1), 4);
  const UInt8 full[3] = {255, 255, 255};
  EXPECT_EQ(Numneighbourmaxima(full, full, full, 1), 0);
}

TEST(Neighbourhood, IntegerRootRoundsToNearest) {
  // For 6 the floor root is 2 and the remainder 2, so the answer stays 2; for 7 the remainder 3
  // exceeds the root and gives 3. 1040400 is 1020 squared; 2080800 is twice that, with a remainder
  // of 1436 below its root 1442.
  const std::vector<std::pair<UInt32, UInt32>> cases = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3},
                                                        {8, 3}, {1040400, 1020}, {2080800, 1442}};
  for (auto [n, r] : cases) EXPECT_EQ(Isqrtround(n), r) << n;
}

TEST(Neighbourhood, FiveByFiveKinds) {
  // A lone bright pixel goes; a one-pixel line along a row survives.
  std::vector<UInt8> dot(25, 10);
  dot[12] = 200;
  Small s{5, 5, dot};
  Filter5x5plane(s.plane(), MakeRect(0, 0, 5, 5), kHybridMedian, nullptr, nullptr);
  EXPECT_EQ(s.px[12], 10);
  std::vector<UInt8> line(25, 10);
  for (int x = 0; x < 5; ++x) line[size_t(10 + x)] = 200;
  Small t{5, 5, line};
  Filter5x5plane(t.plane(), MakeRect(0, 0, 5, 5), kHybridMedian, nullptr, nullptr);
  EXPECT_EQ(t.px, line);
  // Edges: columns right of the centre at v give gx = 14 v, shown as (14 v + 4) / 8.
  for (auto [v, want] : std::vector<std::pair<UInt8, UInt8>>{{1, 2}, {4, 7}, {255, 255}}) {
    std::vector<UInt8> e(25, 0);
    for (int y = 0; y < 5; ++y) e[size_t(y * 5 + 4)] = v;
    Small u{5, 5, e};
    Filter5x5plane(u.plane(), MakeRect(0, 0, 5, 5), kFindEdges5x5, nullptr, nullptr);
    // 14 + 4 = 18 gives 2, 56 + 4 = 60 gives 7, and 255 gives 446, which is clamped to 255.
    EXPECT_EQ(u.px[12], want) << int(v);
  }
  // Four rows or columns: nothing changes.
  Small v{5, 4, std::vector<UInt8>(20, 0)};
  v.px[7] = 99;
  Filter5x5plane(v.plane(), MakeRect(0, 0, 4, 5), kHybridMedian, nullptr, nullptr);
  EXPECT_EQ(v.px[7], 99);
}

}  // namespace

namespace {

// The median of the nine original pixels around each inner pixel of the
// rectangle, written where the mask allows; the rectangle's own border rows and
// columns and everything outside it unchanged.
std::vector<UInt8> medianReference(const std::vector<UInt8>& px, SInt32 w, Rect r, const std::vector<UInt8>* mask) {
  std::vector<UInt8> out = px;
  for (SInt32 y = r.top + 1; y < r.bottom - 1; ++y)
    for (SInt32 x = r.left + 1; x < r.right - 1; ++x) {
      if (mask && (*mask)[size_t((y - r.top) * (r.right - r.left) + (x - r.left))] != 255) continue;
      UInt8 v[9];
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) v[n++] = px[size_t((y + dy) * w + x + dx)];
      std::sort(v, v + 9);
      // Sorting leaves the median at index 4 of the nine. Writing to out while reading px keeps
      // earlier results out of later neighbourhoods.
      out[size_t(y * w + x)] = v[4];
    }
  return out;
}

}  // namespace

TEST(Neighbourhood, MedianMatchesTheSortedNineEverywhere) {
  struct Image {
    const char* name;
    UInt8 (*at)(SInt32 x, SInt32 y, UInt32 noise);
  };
  // The noise comes from the generator's top bits, since the low bits of such a sequence repeat
  // after few steps. Salt strews 255 and 0 among values of 100 to 102; ties has just 0, 85, 170
  // and 255, so equal values abound.
  const Image images[] = {
      {"noise", [](SInt32, SInt32, UInt32 n) { return UInt8(n >> 24); }},
      {"ramp", [](SInt32 x, SInt32 y, UInt32) { return UInt8(x * 7 + y * 3); }},
      {"salt", [](SInt32 x, SInt32, UInt32 n) { return UInt8((n >> 28) == 0 ? 255 : ((n >> 28) == 1 ? 0 : 100 + x % 3)); }},
      {"ties", [](SInt32, SInt32, UInt32 n) { return UInt8((n >> 30) * 85); }},
  };
  constexpr SInt32 W = 77, H = 41;  // a width that is no multiple of any vector
  const Rect rects[] = {MakeRect(0, 0, H, W),       MakeRect(0, 0, 9, 20),      MakeRect(30, 60, H, W),
                        MakeRect(5, 0, 30, 40),     MakeRect(0, 33, 12, W),     MakeRect(3, 4, 4, 50),
                        MakeRect(10, 10, 13, 13),   MakeRect(2, 2, 30, 3),      MakeRect(-5, -5, H + 5, W + 5)};
  for (const Image& im : images)
    for (const Rect& rr : rects)
      for (bool masked : {false, true}) {
        UInt32 seed = 99;
        std::vector<UInt8> px(size_t(W) * H);
        for (SInt32 y = 0; y < H; ++y)
          for (SInt32 x = 0; x < W; ++x) {
            seed = seed * 1664525u + 1013904223u;
            px[size_t(y * W + x)] = im.at(x, y, seed);
          }
        Rect r = rr;
        // The reference needs a rectangle inside the image, and the mask is sized to that. The
        // engine below gets the unclipped rr, so it has to clip it to the same rectangle and lay
        // the mask against the clipped corner.
        r.top = SInt16(std::max<SInt32>(r.top, 0));
        r.left = SInt16(std::max<SInt32>(r.left, 0));
        r.bottom = SInt16(std::min<SInt32>(r.bottom, H));
        r.right = SInt16(std::min<SInt32>(r.right, W));
        std::vector<UInt8> m(size_t(r.right - r.left) * size_t(r.bottom - r.top));
        // i * 7 % 5 runs through 0, 2, 4, 1, 3, so three mask pixels of every five are open.
        for (size_t i = 0; i < m.size(); ++i) m[i] = (i * 7 % 5) < 3 ? 255 : 0;
        const std::vector<UInt8> want = medianReference(px, W, r, masked ? &m : nullptr);
        Small s{W, H, px};
        Pixelplane mp{m.data(), r.right - r.left, r.right - r.left, r.bottom - r.top};
        Filterparams p;
        p.kind = kReduceNoise;
        Filterplane(s.plane(), rr, p, masked ? &mp : nullptr, nullptr);
        EXPECT_EQ(s.px, want) << im.name << " rect " << rr.top << "," << rr.left << "," << rr.bottom << ","
                              << rr.right << (masked ? " masked" : "");
      }
}
