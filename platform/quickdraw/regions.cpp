// Region storage and algebra. All operations work on the band form directly:
// a boolean operation sweeps the band boundaries of both operands once and
// merges the two span lists of each stretch of rows.
#include <algorithm>
#include <climits>
#include <new>

#include "platform/quickdraw/shapes_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// Stores regions as bands of rows, each pointing at a run of x edges in one shared array, and
// offers set algebra, shifting, insetting, scaling, hit tests and conversion from bitmaps or span
// lists. Bands run top to bottom without overlap, and a band's edges rise strictly in left/right
// pairs, so both can be searched and merged in order. Row-by-row producers go through
// RegionBuilder, while boolean operations sweep two regions in CombineRegions; both join adjoining
// rows with equal spans. Whatever changes the bands or edges must end in FinishRegion, which
// refreshes the cached box and size.
struct RgnBlock {
  // Must stay the first member: a handle is the address of this field, and DisposeRgn casts it
  // back to the block.
  Region* master;
  Region rgn;
};

// Number of x values in the symmetric difference of two sorted span lists:
// the inversion points where the row's coverage changes.
UInt32 inversionCount(const SInt32* a, UInt32 na, const SInt32* b, UInt32 nb) {
  UInt32 i = 0, j = 0, n = 0;
  while (i < na && j < nb) {
    if (a[i] == b[j]) {
      ++i;
      ++j;
    } else if (a[i] < b[j]) {
      ++i;
      ++n;
    } else {
      ++j;
      ++n;
    }
  }
  return n + (na - i) + (nb - j);
}

// The size of the original's encoding: a rectangle takes 10 bytes, anything
// else lines of inversion points (2 bytes for the row, 2 per point, 2 to end
// the line) and 2 bytes to end the region.
// Counting stops once the size passes cap.
SInt64 encodedSize(const Region& r, SInt64 cap = INT64_MAX) {
  if (r.bands.empty() || (r.bands.size() == 1 && r.bands[0].count == 2)) return 10;
  // Example: rows 0-10 with {0,20} above rows 10-20 with {0,10}. The base is 12, the opening line
  // adds 8, the change at row 10 adds 8 (20 and 10 differ), and the closing line adds 8, giving
  // 36.
  SInt64 bytes = 10 + 2;
  const SInt32* prev = nullptr;
  UInt32 nprev = 0;
  SInt32 prevBottom = INT32_MIN;
  for (const auto& b : r.bands) {
    const SInt32* cur = r.xs.data() + b.first;
    if (prev && prevBottom != b.top) {
      // Clearing prev afterwards makes the next band count all its edges as new, as if it were the
      // first.
      bytes += 4 + 2 * SInt64(nprev);  // a gap: the previous band ends on its own line
      prev = nullptr;
      nprev = 0;
    }
    bytes += 4 + 2 * SInt64(inversionCount(prev, nprev, cur, b.count));
    // The value returned here is only known to exceed cap, so callers passing a cap must clamp it.
    if (bytes > cap) return bytes;
    prev = cur;
    nprev = b.count;
    prevBottom = b.bottom;
  }
  return bytes + 4 + 2 * SInt64(nprev);
}

// Merges two normalised span lists with a boolean rule into out (appended).
template <typename Op>
void mergeSpans(const SInt32* a, UInt32 na, const SInt32* b, UInt32 nb, Op op, std::vector<SInt32>& out) {
  UInt32 i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  size_t start = out.size();
  while (i < na || j < nb) {
    SInt32 x;
    if (j >= nb || (i < na && a[i] <= b[j])) x = a[i];
    else x = b[j];
    // All edges at x are consumed from both lists before the rule is asked, so a position shared
    // by both operands gives one decision, not two.
    while (i < na && a[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < nb && b[j] == x) {
      inB = !inB;
      ++j;
    }
    // An edge is written only when the result flips. For the union of {0,10} and {10,20}, coverage
    // passes from a to b at 10 without a flip, so the output is {0,20}.
    bool now = op(inA, inB);
    if (now != in) {
      // Touching spans merge: an end equal to the next start cancels.
      if (now && out.size() > start && out.back() == x) out.pop_back();
      else out.push_back(x);
      in = now;
    }
  }
}

}  // namespace

namespace qdi {

// Derives the cached box and size from the bands, which must already be in order: the first top
// and last bottom give the vertical extent, but left and right need a scan of each band's outer
// edges.
void FinishRegion(Region& r) {
  if (r.bands.empty()) {
    r.xs.clear();
    r.rgnBBox = Rect{};
    r.rgnSize = 10;
    return;
  }
  SInt32 left = INT32_MAX, right = INT32_MIN;
  for (const auto& b : r.bands) {
    left = std::min(left, r.xs[b.first]);
    right = std::max(right, r.xs[b.first + b.count - 1]);
  }
  // Edges are 32-bit but the box is 16-bit, so a box side at the limit may stand for an edge
  // further out. OffsetRgn depends on this.
  auto clamp16 = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); };
  r.rgnBBox = Rect{clamp16(r.bands.front().top), clamp16(left), clamp16(r.bands.back().bottom), clamp16(right)};
  // The size saturates at 32767; GetRegionDataSize gives the larger figure.
  r.rgnSize = SInt16(std::min<SInt64>(encodedSize(r, 32767), 32767));
}

// An inverted or zero-width rectangle gives the empty region rather than a band without area.
void SetRegionRect(Region& r, SInt32 top, SInt32 left, SInt32 bottom, SInt32 right) {
  r.bands.clear();
  r.xs.clear();
  if (top < bottom && left < right) {
    r.xs = {left, right};
    r.bands.push_back({top, bottom, 0, 2});
  }
  FinishRegion(r);
}

// Rows must arrive top to bottom with strictly rising, paired edges; neither is checked here. Rows
// 3-4 and 4-5 that both hold {2,8} become one band 3-5, which keeps the form canonical for
// SameRegion and IsRegionRectangular.
void RegionBuilder::addNormalizedRow(SInt32 top, SInt32 bottom, const SInt32* xs, UInt32 count) {
  if (top >= bottom || count == 0) return;
  if (!r_.bands.empty()) {
    Region::Band& last = r_.bands.back();
    if (last.bottom == top && last.count == count &&
        std::equal(xs, xs + count, r_.xs.begin() + last.first)) {
      last.bottom = bottom;
      return;
    }
  }
  UInt32 first = UInt32(r_.xs.size());
  r_.xs.insert(r_.xs.end(), xs, xs + count);
  r_.bands.push_back({top, bottom, first, count});
}

// Takes left/right pairs in whatever order, but rows must still come top to bottom. Pairs whose
// start is not below their end are dropped.
void RegionBuilder::addRow(SInt32 top, SInt32 bottom, std::vector<SInt32>& spans) {
  if (top >= bottom || spans.size() < 2) return;
  // Sort spans by start and merge overlapping or touching ones.
  size_t n = spans.size() / 2;
  std::vector<std::pair<SInt32, SInt32>> v;
  v.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (spans[2 * i] < spans[2 * i + 1]) v.emplace_back(spans[2 * i], spans[2 * i + 1]);
  std::sort(v.begin(), v.end());
  std::vector<SInt32> norm;
  norm.reserve(v.size() * 2);
  for (auto& s : v) {
    // norm.back() is the right edge of the last span kept. With {5,9,0,5}, sorting puts {0,5}
    // first, then 5 <= 5 extends it to {0,9}.
    if (!norm.empty() && s.first <= norm.back()) norm.back() = std::max(norm.back(), s.second);
    else {
      norm.push_back(s.first);
      norm.push_back(s.second);
    }
  }
  addNormalizedRow(top, bottom, norm.data(), UInt32(norm.size()));
}

// Takes over r's buffers to save allocations. Their contents are cleared, so nothing may read r's
// old edges afterwards.
void RegionBuilder::reuse(Region& r) {
  r_.bands.swap(r.bands);
  r_.xs.swap(r.xs);
  r_.bands.clear();
  r_.xs.clear();
}

// Swapping leaves out's old buffers with the builder, emptied, so it can start another region.
// Until this call the target is untouched, which lets callers read the region they will overwrite.
void RegionBuilder::finish(Region& out) {
  out.bands.swap(r_.bands);
  out.xs.swap(r_.xs);
  r_.bands.clear();
  r_.xs.clear();
  FinishRegion(out);
}

// dst may be the same region as a or b: the sweep writes to local vectors and swaps them in only
// after both operands have been read.
void CombineRegions(const Region& a, const Region& b, Region& dst, RgnOp op) {
  // Quick answers that keep the common cases cheap.
  if (op == RgnOp::Sect && (a.bands.empty() || b.bands.empty())) {
    dst.bands.clear();
    dst.xs.clear();
    FinishRegion(dst);
    return;
  }
  std::vector<Region::Band> bands;
  std::vector<SInt32> xs;
  bands.reserve(a.bands.size() + b.bands.size());
  xs.reserve(a.xs.size() + b.xs.size());

  // Decides the fate of edges already appended to xs from index from onward: they become a new
  // band, or are cut off again when the row is empty or repeats the band directly above.
  auto emit = [&](SInt32 top, SInt32 bottom, size_t from) {
    UInt32 count = UInt32(xs.size() - from);
    if (count == 0 || top >= bottom) {
      xs.resize(from);
      return;
    }
    if (!bands.empty()) {
      Region::Band& last = bands.back();
      if (last.bottom == top && last.count == count && std::equal(xs.begin() + from, xs.end(), xs.begin() + last.first)) {
        last.bottom = bottom;
        xs.resize(from);
        return;
      }
    }
    bands.push_back({top, bottom, UInt32(from), count});
  };

  auto run = [&](auto opfn) {
    size_t ia = 0, ib = 0;
    // INT32_MIN marks a sweep that has not started; the first pass replaces it with the topmost
    // band top.
    SInt32 y = INT32_MIN;
    // The next row where this operand changes: its band's top if still ahead, otherwise the
    // bottom. A finished operand returns INT32_MAX so that the other one decides.
    auto nextBoundary = [&](size_t i, const Region& r, SInt32 after) {
      if (i >= r.bands.size()) return INT32_MAX;
      const auto& band = r.bands[i];
      return band.top > after ? band.top : band.bottom;
    };
    while (ia < a.bands.size() || ib < b.bands.size()) {
      // Skip bands that end at or above y.
      while (ia < a.bands.size() && a.bands[ia].bottom <= y) ++ia;
      while (ib < b.bands.size() && b.bands[ib].bottom <= y) ++ib;
      if (ia >= a.bands.size() && ib >= b.bands.size()) break;
      if (y == INT32_MIN) {
        y = INT32_MAX;
        if (ia < a.bands.size()) y = std::min(y, a.bands[ia].top);
        if (ib < b.bands.size()) y = std::min(y, b.bands[ib].top);
      }
      bool inA = ia < a.bands.size() && a.bands[ia].top <= y;
      bool inB = ib < b.bands.size() && b.bands[ib].top <= y;
      // Coverage is constant from y to next. Operands with rows 0-10 and 5-15 give the stretches
      // 0-5, 5-10 and 10-15.
      SInt32 next = std::min(nextBoundary(ia, a, y), nextBoundary(ib, b, y));
      if (!inA && !inB) {
        y = next;
        continue;
      }
      size_t from = xs.size();
      // An operand with no band here passes an empty list, which the merge treats as outside
      // everywhere.
      const SInt32* pa = inA ? a.xs.data() + a.bands[ia].first : nullptr;
      UInt32 na = inA ? a.bands[ia].count : 0;
      const SInt32* pb = inB ? b.xs.data() + b.bands[ib].first : nullptr;
      UInt32 nb = inB ? b.bands[ib].count : 0;
      mergeSpans(pa, na, pb, nb, opfn, xs);
      emit(y, next, from);
      y = next;
    }
  };
  switch (op) {
    case RgnOp::Union: run([](bool p, bool q) { return p || q; }); break;
    case RgnOp::Sect: run([](bool p, bool q) { return p && q; }); break;
    case RgnOp::Diff: run([](bool p, bool q) { return p && !q; }); break;
    case RgnOp::Xor: run([](bool p, bool q) { return p != q; }); break;
  }
  dst.bands.swap(bands);
  dst.xs.swap(xs);
  FinishRegion(dst);
}

// Adding the same amount to each edge keeps the order and the band structure, so no rebuild is
// needed. Edges may leave the 16-bit range here; OffsetRgn does the clipping.
void OffsetRegion(Region& r, SInt32 dh, SInt32 dv) {
  if (dv)
    for (auto& b : r.bands) {
      b.top += dv;
      b.bottom += dv;
    }
  if (dh)
    for (auto& x : r.xs) x += dh;
  FinishRegion(r);
}

// Comparing band by band is enough because equal rows are joined when regions are built. Edges are
// reached through each band's own first index, so the layout of xs need not match.
bool SameRegion(const Region& p, const Region& q) {
  if (p.bands.size() != q.bands.size()) return false;
  for (size_t i = 0; i < p.bands.size(); ++i) {
    const auto& x = p.bands[i];
    const auto& y = q.bands[i];
    if (x.top != y.top || x.bottom != y.bottom || x.count != y.count) return false;
    if (!std::equal(p.xs.begin() + x.first, p.xs.begin() + x.first + x.count, q.xs.begin() + y.first)) return false;
  }
  return true;
}

// Finds the first band ending below y, then checks that it has begun. Bottoms are exclusive: with
// bands 0-5 and 8-12, row 5 lands on the second band, whose top is 8, so the result is -1.
SInt32 FindBand(const Region& r, SInt32 y) {
  auto it = std::upper_bound(r.bands.begin(), r.bands.end(), y,
                             [](SInt32 v, const Region::Band& b) { return v < b.bottom; });
  if (it == r.bands.end() || it->top > y) return -1;
  return SInt32(it - r.bands.begin());
}

namespace {

// Horizontal erosion (dh > 0) or dilation (dh < 0) of every span: exact,
// since each row's spans are disjoint and do not touch.
void insetRows(Region& r, SInt32 dh) {
  RegionBuilder builder;
  std::vector<SInt32> spans;
  for (const auto& b : r.bands) {
    spans.clear();
    const SInt32* x = r.xs.data() + b.first;
    for (UInt32 i = 0; i < b.count; i += 2) {
      SInt32 x0 = x[i] + dh, x1 = x[i + 1] - dh;
      // A span too narrow for the erosion vanishes: {0,5} with dh 3 would become 3 to 2.
      if (x0 < x1) {
        spans.push_back(x0);
        spans.push_back(x1);
      }
    }
    // Dilated spans can run into each other, as {0,4,6,10} with dh -2 becomes {-2,6,4,12}, so they
    // need merging into {-2,12}. Eroded spans stay ordered and apart.
    if (dh < 0) builder.addRow(b.top, b.bottom, spans);
    else builder.addNormalizedRow(b.top, b.bottom, spans.data(), UInt32(spans.size()));
  }
  builder.finish(r);
}

// Combines the region with its copies moved down by 1 .. len rows (union for
// dilation, intersection for erosion), doubling the covered range each step.
void sweepDown(Region& r, SInt32 len, RgnOp op) {
  SInt32 covered = 0;
  Region moved;
  while (covered < len && !r.bands.empty()) {
    // r already combines shifts 0 to covered, so a further shift of at most covered + 1 leaves no
    // gap. A len of 6 takes steps of 1, 2 and 3.
    SInt32 step = std::min(covered + 1, len - covered);
    moved = r;
    OffsetRegion(moved, 0, step);
    CombineRegions(r, moved, r, op);
    covered += step;
  }
}

}  // namespace

// Positive values shrink and negative ones grow, as in InsetRgn.
void InsetRegion(Region& r, SInt32 dh, SInt32 dv) {
  if (r.bands.empty()) return;
  if (dh) insetRows(r, dh);
  if (dv && !r.bands.empty()) {
    SInt32 d = dv > 0 ? dv : -dv;
    // The sweep only works downward, so it covers twice the distance and the result is then moved
    // back up by d. Rows 0-10 with dv 2 intersect to 4-10, then shift to 2-8.
    sweepDown(r, 2 * d, dv > 0 ? RgnOp::Sect : RgnOp::Union);
    OffsetRegion(r, 0, -d);
  }
  FinishRegion(r);
}

}  // namespace qdi

using namespace qdi;

// Returns null when the block cannot be allocated. The caller owns the handle and releases it with
// DisposeRgn.
RgnHandle NewRgn() {
  auto* blk = new (std::nothrow) RgnBlock{nullptr, Region{}};
  if (!blk) return nullptr;
  blk->master = &blk->rgn;
  return &blk->master;
}

// Accepts null or a handle from NewRgn; the cast is valid for no other pointer.
void DisposeRgn(RgnHandle rgn) {
  if (!rgn) return;
  delete reinterpret_cast<RgnBlock*>(rgn);
}

void SetEmptyRgn(RgnHandle rgn) {
  if (!rgn) return;
  R(rgn).bands.clear();
  R(rgn).xs.clear();
  FinishRegion(R(rgn));
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  if (!rgn || !r) return;
  SetRegionRect(R(rgn), r->top, r->left, r->bottom, r->right);
}

// The arguments come as left, top, while SetRegionRect takes top, left.
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  if (!rgn) return;
  SetRegionRect(R(rgn), top, left, bottom, right);
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (!src || !dst || src == dst) return;
  R(dst) = R(src);
}

// In this and the next three calls dst may also be an operand, and a null handle leaves dst
// unchanged.
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) CombineRegions(R(a), R(b), R(dst), RgnOp::Union);
}
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) CombineRegions(R(a), R(b), R(dst), RgnOp::Sect);
}
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) CombineRegions(R(a), R(b), R(dst), RgnOp::Diff);
}
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (a && b && dst) CombineRegions(R(a), R(b), R(dst), RgnOp::Xor);
}

void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) {
  if (!rgn) return;
  Region& r = R(rgn);
  OffsetRegion(r, dh, dv);
  // Coordinates are 16-bit: what moves off that plane is gone, so that the
  // bounding box, EmptyRgn and the spans agree.
  const Rect& box = r.rgnBBox;
  // Rows are compared exactly, but the box sides are clamped: a right edge at 32800 reads as
  // 32767. The strict comparisons therefore send a side on the limit to the clipping below.
  if (r.bands.empty() || (r.bands.front().top >= -32768 && r.bands.back().bottom <= 32767 && box.left > -32768 &&
                          box.right < 32767))
    return;
  Region plane;
  SetRegionRect(plane, -32768, -32768, 32767, 32767);
  CombineRegions(r, plane, r, RgnOp::Sect);
}

bool PtInRgn(Point p, RgnHandle rgn) {
  if (!rgn) return false;
  const Region& r = R(rgn);
  SInt32 bi = FindBand(r, p.v);
  if (bi < 0) return false;
  const auto& b = r.bands[bi];
  const SInt32* x = r.xs.data() + b.first;
  // The number of boundaries at or left of h is odd inside a span.
  const SInt32* it = std::upper_bound(x, x + b.count, SInt32(p.h));
  // With {2,5,8,10}, h = 5 has two boundaries at or left of it and is outside, while h = 8 has
  // three and is inside.
  return ((it - x) & 1) != 0;
}

// True as soon as one span overlaps the rectangle; merely touching an edge does not count, and an
// empty rectangle never matches.
bool RectInRgn(const Rect* rect, RgnHandle rgn) {
  if (!rect || !rgn || rect->top >= rect->bottom || rect->left >= rect->right) return false;
  const Region& r = R(rgn);
  for (const auto& b : r.bands) {
    if (b.bottom <= rect->top) continue;
    if (b.top >= rect->bottom) break;
    const SInt32* x = r.xs.data() + b.first;
    for (UInt32 i = 0; i < b.count; i += 2)
      if (x[i] < rect->right && x[i + 1] > rect->left) return true;
  }
  return false;
}

// A null handle equals only another null handle, not an empty region.
bool EqualRgn(RgnHandle a, RgnHandle b) {
  if (!a || !b) return a == b;
  return SameRegion(R(a), R(b));
}

bool EmptyRgn(RgnHandle rgn) { return !rgn || R(rgn).bands.empty(); }

// A null region gives a zero rectangle; bounds is returned as passed, even when null.
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  if (bounds) *bounds = rgn ? R(rgn).rgnBBox : Rect{};
  return bounds;
}

bool IsRegionRectangular(RgnHandle rgn) {
  return rgn && R(rgn).bands.size() == 1 && R(rgn).bands[0].count == 2;
}

// Unlike rgnSize this is not held to 16 bits. Null gives 0, whereas an empty region gives 10.
SInt32 GetRegionDataSize(RgnHandle rgn) {
  return rgn ? SInt32(std::min<SInt64>(encodedSize(R(rgn)), INT32_MAX)) : 0;
}

SInt64 RegionArea(RgnHandle rgn) {
  if (!rgn) return 0;
  const Region& r = R(rgn);
  SInt64 area = 0;
  for (const auto& b : r.bands) {
    SInt64 w = 0;
    for (UInt32 i = 0; i < b.count; i += 2) w += r.xs[b.first + i + 1] - r.xs[b.first + i];
    area += w * (b.bottom - b.top);
  }
  return area;
}

// Turns the set pixels into a region in the bitmap's own bounds coordinates. The old region is
// replaced only at the end.
OSErr BitMapToRegion(RgnHandle rgn, const BitMap* bm) {
  if (!rgn || !bm || !bm->baseAddr) return paramErr;
  RegionBuilder builder;
  std::vector<SInt32> spans;
  const SInt32 width = bm->bounds.right - bm->bounds.left;
  for (SInt32 y = bm->bounds.top; y < bm->bounds.bottom; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(bm->baseAddr) + SInt64(y - bm->bounds.top) * bm->rowBytes;
    spans.clear();
    bool in = false;
    for (SInt32 x = 0; x < width; ++x) {
      bool on;
      // One-bit rows store the leftmost pixel in the highest bit. At 8 bits nonzero is set;
      // otherwise four bytes are read per pixel and whatever is not white in the low 24 bits is
      // set.
      if (bm->pixelSize == 1) on = (row[x >> 3] >> (7 - (x & 7))) & 1;
      else if (bm->pixelSize == 8) on = row[x] != 0;
      else on = (LoadPixel32(row + size_t(x) * 4) & 0xFFFFFF) != 0xFFFFFF;
      // Recording only the changes yields rising edges without further work: pixels 0110 from x =
      // 0 give {1,3}.
      if (on != in) {
        spans.push_back(bm->bounds.left + x);
        in = on;
      }
    }
    // A run reaching the right border has no closing change, so its end is added here to keep the
    // edges paired.
    if (in) spans.push_back(bm->bounds.left + width);
    builder.addNormalizedRow(y, y + 1, spans.data(), UInt32(spans.size()));
  }
  builder.finish(R(rgn));
  return noErr;
}

// rowStarts needs rowCount + 1 entries: row i uses xs from rowStarts[i] up to, not including,
// rowStarts[i + 1].
OSErr SpansToRegion(RgnHandle rgn, SInt32 top, SInt32 rowCount, const UInt32* rowStarts, const SInt32* xs) {
  if (!rgn || rowCount < 0 || (rowCount > 0 && (!rowStarts || !xs))) return paramErr;
  for (SInt32 i = 0; i < rowCount; ++i)
    if (rowStarts[i + 1] < rowStarts[i]) return paramErr;  // the region is left as it was
  RegionBuilder builder;
  Region& out = R(rgn);
  // xs may point into this region's own edges. Reusing those buffers would clear the input before
  // it is read, so an aliased call builds in fresh ones.
  const bool aliased = !out.xs.empty() && xs >= out.xs.data() && xs < out.xs.data() + out.xs.size();
  if (!aliased) builder.reuse(out);
  std::vector<SInt32> spans;
  for (SInt32 i = 0; i < rowCount; ++i) {
    // Rows that are normalised already (strictly rising edges, an even
    // count: no empty, touching or overlapping spans) need no sorting.
    const SInt32* row = xs + rowStarts[i];
    const UInt32 n = rowStarts[i + 1] - rowStarts[i];
    bool normalized = n % 2 == 0;
    for (UInt32 k = 1; normalized && k < n; ++k) normalized = row[k - 1] < row[k];
    if (normalized) {
      builder.addNormalizedRow(top + i, top + i + 1, row, n);
      continue;
    }
    spans.assign(xs + rowStarts[i], xs + rowStarts[i + 1]);
    // A last edge without a partner bounds no span and is dropped.
    if (spans.size() % 2 != 0) spans.pop_back();
    builder.addRow(top + i, top + i + 1, spans);
  }
  builder.finish(R(rgn));
  return noErr;
}

void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) {
  if (rgn) InsetRegion(R(rgn), dh, dv);
}

// Scales the region as MapPt maps points: band and span edges move with
// the mapping, and what collapses to nothing drops out.
void MapRgn(RgnHandle rgn, const Rect* src, const Rect* dst) {
  if (!rgn || !src || !dst) return;
  // A source or target rectangle without area leaves the region unchanged, which also rules out
  // division by zero below.
  SInt64 sw = SInt64(src->right) - src->left, sh = SInt64(src->bottom) - src->top;
  SInt64 dw = SInt64(dst->right) - dst->left, dh = SInt64(dst->bottom) - dst->top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  Region& r = R(rgn);
  // Multiplying before dividing, in 64 bits, keeps the precision. Halving from 0-10 to 0-5 sends 4
  // and 5 both to 2, so that one-pixel span disappears.
  auto mapH = [&](SInt32 x) { return SInt32(dst->left + (SInt64(x) - src->left) * dw / sw); };
  auto mapV = [&](SInt32 y) { return SInt32(dst->top + (SInt64(y) - src->top) * dh / sh); };
  RegionBuilder builder;
  std::vector<SInt32> spans;
  for (const auto& b : r.bands) {
    spans.clear();
    for (UInt32 i = 0; i < b.count; ++i) spans.push_back(mapH(r.xs[b.first + i]));
    // Rounding can make spans touch or collapse, hence addRow. Bands that shared a boundary map it
    // to the same row, so they still adjoin and stay in order.
    builder.addRow(mapV(b.top), mapV(b.bottom), spans);
  }
  builder.finish(r);
}
