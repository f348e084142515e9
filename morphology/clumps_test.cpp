// The pixel work of the parasite count: the ground under small dark objects
// and the parasites a clump holds, on masks drawn as a camera draws them (a
// pixel is inside when the object covers half of it), every grouping of
// touching parasites at several sizes, directions and places on the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "morphology/clumps.h"
#include "morphology/testing/smear.h"

namespace {

// The share of pixel (x, y) that the discs cover, from a 4 x 4 grid of samples.
double covered(const std::vector<smear::Disc>& discs, SInt32 x, SInt32 y) {
  int in = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const double sx = x - 0.375 + 0.25 * i, sy = y - 0.375 + 0.25 * j;
      for (const smear::Disc& d : discs)
        if ((sx - d.x) * (sx - d.x) + (sy - d.y) * (sy - d.y) <= d.r * d.r) {
          ++in;
          break;
        }
    }
  return in / 16.0;
}

// A grouping of parasites of radius r turned by degrees (mirrored first
// when asked) about (cx, cy).
std::vector<smear::Disc> grouping(smear::Clump c, double r, double degrees, bool mirrored, double cx, double cy) {
  const double a = degrees * M_PI / 180;
  std::vector<smear::Disc> d;
  for (auto [u, v] : smear::Clumpshape(c)) {
    if (mirrored) u = -u;
    d.push_back({cx + r * (u * std::cos(a) - v * std::sin(a)), cy + r * (u * std::sin(a) + v * std::cos(a)), r});
  }
  return d;
}

TEST(Clumps, EveryGroupingHoldsItsParasitesWhateverItsSizeDirectionOrPlace) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> sub(0, 1);
  const SInt32 w = 120, h = 120;
  for (const smear::Clump c : smear::Allclumps())
    for (const double r : {4.0, 5.0, 6.5, 8.0})
      for (const double degrees : {0.0, 17.0, 45.0, 90.0, 133.0})
        for (const bool mirrored : {false, true}) {
          const auto discs = grouping(c, r, degrees, mirrored, 60 + sub(rng), 60 + sub(rng));
          std::vector<UInt8> mask(size_t(w) * size_t(h));
          for (SInt32 y = 0; y < h; ++y)
            for (SInt32 x = 0; x < w; ++x) mask[size_t(y) * size_t(w) + size_t(x)] = covered(discs, x, y) >= 0.5;
          std::vector<SInt32> labels;
          // The start on one of its parasites (the middle of a ring or a
          // square is ground), and one on the ground.
          const auto m = Measureclumps(mask, w, h, {{SInt32(std::lround(discs[0].x)), SInt32(std::lround(discs[0].y))}, {0, 0}}, labels);
          ASSERT_EQ(m.size(), 2u);
          const double truth = double(discs.size());
          const Clumpmeasure& found = m[0];
          EXPECT_NEAR(found.count(), truth, 0.45) << smear::Clumpname(c) << " r " << r << " at " << degrees << (mirrored ? " mirrored" : "");
          EXPECT_EQ(m[1].pixels, 0) << "a start on the ground finds no object";
          if (c == smear::Clump::Lone) {
            EXPECT_EQ(found.filledpixels, found.pixels) << "a disc encloses nothing";
          }
          if (c == smear::Clump::Ring) {
            EXPECT_GT(found.filledpixels, found.pixels) << "the ring's middle is enclosed";
            EXPECT_GT(found.filledcount(), 1.5) << "filled, a ring of six is still a clump, not one pale-centred parasite";
          }
        }
}

// One 3 x 3 pass over the inside of a w x h plane: the median, or the mean.
std::vector<SInt32> pass3(const std::vector<SInt32>& in, SInt32 w, SInt32 h, bool median) {
  std::vector<SInt32> out(in);
  for (SInt32 y = 1; y < h - 1; ++y)
    for (SInt32 x = 1; x < w - 1; ++x) {
      SInt32 v[9], k = 0, sum = 0;
      for (SInt32 j = -1; j <= 1; ++j)
        for (SInt32 i = -1; i <= 1; ++i) sum += v[k++] = in[size_t(y + j) * size_t(w) + size_t(x + i)];
      std::nth_element(v, v + 4, v + 9);
      out[size_t(y) * size_t(w) + size_t(x)] = median ? v[4] : (sum + 4) / 9;
    }
  return out;
}

// Every grouping, the compact ones too (a triangle of six, two staggered
// rows of three, a centre in its ring, zig-zags) and the branched ones (T,
// Y and V), small and larger, turned
// and mirrored, drawn with a camera's noise and found as the count finds
// them: through a median and a smoothing, at a level under half their
// height. The smoothing fills the notches between touching parasites, so
// that the found object of a compact clump of small ones holds a few large
// discs (a ring of seven of radius 4 read 3.4); measured on its unfiltered
// levels at half its own height, it holds its parasites.
TEST(Clumps, AClumpFoundThroughTheFiltersIsMeasuredOnItsOwnLevels) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> sub(0, 1);
  std::normal_distribution<double> noise(0, 6);
  std::vector<smear::Clump> shapes = smear::Allclumps();
  for (const smear::Clump c : smear::Moreclumps()) shapes.push_back(c);
  for (const smear::Clump c : smear::Branchedclumps()) shapes.push_back(c);
  const SInt32 w = 120, h = 120;
  for (const smear::Clump c : shapes)
    for (const double r : {3.5, 5.0})
      for (const double degrees : {0.0, 30.0, 45.0, 77.0})
        for (const bool mirrored : {false, true}) {
          const auto discs = grouping(c, r, degrees, mirrored, 60 + sub(rng), 60 + sub(rng));
          std::vector<SInt32> levels(size_t(w) * size_t(h));
          for (SInt32 y = 0; y < h; ++y)
            for (SInt32 x = 0; x < w; ++x) levels[size_t(y) * size_t(w) + size_t(x)] = SInt32(std::lround(300 * covered(discs, x, y) + noise(rng)));
          const std::vector<SInt32> filtered = pass3(pass3(levels, w, h, true), w, h, false);
          std::vector<UInt8> mask(levels.size());
          for (size_t i = 0; i < mask.size(); ++i) mask[i] = filtered[i] >= 120;
          std::vector<SInt32> labels;
          const auto m = Measureclumps(mask, w, h, {{SInt32(std::lround(discs[0].x)), SInt32(std::lround(discs[0].y))}}, labels, &levels);
          EXPECT_NEAR(m[0].count(), double(discs.size()), 0.45)
              << smear::Clumpname(c) << " r " << r << " at " << degrees << (mirrored ? " mirrored" : "");
          EXPECT_EQ(labels[size_t(std::lround(discs[0].y)) * size_t(w) + size_t(std::lround(discs[0].x))], 1);
        }
}

TEST(Clumps, APaleCentredParasiteIsOneOnceFilled) {
  // An annulus: outer radius 9, inner 4.
  const SInt32 w = 40, h = 40;
  std::vector<UInt8> mask(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const double d = std::hypot(x - 20.3, y - 19.6);
      mask[size_t(y) * size_t(w) + size_t(x)] = d <= 9 && d > 4;
    }
  std::vector<SInt32> labels;
  const auto m = Measureclumps(mask, w, h, {{20, 11}}, labels);
  EXPECT_GT(m[0].count(), 1.5) << "its ring is narrow";
  EXPECT_NEAR(m[0].filledcount(), 1.0, 0.1);
  EXPECT_EQ(labels[size_t(11) * size_t(w) + 20], 1);
  EXPECT_EQ(labels[size_t(20) * size_t(w) + 20], 0) << "the middle is no part of it";
}

// The opening against the same octagon taken pixel by pixel: the minimum,
// then the maximum, over the sum of its four segments.
std::vector<SInt32> naiveopening(const std::vector<SInt32>& in, SInt32 w, SInt32 h, SInt32 a, SInt32 b) {
  std::vector<std::pair<SInt32, SInt32>> shape;
  for (SInt32 i = -a; i <= a; ++i)
    for (SInt32 j = -a; j <= a; ++j)
      for (SInt32 k = -b; k <= b; ++k)
        for (SInt32 l = -b; l <= b; ++l) shape.push_back({i + k + l, j + k - l});
  std::sort(shape.begin(), shape.end());
  shape.erase(std::unique(shape.begin(), shape.end()), shape.end());
  auto pass = [&](const std::vector<SInt32>& src, bool minimum) {
    std::vector<SInt32> out(src.size());
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        SInt32 v = minimum ? 1 << 30 : -(1 << 30);
        for (const auto& [dx, dy] : shape) {
          const SInt32 X = x + dx, Y = y + dy;
          if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
          const SInt32 s = src[size_t(Y) * size_t(w) + size_t(X)];
          v = minimum ? std::min(v, s) : std::max(v, s);
        }
        out[size_t(y) * size_t(w) + size_t(x)] = v;
      }
    return out;
  };
  return pass(pass(in, true), false);
}

// Away from the frame by the octagon's reach and twice its radius (the
// segments are taken one after the other, and a path that leaves the frame
// is not followed), every pixel is the same.
TEST(Clumps, TheOpeningIsThatOfItsOctagon) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<SInt32> v(0, 700);
  for (const auto& [w, h] : std::vector<std::pair<SInt32, SInt32>>{{67, 53}, {53, 71}}) {
    std::vector<SInt32> plane(size_t(w) * size_t(h));
    for (SInt32& p : plane) p = v(rng) / (1 + v(rng) % 7);
    std::vector<SInt32> fast = plane;
    Greyopening(fast, w, h, 10);  // segments of 4 along the axes, 3 along the diagonals
    const std::vector<SInt32> slow = naiveopening(plane, w, h, 4, 3);
    SInt32 compared = 0;
    for (SInt32 y = 20; y < h - 20; ++y)
      for (SInt32 x = 20; x < w - 20; ++x, ++compared)
        ASSERT_EQ(fast[size_t(y) * size_t(w) + size_t(x)], slow[size_t(y) * size_t(w) + size_t(x)]) << x << ", " << y;
    EXPECT_GT(compared, 300);
  }
}

// A cell (a plateau of radius 60) with a parasite (radius 5) just inside its
// rim, on a frame that places them anywhere on the grid: the opening keeps
// the cell to its rim and takes the parasite out, so the difference holds
// the parasite and next to nothing at the rim.
TEST(Clumps, TheGroundOfACellReachesItsRimAndLeavesItsParasite) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> sub(0, 1);
  const SInt32 w = 180, h = 180;
  for (int k = 0; k < 6; ++k) {
    const double cx = 90 + sub(rng), cy = 90 + sub(rng), a = 2 * M_PI * sub(rng);
    const std::vector<smear::Disc> cell{{cx, cy, 60}}, parasite{{cx + 50 * std::cos(a), cy + 50 * std::sin(a), 5}};
    std::vector<SInt32> plane(size_t(w) * size_t(h));
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x)
        plane[size_t(y) * size_t(w) + size_t(x)] = SInt32(std::lround(380 * covered(cell, x, y) + 255 * covered(parasite, x, y)));
    std::vector<SInt32> ground = plane;
    Greyopening(ground, w, h, 20);
    std::vector<SInt32> leftover(plane.size());
    for (size_t i = 0; i < plane.size(); ++i) leftover[i] = plane[i] - ground[i];
    Greyopening(leftover, w, h, 1);
    SInt32 rim = 0, spot = 0;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const SInt32 left = leftover[size_t(y) * size_t(w) + size_t(x)];
        if (std::hypot(x - parasite[0].x, y - parasite[0].y) < 7) spot = std::max(spot, left);
        else rim = std::max(rim, left);
      }
    EXPECT_EQ(spot, 255) << "the parasite stands whole on the cell";
    EXPECT_LT(rim, 128) << "the rim stays below the parasite threshold (half the parasite)";
  }
}

}  // namespace
