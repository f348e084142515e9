// Lines, frames, ovals, round rectangles, arcs, polygons and pattern modes
// drawn into offscreen worlds and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;  // (h, v)

// A test canvas that owns one offscreen world and stays the current port while it lives, so the
// toolbox calls in a test draw into it with no further setup. Rectangles are built as (top, left,
// bottom, right) and points as (v, h), while the accessors here take (h, v) in local coordinates.
// Copying is deleted because two copies would dispose of the same world.
struct World {
  GWorldPtr w = nullptr;
  PixMap* pm = nullptr;
  explicit World(int depth, Rect b = MakeRect(0, 0, 64, 64)) {
    EXPECT_EQ(NewGWorld(&w, SInt16(depth), &b, nullptr, nullptr, 0), noErr);
    pm = *GetGWorldPixMap(w);
    // The world must be current before the pen and colour calls below, since they act on the
    // current port.
    SetGWorld(w, nullptr);
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
    clear();
  }
  World(const World&) = delete;
  ~World() {
    SetGWorld(nullptr, GetMainDevice());  // leave the world before it goes
    DisposeGWorld(w);
  }
  // Local row v is counted from bounds.top, so a map whose bounds start at 5 finds v = 5 at the
  // base address. The stride is rowBytes, not the width.
  UInt8* row(int v) const { return reinterpret_cast<UInt8*>(pm->baseAddr) + (v - pm->bounds.top) * pm->rowBytes; }
  // Returns the raw stored value: the index in 8 bits, the whole long in 32 including its top
  // byte, and 0 or 1 in a one-bit map. There the leftmost pixel is the high bit: column 10 is byte
  // 1, shifted right by 5.
  UInt32 at(int h, int v) const {
    int c = h - pm->bounds.left;
    if (pm->pixelSize == 8) return row(v)[c];
    if (pm->pixelSize == 32) return LoadPixel32(row(v) + c * 4);
    return (row(v)[c >> 3] >> (7 - (c & 7))) & 1;
  }
  // For 8 and 32 bit maps. The else branch stores four bytes per pixel, which in a one-bit map
  // would run over its neighbours, so clear() zeroes those rows bytewise.
  void set(int h, int v, UInt32 x) {
    int c = h - pm->bounds.left;
    if (pm->pixelSize == 8) row(v)[c] = UInt8(x);
    else StorePixel32(row(v) + c * 4, x);
  }
  // The 32 bit blank has its top byte set. The tests expect drawn colours with a zero top byte,
  // such as 0x123456, so even a painted white differs from an untouched pixel. In the other depths
  // a pixel painted with value 0 can't be told from a blank one.
  UInt32 blank() const { return pm->pixelSize == 32 ? 0xFFFFFFFFu : 0; }
  void clear() {
    for (int v = pm->bounds.top; v < pm->bounds.bottom; ++v)
      for (int h = pm->bounds.left; h < pm->bounds.right; ++h)
        if (pm->pixelSize == 1) {
          row(v)[(h - pm->bounds.left) >> 3] = 0;
        } else {
          set(h, v, blank());
        }
  }
  // Scans the whole map rather than the port or clip rectangle, so stray pixels outside either are
  // found too.
  PixelSet drawn() const {
    PixelSet s;
    for (int v = pm->bounds.top; v < pm->bounds.bottom; ++v)
      for (int h = pm->bounds.left; h < pm->bounds.right; ++h)
        if (at(h, v) != blank()) s.insert({h, v});
    return s;
  }
};

// Expands a region by reading its bands directly. The rows [top, bottom) of a band share one run
// of xs, taken in pairs as spans [left, right): the xs 2, 5, 8, 9 give pixels 2, 3, 4 and 8. This
// gives the expected set without going through the drawing code.
PixelSet regionPixels(RgnHandle r) {
  PixelSet s;
  const Region& g = **r;
  for (const auto& b : g.bands)
    for (int v = b.top; v < b.bottom; ++v)
      for (UInt32 i = 0; i < b.count; i += 2)
        for (int h = g.xs[b.first + i]; h < g.xs[b.first + i + 1]; ++h) s.insert({h, v});
  return s;
}

// Right and bottom edges are excluded, so an empty rectangle gives an empty set.
PixelSet rectPixels(const Rect& r) {
  PixelSet s;
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h) s.insert({h, v});
  return s;
}

// The pixels of a that are not in b. An empty result means a lies within b, but says nothing about
// pixels b has besides.
PixelSet minus(const PixelSet& a, const PixelSet& b) {
  PixelSet s;
  for (auto& p : a)
    if (!b.count(p)) s.insert(p);
  return s;
}

// Owns a region handle for the length of a scope. The conversion lets it be passed straight to the
// region calls, and copying is deleted so that the handle is disposed of once.
struct Rgn {
  RgnHandle h = NewRgn();
  Rgn() = default;
  Rgn(const Rgn&) = delete;
  ~Rgn() { DisposeRgn(h); }
  operator RgnHandle() const { return h; }
};

// Points are (v, h). Seen from (32, 32), the first eight fall one in each octant, then come a
// horizontal, a vertical, a diagonal and the centre itself, a line of length zero.
const Point kEnds[] = {MakePoint(40, 50), MakePoint(50, 40), MakePoint(50, 24), MakePoint(40, 14),
                       MakePoint(24, 14), MakePoint(14, 24), MakePoint(14, 40), MakePoint(24, 50),
                       MakePoint(32, 55), MakePoint(55, 32), MakePoint(9, 9),   MakePoint(32, 32)};

// Draws with whatever pen, mode and clip the current port has, so w must be current and the caller
// must have set those. Earlier drawing on the map is lost.
PixelSet drawLine(World& w, Point a, Point b) {
  w.clear();
  MoveTo(a.h, a.v);
  LineTo(b.h, b.v);
  return w.drawn();
}

}  // namespace

// Checks thin lines by their geometry instead of stored pictures. From (32, 32) to h 50, v 40 the
// major axis is h with 18 steps, so 19 pixels are expected, both ends included.
TEST(Lines, ThinLinesInEveryOctant) {
  World w(8);
  const Point c = MakePoint(32, 32);
  for (Point e : kEnds) {
    SCOPED_TRACE(testing::Message() << "to " << e.h << "," << e.v);
    PixelSet px = drawLine(w, c, e);
    EXPECT_EQ(qdi::CurrentPort()->pnLoc, e);
    const int dx = e.h - c.h, dy = e.v - c.v, steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(int(px.size()), steps + 1);
    EXPECT_TRUE(px.count({c.h, c.v}));
    EXPECT_TRUE(px.count({e.h, e.v}));
    // One pixel per step of the major axis, within half a pixel of the true line.
    std::set<int> majors;
    for (auto [h, v] : px) {
      const bool xMajor = std::abs(dx) >= std::abs(dy);
      majors.insert(xMajor ? h : v);
      // A line of length zero has no direction, and t would divide zero by zero. In the other
      // cases the divisor is the longer axis, which is then not zero.
      if (steps) {
        const double t = xMajor ? double(h - c.h) / dx : double(v - c.v) / dy;
        const double ideal = xMajor ? c.v + t * dy : c.h + t * dx;
        EXPECT_LE(std::abs((xMajor ? v : h) - ideal), 0.5);
      }
    }
    // With the pixel count above, this proves that no major coordinate is skipped or used twice.
    EXPECT_EQ(int(majors.size()), steps + 1);
    // The reverse line covers the same pixels.
    EXPECT_EQ(drawLine(w, e, c), px);
  }
}

// The pen hangs to the right of and below the line's pixels, so a 3 x 2 pen must cover the union
// of 3 x 2 blocks placed on the thin line. For (30, 30) to (32, 32) the three blocks overlap,
// giving rows of 3, 4, 4 and 3 pixels, 14 in all.
TEST(Lines, ThickPenCoversEveryPixelItsRectangleTouches) {
  World w(8);
  const Point c = MakePoint(30, 30);
  for (Point e : kEnds) {
    SCOPED_TRACE(testing::Message() << "to " << e.h << "," << e.v);
    // The pass before left the pen at 3 x 2, and the reference line has to be thin.
    PenSize(1, 1);
    PixelSet thin = drawLine(w, c, e);
    PixelSet want;
    for (auto [h, v] : thin)
      for (int dv = 0; dv < 2; ++dv)
        for (int dh = 0; dh < 3; ++dh) want.insert({h + dh, v + dv});
    PenSize(3, 2);
    EXPECT_EQ(drawLine(w, c, e), want);
  }
  // Line is relative; a hidden pen draws nothing but still moves.
  PenSize(1, 1);
  w.clear();
  MoveTo(5, 5);
  Line(10, 0);
  // From h 5 to h 15 is 10 steps, and both end pixels are drawn.
  EXPECT_EQ(w.drawn().size(), 11u);
  EXPECT_EQ(qdi::CurrentPort()->pnLoc, MakePoint(5, 15));
  w.clear();
  HidePen();
  LineTo(40, 40);
  ShowPen();
  EXPECT_TRUE(w.drawn().empty());
  EXPECT_EQ(qdi::CurrentPort()->pnLoc, MakePoint(40, 40));
}

// A clip may remove pixels but must not move any. A line restarted at the clip edge, with its
// rounding begun anew there, could choose other pixels than the full line does. The ends lie on
// several sides outside the map, with one start inside it.
TEST(Lines, ClippedLinesAreTheFullLineCut) {
  World w(8);
  const Rect clip = MakeRect(10, 12, 40, 45);
  Rgn twoRects, other;
  SetRectRgn(twoRects, 0, 0, 20, 20);
  SetRectRgn(other, 30, 25, 64, 64);
  // Two rectangles that don't touch make a clip that is no rectangle, so a line can leave it and
  // enter it again.
  UnionRgn(twoRects, other, twoRects);
  const Point starts[] = {MakePoint(-30, -20), MakePoint(70, 5), MakePoint(3, 60), MakePoint(20, 20)};
  const Point ends[] = {MakePoint(63, 80), MakePoint(0, 50), MakePoint(61, 1), MakePoint(20, 90)};
  for (Point a : starts)
    for (Point b : ends)
      for (int pen = 1; pen <= 2; ++pen) {
        SCOPED_TRACE(testing::Message() << a.h << "," << a.v << " to " << b.h << "," << b.v << " pen " << pen);
        PenSize(SInt16(pen), SInt16(pen));
        // Opens the clip wide, because the pass before left the two-rectangle clip in force and
        // the reference line would be cut by it.
        Rect all = MakeRect(-32768, -32768, 32767, 32767);
        ClipRect(&all);
        const PixelSet full = drawLine(w, a, b);
        ClipRect(&clip);
        PixelSet want;
        // The pixel pairs are (h, v) but points are made as (v, h), hence second before first.
        for (auto p : full)
          if (PtInRect(MakePoint(p.second, p.first), &clip)) want.insert(p);
        EXPECT_EQ(drawLine(w, a, b), want);
        SetClip(twoRects);
        want.clear();
        for (auto p : full)
          if (PtInRgn(MakePoint(p.second, p.first), twoRects)) want.insert(p);
        EXPECT_EQ(drawLine(w, a, b), want);
      }
}

// The pen is drawn inward from the rectangle's edges. For 10 rows by 20 columns and a pen 2 wide
// and 3 high, 20 - 4 by 10 - 6 stay open, so 200 - 64 = 136 pixels are drawn. When twice the pen
// reaches a side's length, as with 3 wide in a width of 4, the frame is solid.
TEST(Frames, RectanglesLieInsideTheirRectangle) {
  World w(8);
  const struct {
    Rect r;
    int pw, ph;
    size_t count;
  } cases[] = {
      {MakeRect(10, 10, 20, 30), 1, 1, 56},   // perimeter
      {MakeRect(10, 10, 20, 30), 2, 3, 136},  // 200 minus the 16 x 4 inside
      {MakeRect(5, 5, 9, 9), 2, 2, 16},       // the pen fills it
      {MakeRect(5, 5, 9, 9), 3, 1, 16},
      {MakeRect(5, 5, 5, 9), 1, 1, 0},        // empty
  };
  for (const auto& c : cases) {
    w.clear();
    PenSize(SInt16(c.pw), SInt16(c.ph));
    FrameRect(&c.r);
    PixelSet px = w.drawn();
    EXPECT_EQ(px.size(), c.count);
    for (auto p : px) EXPECT_TRUE(PtInRect(MakePoint(p.second, p.first), &c.r));
  }
  // Edge pixels of the 2 x 3 pen frame.
  w.clear();
  PenSize(2, 3);
  Rect r = MakeRect(10, 10, 20, 30);
  FrameRect(&r);
  for (int v = 10; v < 20; ++v) {
    EXPECT_NE(w.at(10, v), 0u);
    EXPECT_NE(w.at(11, v), 0u);
    // Column 12 is the first one inside the left edge and column 27 the last before the right
    // edge. They are drawn just where the top rows 10 to 12 and the bottom rows 17 to 19 cross
    // them.
    EXPECT_EQ(w.at(12, v) != 0, v < 13 || v >= 17) << v;
    EXPECT_NE(w.at(29, v), 0u);
    EXPECT_EQ(w.at(27, v) != 0, v < 13 || v >= 17) << v;
  }
}

// Checks the shape of ovals from one pixel up to very flat and very narrow ones. At 5 x 5 the four
// corners fall away, 25 - 4 = 21. At 100 x 2 the bounds force a row to the full width and the
// mirror forces the other, hence 200.
TEST(Ovals, CoverTheirBoundingBoxSymmetrically) {
  const struct {
    int w, h;
    long area;  // -1: only the shape checks
  } cases[] = {{1, 1, 1}, {2, 2, 4}, {3, 3, 9}, {4, 4, 12}, {5, 5, 21}, {100, 2, 200}, {2, 100, -1},
               {4, 100, -1}, {100, 3, -1}, {7, 30, -1}, {40, 30, -1}, {61, 61, -1}, {1, 9, 9}, {9, 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    // The negative left edge makes the spans cross h = 0, so rounding that treats negative values
    // differently would show as a lopsided oval.
    Rect r = MakeRect(3, -5, 3 + c.h, -5 + c.w);
    Rgn o;
    OvalToRegion(&r, o);
    if (c.area >= 0) {
      EXPECT_EQ(RegionArea(o), c.area);
    }
    Rect b;
    EXPECT_EQ(*GetRegionBounds(o, &b), r);
    // One span per row, mirrored left-right and top-bottom, widest in the middle.
    const Region& g = **o;
    int prevLeft = INT32_MAX;
    for (int v = r.top; v < r.bottom; ++v) {
      SInt32 bi = qdi::FindBand(g, v);
      // Stops the test before a negative result, for a row without a band, is used as an index.
      ASSERT_GE(bi, 0);
      const auto& band = g.bands[bi];
      ASSERT_EQ(band.count, 2u);
      const int left = g.xs[band.first], right = g.xs[band.first + 1];
      EXPECT_EQ(left - r.left, r.right - right);
      // Row top + k is paired with bottom - 1 - k. In a box from 3 to 8, row 3 pairs with row 7
      // and the middle row 5 with itself.
      const auto& mirror = g.bands[qdi::FindBand(g, r.top + r.bottom - 1 - v)];
      EXPECT_EQ(g.xs[mirror.first], left);
      // Down to the middle the left edge may move outwards or stay, never inwards. The lower half
      // needs no check of its own because it mirrors the upper.
      if (v < (r.top + r.bottom) / 2) {
        EXPECT_LE(left, prevLeft);
        prevLeft = left;
      }
    }
  }
  // A circle: centres clearly inside are in, clearly outside are out.
  Rect r = MakeRect(0, 0, 50, 50);
  Rgn o;
  OvalToRegion(&r, o);
  for (int v = 0; v < 50; ++v)
    for (int h = 0; h < 50; ++h) {
      // Measures from the pixel's centre to the circle's centre. Distances from 24.5 to 25 are
      // left undecided, so the test doesn't fix how pixels right at the edge are rounded.
      const double d = std::hypot(h + 0.5 - 25, v + 0.5 - 25);
      if (d < 24.5) {
        EXPECT_TRUE(PtInRgn(MakePoint(v, h), o)) << h << "," << v;
      }
      if (d > 25.0) {
        EXPECT_FALSE(PtInRgn(MakePoint(v, h), o)) << h << "," << v;
      }
    }
  // Painting covers exactly the region.
  World w(8);
  PaintOval(&r);
  EXPECT_EQ(w.drawn(), regionPixels(o));
}

// Frames are compared with the oval's own region, and round rectangles with the plain shapes they
// turn into at the limits of their corner size.
TEST(Ovals, FramesAndRoundRectangles) {
  World w(8);
  for (int pen = 1; pen <= 3; ++pen) {
    Rect r = MakeRect(4, 6, 40, 56);
    w.clear();
    PenSize(SInt16(pen), SInt16(pen));
    FrameOval(&r);
    Rgn o;
    OvalToRegion(&r, o);
    PixelSet ring = w.drawn(), oval = regionPixels(o);
    // Inside the oval, and every oval pixel at its edge is framed.
    EXPECT_TRUE(minus(ring, oval).empty());
    // A pixel is at the edge when one of its four direct neighbours is outside. Diagonal
    // neighbours don't count.
    for (auto [h, v] : oval)
      if (!oval.count({h - 1, v}) || !oval.count({h + 1, v}) || !oval.count({h, v - 1}) || !oval.count({h, v + 1})) {
        EXPECT_TRUE(ring.count({h, v})) << h << "," << v;
      }
    EXPECT_LT(ring.size(), oval.size());
  }
  // Round rectangles: no corners is a rectangle, full corners an oval.
  Rect r = MakeRect(10, 10, 30, 40);
  Rgn rr, want;
  RoundRectToRegion(&r, 0, 0, rr);
  RectRgn(want, &r);
  EXPECT_TRUE(EqualRgn(rr, want));
  RoundRectToRegion(&r, 30, 20, rr);
  OvalToRegion(&r, want);
  EXPECT_TRUE(EqualRgn(rr, want));
  // Corner sizes above the rectangle's 30 x 20 must act as the full size, giving the same oval.
  RoundRectToRegion(&r, 100, 100, rr);
  EXPECT_TRUE(EqualRgn(rr, want));
  // 10 x 8 corners: the straight middle rows are full, the corners are the oval's.
  RoundRectToRegion(&r, 10, 8, rr);
  Rect cr = MakeRect(10, 10, 18, 20);
  Rgn corner;
  OvalToRegion(&cr, corner);
  for (int v = 10; v < 30; ++v)
    for (int h = 10; h < 40; ++h) {
      bool in = PtInRgn(MakePoint(v, h), rr);
      // Folds the four corners onto one 10 x 8 oval at the top left. Columns 35 to 39 become 15 to
      // 19 and rows 26 to 29 become 14 to 17. The -1 marks the straight middle, where the pixel
      // must be in; it can't be mistaken for a coordinate, as those start at 10.
      int ch = h < 15 ? h : h > 34 ? h - 20 : -1, cv = v < 14 ? v : v > 25 ? v - 12 : -1;
      if (ch < 0 || cv < 0) {
        EXPECT_TRUE(in) << h << "," << v;
      } else {
        EXPECT_EQ(in, PtInRgn(MakePoint(SInt16(cv), SInt16(ch)), corner)) << h << "," << v;
      }
    }
  // FrameRoundRect stays inside the painted shape and hollows it.
  w.clear();
  PenSize(2, 2);
  FrameRoundRect(&r, 10, 8);
  PixelSet ring = w.drawn();
  EXPECT_TRUE(minus(ring, regionPixels(rr)).empty());
  EXPECT_FALSE(ring.count({25, 20}));
  // In the middle column the top edge is straight, so a pen 2 high takes rows 10 and 11 and leaves
  // row 12.
  EXPECT_TRUE(ring.count({25, 10}) && ring.count({25, 11}) && !ring.count({25, 12}));
}

// Inverting exposes both kinds of fault along a shared ray: a pixel missed by both wedges stays 0,
// and one taken by both flips back to 0. Angles run clockwise from the top. The odd sizes put
// pixel centres exactly on the rays: at 21 wide, the centre of column 10 lies on the rays of 0 and
// 180 degrees.
TEST(Arcs, WedgesTileTheOval) {
  World w(8);
  // Wedges sharing their rays tile the oval: every pixel flips exactly once.
  const std::vector<std::vector<int>> tilings = {{0, 90, 180, 270}, {0, 180}, {45, 225}, {0, 37, 200}, {10, 100, 190, 280, 300}};
  for (Rect r : {MakeRect(2, 4, 33, 44), MakeRect(3, 3, 28, 40), MakeRect(0, 0, 21, 21)}) {
    Rgn o;
    OvalToRegion(&r, o);
    for (const auto& cuts : tilings) {
      w.clear();
      for (size_t i = 0; i < cuts.size(); ++i) {
        // The last wedge runs on to the first cut one turn later, so the sweeps add up to 360: for
        // cuts 45 and 225 it goes from 225 to 405.
        const int next = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + 360;
        InvertArc(&r, SInt16(cuts[i]), SInt16(next - cuts[i]));
      }
      EXPECT_EQ(w.drawn(), regionPixels(o)) << r.bottom << " " << cuts[1];
      for (auto p : w.drawn()) EXPECT_EQ(w.at(p.first, p.second), 0xFFu);
    }
  }
  Rect r = MakeRect(2, 4, 33, 44);  // odd height: a centre row
  // The first quarter is the top right; a negative sweep is the same wedge.
  w.clear();
  PaintArc(&r, 0, 90);
  PixelSet q = w.drawn();
  EXPECT_FALSE(q.empty());
  // Compares doubled centres to stay in whole numbers. With left + right = 48 the columns start at
  // 24, and with top + bottom = 35 the rows end at 17, the centre row.
  for (auto [h, v] : q) EXPECT_TRUE(2 * h + 1 >= r.left + r.right && 2 * v + 1 <= r.top + r.bottom) << h << "," << v;
  w.clear();
  PaintArc(&r, 90, -90);
  EXPECT_EQ(w.drawn(), q);
  // FrameArc draws only the curved part of the oval's frame.
  w.clear();
  FrameArc(&r, 0, 360);
  PixelSet full = w.drawn();
  w.clear();
  FrameOval(&r);
  EXPECT_EQ(full, w.drawn());
  w.clear();
  FrameArc(&r, 90, 90);
  PixelSet part = w.drawn();
  EXPECT_FALSE(part.empty());
  EXPECT_TRUE(minus(part, full).empty());
  // An unchanged size after taking q away means the two share no pixel: the arc from 90 to 180
  // keeps out of the first quarter.
  EXPECT_TRUE(minus(part, q).size() == part.size());
}

// Works out each mode's result per pixel from the old value and the pattern bit, then requires the
// whole map to match, so pixels outside the shape are checked as well.
TEST(PatternModes, EightAndThirtyTwoBits) {
  const Pattern pat{{0xAA, 0x55, 0xF0, 0x0F, 0xFF, 0x00, 0x81, 0x3C}};
  const SInt16 modes[] = {patCopy, patOr, patXor, patBic, notPatCopy, notPatOr, notPatXor, notPatBic, srcXor, addOver};
  for (int depth : {8, 32}) {
    // Bounds away from the origin: local (h, v) is pixel (h - 3, v - 5).
    World w(depth, MakeRect(5, 3, 21, 35));
    UInt32 fore, back;
    if (depth == 8) {
      PmForeColor(0xF0);
      PmBackColor(0x0F);
      fore = 0xF0;
      back = 0x0F;
    } else {
      RGBColor f{0x1212, 0x3434, 0x5656}, b{0xABAB, 0xCDCD, 0xEFEF};
      RGBForeColor(&f);
      RGBBackColor(&b);
      fore = 0x123456;
      back = 0xABCDEF;
    }
    // In 32 bits inversion flips the three colour bytes and leaves the top byte as it was.
    const UInt32 invert = depth == 8 ? 0xFF : 0xFFFFFF;
    for (SInt16 mode : modes) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << " mode " << mode);
      // A background that varies with position shows whether a mode read the right old pixel. In
      // 32 bits (h 4, v 6) holds 0xFF04040A, which inverted is 0xFFFBFBF5.
      auto old = [&](int h, int v) { return UInt32(depth == 8 ? (h * 7 + v) & 0xFF : 0xFF000000u | UInt32(h * 0x10101 + v)); };
      for (int v = 5; v < 21; ++v)
        for (int h = 3; h < 35; ++h) w.set(h, v, old(h, v));
      PenPat(&pat);
      PenMode(mode);
      Rect r = MakeRect(6, 4, 20, 33);
      PaintRect(&r);
      // Used as a pen mode, srcXor must act as patXor, and the arithmetic mode addOver as patCopy.
      const int m = mode == srcXor ? int(patXor) : mode == addOver ? int(patCopy) : int(mode);
      // What the mode leaves at (h, v) where it drew over the value was.
      auto painted = [&](int h, int v, UInt32 was) {
        // The pattern is anchored to local coordinates, not to the shape or the map's first
        // column. At h 4, v 6 the bit is taken from row 6, 0x81, shifted right by 3. It is 0, so
        // patCopy leaves the background colour there.
        bool bit = (pat.pat[v & 7] >> (7 - (h & 7))) & 1;
        if (m >= notPatCopy) bit = !bit;
        // After the bit is inverted for the four "not" modes, the low two bits tell copy, or, xor
        // and bic apart.
        switch (m & 3) {
          case 0: return bit ? fore : back;
          case 1: return bit ? fore : was;
          case 2: return bit ? was ^ invert : was;
          default: return bit ? back : was;
        }
      };
      for (int v = 5; v < 21; ++v)
        for (int h = 3; h < 35; ++h) {
          UInt32 want = old(h, v);
          if (PtInRect(MakePoint(v, h), &r)) want = painted(h, v, want);
          ASSERT_EQ(w.at(h, v), want) << h << "," << v;
        }
      // Thin lines, steep and shallow, take the pattern and mode pixel by
      // pixel as a rectangle does, over the pixels a plain line covers.
      const Point lines[][2] = {{MakePoint(5, 10), MakePoint(20, 14)}, {MakePoint(20, 30), MakePoint(6, 33)},
                                {MakePoint(6, 4), MakePoint(19, 34)}, {MakePoint(7, 30), MakePoint(7, 30)}};
      for (const auto& ends : lines) {
        PixelSet onLine;
        {
          // Draws the line once with a normal pen to learn which pixels it covers. The constructor
          // makes this world current, and the inner scope ends it before the real drawing starts.
          World plain(8, MakeRect(5, 3, 21, 35));
          onLine = drawLine(plain, ends[0], ends[1]);
        }
        // The plain world's destructor left the main device current, so the world under test must
        // be selected again.
        SetGWorld(w.w, nullptr);
        for (int v = 5; v < 21; ++v)
          for (int h = 3; h < 35; ++h) w.set(h, v, old(h, v));
        PenPat(&pat);
        PenMode(mode);
        MoveTo(ends[0].h, ends[0].v);
        LineTo(ends[1].h, ends[1].v);
        for (int v = 5; v < 21; ++v)
          for (int h = 3; h < 35; ++h) {
            UInt32 want = old(h, v);
            if (onLine.count({h, v})) want = painted(h, v, want);
            ASSERT_EQ(w.at(h, v), want) << "line pixel " << h << "," << v;
          }
      }
    }
    // Erase uses the background pattern in copy mode, Fill its pattern, and
    // neither cares for the pen's mode; Invert twice restores.
    PenMode(patXor);
    Rect r = MakeRect(5, 3, 21, 35);
    EraseRect(&r);
    EXPECT_EQ(w.at(10, 10), back);
    FillRect(&r, &qd.gray);
    // At h 10, v 10 the pattern row is 10 & 7 = 2 and the shift 7 - 2 = 5. The next column takes
    // the bit to its right.
    EXPECT_EQ(w.at(10, 10), (qd.gray.pat[2] >> 5) & 1 ? fore : back);
    EXPECT_EQ(w.at(11, 10), (qd.gray.pat[2] >> 4) & 1 ? fore : back);
    // Sets the top byte first, so the checks below also prove that inverting leaves it alone.
    const UInt32 before = w.at(7, 9) | (depth == 32 ? 0xFF000000u : 0);
    w.set(7, 9, before);
    InvertRect(&r);
    EXPECT_EQ(w.at(7, 9), before ^ invert);
    InvertRect(&r);
    EXPECT_EQ(w.at(7, 9), before);
  }
}

// Takes the limits one at a time: the map's edges, a rectangular clip, a region clip and the port
// rectangle.
TEST(Clipping, ClipRectRegionsAndMapEdges) {
  World w(8);
  Rect big = MakeRect(-100, -100, 1000, 1000);
  PaintRect(&big);  // beyond the map on every side
  EXPECT_EQ(w.drawn().size(), 64u * 64u);
  w.clear();
  Rect clip = MakeRect(10, 20, 30, 25);
  ClipRect(&clip);
  // A circle of radius 232 around (32, 32) holds the whole map, so its curve plays no part and
  // exactly the clip rectangle must be filled.
  Rect centred = MakeRect(-200, -200, 264, 264);
  PaintOval(&centred);
  EXPECT_EQ(w.drawn(), rectPixels(clip));
  // A non-rectangular clip.
  w.clear();
  Rect ov = MakeRect(5, 5, 45, 35);
  Rgn o;
  OvalToRegion(&ov, o);
  SetClip(o);
  PaintRect(&big);
  EXPECT_EQ(w.drawn(), regionPixels(o));
  // The port rectangle clips too.
  w.clear();
  // Without a wide open clip the oval set above would still cut the drawing, and the port
  // rectangle would not be tested alone.
  Rect all = MakeRect(-32768, -32768, 32767, 32767);
  ClipRect(&all);
  Rect port = MakeRect(0, 0, 10, 10);
  SetPortBounds(w.w, &port);
  PaintRect(&big);
  EXPECT_EQ(w.drawn(), rectPixels(port));
}

// In the L, the 2 x 2 pen leaves open the pixels whose surrounding 5 x 5 square fits inside: six
// along the top bar and six down the left leg, sharing (2, 2), so 11 of the 75.
TEST(Regions, FrameRgnAndPolygonsDraw) {
  World w(8);
  Rgn l, part;
  SetRectRgn(l, 0, 0, 10, 5);
  SetRectRgn(part, 0, 5, 5, 10);
  UnionRgn(l, part, l);
  PenSize(2, 2);
  FrameRgn(l);
  // The L of 75 pixels less the 11 that a 5 x 5 square fits around.
  EXPECT_EQ(w.drawn().size(), 64u);
  EXPECT_FALSE(w.drawn().count({2, 2}));
  EXPECT_TRUE(w.drawn().count({8, 2}));
  w.clear();
  PaintRgn(l);
  EXPECT_EQ(w.drawn(), regionPixels(l));

  PenNormal();
  // While the polygon is open the moves and lines are recorded. Its three lines leave the left
  // side open.
  PolyHandle sq = OpenPoly();
  MoveTo(0, 0);
  LineTo(10, 0);
  LineTo(10, 10);
  LineTo(0, 10);
  ClosePoly();  // not closed: painting closes it
  w.clear();
  PaintPoly(sq);
  EXPECT_EQ(w.drawn(), rectPixels(MakeRect(0, 0, 10, 10)));
  // Recording the polygon drew nothing; framing draws only its three lines,
  // once each even in XOR at the corners.
  w.clear();
  PenMode(patXor);
  FramePoly(sq);
  PixelSet framed = w.drawn();
  // 11 pixels along the top, 10 more down the right side and 10 more back along the bottom. Had
  // each of the two corners been drawn twice, XOR would have cleared them and left 29. Column 10
  // and row 10 are outside the painted area because the pen hangs right of and below the points.
  EXPECT_EQ(framed.size(), 31u);
  for (auto p : framed) EXPECT_EQ(w.at(p.first, p.second), 0xFFu);
  EXPECT_FALSE(framed.count({0, 5}));
  KillPoly(sq);
}

// Between OpenRgn and CloseRgn drawing calls must leave the map alone, whether they paint, invert,
// frame or set a single pixel, while the outline is still gathered.
TEST(Recording, NothingIsDrawnWhileARegionIsOpen) {
  World w(8);
  Rect r = MakeRect(5, 5, 20, 20);
  OpenRgn();
  PaintRect(&r);
  InvertOval(&r);
  MoveTo(0, 0);
  LineTo(30, 30);
  FrameRect(&r);
  const RGBColor black{0, 0, 0};
  SetCPixel(2, 2, &black);
  Rgn got;
  CloseRgn(got);
  EXPECT_TRUE(w.drawn().empty());
  EXPECT_FALSE(EmptyRgn(got));
  // Drawing works again afterwards.
  PaintRect(&r);
  // 15 x 15 pixels, which shows that closing the region turned drawing on again.
  EXPECT_EQ(w.drawn().size(), 225u);
}

// Checks single pixels and the storage of each depth: an index in 8 bits, three colour bytes in
// 32, and packed bits in one-bit maps.
TEST(Pixels, SetGetAndOneBitMaps) {
  {
    World w(8);
    RGBColor red{0xFFFF, 0, 0}, got;
    SetCPixel(3, 4, &red);
    GetCPixel(3, 4, &got);
    EXPECT_EQ(got, red);  // red is in the standard table
    EXPECT_TRUE(GetPixel(3, 4));
    EXPECT_FALSE(GetPixel(4, 4));
    EXPECT_FALSE(GetPixel(-1, 4));  // outside the map
    Rect clip = MakeRect(0, 0, 2, 2);
    ClipRect(&clip);
    SetCPixel(5, 5, &red);
    EXPECT_FALSE(GetPixel(5, 5));
  }
  {
    World w(32);
    RGBColor c{0x1200, 0x3400, 0x5600}, got;
    SetCPixel(10, 11, &c);
    EXPECT_EQ(w.at(10, 11), 0x123456u);
    GetCPixel(10, 11, &got);
    // Each component keeps its high byte, which is repeated on reading: 0x1200 is stored as 0x12
    // and comes back as 0x1212.
    EXPECT_EQ(got, (RGBColor{0x1212, 0x3434, 0x5656}));
  }
  {
    World w(1, MakeRect(0, 0, 20, 20));
    Rect r = MakeRect(2, 3, 6, 13);
    PaintRect(&r);
    EXPECT_EQ(w.drawn(), rectPixels(r));
    // Columns 3 to 12 are painted, so the first byte has its low five bits set. Columns 8 to 12
    // fall in the second byte.
    EXPECT_EQ(w.row(2)[0], 0x1F);  // bit 7 is the leftmost pixel
    EXPECT_TRUE(GetPixel(3, 2));
    Rect s = MakeRect(2, 0, 3, 8);
    InvertRect(&s);
    // Inverting columns 0 to 7 turns 0x1F into 0xE0.
    EXPECT_EQ(w.row(2)[0], 0xE0);
    EraseRect(&r);
    // Erasing must also clear the part of the row beyond the first byte, where columns 8 to 12
    // were set.
    EXPECT_EQ(w.row(2)[1], 0);
  }
}
