// Region algebra, inset, mapping, polygons and region recording, checked
// against a plain grid of booleans.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/quickdraw/qd_internal.h"

namespace {

// The test area: local coordinates [kLo, kHi) both ways, with room outside
// the shapes so that growing and shrinking show at the edges.
constexpr int kLo = -20, kHi = 60, kN = kHi - kLo;

struct Grid {
  std::vector<bool> on = std::vector<bool>(kN * kN, false);
  bool at(int h, int v) const { return h >= kLo && h < kHi && v >= kLo && v < kHi && on[(v - kLo) * kN + h - kLo]; }
  void set(int h, int v, bool x) { on[(v - kLo) * kN + h - kLo] = x; }
  long count() const { return std::count(on.begin(), on.end(), true); }
};

struct Rgn {
  RgnHandle h = NewRgn();
  Rgn() = default;
  Rgn(const Rgn&) = delete;
  ~Rgn() { DisposeRgn(h); }
  operator RgnHandle() const { return h; }
};

Grid gridOf(RgnHandle r) {
  Grid g;
  for (int v = kLo; v < kHi; ++v)
    for (int h = kLo; h < kHi; ++h) g.set(h, v, PtInRgn(MakePoint(v, h), r));
  return g;
}

// A region is normalised: sorted bands with sorted, disjoint, non-touching
// spans, no empty bands, neighbours with equal spans merged, bbox right.
void expectNormalised(RgnHandle rh) {
  const Region& r = **rh;
  SInt32 left = INT32_MAX, right = INT32_MIN;
  for (size_t i = 0; i < r.bands.size(); ++i) {
    const auto& b = r.bands[i];
    ASSERT_LT(b.top, b.bottom);
    ASSERT_GT(b.count, 0u);
    ASSERT_EQ(b.count % 2, 0u);
    ASSERT_LE(b.first + b.count, r.xs.size());
    for (UInt32 k = 1; k < b.count; ++k) ASSERT_LT(r.xs[b.first + k - 1], r.xs[b.first + k]);
    left = std::min(left, r.xs[b.first]);
    right = std::max(right, r.xs[b.first + b.count - 1]);
    if (i > 0) {
      const auto& p = r.bands[i - 1];
      ASSERT_LE(p.bottom, b.top);
      if (p.bottom == b.top && p.count == b.count) {
        ASSERT_FALSE(std::equal(r.xs.begin() + p.first, r.xs.begin() + p.first + p.count, r.xs.begin() + b.first));
      }
    }
  }
  if (r.bands.empty()) {
    EXPECT_EQ(r.rgnBBox, Rect{});
  } else {
    EXPECT_EQ(r.rgnBBox, MakeRect(r.bands.front().top, left, r.bands.back().bottom, right));
  }
}

// Even-odd at pixel centres, computed exactly: the reference for polygons.
Grid polyReference(const std::vector<Point>& pts) {
  Grid g;
  for (int v = kLo; v < kHi; ++v)
    for (int h = kLo; h < kHi; ++h) {
      int crossings = 0;
      for (size_t i = 0; i < pts.size(); ++i) {
        Point a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a.v == b.v) continue;
        if (a.v > b.v) std::swap(a, b);
        if (2 * v + 1 < 2 * a.v || 2 * v + 1 > 2 * b.v) continue;
        // crossing x <= centre x, times 2 dy
        long long lhs = (2LL * a.h - 2 * h - 1) * (b.v - a.v) + (2LL * v + 1 - 2 * a.v) * (b.h - a.h);
        if (lhs <= 0) ++crossings;
      }
      g.set(h, v, crossings & 1);
    }
  return g;
}

PolyHandle makePoly(const std::vector<Point>& pts) {
  PolyHandle p = OpenPoly();
  MoveTo(pts[0].h, pts[0].v);
  for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i].h, pts[i].v);
  LineTo(pts[0].h, pts[0].v);
  ClosePoly();
  return p;
}

void expectGrid(const Grid& want, RgnHandle r, const char* what) {
  Grid got = gridOf(r);
  int bad = 0;
  for (int v = kLo; v < kHi && bad < 5; ++v)
    for (int h = kLo; h < kHi && bad < 5; ++h)
      if (got.at(h, v) != want.at(h, v)) {
        ADD_FAILURE() << what << ": pixel (" << h << "," << v << ") is " << got.at(h, v);
        ++bad;
      }
  EXPECT_EQ(RegionArea(r), want.count()) << what;
}

// A random shape inside [0, 40) with its grid: rectangles, ovals, polygons.
void randomShape(std::mt19937& rng, RgnHandle out) {
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int kind = coord(0, 2);
  if (kind == 0) {
    SetRectRgn(out, SInt16(coord(0, 30)), SInt16(coord(0, 30)), SInt16(coord(5, 40)), SInt16(coord(5, 40)));
  } else if (kind == 1) {
    Rect r = MakeRect(coord(0, 20), coord(0, 20), coord(21, 40), coord(21, 40));
    OvalToRegion(&r, out);
  } else {
    std::vector<Point> pts;
    int n = coord(3, 9);
    for (int i = 0; i < n; ++i) pts.push_back(MakePoint(coord(0, 40), coord(0, 40)));
    PolyHandle p = makePoly(pts);
    PolyToRegion(p, out);
    KillPoly(p);
  }
}

}  // namespace

TEST(RegionAlgebra, RandomShapesMatchAPixelGrid) {
  std::mt19937 rng(1234);
  const struct {
    const char* name;
    void (*fn)(RgnHandle, RgnHandle, RgnHandle);
    std::function<bool(bool, bool)> ref;
  } ops[] = {{"union", UnionRgn, [](bool a, bool b) { return a || b; }},
             {"sect", SectRgn, [](bool a, bool b) { return a && b; }},
             {"diff", DiffRgn, [](bool a, bool b) { return a && !b; }},
             {"xor", XorRgn, [](bool a, bool b) { return a != b; }}};
  for (int iter = 0; iter < 30; ++iter) {
    Rgn a, b;
    randomShape(rng, a);
    randomShape(rng, b);
    // Combine with a third so that results have several bands and spans.
    Rgn c;
    randomShape(rng, c);
    XorRgn(a, c, a);
    Grid ga = gridOf(a), gb = gridOf(b);
    for (const auto& op : ops) {
      Rgn out;
      op.fn(a, b, out);
      Grid want;
      for (int v = kLo; v < kHi; ++v)
        for (int h = kLo; h < kHi; ++h) want.set(h, v, op.ref(ga.at(h, v), gb.at(h, v)));
      expectGrid(want, out, op.name);
      expectNormalised(out);
      // In place, into either operand.
      Rgn a2, b2;
      CopyRgn(a, a2);
      CopyRgn(b, b2);
      op.fn(a2, b, a2);
      op.fn(a, b2, b2);
      EXPECT_TRUE(EqualRgn(a2, out)) << op.name;
      EXPECT_TRUE(EqualRgn(b2, out)) << op.name;
    }
  }
}

TEST(RegionAlgebra, EqualAreasBuiltDifferentlyAreEqual) {
  // An L shape as a union of two rectangles, a difference, and pixel rows.
  Rgn u, d, p, big, cut, r1, r2;
  SetRectRgn(r1, 0, 0, 10, 5);
  SetRectRgn(r2, 0, 5, 5, 10);
  UnionRgn(r1, r2, u);
  SetRectRgn(big, 0, 0, 10, 10);
  SetRectRgn(cut, 5, 5, 10, 10);
  DiffRgn(big, cut, d);
  for (int v = 0; v < 10; ++v)
    for (int h = 0; h < (v < 5 ? 10 : 5); ++h) {
      Rgn px;
      SetRectRgn(px, SInt16(h), SInt16(v), SInt16(h + 1), SInt16(v + 1));
      UnionRgn(p, px, p);
    }
  EXPECT_TRUE(EqualRgn(u, d));
  EXPECT_TRUE(EqualRgn(u, p));
  EXPECT_EQ(RegionArea(u), 75);
  EXPECT_FALSE(EqualRgn(u, big));
  EXPECT_FALSE(IsRegionRectangular(u));
  EXPECT_TRUE(IsRegionRectangular(big));
  // Xor with itself is empty; union with empty is itself.
  Rgn e;
  XorRgn(u, d, e);
  EXPECT_TRUE(EmptyRgn(e));
  UnionRgn(u, e, e);
  EXPECT_TRUE(EqualRgn(e, u));
}

TEST(RegionAlgebra, PointRectOffsetAndBounds) {
  Rgn r, hole;
  SetRectRgn(r, 0, 0, 20, 20);
  SetRectRgn(hole, 5, 5, 15, 15);
  DiffRgn(r, hole, r);
  EXPECT_TRUE(PtInRgn(MakePoint(0, 0), r));
  EXPECT_FALSE(PtInRgn(MakePoint(20, 0), r));
  EXPECT_FALSE(PtInRgn(MakePoint(10, 10), r));
  EXPECT_TRUE(PtInRgn(MakePoint(10, 4), r));
  EXPECT_FALSE(PtInRgn(MakePoint(10, 5), r));
  Rect inHole = MakeRect(6, 6, 14, 14), touching = MakeRect(6, 6, 14, 16), outside = MakeRect(20, 0, 30, 10);
  EXPECT_FALSE(RectInRgn(&inHole, r));
  EXPECT_TRUE(RectInRgn(&touching, r));
  EXPECT_FALSE(RectInRgn(&outside, r));
  OffsetRgn(r, -3, 7);
  Rect b;
  GetRegionBounds(r, &b);
  EXPECT_EQ(b, MakeRect(7, -3, 27, 17));
  EXPECT_TRUE(PtInRgn(MakePoint(7, -3), r));
  EXPECT_FALSE(PtInRgn(MakePoint(17, 7), r));
  EXPECT_EQ(RegionArea(r), 300);
  expectNormalised(r);
}

TEST(RegionInset, ErodesAndDilatesExactly) {
  std::mt19937 rng(99);
  const int amounts[][2] = {{1, 1}, {2, 0}, {0, 3}, {-1, -1}, {-3, 2}, {2, -2}, {-2, 0}, {0, -4}, {5, 5}};
  for (int iter = 0; iter < 12; ++iter) {
    Rgn src, c;
    randomShape(rng, src);
    randomShape(rng, c);
    XorRgn(src, c, src);
    const Grid g = gridOf(src);
    for (const auto& d : amounts) {
      const int dh = d[0], dv = d[1];
      // Horizontal first, then vertical, each exact for its sign.
      Grid mid, want;
      for (int v = kLo; v < kHi; ++v)
        for (int h = kLo; h < kHi; ++h) {
          bool all = true, any = false;
          for (int k = -std::abs(dh); k <= std::abs(dh); ++k) {
            all = all && g.at(h + k, v);
            any = any || g.at(h + k, v);
          }
          mid.set(h, v, dh >= 0 ? all : any);
        }
      for (int v = kLo; v < kHi; ++v)
        for (int h = kLo; h < kHi; ++h) {
          bool all = true, any = false;
          for (int k = -std::abs(dv); k <= std::abs(dv); ++k) {
            all = all && mid.at(h, v + k);
            any = any || mid.at(h, v + k);
          }
          want.set(h, v, dv >= 0 ? all : any);
        }
      Rgn r;
      CopyRgn(src, r);
      InsetRgn(r, SInt16(dh), SInt16(dv));
      expectGrid(want, r, "inset");
      expectNormalised(r);
    }
  }
  // A rectangle behaves as InsetRect; too much inset leaves nothing.
  Rgn r;
  SetRectRgn(r, 10, 10, 30, 20);
  InsetRgn(r, 3, 2);
  Rect b;
  EXPECT_EQ(*GetRegionBounds(r, &b), MakeRect(12, 13, 18, 27));
  InsetRgn(r, 0, 3);
  EXPECT_TRUE(EmptyRgn(r));
}

TEST(RegionMap, ScalesBandsAndSpans) {
  Rgn r, hole;
  SetRectRgn(r, 0, 0, 10, 10);
  SetRectRgn(hole, 5, 0, 10, 5);
  DiffRgn(r, hole, r);
  Rect src = MakeRect(0, 0, 10, 10), dst = MakeRect(100, 50, 120, 70);
  MapRgn(r, &src, &dst);
  Rgn want, w2;
  SetRectRgn(want, 50, 100, 60, 120);
  SetRectRgn(w2, 60, 110, 70, 120);
  UnionRgn(want, w2, want);
  EXPECT_TRUE(EqualRgn(r, want));
  expectNormalised(r);
  // A degenerate mapping leaves the region alone.
  Rect empty = MakeRect(0, 0, 0, 10);
  MapRgn(r, &empty, &dst);
  EXPECT_TRUE(EqualRgn(r, want));
}

TEST(Polygons, RecordPointsSizeAndBounds) {
  PolyHandle p = OpenPoly();
  MoveTo(5, 7);
  LineTo(20, 7);
  LineTo(20, 30);
  MoveTo(2, 30);  // a move inside a polygon starts the next edge there
  LineTo(5, 7);
  ClosePoly();
  ASSERT_NE(p, nullptr);
  const std::vector<Point> want = {MakePoint(7, 5), MakePoint(7, 20), MakePoint(30, 20), MakePoint(30, 2), MakePoint(7, 5)};
  EXPECT_EQ((**p).polyPoints, want);
  EXPECT_EQ((**p).polySize, 10 + 4 * 5);
  EXPECT_EQ((**p).polyBBox, MakeRect(7, 2, 30, 20));
  EXPECT_EQ(qdi::CurrentPort()->polySave, nullptr);
  OffsetPoly(p, 1, -2);
  EXPECT_EQ((**p).polyPoints[0], MakePoint(5, 6));
  EXPECT_EQ((**p).polyBBox, MakeRect(5, 3, 28, 21));
  KillPoly(p);
}

TEST(Polygons, EvenOddAtPixelCentres) {
  // The unit square convention: exactly the pixels 0..9 by 0..9.
  PolyHandle sq = makePoly({MakePoint(0, 0), MakePoint(0, 10), MakePoint(10, 10), MakePoint(10, 0)});
  Rgn r, want;
  PolyToRegion(sq, r);
  SetRectRgn(want, 0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(r, want));
  KillPoly(sq);

  // Fixed shapes with slanted edges, a self-intersecting star, and random ones.
  std::vector<std::vector<Point>> shapes = {
      {MakePoint(0, 0), MakePoint(10, 20), MakePoint(30, 3)},
      {MakePoint(2, 20), MakePoint(38, 27), MakePoint(10, 1), MakePoint(10, 39), MakePoint(38, 13)},
      {MakePoint(0, 0), MakePoint(0, 30), MakePoint(30, 30), MakePoint(30, 0), MakePoint(10, 10), MakePoint(10, 20),
       MakePoint(20, 20), MakePoint(20, 10), MakePoint(10, 10)},
  };
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) {
    std::vector<Point> pts;
    int n = std::uniform_int_distribution<int>(3, 12)(rng);
    for (int k = 0; k < n; ++k)
      pts.push_back(MakePoint(std::uniform_int_distribution<int>(-5, 45)(rng), std::uniform_int_distribution<int>(-5, 45)(rng)));
    shapes.push_back(pts);
  }
  for (const auto& pts : shapes) {
    PolyHandle p = makePoly(pts);
    Rgn got;
    PolyToRegion(p, got);
    expectGrid(polyReference(pts), got, "polygon");
    expectNormalised(got);
    KillPoly(p);
  }
}

TEST(RegionRecording, FramesLinesAndXor) {
  GrafPtr port = qdi::CurrentPort();
  PenNormal();
  ShowPen();
  // A framed rectangle records its whole area.
  Rect r = MakeRect(2, 3, 12, 23);
  OpenRgn();
  EXPECT_TRUE(qdi::RecordingRegion(port));
  FrameRect(&r);
  Rgn got, want;
  CloseRgn(got);
  EXPECT_FALSE(qdi::RecordingRegion(port));
  RectRgn(want, &r);
  EXPECT_TRUE(EqualRgn(got, want));

  // A closed triangle of lines gives the polygon's area; the pen ends there.
  const std::vector<Point> tri = {MakePoint(0, 0), MakePoint(30, 10), MakePoint(5, 35)};
  OpenRgn();
  MoveTo(0, 0);
  LineTo(10, 30);
  LineTo(35, 5);
  LineTo(0, 0);
  CloseRgn(got);
  expectGrid(polyReference(tri), got, "recorded triangle");
  EXPECT_EQ(port->pnLoc, MakePoint(0, 0));

  // Overlapping frames combine by XOR; an oval inside a rectangle is a hole.
  Rect outer = MakeRect(0, 0, 40, 40), inner = MakeRect(10, 10, 30, 30);
  OpenRgn();
  FrameRect(&outer);
  FrameOval(&inner);
  CloseRgn(got);
  Rgn oval;
  OvalToRegion(&inner, oval);
  RectRgn(want, &outer);
  DiffRgn(want, oval, want);
  EXPECT_TRUE(EqualRgn(got, want));

  // Nothing recorded is empty; closing without opening empties the target.
  OpenRgn();
  CloseRgn(got);
  EXPECT_TRUE(EmptyRgn(got));
  RectRgn(got, &outer);
  CloseRgn(got);
  EXPECT_TRUE(EmptyRgn(got));
}

// Coordinates are 16-bit: a region moved past 32767 keeps only what is left
// on the plane, and its bounding box and EmptyRgn agree with its spans.
TEST(RegionAlgebra, OffsetPastTheCoordinatePlane) {
  Rgn r;
  SetRectRgn(r, 0, 0, 10, 10);
  OffsetRgn(r, 32767, 0);
  Rect b;
  GetRegionBounds(r, &b);
  EXPECT_TRUE(EmptyRgn(r));
  EXPECT_EQ(b, MakeRect(0, 0, 0, 0));

  SetRectRgn(r, 0, 0, 10, 10);
  OffsetRgn(r, 32760, -32765);
  GetRegionBounds(r, &b);
  EXPECT_FALSE(EmptyRgn(r));
  EXPECT_EQ(b, MakeRect(-32765, 32760, -32755, 32767));
  EXPECT_EQ(RegionArea(r), 70);
  expectNormalised(r);
  OffsetRgn(r, 0, -20);  // past the top as well
  EXPECT_TRUE(EmptyRgn(r));
}
