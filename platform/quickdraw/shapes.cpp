// The pen, lines and the shapes: rectangles, ovals, round rectangles, arcs,
// regions, and single pixels. Every shape becomes a region of rows and spans
// in local coordinates; one span writer per depth applies the pattern mode.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/quickdraw/shapes_internal.h"
#include "platform/quickdraw/pixel32.h"

using namespace qdi;

namespace {

// ---------------------------------------------------------------- inks
enum Op { opCopy, opOr, opXor, opBic };

struct Ink {
  Op op;
  Pattern pat;  // already inverted for the notPat modes
  UInt32 fore, back;
};

Ink makeInk(GrafPort* port, Verb verb, const Pattern* fillPat) {
  SInt16 mode = patCopy;
  Pattern pat = qd.black;
  switch (verb) {
    case Verb::Pen:
      mode = port->pnMode;
      pat = port->pnPat;
      break;
    case Verb::Erase: pat = port->bkPat; break;
    case Verb::Invert: mode = patXor; break;
    case Verb::Fill:
      if (fillPat) pat = *fillPat;
      break;
  }
  // Source modes act as their pattern forms; the arithmetic ones as patCopy.
  if (mode >= srcCopy && mode <= notSrcBic) mode = SInt16(mode + patCopy);
  if (mode < patCopy || mode > notPatBic) mode = patCopy;
  if (mode >= notPatCopy) {
    for (auto& row : pat.pat) row = UInt8(~row);
    mode = SInt16(mode - 4);
  }
  Ink ink;
  ink.op = Op(mode - patCopy);
  ink.pat = pat;
  ink.fore = PortForePixel(port);
  ink.back = PortBackPixel(port);
  return ink;
}

PixMap* drawableMap(GrafPort* port) {
  if (!port || !port->portPixMap || !*port->portPixMap) return nullptr;
  PixMap* pm = *port->portPixMap;
  if (!pm->baseAddr || pm->rowBytes <= 0) return nullptr;
  if (pm->pixelSize != 1 && pm->pixelSize != 8 && pm->pixelSize != 32) return nullptr;
  return pm;
}

bool isRect(const Region& r) { return r.bands.size() == 1 && r.bands[0].count == 2; }

// ---------------------------------------------------------------- span writers
// n pixels from p; h0 is the local h of the first, bits the pattern row.
template <typename T>
void writeSpan(T* p, SInt32 n, SInt32 h0, UInt8 bits, const Ink& ink, T invert) {
  const T fore = T(ink.fore), back = T(ink.back);
  if (bits == 0xFF || bits == 0x00) {
    const bool on = bits == 0xFF;
    switch (ink.op) {
      case opCopy: std::fill_n(p, n, on ? fore : back); return;
      case opOr:
        if (on) std::fill_n(p, n, fore);
        return;
      case opXor:
        if (on)
          for (SInt32 i = 0; i < n; ++i) p[i] ^= invert;
        return;
      case opBic:
        if (on) std::fill_n(p, n, back);
        return;
    }
  }
  SInt32 phase = h0 & 7;
  for (SInt32 i = 0; i < n; ++i, phase = (phase + 1) & 7) {
    const bool on = (bits >> (7 - phase)) & 1;
    switch (ink.op) {
      case opCopy: p[i] = on ? fore : back; break;
      case opOr:
        if (on) p[i] = fore;
        break;
      case opXor:
        if (on) p[i] ^= invert;
        break;
      case opBic:
        if (on) p[i] = back;
        break;
    }
  }
}

void writeSpan1(UInt8* row, SInt32 col, SInt32 n, SInt32 h0, UInt8 bits, const Ink& ink) {
  for (SInt32 i = 0; i < n; ++i) {
    const bool on = (bits >> (7 - ((h0 + i) & 7))) & 1;
    UInt8& byte = row[(col + i) >> 3];
    const UInt8 mask = UInt8(0x80 >> ((col + i) & 7));
    bool set;
    switch (ink.op) {
      case opCopy: set = on ? ink.fore : ink.back; break;
      case opOr:
        if (!on) continue;
        set = ink.fore;
        break;
      case opXor:
        if (on) byte ^= mask;
        continue;
      default:
        if (!on) continue;
        set = ink.back;
        break;
    }
    byte = set ? UInt8(byte | mask) : UInt8(byte & ~mask);
  }
}

// The ink as the span writers of a map's depth take it: the 32-bit writers
// fill and flip whole words, so they get the memory form of each pixel.
// Made once for the many spans of a shape or a line.
struct Spanink {
  Ink ink;
  UInt32 flip = 0xFF;
};

Spanink spanInk(const PixMap& pm, const Ink& ink) {
  Spanink s{ink, 0xFF};
  if (pm.pixelSize == 32) {
    StorePixel32(&s.ink.fore, ink.fore);
    StorePixel32(&s.ink.back, ink.back);
    StorePixel32(&s.flip, 0xFFFFFF);
  }
  return s;
}

// Writes the local span [h0, h1) of row v; the caller has clipped it.
void fillSpan(const PixMap& pm, SInt32 v, SInt32 h0, SInt32 h1, const Spanink& s) {
  UInt8* row = reinterpret_cast<UInt8*>(pm.baseAddr) + SInt64(v - pm.bounds.top) * pm.rowBytes;
  const SInt32 col = h0 - pm.bounds.left;
  const UInt8 bits = s.ink.pat.pat[v & 7];
  switch (pm.pixelSize) {
    case 8: writeSpan<UInt8>(row + col, h1 - h0, h0, bits, s.ink, 0xFF); break;
    case 32: writeSpan<UInt32>(reinterpret_cast<UInt32*>(row) + col, h1 - h0, h0, bits, s.ink, s.flip); break;
    default: writeSpan1(row, col, h1 - h0, h0, bits, s.ink); break;
  }
}

// Writes the region's pixels that fall inside the clip rectangle.
void fillRegion(const PixMap& pm, const Region& r, const Rect& clip, const Ink& inkIn) {
  const Spanink ink = spanInk(pm, inkIn);
  auto it = std::upper_bound(r.bands.begin(), r.bands.end(), SInt32(clip.top),
                             [](SInt32 y, const Region::Band& b) { return y < b.bottom; });
  for (; it != r.bands.end() && it->top < clip.bottom; ++it) {
    const SInt32 y0 = std::max<SInt32>(it->top, clip.top), y1 = std::min<SInt32>(it->bottom, clip.bottom);
    const SInt32* x = r.xs.data() + it->first;
    for (SInt32 y = y0; y < y1; ++y)
      for (UInt32 i = 0; i < it->count; i += 2) {
        const SInt32 a = std::max<SInt32>(x[i], clip.left), b = std::min<SInt32>(x[i + 1], clip.right);
        if (a < b) fillSpan(pm, y, a, b, ink);
      }
  }
}

// ---------------------------------------------------------------- lines
// The Bresenham walk from a to b, ends in a canonical order so that a line
// and its reverse cover the same pixels.
struct Walk {
  SInt32 x, y, sx, steps;
  bool xMajor;
  SInt64 r, den, inc;

  Walk(Point a, Point b, SInt32 start = 0) {
    if (a.v > b.v || (a.v == b.v && a.h > b.h)) std::swap(a, b);
    const SInt32 dx = b.h - a.h, dy = b.v - a.v;
    const SInt32 adx = dx < 0 ? -dx : dx;
    sx = dx < 0 ? -1 : 1;
    xMajor = adx >= dy;
    steps = xMajor ? adx : dy;
    const SInt64 minor = xMajor ? dy : adx;
    den = steps ? 2 * SInt64(steps) : 2;
    inc = 2 * minor;
    // Minor offset at step i: floor((2 i minor + steps) / (2 steps)).
    const SInt64 num = SInt64(start) * inc + steps;
    const SInt32 q = SInt32(num / den);
    r = num % den;
    if (xMajor) {
      x = a.h + sx * start;
      y = a.v + q;
    } else {
      y = a.v + start;
      x = a.h + sx * q;
    }
  }
  // Along the major axis x: the pixels left on this row (up to limit), then
  // moves to the first pixel of the next row.
  SInt32 run(SInt32 limit) {
    SInt64 n = inc ? (den - r + inc - 1) / inc : limit;
    n = std::min<SInt64>(n, limit);
    x += sx * SInt32(n);
    r += n * inc;
    if (r >= den) {
      r -= den;
      ++y;
    }
    return SInt32(n);
  }
  void step() {
    r += inc;
    const bool carry = r >= den;
    if (carry) r -= den;
    if (xMajor) {
      x += sx;
      y += carry;
    } else {
      ++y;
      if (carry) x += sx;
    }
  }
};

// The first i in [lo, hi) for which pred holds (pred false then true), or hi.
template <typename Pred>
SInt32 firstTrue(SInt32 lo, SInt32 hi, Pred pred) {
  while (lo < hi) {
    SInt32 mid = lo + (hi - lo) / 2;
    if (pred(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// One pixel a row down a steep walk, as writeSpan writes a span of one.
template <typename T>
void plotSteep(const PixMap& pm, Walk w, SInt32 count, const Ink& ink, T invert) {
  const T fore = T(ink.fore), back = T(ink.back);
  UInt8* row = reinterpret_cast<UInt8*>(pm.baseAddr) + SInt64(w.y - pm.bounds.top) * pm.rowBytes;
  for (SInt32 i = 0; i < count; ++i, row += pm.rowBytes) {
    T& px = reinterpret_cast<T*>(row)[w.x - pm.bounds.left];
    const bool on = (ink.pat.pat[w.y & 7] >> (7 - (w.x & 7))) & 1;
    switch (ink.op) {
      case opCopy: px = on ? fore : back; break;
      case opOr:
        if (on) px = fore;
        break;
      case opXor:
        if (on) px ^= invert;
        break;
      case opBic:
        if (on) px = back;
        break;
    }
    w.step();
  }
}

// Writes count pixels of the walk, a row's run at a time.
void plotWalk(const PixMap& pm, Walk w, SInt32 count, const Ink& inkIn) {
  const Spanink ink = spanInk(pm, inkIn);
  // A steep line is a pixel a row: written without a span's set-up each.
  if (!w.xMajor && pm.pixelSize == 32) return plotSteep<UInt32>(pm, w, count, ink.ink, ink.flip);
  if (!w.xMajor && pm.pixelSize == 8) return plotSteep<UInt8>(pm, w, count, ink.ink, UInt8(0xFF));
  for (SInt32 i = 0; i < count;) {
    const SInt32 y = w.y, x0 = w.x;
    SInt32 n = 1;
    if (w.xMajor) n = w.run(count - i);
    else w.step();
    i += n;
    const SInt32 left = w.sx > 0 ? x0 : x0 - (n - 1);
    fillSpan(pm, y, left, left + n, ink);
  }
}

// A one-pixel pen inside a rectangular clip: walk only the visible stretch.
void thinLine(const PixMap& pm, Point a, Point b, const Rect& clip, const Ink& ink) {
  const Walk w0(a, b);
  const SInt32 n = w0.steps + 1;
  // Both ends inside: so is every pixel between them (the walk stays in the
  // rectangle its ends span), as for most lines of a curve.
  auto in = [&](Point p) { return p.h >= clip.left && p.h < clip.right && p.v >= clip.top && p.v < clip.bottom; };
  if (in(a) && in(b)) {
    plotWalk(pm, w0, n, ink);
    return;
  }
  auto at = [&](SInt32 i) { return Walk(a, b, i); };
  // y never decreases along the walk; x moves one way.
  SInt32 lo = firstTrue(0, n, [&](SInt32 i) { return at(i).y >= clip.top; });
  SInt32 hi = firstTrue(0, n, [&](SInt32 i) { return at(i).y >= clip.bottom; });
  if (w0.sx > 0) {
    lo = std::max(lo, firstTrue(0, n, [&](SInt32 i) { return at(i).x >= clip.left; }));
    hi = std::min(hi, firstTrue(0, n, [&](SInt32 i) { return at(i).x >= clip.right; }));
  } else {
    lo = std::max(lo, firstTrue(0, n, [&](SInt32 i) { return at(i).x < clip.right; }));
    hi = std::min(hi, firstTrue(0, n, [&](SInt32 i) { return at(i).x < clip.left; }));
  }
  if (lo >= hi) return;
  plotWalk(pm, Walk(a, b, lo), hi - lo, ink);
}

// The drawable area of port when it is a rectangle (port, visible and clip
// regions all rectangular): found without building a region, as a curve of
// thousands of lines asks for it once a line.
bool rectangularClip(GrafPort* port, const PixMap& pm, Rect& out) {
  if (!SectRect(&port->portRect, &pm.bounds, &out)) return false;
  for (RgnHandle h : {port->visRgn, port->clipRgn}) {
    if (!h) continue;
    const Region& r = R(h);
    if (r.bands.empty()) {
      out = Rect{0, 0, 0, 0};
      return true;
    }
    if (!isRect(r)) return false;
    if (!SectRect(&out, &r.rgnBBox, &out)) {
      out = Rect{0, 0, 0, 0};
      return true;
    }
  }
  return true;
}

void drawLine(GrafPort* port, Point a, Point b) {
  const Point pen = port->pnSize;
  if (pen.h <= 0 || pen.v <= 0) return;
  PixMap* pm = drawableMap(port);
  if (!pm) return;
  if (pen.h == 1 && pen.v == 1) {
    Rect r;
    if (rectangularClip(port, *pm, r)) {
      if (r.right > r.left && r.bottom > r.top) {
        thinLine(*pm, a, b, r, makeInk(port, Verb::Pen, nullptr));
        NoteDrawnOn(pm);
      }
      return;
    }
  }
  Region clip;
  PortDrawableRegion(port, clip);
  if (clip.bands.empty()) return;
  if (pen.h == 1 && pen.v == 1 && isRect(clip)) {
    thinLine(*pm, a, b, clip.rgnBBox, makeInk(port, Verb::Pen, nullptr));
    NoteDrawnOn(pm);
    return;
  }
  std::vector<RowSpan> spans;
  LineSpans(a, b, pen, spans);
  Region shape;
  SpansToRegion(spans, shape);
  DrawRegion(port, shape, Verb::Pen);
}

// ---------------------------------------------------------------- ovals
// Left offsets of the rows of a w x h oval, top half (ceil(h / 2) rows): a
// pixel is in when its centre is inside the ellipse, but every row keeps
// its middle pixel(s) and the middle row spans the full width, so that the
// oval always covers its rectangle's bounding box.
std::vector<SInt32> ovalLefts(SInt64 w, SInt64 h) {
  const SInt32 half = SInt32((h + 1) / 2);
  std::vector<SInt32> lefts(size_t(half), 0);
  const SInt64 lmax = (w - 1) / 2;
  const __int128 w2 = __int128(w) * w, h2 = __int128(h) * h, w2h2 = w2 * h2;
  for (SInt32 v = 0; v + 1 < half; ++v) {
    const SInt64 Y = 2 * SInt64(v) + 1 - h;
    const __int128 rest = w2h2 - __int128(Y) * Y * w2;
    auto inside = [&](SInt64 x) {
      const SInt64 X = 2 * x + 1 - w;
      return __int128(X) * X * h2 <= rest;
    };
    const double f = 1.0 - double(Y) * double(Y) / double(h2);
    const double est = (double(w) - 1.0 - double(w) * std::sqrt(std::max(0.0, f))) / 2.0;
    SInt64 l = std::clamp<SInt64>(SInt64(std::ceil(est)), 0, lmax);
    while (l > 0 && inside(l - 1)) --l;
    while (l < lmax && !inside(l)) ++l;
    lefts[size_t(v)] = SInt32(l);
  }
  return lefts;
}

// ---------------------------------------------------------------- arcs
// Direction of an angle (degrees clockwise from twelve o'clock, relative to
// the rectangle) in pixel space; exact at the quarter turns.
void angleDir(SInt32 deg, SInt64 w, SInt64 h, double& dx, double& dy) {
  deg = ((deg % 360) + 360) % 360;
  double s, c;
  switch (deg) {
    case 0: s = 0, c = 1; break;
    case 90: s = 1, c = 0; break;
    case 180: s = 0, c = -1; break;
    case 270: s = -1, c = 0; break;
    default: {
      const double rad = deg * M_PI / 180.0;
      s = std::sin(rad);
      c = std::cos(rad);
    }
  }
  dx = double(w) * s;
  dy = -double(h) * c;
}

// [lo, hi) of the x in [0, n) where a monotone predicate holds.
template <typename Pred>
void monotoneInterval(SInt32 n, Pred pred, SInt32& lo, SInt32& hi) {
  const bool first = pred(0), last = pred(n - 1);
  if (first == last) {
    lo = 0;
    hi = first ? n : 0;
  } else if (first) {
    lo = 0;
    hi = firstTrue(0, n, [&](SInt32 x) { return !pred(x); });
  } else {
    lo = firstTrue(0, n, pred);
    hi = n;
  }
}

// The wedge of the rectangle between the angles, by pixel centres: a centre
// is in when its angle less the start, taken modulo 360, is below the sweep.
// Wedges that share a ray tile without gaps or overlaps; the centre pixel of
// an odd rectangle counts as lying at twelve o'clock.
void wedgeRegion(const Rect& rc, SInt16 startAngle, SInt16 arcAngle, Region& out) {
  const SInt64 w = SInt64(rc.right) - rc.left, h = SInt64(rc.bottom) - rc.top;
  SInt32 start = startAngle, arc = arcAngle;
  if (w <= 0 || h <= 0 || arc == 0) {
    SetRegionRect(out, 0, 0, 0, 0);
    return;
  }
  if (arc >= 360 || arc <= -360) {
    SetRegionRect(out, rc.top, rc.left, rc.bottom, rc.right);
    return;
  }
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  double sx, sy, ex, ey;
  angleDir(start, w, h, sx, sy);
  angleDir(start + arc, w, h, ex, ey);
  // In the half turn clockwise from d, its own ray included.
  auto inHalf = [](double dx, double dy, double X, double Y) {
    if (X == 0 && Y == 0) Y = -1;
    const double cw = dx * Y - dy * X;
    return cw > 0 || (cw == 0 && dx * X + dy * Y > 0);
  };
  const bool narrow = arc <= 180;
  RegionBuilder builder;
  std::vector<SInt32> spans;
  for (SInt32 v = 0; v < h; ++v) {
    const double Y = double(2 * SInt64(v) + 1 - h);
    auto X = [&](SInt32 x) { return double(2 * SInt64(x) + 1 - w); };
    SInt32 a0, a1, b0, b1;
    monotoneInterval(SInt32(w), [&](SInt32 x) { return inHalf(sx, sy, X(x), Y); }, a0, a1);
    monotoneInterval(SInt32(w), [&](SInt32 x) { return inHalf(ex, ey, X(x), Y); }, b0, b1);
    auto in = [&](SInt32 x) {
      const bool a = x >= a0 && x < a1, b = x >= b0 && x < b1;
      return narrow ? a && !b : a || !b;
    };
    // Membership changes only at the interval ends.
    SInt32 cuts[6] = {0, a0, a1, b0, b1, SInt32(w)};
    std::sort(cuts, cuts + 6);
    spans.clear();
    for (int i = 0; i < 5; ++i) {
      if (cuts[i] >= cuts[i + 1] || !in(cuts[i])) continue;
      const SInt32 x0 = SInt32(rc.left + cuts[i]), x1 = SInt32(rc.left + cuts[i + 1]);
      if (!spans.empty() && spans.back() == x0) spans.back() = x1;
      else spans.insert(spans.end(), {x0, x1});
    }
    builder.addNormalizedRow(rc.top + v, rc.top + v + 1, spans.data(), UInt32(spans.size()));
  }
  builder.finish(out);
}

// ---------------------------------------------------------------- helpers of the calls
bool validRect(const Rect* r) { return r && r->left < r->right && r->top < r->bottom; }

// Hands a rectangle or oval call to the picture open on the port, if any.
bool recordedInPicture(PicShape shape, PicVerb verb, const Rect* r, const Pattern* pat = nullptr) {
  GrafPort* port = CurrentPort();
  PictureRecorder* rec = RecorderOf(port);
  if (!rec || RecordingRegion(port)) return false;
  if (r) rec->shape(port, shape, verb, *r, pat);
  return true;
}

Region rectRegion(const Rect& r) {
  Region out;
  SetRegionRect(out, r.top, r.left, r.bottom, r.right);
  return out;
}

// The rectangle inset by the pen, or empty when the pen fills it.
bool penInset(const Rect& r, Point pen, Rect& inner) {
  inner = Rect{SInt16(r.top + pen.v), SInt16(r.left + pen.h), SInt16(r.bottom - pen.v), SInt16(r.right - pen.h)};
  return SInt32(r.top) + pen.v < SInt32(r.bottom) - pen.v && SInt32(r.left) + pen.h < SInt32(r.right) - pen.h;
}

// Records or draws the frame of a shape: the area minus the inner area.
template <typename Inner>
void frameShape(const Region& area, Inner inner) {
  GrafPort* port = CurrentPort();
  if (RecordingRegion(port)) {
    RecordShape(port, area);
    return;
  }
  if (!PenDraws(port)) return;
  Region hole;
  inner(port->pnSize, hole);
  Region ring;
  CombineRegions(area, hole, ring, RgnOp::Diff);
  DrawRegion(port, ring, Verb::Pen);
}

void drawArea(const Region& area, Verb verb, const Pattern* pat) { DrawRegion(CurrentPort(), area, verb, pat); }

Region ovalOf(const Rect* r) {
  Region out;
  if (r) OvalRegion(*r, out);
  return out;
}

Region roundRectOf(const Rect* r, SInt16 ow, SInt16 oh) {
  Region out;
  if (r) RoundRectRegion(*r, ow, oh, out);
  return out;
}

Region arcOf(const Rect* r, SInt16 start, SInt16 arc) {
  Region out;
  if (!validRect(r)) return out;
  Region wedge;
  wedgeRegion(*r, start, arc, wedge);
  OvalRegion(*r, out);
  CombineRegions(out, wedge, out, RgnOp::Sect);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- internal entry points
namespace qdi {

bool PenDraws(GrafPort* port) { return port && port->pnVis >= 0 && !port->polySave; }

void DrawRegion(GrafPort* port, const Region& shape, Verb verb, const Pattern* fillPat) {
  if (!port || shape.bands.empty() || RecordingRegion(port) || port->picSave) return;
  PixMap* pm = drawableMap(port);
  if (!pm) return;
  Region clip;
  PortDrawableRegion(port, clip);
  if (clip.bands.empty()) return;
  const Ink ink = makeInk(port, verb, fillPat);
  if (isRect(clip)) {
    fillRegion(*pm, shape, clip.rgnBBox, ink);
  } else {
    Region visible;
    CombineRegions(shape, clip, visible, RgnOp::Sect);
    fillRegion(*pm, visible, clip.rgnBBox, ink);
  }
  NoteDrawnOn(pm);
}

void LineSpans(Point a, Point b, Point pen, std::vector<RowSpan>& out) {
  if (pen.h <= 0 || pen.v <= 0) return;
  Walk w(a, b);
  const SInt32 y0 = w.y, rows = (w.xMajor ? 0 : w.steps) + 1;
  // The walk's x extremes on each row it passes.
  std::vector<SInt32> lo, hi;
  if (w.xMajor) {
    const SInt32 dy = std::abs(SInt32(b.v) - SInt32(a.v));
    lo.assign(size_t(dy) + 1, INT32_MAX);
    hi.assign(size_t(dy) + 1, INT32_MIN);
  } else {
    lo.resize(size_t(rows));
    hi.resize(size_t(rows));
  }
  for (SInt32 i = 0; i <= w.steps; ++i, w.step()) {
    const size_t k = size_t(w.y - y0);
    lo[k] = std::min(lo[k], w.x);
    hi[k] = std::max(hi[k], w.x);
    if (!w.xMajor) lo[k] = hi[k] = w.x;
  }
  const SInt32 last = SInt32(lo.size()) - 1;
  // x is monotone along the walk, so a window of rows has its extremes at its ends.
  for (SInt32 r = 0; r <= last + pen.v - 1; ++r) {
    const SInt32 first = std::max(0, r - pen.v + 1), end = std::min(last, r);
    out.push_back(RowSpan{y0 + r, std::min(lo[size_t(first)], lo[size_t(end)]),
                          std::max(hi[size_t(first)], hi[size_t(end)]) + pen.h});
  }
}

void SpansToRegion(std::vector<RowSpan>& spans, Region& out) {
  std::sort(spans.begin(), spans.end(),
            [](const RowSpan& p, const RowSpan& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
  RegionBuilder builder;
  std::vector<SInt32> row;
  for (size_t i = 0; i < spans.size();) {
    const SInt32 y = spans[i].y;
    row.clear();
    for (; i < spans.size() && spans[i].y == y; ++i) {
      if (spans[i].x0 >= spans[i].x1) continue;
      if (!row.empty() && spans[i].x0 <= row.back()) row.back() = std::max(row.back(), spans[i].x1);
      else row.insert(row.end(), {spans[i].x0, spans[i].x1});
    }
    builder.addNormalizedRow(y, y + 1, row.data(), UInt32(row.size()));
  }
  builder.finish(out);
}

void OvalRegion(const Rect& r, Region& out) {
  const SInt64 w = SInt64(r.right) - r.left, h = SInt64(r.bottom) - r.top;
  if (w <= 0 || h <= 0) {
    SetRegionRect(out, 0, 0, 0, 0);
    return;
  }
  const std::vector<SInt32> lefts = ovalLefts(w, h);
  RegionBuilder builder;
  for (SInt64 v = 0; v < h; ++v) {
    const SInt32 l = lefts[size_t(std::min(v, h - 1 - v))];
    const SInt32 xs[2] = {SInt32(r.left + l), SInt32(r.right - l)};
    builder.addNormalizedRow(SInt32(r.top + v), SInt32(r.top + v + 1), xs, 2);
  }
  builder.finish(out);
}

void RoundRectRegion(const Rect& r, SInt32 ovalWidth, SInt32 ovalHeight, Region& out) {
  const SInt64 w = SInt64(r.right) - r.left, h = SInt64(r.bottom) - r.top;
  if (w <= 0 || h <= 0) {
    SetRegionRect(out, 0, 0, 0, 0);
    return;
  }
  const SInt64 ow = std::min<SInt64>(ovalWidth, w), oh = std::min<SInt64>(ovalHeight, h);
  if (ow <= 0 || oh <= 0) {
    SetRegionRect(out, r.top, r.left, r.bottom, r.right);
    return;
  }
  const std::vector<SInt32> lefts = ovalLefts(ow, oh);
  RegionBuilder builder;
  for (SInt64 v = 0; v < h; ++v) {
    const SInt64 k = std::min(v, h - 1 - v);
    const SInt32 l = k < SInt64(lefts.size()) ? lefts[size_t(k)] : 0;
    const SInt32 xs[2] = {SInt32(r.left + l), SInt32(r.right - l)};
    builder.addNormalizedRow(SInt32(r.top + v), SInt32(r.top + v + 1), xs, 2);
  }
  builder.finish(out);
}

}  // namespace qdi

// ---------------------------------------------------------------- lines
void LineTo(SInt16 h, SInt16 v) {
  GrafPort* port = CurrentPort();
  const Point from = port->pnLoc, to{v, h};
  if (port->polySave) RecordPolyLine(port, from, to);
  if (RecordingRegion(port)) RecordLine(port, from, to);
  else if (PictureRecorder* rec = RecorderOf(port)) rec->line(port, from, to);
  else if (PenDraws(port)) drawLine(port, from, to);
  port->pnLoc = to;
}

void Line(SInt16 dh, SInt16 dv) {
  const Point at = CurrentPort()->pnLoc;
  LineTo(SInt16(at.h + dh), SInt16(at.v + dv));
}

// ---------------------------------------------------------------- rectangles
void FrameRect(const Rect* r) {
  if (recordedInPicture(PicShape::Rect, PicVerb::Frame, r) || !validRect(r)) return;
  frameShape(rectRegion(*r), [&](Point pen, Region& hole) {
    Rect in;
    if (penInset(*r, pen, in)) hole = rectRegion(in);
  });
}
void PaintRect(const Rect* r) {
  if (!recordedInPicture(PicShape::Rect, PicVerb::Paint, r) && validRect(r)) drawArea(rectRegion(*r), Verb::Pen, nullptr);
}
void EraseRect(const Rect* r) {
  if (!recordedInPicture(PicShape::Rect, PicVerb::Erase, r) && validRect(r)) drawArea(rectRegion(*r), Verb::Erase, nullptr);
}
void InvertRect(const Rect* r) {
  if (!recordedInPicture(PicShape::Rect, PicVerb::Invert, r) && validRect(r)) drawArea(rectRegion(*r), Verb::Invert, nullptr);
}
void FillRect(const Rect* r, const Pattern* pat) {
  if (pat && !recordedInPicture(PicShape::Rect, PicVerb::Fill, r, pat) && validRect(r)) drawArea(rectRegion(*r), Verb::Fill, pat);
}

// ---------------------------------------------------------------- ovals
void OvalToRegion(const Rect* r, RgnHandle dst) {
  if (!dst) return;
  if (r) OvalRegion(*r, R(dst));
  else SetEmptyRgn(dst);
}

void FrameOval(const Rect* r) {
  if (recordedInPicture(PicShape::Oval, PicVerb::Frame, r) || !validRect(r)) return;
  frameShape(ovalOf(r), [&](Point pen, Region& hole) {
    Rect in;
    if (penInset(*r, pen, in)) OvalRegion(in, hole);
  });
}
void PaintOval(const Rect* r) {
  if (!recordedInPicture(PicShape::Oval, PicVerb::Paint, r)) drawArea(ovalOf(r), Verb::Pen, nullptr);
}
void EraseOval(const Rect* r) {
  if (!recordedInPicture(PicShape::Oval, PicVerb::Erase, r)) drawArea(ovalOf(r), Verb::Erase, nullptr);
}
void InvertOval(const Rect* r) {
  if (!recordedInPicture(PicShape::Oval, PicVerb::Invert, r)) drawArea(ovalOf(r), Verb::Invert, nullptr);
}
void FillOval(const Rect* r, const Pattern* pat) {
  if (pat && !recordedInPicture(PicShape::Oval, PicVerb::Fill, r, pat)) drawArea(ovalOf(r), Verb::Fill, pat);
}

// ---------------------------------------------------------------- round rectangles
void RoundRectToRegion(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight, RgnHandle dst) {
  if (!dst) return;
  if (r) RoundRectRegion(*r, ovalWidth, ovalHeight, R(dst));
  else SetEmptyRgn(dst);
}

void FrameRoundRect(const Rect* r, SInt16 ow, SInt16 oh) {
  if (!validRect(r)) return;
  frameShape(roundRectOf(r, ow, oh), [&](Point pen, Region& hole) {
    Rect in;
    if (penInset(*r, pen, in)) RoundRectRegion(in, SInt32(ow) - 2 * pen.h, SInt32(oh) - 2 * pen.v, hole);
  });
}
void PaintRoundRect(const Rect* r, SInt16 ow, SInt16 oh) { drawArea(roundRectOf(r, ow, oh), Verb::Pen, nullptr); }
void EraseRoundRect(const Rect* r, SInt16 ow, SInt16 oh) { drawArea(roundRectOf(r, ow, oh), Verb::Erase, nullptr); }
void InvertRoundRect(const Rect* r, SInt16 ow, SInt16 oh) { drawArea(roundRectOf(r, ow, oh), Verb::Invert, nullptr); }
void FillRoundRect(const Rect* r, SInt16 ow, SInt16 oh, const Pattern* pat) {
  if (pat) drawArea(roundRectOf(r, ow, oh), Verb::Fill, pat);
}

// ---------------------------------------------------------------- arcs
void FrameArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
  GrafPort* port = CurrentPort();
  if (!validRect(r) || RecordingRegion(port) || !PenDraws(port)) return;
  Region ring = ovalOf(r), hole, wedge;
  Rect in;
  if (penInset(*r, port->pnSize, in)) OvalRegion(in, hole);
  CombineRegions(ring, hole, ring, RgnOp::Diff);
  wedgeRegion(*r, startAngle, arcAngle, wedge);
  CombineRegions(ring, wedge, ring, RgnOp::Sect);
  DrawRegion(port, ring, Verb::Pen);
}
void PaintArc(const Rect* r, SInt16 s, SInt16 a) { drawArea(arcOf(r, s, a), Verb::Pen, nullptr); }
void EraseArc(const Rect* r, SInt16 s, SInt16 a) { drawArea(arcOf(r, s, a), Verb::Erase, nullptr); }
void InvertArc(const Rect* r, SInt16 s, SInt16 a) { drawArea(arcOf(r, s, a), Verb::Invert, nullptr); }
void FillArc(const Rect* r, SInt16 s, SInt16 a, const Pattern* pat) {
  if (pat) drawArea(arcOf(r, s, a), Verb::Fill, pat);
}

// ---------------------------------------------------------------- regions
void FrameRgn(RgnHandle rgn) {
  if (!rgn) return;
  const Region& area = R(rgn);
  frameShape(area, [&](Point pen, Region& hole) {
    hole = area;
    InsetRegion(hole, pen.h, pen.v);
  });
}
void PaintRgn(RgnHandle rgn) {
  if (rgn) drawArea(R(rgn), Verb::Pen, nullptr);
}
void EraseRgn(RgnHandle rgn) {
  if (rgn) drawArea(R(rgn), Verb::Erase, nullptr);
}
void InvertRgn(RgnHandle rgn) {
  if (rgn) drawArea(R(rgn), Verb::Invert, nullptr);
}
void FillRgn(RgnHandle rgn, const Pattern* pat) {
  if (rgn && pat) drawArea(R(rgn), Verb::Fill, pat);
}

// ---------------------------------------------------------------- pixels
namespace {

// The pixel at local (h, v), or null outside the map.
UInt8* pixelRow(const PixMap* pm, SInt16 h, SInt16 v, SInt32& col) {
  if (!pm || !pm->baseAddr || v < pm->bounds.top || v >= pm->bounds.bottom || h < pm->bounds.left ||
      h >= pm->bounds.right)
    return nullptr;
  col = h - pm->bounds.left;
  return reinterpret_cast<UInt8*>(pm->baseAddr) + SInt64(v - pm->bounds.top) * pm->rowBytes;
}

}  // namespace

void SetCPixel(SInt16 h, SInt16 v, const RGBColor* c) {
  GrafPort* port = CurrentPort();
  PixMap* pm = drawableMap(port);
  if (!c || !pm || RecordingRegion(port)) return;
  Region clip;
  PortDrawableRegion(port, clip);
  SInt32 col;
  UInt8* row = pixelRow(pm, h, v, col);
  if (!row) return;
  const SInt32 band = FindBand(clip, v);
  if (band < 0) return;
  const Region::Band& b = clip.bands[size_t(band)];
  const SInt32* x = clip.xs.data() + b.first;
  if (((std::upper_bound(x, x + b.count, SInt32(h)) - x) & 1) == 0) return;
  switch (pm->pixelSize) {
    case 32: StorePixel32(row + size_t(col) * 4, RGBToPixel32(*c)); break;
    case 8: row[col] = UInt8(NearestIndex(pm->pmTable, *c)); break;
    default: {
      const bool black = (SInt32(c->red) + c->green + c->blue) / 3 < 0x8000;
      const UInt8 mask = UInt8(0x80 >> (col & 7));
      row[col >> 3] = black ? UInt8(row[col >> 3] | mask) : UInt8(row[col >> 3] & ~mask);
    }
  }
  NoteDrawnOn(pm);
}

void GetCPixel(SInt16 h, SInt16 v, RGBColor* c) {
  if (!c) return;
  PixMap* pm = drawableMap(CurrentPort());
  SInt32 col;
  UInt8* row = pixelRow(pm, h, v, col);
  *c = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  if (!row) return;
  switch (pm->pixelSize) {
    case 32: *c = Pixel32ToRGB(LoadPixel32(row + size_t(col) * 4)); break;
    case 8: {
      const UInt8 index = row[col];
      if (pm->pmTable && index <= (**pm->pmTable).ctSize) *c = (**pm->pmTable).ctTable[index].rgb;
      else *c = RGBColor{0, 0, 0};
      break;
    }
    default:
      if ((row[col >> 3] >> (7 - (col & 7))) & 1) *c = RGBColor{0, 0, 0};
  }
}

bool GetPixel(SInt16 h, SInt16 v) {
  RGBColor c;
  GetCPixel(h, v, &c);
  return !(c == RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
}
