// The measuring core of the micro-compartment analysis on drawn capsules of
// known length, width and angle, and the rules of its tables, pictures and
// density grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "cells/microcompcore.h"

namespace {

// A capsule: the pixels within r of the segment (x0, y0)-(x1, y1) are 255.
struct Capsule {
  SInt32 w = 200, h = 160;
  std::vector<UInt8> px;
  Capsule(double x0, double y0, double x1, double y1, double r) : px(size_t(w * h), 0) {
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const double dx = x1 - x0, dy = y1 - y0, L2 = dx * dx + dy * dy;
        double t = ((x - x0) * dx + (y - y0) * dy) / L2;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= r) px[size_t(y * w + x)] = 255;
      }
  }
  Mcpixels pixels() const { return Mcpixels{w, h, w, px.data()}; }
};

Mcbacterium withEnds(double bx, double by, double ax, double ay) {
  Mcbacterium b;
  b.endBh = SInt16(Roundaway(bx));
  b.endBv = SInt16(Roundaway(by));
  b.endAh = SInt16(Roundaway(ax));
  b.endAv = SInt16(Roundaway(ay));
  b.endsFound = 2;
  return b;
}

TEST(Microcompcore, CapsulesOfKnownSizeAndAngleAreMeasured) {
  const double scale = 20;  // pixels per micrometre
  struct Case {
    double angle, len, r;  // degrees, segment length and radius in pixels
  };
  for (const Case& c : {Case{0, 60, 8}, Case{30, 80, 7}, Case{90, 50, 9}, Case{-55, 90, 6}}) {
    const double a = c.angle * std::numbers::pi / 180, cx = 100, cy = 80;
    const double ux = std::cos(a), uy = std::sin(a);
    const double x0 = cx - ux * c.len / 2, y0 = cy - uy * c.len / 2, x1 = cx + ux * c.len / 2, y1 = cy + uy * c.len / 2;
    const Capsule cap(x0, y0, x1, y1, c.r);
    Mcbacterium b = withEnds(x0, y0, x1, y1);
    // Compartments at known places: 30 % along, a quarter of the width to
    // the side of the normal (D.y, -D.x) turned back; on the centre line at 70 %.
    const double total = c.len + 2 * c.r;
    auto at = [&](double lon, double tran) {
      const double s = lon * total - c.r;
      Mccompartment m;
      m.x = single((x0 + ux * s - uy * tran * 2 * c.r) / scale);
      m.y = single((y0 + uy * s + ux * tran * 2 * c.r) / scale);
      return m;
    };
    b.inside = 2;
    b.comp[1] = at(0.3, 0.25);
    b.comp[2] = at(0.7, 0.0);
    std::vector<std::string> errors;
    const Mclog log = [&](const std::string& s) { errors.push_back(s); };
    Mctracecentreline(b, cap.pixels(), scale);
    ASSERT_TRUE(b.valid) << c.angle;
    // The capsule is a body as the outline steps draw it: the bacterium
    // inside is their growth narrower.
    EXPECT_NEAR(b.width, (2 * c.r - kMcOutlinegrowth) / scale, 0.06) << c.angle;
    Mcmeasurelength(b, 1, cap.pixels(), scale, log);
    ASSERT_TRUE(b.valid) << c.angle;
    // The ends are found in 1/40 steps of a segment eight centre-line steps long,
    // on a line a slanted raster bends: a few pixels at most.
    EXPECT_NEAR(b.length, total / scale, 0.2) << c.angle;
    EXPECT_TRUE(errors.empty());
    Mclocatecompartments(b, scale, cap.h, false);
    ASSERT_TRUE(b.comp[1].placed && b.comp[2].placed);
    EXPECT_NEAR(b.comp[1].lon, 0.3, 0.03) << c.angle;
    EXPECT_NEAR(b.comp[1].tran, 0.25, 0.04) << c.angle;
    EXPECT_NEAR(b.comp[2].lon, 0.7, 0.03) << c.angle;
    EXPECT_NEAR(b.comp[2].tran, 0.0, 0.04) << c.angle;
  }
}

// At a large scale a compartment near the membrane lies more than 999
// square pixels from every centre-line point: it is still placed where it is.
TEST(Microcompcore, CompartmentsFarFromTheCentreLineAtALargeScaleArePlaced) {
  const double scale = 80, r = 40;  // a body a micrometre wide
  const Capsule cap(60, 80, 140, 80, r);
  Mcbacterium b = withEnds(60, 80, 140, 80);
  const double total = 80 + 2 * r;
  struct Want {
    double lon, tran;
  };
  const Want want[] = {{0.5, 0.45}, {0.35, -0.42}};
  b.inside = 2;
  for (SInt16 c = 1; c <= 2; ++c) {
    const Want& w = want[c - 1];
    b.comp[size_t(c)].x = single((60 - r + w.lon * total) / scale);
    b.comp[size_t(c)].y = single((80 - w.tran * 2 * r) / scale);
  }
  Mctracecentreline(b, cap.pixels(), scale);
  ASSERT_TRUE(b.valid);
  Mcmeasurelength(b, 1, cap.pixels(), scale, nullptr);
  ASSERT_TRUE(b.valid);
  Mclocatecompartments(b, scale, cap.h, false);
  for (SInt16 c = 1; c <= 2; ++c) {
    const Want& w = want[c - 1];
    ASSERT_TRUE(b.comp[size_t(c)].placed) << c;
    EXPECT_NEAR(b.comp[size_t(c)].lon, w.lon, 0.03) << c;
    EXPECT_NEAR(std::abs(b.comp[size_t(c)].tran), std::abs(w.tran), 0.04) << c;
  }
  EXPECT_LT(b.comp[1].tran * b.comp[2].tran, 0) << "on opposite sides";
}

TEST(Microcompcore, ShortOrOneEndedBacteriaAreNotMeasured) {
  const Capsule cap(60, 80, 140, 80, 8);
  struct Case {
    double span;  // pixels between the ends
    bool traced;
    SInt16 points;
  };
  // 15 pixels apart: no centre line; 16: m = 4 raised to 10; 100: 25.
  for (const Case& c : {Case{15, false, 0}, Case{16, true, 10}, Case{100, true, 25}}) {
    Capsule body(100 - c.span / 2, 80, 100 + c.span / 2, 80, 8);
    Mcbacterium b = withEnds(100 - c.span / 2, 80, 100 + c.span / 2, 80);
    Mctracecentreline(b, body.pixels(), 20);
    EXPECT_EQ(b.clpoints > 0, c.traced) << c.span;
    if (c.traced) {
      EXPECT_LE(b.clpoints, c.points + 1) << c.span;
    }
  }
  // Only one end inside the outline: no earlier bacterium's end stands in.
  Mcbacterium one = withEnds(60, 80, 140, 80);
  one.endsFound = 1;
  Mctracecentreline(one, cap.pixels(), 20);
  EXPECT_FALSE(one.valid);
  Mcmeasurelength(one, 1, cap.pixels(), 20, nullptr);
  EXPECT_EQ(one.length, 0.0f);
}

TEST(Microcompcore, AnEndSegmentThatNeverEntersTheBodyIsReported) {
  const Capsule cap(60, 80, 140, 80, 8);
  Mcbacterium b;
  // A straight line of points across empty rows: the near segment has one value throughout.
  for (int i = 0; i <= 12; ++i) b.cl[size_t(i)] = {double(10 + 5 * i), 5.0};
  std::vector<std::string> errors;
  const single f = Mcendfraction(b, 3, 0, 1, cap.pixels(), [&](const std::string& s) { errors.push_back(s); });
  EXPECT_EQ(f, 1.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "+** Error **  Bacterium # 3 length not accurate");
}

// Distance of (x, y) from the segment (x0, y0)-(x1, y1).
double segmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// Loops nested as the outline steps leave them: a membrane's loop on its
// stain, the filters' halo about it, a ripple inside it. Each loop is a
// capsule ring 3 pixels thick about a rod's axis; the stain is bright on the
// membranes only.
TEST(Microcompcore, HaloLoopsAboutAMembraneAreClearedAndTheMembraneStays) {
  struct Loop {
    double x0, y0, x1, y1, r;  // the axis and the loop's distance from it
    bool membrane;             // on the stain
    bool stays;
  };
  struct Case {
    const char* what;
    std::vector<Loop> loops;
  };
  const std::vector<Case> cases = {
      {"a halo about one membrane", {{60, 80, 140, 80, 18, true, true}, {60, 80, 140, 80, 30, false, false}}},
      {"two halos", {{60, 80, 140, 80, 14, true, true}, {60, 80, 140, 80, 24, false, false},
                     {60, 80, 140, 80, 34, false, false}}},
      {"a ripple inside the membrane", {{50, 80, 150, 80, 24, true, true}, {60, 80, 140, 80, 10, false, true}}},
      {"a halo about two rods side by side",
       {{50, 60, 150, 60, 14, true, true}, {50, 100, 150, 100, 14, true, true}, {60, 80, 140, 80, 50, false, false}}},
      // A bright speck inside is no bacterium: the membrane about it stays.
      {"a bright speck inside", {{60, 80, 140, 80, 20, true, true}, {99, 80, 101, 80, 4, true, true}}},
      {"a lone membrane", {{40, 50, 120, 110, 16, true, true}}},
  };
  const SInt32 w = 220, h = 170;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UInt8> img(size_t(w * h), 0), stain(size_t(w * h), 20);
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x)
        for (const Loop& l : c.loops) {
          const double d = segmentDistance(x, y, l.x0, l.y0, l.x1, l.y1) - l.r;
          if (std::abs(d) <= 1.5) img[size_t(y * w + x)] = 255;
          if (l.membrane) stain[size_t(y * w + x)] = UInt8(std::max<double>(stain[size_t(y * w + x)], 20 + 180 * std::exp(-d * d / 8)));
        }
    const std::vector<UInt8> before = img;
    size_t gone = 0;
    for (const Loop& l : c.loops) gone += !l.stays;
    EXPECT_EQ(Mcclearhaloloops(img.data(), w, w, h, Mcpixels{w, h, w, stain.data()}, kMcMinBacteriumArea), SInt32(gone));
    // Every loop's pixels are there or gone as a whole.
    for (const Loop& l : c.loops) {
      size_t kept = 0, all = 0;
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x)
          if (before[size_t(y * w + x)] == 255 && std::abs(segmentDistance(x, y, l.x0, l.y0, l.x1, l.y1) - l.r) <= 1.5) {
            ++all;
            kept += img[size_t(y * w + x)] == 255;
          }
      EXPECT_EQ(kept, l.stays ? all : 0) << "the loop at " << l.r;
    }
  }
  // A stain of another size than the loops: nothing is touched.
  std::vector<UInt8> img(size_t(w * h), 255), stain(10, 0);
  EXPECT_EQ(Mcclearhaloloops(img.data(), w, w, h, Mcpixels{5, 2, 5, stain.data()}, kMcMinBacteriumArea), 0);
}

TEST(Microcompcore, MultiplicityFollowsTheShapeFactor) {
  const double area = 50;
  auto perimFor = [&](double e) { return std::sqrt(e * 4 * std::numbers::pi * area); };
  for (const auto& [e, m] : std::vector<std::pair<double, SInt16>>{{1.0, 1}, {1.2999, 1}, {2.4999, 2}, {2.51, 3}})
    EXPECT_EQ(Mcmultiplicity(perimFor(e), area), m) << e;
  EXPECT_EQ(Mcmultiplicity(10, 0), 1) << "no area: no division";
}

TEST(Microcompcore, SkeletonTipsAreEndPoints) {
  // A horizontal line with a branch: three tips; the crossing and the inner points are not ends.
  std::vector<UInt8> px(20 * 12, 0);
  for (int x = 3; x <= 15; ++x) px[size_t(5 * 20 + x)] = 255;
  for (int y = 6; y <= 9; ++y) px[size_t(y * 20 + 9)] = 255;
  const auto ends = Mcskeletonends(Mcpixels{20, 12, 20, px.data()});
  const std::vector<std::pair<SInt16, SInt16>> want = {{5, 3}, {5, 15}, {9, 9}};
  EXPECT_EQ(ends, want);
}

TEST(Microcompcore, PicturesPlaceCompartmentsByColumnAndRow) {
  Mcbacterium b;
  b.valid = true;
  struct Case {
    single lon, tran;
    int row, col;  // row 1 upper, 2 middle, 3 lower (picture lines)
  };
  for (const Case& c : {Case{0.5f, 0.0f, 2, 24}, Case{0.51f, 0.09f, 2, 24}, Case{0.52f, 0.11f, 1, 25},
                        Case{0.0f, -0.11f, 3, 0}, Case{1.0f, 0.3f, 1, 48}}) {
    b.inside = 1;
    b.comp[1] = Mccompartment{};
    b.comp[1].lon = c.lon;
    b.comp[1].tran = c.tran;
    b.comp[1].placed = true;
    const auto lines = Mcpicture({&b}, "+  1 |");
    ASSERT_EQ(lines.size(), 5u);
    const std::string& row = lines[size_t(c.row)];
    const size_t start = 6;
    ASSERT_EQ(row.size(), start + 49 + 1);
    for (int j = 0; j <= 48; ++j) {
      const char ch = row[start + size_t(j)];
      if (j == c.col) EXPECT_EQ(ch, '\xA5') << c.lon << " " << c.tran;
      else EXPECT_NE(ch, '\xA5') << c.lon << " col " << j;
    }
  }
  // An unplaced compartment (its bacterium is invalid) is not shown.
  b.comp[1].placed = false;
  EXPECT_EQ(Mcpicture({&b}, "+All |")[2], "+All |" + std::string(49, '-') + "|");
}

TEST(Microcompcore, TablesAreAlignedAsTheLogShowsThem) {
  std::array<SInt32, 26> histo{};
  histo[1] = 45;
  const auto h = Mchistogramlines(4, 12, 10, histo);
  EXPECT_EQ(h[3], "+Mean Compartm/Cell  =   2.50");
  EXPECT_EQ(h[8], "+ 1  45  |" + std::string(40, '*'));
  EXPECT_EQ(h[7], "+ 0   0  |");
  EXPECT_EQ(Mchistogramlines(0, 0, 0, histo)[3], "+Mean Compartm/Cell  =   0.00") << "no bacteria: no division";
  std::array<SInt32, 21> bins{};
  bins[4] = 3;
  bins[5] = 2;
  const auto d = Mcdistributionlines(bins);
  EXPECT_EQ(d[5 + 4], "+0.20 |***");
  EXPECT_EQ(d[5 + 5], "+     |**");
  std::vector<Mcbacterium> bacts(3);
  bacts[1].valid = true;
  bacts[1].length = 2.5f;
  bacts[1].width = 0.75f;
  bacts[1].inside = 3;
  bacts[1].estimated = 6;
  const auto t = Mcbacteriatable(bacts, 2);
  EXPECT_EQ(t[3], "+  1   2.50  0.75    3    6");
  EXPECT_EQ(t[4], "+  2   0.00  0.00    0    0  <<<  CL invalid");
}

TEST(Microcompcore, DensityGridWeightsCellsAndSmoothing) {
  EXPECT_FLOAT_EQ(Mcdensityincrement(1000), 127.0f);
  EXPECT_NEAR(Mcdensityincrement(10000), 254.0 / 13, 1e-4);
  EXPECT_NEAR(Mcdensityincrement(100000), 254.0 / 64, 1e-4);
  EXPECT_FLOAT_EQ(Mcdensityincrement(0), 254.0f / 2) << "no compartment: no division";
  Mcgrid g{};
  Mcadddensity(g, 0.5f, 0.0f, 1, 127);
  Mcadddensity(g, 1.004f, 0.0f, 2, 127);
  Mcadddensity(g, 0.5f, 0.52f, 1, 127);  // L = 51: outside
  EXPECT_EQ(g[50][25], 127);
  EXPECT_EQ(g[100][25], 254);
  SInt64 total = 0;
  for (const auto& col : g)
    for (SInt32 v : col) total += v;
  EXPECT_EQ(total, 127 + 254);
  // An isolated 32: 20 in the cell, 2 at its sides and 1 at its corners after one pass.
  Mcgrid one{}, out{};
  one[40][20] = 32;
  Mcsmoothpass(one, out);
  EXPECT_EQ(out[40][20], 20);
  EXPECT_EQ(out[41][20], 2);
  EXPECT_EQ(out[40][21], 2);
  EXPECT_EQ(out[41][21], 1);
  // Sums past the 16-bit range are held.
  Mcgrid big{};
  for (int k = 0; k < 300; ++k) Mcadddensity(big, 0.3f, 0.0f, 1, 127);
  EXPECT_EQ(big[30][25], 300 * 127);
}

TEST(Microcompcore, HalfTurnSymmetryPairsOppositePixels) {
  const SInt32 w = 800, h = 400;
  std::vector<UInt8> px(size_t(w * h));
  for (SInt32 i = 0; i < w * h; ++i) px[size_t(i)] = UInt8((i * 37) % 251);
  const UInt8 a = px[0], b = px[size_t(w * h - 1)];
  Mcsymmetrizehalfturn(px.data(), w, w, h);
  EXPECT_EQ(px[0], px[size_t(w * h - 1)]);
  EXPECT_EQ(px[0], (a + b + 1) / 2);
  for (SInt32 y = 0; y < h; y += 37)
    for (SInt32 x = 0; x < w; x += 41) EXPECT_EQ(px[size_t(y * w + x)], px[size_t((h - 1 - y) * w + (w - 1 - x))]);
}

TEST(Microcompcore, MeanAndSdAreGuarded) {
  double m = -1, s = -1;
  Mcmeanandsd(0, 0, 0, m, s);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  Mcmeanandsd(3 * 0.1, 3 * 0.1 * 0.1 - 1e-18, 3, m, s);
  EXPECT_NEAR(m, 0.1, 1e-12);
  EXPECT_EQ(s, 0) << "a slightly negative variance gives 0, not NaN";
  Mcmeanandsd(0.5 + 0.6 + 0.7, 0.25 + 0.36 + 0.49, 3, m, s);
  EXPECT_NEAR(s, 0.0816, 1e-4);
}

}  // namespace
