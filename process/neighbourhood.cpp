/*
 * Filters a rectangle of an 8-bit image in place, with 3x3 or 5x5 neighbourhoods. The plane
 * functions clip the rectangle, then walk it from top to bottom, keeping copies of the rows they
 * are about to overwrite, so that a result never feeds the next row by accident. A row function
 * computes one output row from those copies, and writerow puts it into the image, through a mask
 * if there is one. The unmasked median skips the output row and writes straight into the image.
 * After each row the caller's callback may stop the work; rows already written stay filtered.
 */
#include "process/neighbourhood.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "process/hotloops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A row of a few kilobytes copied by vector moves: the library's copy uses
// a string instruction for this size, which on some processors ran the
// filters at half their speed or less, depending on where the rows lay.
inline void copyRow(UInt8* d, const UInt8* s, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  // Whole blocks of 16 first, the rest byte by byte: 35 bytes take two vector moves and three
  // single ones. Without SSE2 the byte loop copies everything.
  for (; i + 16 <= n; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
  for (; i < n; ++i) d[i] = s[i];
}

inline UInt8 clamp255(SInt32 v) { return UInt8(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Weights of the eight shadow kernels: top row, middle row, bottom row.
constexpr SInt8 kShadow[8][9] = {
    {1, 2, 1, 0, 1, 0, -1, -2, -1},   // N
    {0, 1, 2, -1, 1, 1, -2, -1, 0},   // NE
    {-1, 0, 1, -2, 1, 2, -1, 0, 1},   // E
    {-2, -1, 0, -1, 1, 1, 0, 1, 2},   // SE
    {-1, -2, -1, 0, 1, 0, 1, 2, 1},   // S
    {0, -1, -2, 1, 1, -1, 2, 1, 0},   // SW
    {1, 0, -1, 2, 1, -2, 1, 0, -1},   // W
    {2, 1, 0, 1, 1, -1, 0, -1, -2}};  // NW

// The sum of the eight neighbours of x.
inline SInt32 sum8(const UInt8* a, const UInt8* b, const UInt8* c, SInt32 i) {
  // Between 0 and 2040 (8 * 255). Reads columns i - 1 and i + 1, so both must exist in all three
  // rows.
  return SInt32(a[i - 1]) + a[i] + a[i + 1] + b[i - 1] + b[i + 1] + c[i - 1] + c[i] + c[i + 1];
}

// Scratch rows of the column passes, kept between calls.
std::vector<UInt8>& scratch(int k, SInt32 n) {
  // One set per thread, so filters on different threads don't share rows. Each k is a separate
  // vector: growing one leaves pointers into the other two valid. Rows never shrink and keep old
  // contents, so callers must fill what they read.
  thread_local std::vector<UInt8> rows[3];
  if (rows[k].size() < size_t(n)) rows[k].resize(size_t(n));
  return rows[k];
}

// The 3x3 median by sorted columns: each column is sorted once, then the
// median of nine is the median of (largest low, median of middles, smallest high).
ORV_HOT void medianrow(const UInt8* __restrict a, const UInt8* __restrict b, const UInt8* __restrict c,
                       UInt8* __restrict out, SInt32 x0, SInt32 x1) {
  // One extra column on each side: k = 0 stands for column x0 - 1 and k = n - 1 for column x1, so
  // the input rows must be readable there.
  const SInt32 n = x1 - x0 + 2;
  UInt8* __restrict L = scratch(0, n).data();
  UInt8* __restrict M = scratch(1, n).data();
  UInt8* __restrict H = scratch(2, n).data();
  const UInt8* pa = a + x0 - 1;
  const UInt8* pb = b + x0 - 1;
  const UInt8* pc = c + x0 - 1;
  for (SInt32 k = 0; k < n; ++k) {
    // Three compare-and-swaps without branches, a form compilers can vectorise. 5, 9, 2 gives l1 =
    // 5, h1 = 9, then l = 2, h2 = 5, and so L, M, H = 2, 5, 9.
    UInt8 p = pa[k], q = pb[k], r = pc[k];
    UInt8 l1 = p < q ? p : q, h1 = p < q ? q : p;
    UInt8 l = l1 < r ? l1 : r, h2 = l1 < r ? r : l1;
    L[k] = l;
    M[k] = h1 < h2 ? h1 : h2;
    H[k] = h1 < h2 ? h2 : h1;
  }
  UInt8* o = out + x0 - 1;
  for (SInt32 k = 1; k < n - 1; ++k) {
    // Columns (1,2,3), (4,5,6), (7,8,9) give lo = 7, mm = 5 and hi = 3, whose median 5 is that of
    // all nine. Neighbouring outputs share the sorted columns, which saves sorting them again.
    UInt8 lo = L[k - 1] > L[k] ? L[k - 1] : L[k];
    lo = lo > L[k + 1] ? lo : L[k + 1];
    UInt8 hi = H[k - 1] < H[k] ? H[k - 1] : H[k];
    hi = hi < H[k + 1] ? hi : H[k + 1];
    UInt8 m0 = M[k - 1], m1 = M[k], m2 = M[k + 1];
    UInt8 mn = m0 < m1 ? m0 : m1, mx = m0 < m1 ? m1 : m0;
    mx = mx < m2 ? mx : m2;
    UInt8 mm = mn > mx ? mn : mx;
    UInt8 t1 = lo < mm ? lo : mm, t2 = lo < mm ? mm : lo;
    t2 = t2 < hi ? t2 : hi;
    o[k] = t1 > t2 ? t1 : t2;
  }
}

// The extreme of a 3x3 square is the extreme of its three column extremes, so each column is
// reduced once and used by up to three outputs. The centre pixel counts too.
ORV_HOT void minmaxrow(bool isMax, const UInt8* __restrict a, const UInt8* __restrict b, const UInt8* __restrict c,
                       UInt8* __restrict out, SInt32 x0, SInt32 x1) {
  const SInt32 n = x1 - x0 + 2;
  UInt8* __restrict v = scratch(0, n).data();
  const UInt8* pa = a + x0 - 1;
  const UInt8* pb = b + x0 - 1;
  const UInt8* pc = c + x0 - 1;
  UInt8* o = out + x0 - 1;
  if (isMax) {
    for (SInt32 k = 0; k < n; ++k) v[k] = std::max(std::max(pa[k], pb[k]), pc[k]);
    for (SInt32 k = 1; k < n - 1; ++k) o[k] = std::max(std::max(v[k - 1], v[k]), v[k + 1]);
  } else {
    for (SInt32 k = 0; k < n; ++k) v[k] = std::min(std::min(pa[k], pb[k]), pc[k]);
    for (SInt32 k = 1; k < n - 1; ++k) o[k] = std::min(std::min(v[k - 1], v[k]), v[k + 1]);
  }
}

// Median of n values by an ascending exchange sort: the value at (n + 1) / 2.
UInt8 sortedmedian(UInt8* v, int n) {
  // Sorts the caller's array in place. With n = 9 the result is v[4], with n = 3 it is v[1].
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j)
      if (v[j] < v[i]) std::swap(v[i], v[j]);
  return v[(n + 1) / 2 - 1];
}

}  // namespace

// True for the kinds that also compute the rectangle's outermost pixels, using pad values beyond
// them; the others leave a one-pixel border as it was. The range test depends on the order of the
// kind constants, so a kind inserted between kDither and kMaxRank joins this group.
bool Filterchangesedges(SInt32 kind) { return (kind >= kDither && kind <= kMaxRank) || kind == kPruneSkeleton; }

// Integer square root, two bits of n at a time, rounded to nearest. For n = 0 the first loop
// shifts bit down to 0 and the result is 0.
UInt32 Isqrtround(UInt32 n) {
  UInt32 root = 0, rem = n, bit = 1u << 30;
  while (bit > rem) bit >>= 2;
  while (bit != 0) {
    if (rem >= root + bit) {
      rem -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  // Here root is the floor and rem is n - root * root. Rounding up is right when rem > root, as
  // (root + 0.5) squared is root * root + root + 0.25: 6 leaves rem 2 and gives 2, 7 leaves rem 3
  // and gives 3.
  return rem > root ? root + 1 : root;
}

SInt16 Numneighbourmaxima(const UInt8* a, const UInt8* b, const UInt8* c, SInt32 x) {
  // The neighbours clockwise from the top left, with the first repeated to close the circle. Each
  // step from 255 to 0 ends one run of set pixels, so the count is the number of separate runs; a
  // ring entirely at 255 gives 0.
  const UInt8 ring[9] = {a[x - 1], a[x], a[x + 1], b[x + 1], c[x + 1], c[x], c[x - 1], b[x - 1], a[x - 1]};
  SInt16 n = 0;
  for (int k = 0; k < 8; ++k)
    if (ring[k] == 255 && ring[k + 1] == 0) ++n;
  return n;
}

// Computes one row from the rows above (a), at (b) and below (c). Kinds that change edges read
// indexes -1 and w, so those rows need a pad cell at both ends. Dithering also writes to b and c.
// The count in removed is added to, not reset.
void Filterrow(const Filterparams& p, const UInt8* a, UInt8* b, UInt8* c, UInt8* out, SInt32 w, SInt32& removed) {
  if (w <= 0) return;
  const bool full = Filterchangesedges(p.kind);
  const SInt32 x0 = full ? 0 : 1, x1 = full ? w : w - 1;  // the pixels computed: [x0, x1)
  // Pixels that a case below skips, and the border of the other kinds, keep their old value
  // through this copy.
  copyRow(out, b, size_t(w));
  if (x1 <= x0) return;
  switch (p.kind) {
    case kSmooth:
      for (SInt32 i = x0; i < x1; ++i) {
        // The centre weighs 4 and the weights total 12; the largest sum, 3060, fits 16 bits, as
        // does 6120 for the 24 of kSmoothLess. Division truncates.
        UInt16 s = UInt16(a[i - 1] + a[i] + a[i + 1] + b[i - 1] + b[i + 1] + c[i - 1] + c[i] + c[i + 1] + 4 * b[i]);
        out[i] = UInt8(s / 12);
      }
      break;
    case kSmoothMore:
      for (SInt32 i = x0; i < x1; ++i) {
        UInt16 s = UInt16(a[i - 1] + a[i] + a[i + 1] + b[i - 1] + b[i] + b[i + 1] + c[i - 1] + c[i] + c[i + 1]);
        out[i] = UInt8(s / 9);
      }
      break;
    case kSmoothLess:
      for (SInt32 i = x0; i < x1; ++i) {
        UInt16 s = UInt16(a[i - 1] + a[i] + a[i + 1] + b[i - 1] + b[i + 1] + c[i - 1] + c[i] + c[i + 1] + 16 * b[i]);
        out[i] = UInt8(s / 24);
      }
      break;
    case kSharpen:
      if (p.option) {
        for (SInt32 i = x0; i < x1; ++i) out[i] = clamp255(9 * b[i] - sum8(a, b, c, i));
      } else {
        // Both sharpening forms leave flat areas alone. With a centre of 100 and neighbours of 90
        // this one gives (1200 - 720) / 4 = 120, while the stronger one gives 900 - 720 = 180.
        for (SInt32 i = x0; i < x1; ++i) out[i] = clamp255((12 * b[i] - sum8(a, b, c, i)) / 4);
      }
      break;
    case kSharpenMore:
      for (SInt32 i = x0; i < x1; ++i) out[i] = clamp255(9 * b[i] - sum8(a, b, c, i));
      break;
    case kEdgeDetect:
      for (SInt32 i = x0; i < x1; ++i) {
        SInt32 ea = std::abs(a[i - 1] + a[i] + a[i + 1] - c[i - 1] - c[i] - c[i + 1]);
        SInt32 eb = std::abs(a[i + 1] + b[i + 1] + c[i + 1] - a[i - 1] - b[i - 1] - c[i - 1]);
        SInt32 m = std::max(ea, eb);
        // With the option the edge strength itself, limited to 255; otherwise a black-and-white
        // decision.
        out[i] = p.option ? clamp255(m) : UInt8(m > 35 ? 255 : 0);
      }
      break;
    case kFindEdges:
      for (SInt32 i = x0; i < x1; ++i) {
        // Sobel gradients; the result is their length, so gx = 30 and gy = 40 give 50.
        SInt32 gy = a[i - 1] + 2 * a[i] + a[i + 1] - c[i - 1] - 2 * c[i] - c[i + 1];
        SInt32 gx = a[i + 1] + 2 * b[i + 1] + c[i + 1] - a[i - 1] - 2 * b[i - 1] - c[i - 1];
        out[i] = UInt8(std::min<UInt32>(255, Isqrtround(UInt32(gx * gx + gy * gy))));
      }
      break;
    case kReduceNoise: medianrow(a, b, c, out, x0, x1); break;
    case kDither:
      // Floyd-Steinberg error diffusion, which must run left to right because each pixel receives
      // error from the one before. A value of 100 becomes 0 with e = -100, adding 43 to the right,
      // 6, 31 and 18 to the row below. At the row's ends the writes land in the pad cells.
      for (SInt32 i = x0; i < x1; ++i) {
        SInt32 v = b[i];
        SInt32 o = v < 128 ? 0 : 255;
        SInt32 e = o - v;
        out[i] = UInt8(o);
        b[i + 1] = clamp255(b[i + 1] - e * 7 / 16);
        c[i + 1] = clamp255(c[i + 1] - e / 16);
        c[i] = clamp255(c[i] - e * 5 / 16);
        c[i - 1] = clamp255(c[i - 1] - e * 3 / 16);
      }
      break;
    case kErosion:
      // 2040 - sum8 is 255 for each neighbour at 0 in a binary image, so a threshold of 765 asks
      // for three such neighbours.
      for (SInt32 i = x0; i < x1; ++i)
        if (b[i] == 255 && 2040 - sum8(a, b, c, i) >= p.binarythreshold) out[i] = 0;
      break;
    case kDilation:
      for (SInt32 i = x0; i < x1; ++i)
        if (b[i] == 0 && sum8(a, b, c, i) >= p.binarythreshold) out[i] = 255;
      break;
    case kOutline:
      for (SInt32 i = x0; i < x1; ++i) {
        if (b[i] != 255) continue;
        bool edge = a[i - 1] == 0 || a[i] == 0 || a[i + 1] == 0 || b[i - 1] == 0 || b[i + 1] == 0 || c[i - 1] == 0 ||
                    c[i] == 0 || c[i + 1] == 0;
        out[i] = edge ? 255 : 0;
      }
      break;
    case kSkeletonize: {
      if (!p.table) break;
      // Table entries are 1 for removal on even passes, 2 on odd passes and 3 on both. Decisions
      // read b while deletions go to out, so pixels removed in this pass don't affect their
      // neighbours' codes.
      const SInt16 wanted = (p.pass & 1) ? 2 : 1;
      for (SInt32 i = x0; i < x1; ++i) {
        if (b[i] != 255) continue;
        // One bit per neighbour, clockwise from the top left: with just the upper and right
        // neighbours set, the code is 2 + 8 = 10.
        unsigned code = (a[i - 1] == 255 ? 1u : 0u) | (a[i] == 255 ? 2u : 0u) | (a[i + 1] == 255 ? 4u : 0u) |
                        (b[i + 1] == 255 ? 8u : 0u) | (c[i + 1] == 255 ? 16u : 0u) | (c[i] == 255 ? 32u : 0u) |
                        (c[i - 1] == 255 ? 64u : 0u) | (b[i - 1] == 255 ? 128u : 0u);
        SInt16 t = p.table[code];
        if (t == wanted || t == 3) {
          out[i] = 0;
          ++removed;
        }
      }
      break;
    }
    case kMinRank: minmaxrow(false, a, b, c, out, x0, x1); break;
    case kMaxRank: minmaxrow(true, a, b, c, out, x0, x1); break;
    case kPruneSkeleton:
      for (SInt32 i = x0; i < x1; ++i) {
        // In a binary image, at most three set neighbours, all in one run: the end of a line. A
        // pixel inside a line has two runs and stays; an isolated one has none and goes.
        if (b[i] == 255 && sum8(a, b, c, i) <= 765 && Numneighbourmaxima(a, b, c, i) < 2) {
          out[i] = 0;
          ++removed;
        }
      }
      break;
    default:
      if (p.kind >= kShadowN && p.kind <= kShadowNW) {
        // The kernels are picked by position, so the shadow kinds must be numbered in the table's
        // order. Each kernel sums to 1, which leaves flat areas unchanged.
        const SInt8* k = kShadow[p.kind - kShadowN];
        for (SInt32 i = x0; i < x1; ++i) {
          SInt32 s = k[0] * a[i - 1] + k[1] * a[i] + k[2] * a[i + 1] + k[3] * b[i - 1] + k[4] * b[i] + k[5] * b[i + 1] +
                     k[6] * c[i - 1] + k[7] * c[i] + k[8] * c[i + 1];
          out[i] = clamp255(s);
        }
      }
      break;
  }
}

// r[2] is the row being filtered. Its two outermost pixels at either end are copied unchanged,
// since the square would not fit there.
void Filter5x5row(SInt32 kind, const UInt8* const r[5], UInt8* out, SInt32 w) {
  std::memcpy(out, r[2], size_t(w));
  for (SInt32 i = 2; i < w - 2; ++i) {
    if (kind == kHybridMedian) {
      // Medians of the two diagonals and of the upright cross, then the median of those and the
      // centre. A one-pixel vertical line of 200 on 0 survives: the diagonals give 0, but the
      // cross has five values of 200 out of nine.
      UInt8 d[9] = {r[0][i - 2], r[0][i + 2], r[1][i - 1], r[1][i + 1], r[2][i],
                    r[3][i - 1], r[3][i + 1], r[4][i - 2], r[4][i + 2]};
      UInt8 x[9] = {r[0][i], r[1][i], r[3][i], r[4][i], r[2][i - 2], r[2][i - 1], r[2][i + 1], r[2][i + 2], r[2][i]};
      UInt8 m[3] = {sortedmedian(d, 9), sortedmedian(x, 9), r[2][i]};
      out[i] = sortedmedian(m, 3);
    } else {
      static constexpr SInt32 wt[5] = {2, 3, 4, 3, 2};
      SInt32 gy = 0, gx = 0;
      for (int k = 0; k < 5; ++k) {
        gy += wt[k] * (r[0][i - 2 + k] - r[4][i - 2 + k]);
        gx += wt[k] * (r[k][i + 2] - r[k][i - 2]);
      }
      UInt32 m = Isqrtround(UInt32(gx * gx + gy * gy));
      // Divides by 8 with rounding, after which the result is capped: an upright step of 100 gives
      // m = 14 * 100 = 1400 and a result of 175.
      out[i] = UInt8(std::min<UInt32>(255, (m + 4) / 8));
    }
  }
}

namespace {

void writerow(const Pixelplane& img, const Pixelplane* mask, SInt32 y, SInt32 top, SInt32 left, SInt32 w,
              const UInt8* out) {
  UInt8* d = img.row(y) + left;
  if (!mask) {
    copyRow(d, out, size_t(w));
    return;
  }
  // The mask's row 0 and column 0 lie at the given top and left, not at the image's corner. Only
  // mask values of exactly 255 let a result through.
  const UInt8* m = mask->row(y - top);
  for (SInt32 i = 0; i < w; ++i)
    if (m[i] == 255) d[i] = out[i];
}

// Rect r limited to the plane.
bool cliprect(const Pixelplane& img, Rect& r) {
  r.left = SInt16(std::max<SInt32>(r.left, 0));
  r.top = SInt16(std::max<SInt32>(r.top, 0));
  r.right = SInt16(std::min<SInt32>(r.right, img.width));
  r.bottom = SInt16(std::min<SInt32>(r.bottom, img.height));
  return img.base && r.right > r.left && r.bottom > r.top;
}

// The median without a mask reads the row below straight from the image and
// writes its results straight into it: only the row above (overwritten) and
// this row's own pixels are kept as they were. The rectangle's border pixels
// never change, so no pad is read.
SInt32 medianplane(const Pixelplane& img, const Rect& r, SInt32 first, SInt32 last, const Rowdone& done,
                   bool* stopped) {
  const SInt32 w = r.right - r.left;
  if (w < 3) return 0;
  std::vector<UInt8> store(static_cast<size_t>(w) * 2);
  UInt8* above = store.data();
  UInt8* next = above + w;
  // first is the rectangle's second row here, so row first - 1 exists and is its untouched top
  // border.
  std::memcpy(above, img.row(first - 1) + r.left, size_t(w));
  for (SInt32 y = first; y <= last; ++y) {
    UInt8* row = img.row(y) + r.left;
    // The copy must come before medianrow, which overwrites this row; after the swap it serves as
    // the original row above.
    std::memcpy(next, row, size_t(w));
    medianrow(above, next, img.row(y + 1) + r.left, row, 1, w - 1);
    std::swap(above, next);
    if (done && !done(y)) {
      if (stopped) *stopped = true;
      break;
    }
  }
  return 0;
}

}  // namespace

SInt32 Filterplane(const Pixelplane& img, Rect r, const Filterparams& p, const Pixelplane* mask, const Rowdone& done,
                   bool* stopped) {
  if (stopped) *stopped = false;
  if (!cliprect(img, r)) return 0;
  const bool full = Filterchangesedges(p.kind);
  const SInt32 w = r.right - r.left;
  // Both ends are inclusive. Kinds that keep the border skip the top and bottom rows.
  const SInt32 first = full ? r.top : r.top + 1, last = full ? r.bottom - 1 : r.bottom - 2;
  if (first > last) return 0;
  if (p.kind == kReduceNoise && !mask) return medianplane(img, r, first, last, done, stopped);
  // Three rows with a pad cell on each side; the pointers start one cell in, so that index -1 is
  // valid.
  std::vector<UInt8> store(static_cast<size_t>(w + 2) * 3), out(static_cast<size_t>(w));
  UInt8* L1 = store.data() + 1;
  UInt8* L2 = L1 + w + 2;
  UInt8* L3 = L2 + w + 2;
  auto readrow = [&](SInt32 y, UInt8* buf) {
    // Rows beyond the image are all pad, while rows just outside the rectangle but inside the
    // image are read as they are. The cells left and right of the rectangle are pad in either
    // case.
    if (y < 0 || y >= img.height) std::memset(buf, p.pad, size_t(w));
    else copyRow(buf, img.row(y) + r.left, size_t(w));
    buf[-1] = buf[w] = p.pad;
  };
  // Loaded one place too low on purpose: the loop rotates the buffers before it filters.
  readrow(first - 1, L2);
  readrow(first, L3);
  SInt32 removed = 0;
  for (SInt32 y = first; y <= last; ++y) {
    // Only the pointers move. Reading L2 afresh from the image instead would lose the error that
    // dithering has already spread into it.
    UInt8* t = L1;
    L1 = L2;
    L2 = L3;
    L3 = t;
    readrow(y + 1, L3);
    // Dithering may have written into these cells while filtering the row before.
    L1[-1] = L1[w] = L2[-1] = L2[w] = p.pad;
    Filterrow(p, L1, L2, L3, out.data(), w, removed);
    writerow(img, mask, y, r.top, r.left, w, out.data());
    if (done && !done(y)) {
      if (stopped) *stopped = true;
      break;
    }
  }
  // What skeletonizing or pruning deleted, counted before the mask is applied; 0 for the other
  // kinds.
  return removed;
}

void Filter5x5plane(const Pixelplane& img, Rect r, SInt32 kind, const Pixelplane* mask, const Rowdone& done,
                    bool* stopped) {
  if (stopped) *stopped = false;
  if (!cliprect(img, r)) return;
  const SInt32 w = r.right - r.left;
  // Two rows at the top and bottom stay as they are, so every row read lies inside the rectangle
  // and no pad is needed.
  const SInt32 first = r.top + 2, last = r.bottom - 3;
  if (first > last || w < 5) return;
  std::vector<UInt8> store(static_cast<size_t>(w) * 5), out(static_cast<size_t>(w));
  UInt8* rows[5];
  for (int k = 0; k < 5; ++k) rows[k] = store.data() + size_t(k) * size_t(w);
  // Fills slots 1 to 4 with rows first - 2 to first + 1; the first rotation moves them to slots 0
  // to 3, and row first + 2 completes the five.
  for (int k = 1; k < 5; ++k) std::memcpy(rows[k], img.row(first - 3 + k) + r.left, size_t(w));
  for (SInt32 y = first; y <= last; ++y) {
    UInt8* t = rows[0];
    for (int k = 0; k < 4; ++k) rows[k] = rows[k + 1];
    rows[4] = t;
    std::memcpy(rows[4], img.row(y + 2) + r.left, size_t(w));
    Filter5x5row(kind, rows, out.data(), w);
    writerow(img, mask, y, r.top, r.left, w, out.data());
    if (done && !done(y)) {
      if (stopped) *stopped = true;
      break;
    }
  }
}
