// Polygons and the even-odd scan conversion that turns boundaries into areas.
#include <algorithm>
#include <climits>
#include <new>

#include "platform/quickdraw/shapes_internal.h"

namespace {

// Collects polygons point by point and turns their outlines into regions that the drawing calls
// use. While a port has a polygon open, RecordPolyLine appends to it through polySave; ClosePoly
// detaches it, and the caller keeps the handle until KillPoly. To paint, the points become
// segments, EvenOddRegion walks these row by row into a Region, and DrawRegion applies the verb.
// Framing skips that conversion and gathers pen spans from the lines instead.
struct PolyBlock {
  Polygon* master;
  Polygon poly;
};

// An edge walked row by row: the first pixel column right of the crossing at
// the row centre is q + (r > 0), kept exactly as the quotient and remainder
// of num / den.
struct Edge {
  SInt32 top, bottom;  // rows [top, bottom)
  SInt64 q, r, den, stepQ, stepR;
  SInt32 col() const { return SInt32(q + (r > 0)); }
  // Moves to the next row without rounding error. Both r and stepR stay in 0 to den - 1, so their
  // sum passes den at most once and one carry is enough.
  void advance() {
    q += stepQ;
    r += stepR;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

// C++ division rounds towards zero; this rounds down, so -3 / 2 gives -2 and crossings left of
// zero follow the same rule as the others.
SInt64 floorDiv(SInt64 a, SInt64 b) {  // b > 0
  SInt64 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

void setAt(Edge& e, SInt64 num) {
  e.q = floorDiv(num, e.den);
  e.r = num - e.q * e.den;
}

void finishPoly(Polygon& p) {
  // The size is 10 bytes plus 4 per point, held at 32767 because the field has 16 bits: from 8190
  // points on it no longer tells the count.
  p.polySize = SInt16(std::min<SInt64>(10 + 4 * SInt64(p.polyPoints.size()), 32767));
  if (p.polyPoints.empty()) {
    p.polyBBox = Rect{};
    return;
  }
  Rect b{p.polyPoints[0].v, p.polyPoints[0].h, p.polyPoints[0].v, p.polyPoints[0].h};
  for (const Point& pt : p.polyPoints) {
    b.top = std::min(b.top, pt.v);
    b.left = std::min(b.left, pt.h);
    b.bottom = std::max(b.bottom, pt.v);
    b.right = std::max(b.right, pt.h);
  }
  p.polyBBox = b;
}

void polySegs(const Polygon& p, bool close, std::vector<qdi::Seg>& segs) {
  const auto& pts = p.polyPoints;
  segs.clear();
  if (pts.size() < 2) return;
  segs.reserve(pts.size());
  for (size_t i = 0; i + 1 < pts.size(); ++i) segs.push_back({pts[i].h, pts[i].v, pts[i + 1].h, pts[i + 1].v});
  // An outline that already ends on its first point gets no closing segment.
  if (close && !(pts.back() == pts.front())) segs.push_back({pts.back().h, pts.back().v, pts.front().h, pts.front().v});
}

}  // namespace

namespace qdi {

using SSize = std::ptrdiff_t;

void EvenOddRegion(const std::vector<Seg>& segs, Region& out) {
  std::vector<Edge> edges;
  edges.reserve(segs.size());
  for (const Seg& s : segs) {
    if (s.v0 == s.v1) continue;  // a horizontal edge crosses no row centre
    SInt64 x1 = s.h0, y1 = s.v0, x2 = s.h1, y2 = s.v1;
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    Edge e;
    e.top = SInt32(y1);
    e.bottom = SInt32(y2);
    SInt64 dx = x2 - x1, dy = y2 - y1;
    // Column = ceil(x - 1/2) at y = row + 1/2: num / den with den = 2 dy.
    e.den = 2 * dy;
    // For a line from (0,0) to h 3, v 2: den is 4 and num is 3 - 2 = 1, so q = 0, r = 1 and the
    // column is 1. The steps are 1 and 2, giving column 2 on the next row.
    setAt(e, 2 * x1 * dy + dx - dy);
    e.stepQ = floorDiv(2 * dx, e.den);
    e.stepR = 2 * dx - e.stepQ * e.den;
    edges.push_back(e);
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

  RegionBuilder builder;
  std::vector<Edge> active;
  std::vector<SInt32> cols, spans;
  size_t next = 0;
  SInt32 y = edges.empty() ? 0 : edges[0].top;
  while (next < edges.size() || !active.empty()) {
    // With no edge active, the walk jumps over the empty rows to the next edge.
    if (active.empty()) y = std::max(y, edges[next].top);
    // The order of the crossings changes little from row to row: the edges
    // carried over are kept sorted by insertion; the edges that start on
    // this row (many at once on traced outlines) are sorted and merged in.
    const size_t carried = active.size();
    for (size_t i = 1; i < carried; ++i) {
      if (active[i - 1].col() <= active[i].col()) continue;
      Edge e = active[i];
      const SInt32 c = e.col();
      size_t j = i;
      for (; j > 0 && active[j - 1].col() > c; --j) active[j] = active[j - 1];
      active[j] = e;
    }
    while (next < edges.size() && edges[next].top == y) active.push_back(edges[next++]);
    if (active.size() > carried) {
      auto byCol = [](const Edge& a, const Edge& b) { return a.col() < b.col(); };
      std::stable_sort(active.begin() + SSize(carried), active.end(), byCol);
      std::inplace_merge(active.begin(), active.begin() + SSize(carried), active.end(), byCol);
    }
    cols.clear();
    for (const Edge& e : active) cols.push_back(e.col());
    spans.clear();
    // Crossings pair up as start and end of a span. Empty pairs are dropped and touching ones
    // joined: columns 2, 5, 5, 9 give the single span 2 to 9.
    for (size_t i = 0; i + 1 < cols.size(); i += 2) {
      SInt32 a = cols[i], b = cols[i + 1];
      if (a == b) continue;
      if (!spans.empty() && spans.back() == a) spans.back() = b;
      else {
        spans.push_back(a);
        spans.push_back(b);
      }
    }
    builder.addNormalizedRow(y, y + 1, spans.data(), UInt32(spans.size()));
    ++y;
    size_t keep = 0;
    for (size_t i = 0; i < active.size(); ++i) {
      // The bottom row is exclusive, so an edge leaves before it would be advanced past its end.
      if (active[i].bottom <= y) continue;
      active[i].advance();
      active[keep++] = active[i];
    }
    active.resize(keep);
  }
  builder.finish(out);
}

void RecordPolyLine(GrafPort* port, Point from, Point to) {
  if (!port || !port->polySave || !*port->polySave) return;
  Polygon& p = **port->polySave;
  auto add = [&p](Point pt) {
    if (p.polyPoints.empty()) p.polyBBox = Rect{pt.v, pt.h, pt.v, pt.h};
    p.polyPoints.push_back(pt);
    p.polyBBox = Rect{std::min(p.polyBBox.top, pt.v), std::min(p.polyBBox.left, pt.h),
                      std::max(p.polyBBox.bottom, pt.v), std::max(p.polyBBox.right, pt.h)};
    p.polySize = SInt16(std::min<SInt64>(10 + 4 * SInt64(p.polyPoints.size()), 32767));
  };
  // Connected lines share a vertex, so the start is stored only when it differs from the last
  // point: two joined lines give three points.
  if (p.polyPoints.empty() || !(p.polyPoints.back() == from)) add(from);
  add(to);
}

}  // namespace qdi

using namespace qdi;

PolyHandle OpenPoly() {
  auto* blk = new (std::nothrow) PolyBlock{nullptr, Polygon{}};
  if (!blk) return nullptr;
  blk->master = &blk->poly;
  finishPoly(blk->poly);
  CurrentPort()->polySave = &blk->master;
  return &blk->master;
}

void ClosePoly() {
  GrafPort* port = CurrentPort();
  if (port->polySave && *port->polySave) finishPoly(**port->polySave);
  port->polySave = nullptr;
}

void KillPoly(PolyHandle poly) {
  if (!poly) return;
  GrafPort* port = CurrentPort();
  // Without this, later lines in the port would be recorded into the freed block.
  if (port->polySave == poly) port->polySave = nullptr;
  // The handle is the address of master, the block's first member, and so also the address of the
  // block OpenPoly allocated.
  delete reinterpret_cast<PolyBlock*>(poly);
}

void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv) {
  if (!poly || !*poly) return;
  for (Point& p : (**poly).polyPoints) {
    p.h = SInt16(p.h + dh);
    p.v = SInt16(p.v + dv);
  }
  finishPoly(**poly);
}

void PolyToRegion(PolyHandle poly, RgnHandle dst) {
  if (!dst) return;
  std::vector<Seg> segs;
  if (poly && *poly) polySegs(**poly, true, segs);
  EvenOddRegion(segs, R(dst));
}

void FramePoly(PolyHandle poly) {
  if (!poly || !*poly) return;
  GrafPort* port = CurrentPort();
  std::vector<Seg> segs;
  polySegs(**poly, false, segs);
  // With a region being recorded, the lines go into it and nothing is drawn.
  if (RecordingRegion(port)) {
    for (const Seg& s : segs) RecordLine(port, MakePoint(s.v0, s.h0), MakePoint(s.v1, s.h1));
    return;
  }
  if (!PenDraws(port) || segs.empty()) return;
  // One region for all edges, so that XOR does not cancel at the corners.
  std::vector<RowSpan> spans;
  for (const Seg& s : segs) LineSpans(MakePoint(s.v0, s.h0), MakePoint(s.v1, s.h1), port->pnSize, spans);
  Region shape;
  SpansToRegion(spans, shape);
  DrawRegion(port, shape, Verb::Pen);
}

static void drawPoly(PolyHandle poly, Verb verb, const Pattern* pat) {
  if (!poly || !*poly) return;
  GrafPort* port = CurrentPort();
  if (RecordingRegion(port)) return;
  std::vector<Seg> segs;
  polySegs(**poly, true, segs);
  Region shape;
  EvenOddRegion(segs, shape);
  DrawRegion(port, shape, verb, pat);
}

void PaintPoly(PolyHandle poly) { drawPoly(poly, Verb::Pen, nullptr); }
void ErasePoly(PolyHandle poly) { drawPoly(poly, Verb::Erase, nullptr); }
void InvertPoly(PolyHandle poly) { drawPoly(poly, Verb::Invert, nullptr); }
void FillPoly(PolyHandle poly, const Pattern* pat) {
  if (pat) drawPoly(poly, Verb::Fill, pat);
}
