#include "fileio/import/scaling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/numbers.h"
#include "base/parallel.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/hotloops.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_SCALED32_AVX2 1
#endif

namespace {

#if ORVANE_SCALED32_AVX2
// Roundaway of four values: not a number gives 0, the 32-bit range
// saturates, halves round away from zero (as Roundaway2, two lanes wider).
__attribute__((target("avx2"))) inline __m128i roundaway4(__m256d v) {
  v = _mm256_and_pd(v, _mm256_cmp_pd(v, v, _CMP_EQ_OQ));
  v = _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-2147483648.0)), _mm256_set1_pd(2147483647.0));
  const __m128i i = _mm256_cvttpd_epi32(v);  // toward zero
  const __m256d whole = _mm256_cvtepi32_pd(i);
  const __m256d f = _mm256_sub_pd(v, whole);  // exact in this range
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d up = _mm256_and_pd(_mm256_cmp_pd(f, _mm256_set1_pd(0.5), _CMP_GE_OQ), one);
  const __m256d down = _mm256_and_pd(_mm256_cmp_pd(f, _mm256_set1_pd(-0.5), _CMP_LE_OQ), one);
  // An integer within the range: the conversion is exact.
  return _mm256_cvttpd_epi32(_mm256_add_pd(whole, _mm256_sub_pd(up, down)));
}

template <bool Real, bool Swap>
__attribute__((target("avx2"))) void scaled32avx2(const UInt8* b, double scale, double s, SInt64 first, SInt64 last,
                                                  SInt32* t) {
  const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  const __m256d vs = _mm256_set1_pd(s), vscale = _mm256_set1_pd(scale);
  SInt64 i = first;
  for (; i + 4 <= last; i += 4) {
    __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * i));
    if constexpr (Swap) u = _mm_shuffle_epi8(u, order);
    __m128i k;
    if constexpr (Real) {
      k = roundaway4(_mm256_mul_pd(_mm256_cvtps_pd(_mm_castsi128_ps(u)), vscale));
    } else {
      k = u;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), roundaway4(_mm256_mul_pd(_mm256_cvtepi32_pd(k), vs)));
  }
  for (; i < last; ++i) {
    UInt32 u;
    std::memcpy(&u, b + 4 * i, 4);
    if constexpr (Swap) u = __builtin_bswap32(u);
    SInt32 k;
    if constexpr (Real) {
      float f;
      std::memcpy(&f, &u, 4);
      k = Roundaway(double(f) * scale);
    } else {
      k = SInt32(u);
    }
    t[i] = Roundaway(double(k) * s);
  }
}
#endif

// The rows' passes, built for the wider vector units too (the same integers).
// Extremes of row[x] - c[x] (of row[x] without c) for x in [from, to).
ORV_HOT void rowExtremes(const SInt32* row, const SInt32* c, SInt64 from, SInt64 to, SInt32* lohi) {
  SInt32 a = INT32_MAX, b = INT32_MIN;
  if (c) {
    for (SInt64 x = from; x < to; ++x) {
      const SInt32 v = row[x] - c[x];
      a = std::min(a, v);
      b = std::max(b, v);
    }
  } else {
    for (SInt64 x = from; x < to; ++x) {
      a = std::min(a, row[x]);
      b = std::max(b, row[x]);
    }
  }
  lohi[0] = a;
  lohi[1] = b;
}

// Each pixel's entry of the table: row[x] - c[x] - ry held to [lo, hi], from lo.
ORV_HOT void rowIndices(const SInt32* row, const SInt32* c, SInt32 n, SInt32 ry, SInt32 lo, SInt32 hi, UInt32* k) {
  for (SInt32 x = 0; x < n; ++x) k[x] = UInt32(std::clamp(row[x] - c[x] - ry, lo, hi) - lo);
}

bool inFitRegion(const Scalejob& job, SInt32 x, SInt32 y) {
  const PicInfo* r = job.fitRegion;
  if (!job.lineFit || !r || !r->RoiShowing) return true;
  const Point pt{SInt16(y), SInt16(x)};
  switch (r->RoiType) {
    case 1: return PtInRect(pt, &r->RoiRect);
    case 0:
    case 2:
    case 7:
    case 8: return r->RoiRgn && PtInRgn(pt, r->RoiRgn);
    default: return true;
  }
}

}  // namespace

bool Fitlineoffset(SInt32* row, SInt32 width, SInt32 y, const Scalejob& job, const UInt8* gone) {
  double n = 0, su = 0, su2 = 0, su3 = 0, su4 = 0, sz = 0, suz = 0, su2z = 0;
  for (SInt32 x = 0; x < width - 1 || (x == 0 && width == 1); x += 4) {
    if (!inFitRegion(job, x, y) || (gone && gone[x])) continue;
    const double u = x / 512.0, z = row[x] / 65536.0;
    n += 1;
    su += u;
    su2 += u * u;
    su3 += u * u * u;
    su4 += u * u * u * u;
    sz += z;
    suz += u * z;
    su2z += u * u * z;
  }
  if (n < 5) return false;
  double a = 0, b = 0, c = 0;  // p(u) = a + b u + c u²
  if (job.lineFitOrder == 0) {
    a = sz / n;
  } else if (job.lineFitOrder == 1) {
    const double det = n * su2 - su * su;
    if (det == 0) return false;
    b = (n * suz - su * sz) / det;
    a = (sz - b * su) / n;
  } else if (job.lineFitOrder == 2) {
    auto det3 = [](double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2, double c3) {
      return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1);
    };
    const double d = det3(n, su, su2, su, su2, su3, su2, su3, su4);
    if (d == 0) return false;
    a = det3(sz, su, su2, suz, su2, su3, su2z, su3, su4) / d;
    b = det3(n, sz, su2, su, suz, su3, su2, su2z, su4) / d;
    c = det3(n, su, sz, su, su2, suz, su2, su3, su2z) / d;
  } else {
    return false;  // no other degree is fitted
  }
  for (SInt32 x = 0; x < width; ++x) {
    const double u = x / 512.0;
    const SInt32 fitted = Roundaway(65536.0 * (a + b * u + c * u * u));
    SInt64 v = SInt64(row[x]) - fitted;
    if (job.limitLineFit) {
      v = std::clamp<SInt64>(v, -32767, 32766);
      if (job.unsignedData) v += 32768;
    }
    row[x] = SInt32(std::clamp<SInt64>(v, INT32_MIN, INT32_MAX));
  }
  return true;
}

std::vector<SInt32> Logsamples(const SInt32* t, const Scalejob& job, const UInt8* gone) {
  std::vector<SInt32> samples;
  const SInt32 w = job.width, h = job.height;
  const SInt32 end = job.logTable == Logtable::ThirtyTwo ? 8 * (w / 8) : w;
  samples.reserve(size_t((end + 7) / 8) * size_t(std::max(h, 0)));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < end; x += 8) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (!gone || !gone[i]) samples.push_back(t[i]);
    }
  return samples;
}

namespace {

// The histogram of the samples' offsets above ScaleMin (1 .. 99,999 counted).
std::vector<SInt32> offsetHistogram(const std::vector<SInt32>& samples, SInt32 scaleMin) {
  std::vector<SInt32> counts(100001, 0);
  for (SInt32 v : samples) {
    const SInt64 o = SInt64(v) - scaleMin;
    if (o >= 1 && o <= 99999) ++counts[size_t(o)];
  }
  return counts;
}

// The first offset from 1 with the largest count.
SInt32 modeOf(const std::vector<SInt32>& counts) {
  SInt32 mode = 1;
  for (SInt32 i = 2; i <= 100000; ++i)
    if (counts[size_t(i)] > counts[size_t(mode)]) mode = i;
  return mode;
}

// The table entries (before the inversion) of the logarithmic curves, from
// the histogram of the samples' offsets above ScaleMin.
void logEntries(Scaleresult& r, const Scalejob& job, const std::vector<SInt32>& counts, std::vector<UInt8>& table) {
  const double g = job.logGamma;
  const SInt32 smin = r.ScaleMin, smax = r.ScaleMax;
  // 253 × (1 - ((b - v) / (b - a))^g) between a and b; 1 below a, 253 from b.
  auto curve = [&](SInt32 a, SInt32 b, bool lowInclusive) {
    auto entry = [&](SInt64 v) -> UInt8 {
      if (v < a || (!lowInclusive && v == a)) return 1;
      if (v >= b || b <= a) return 253;
      return UInt8(Roundaway((1 - std::pow(double(b - v) / double(b - a), g)) * 253));
    };
    // Where the curve applies: a (or the value after it) to b - 1. Below it
    // the entries are 1, from b on 253.
    const SInt64 lo = std::max<SInt64>(smin, lowInclusive ? SInt64(a) : SInt64(a) + 1);
    const SInt64 hi = std::min<SInt64>(smax, SInt64(b) - 1);
    if (g > 0 && std::isfinite(g) && b > a && lo <= hi) {
      for (SInt64 v = smin; v < lo; ++v) table[size_t(v - smin)] = entry(v);
      for (SInt64 v = hi + 1; v <= smax; ++v) table[size_t(v - smin)] = entry(v);
      // On the curve, with a positive exponent, the entries never fall as v
      // grows (integer steps of the base lie far beyond the power's
      // rounding): each run of one level is found by doubling and halving
      // steps and filled whole, a few hundred powers instead of one per entry.
      for (SInt64 v = lo; v <= hi;) {
        const UInt8 e = entry(v);
        SInt64 good = v, step = 1;
        while (good + step <= hi && entry(good + step) == e) {
          good += step;
          step *= 2;
        }
        SInt64 bad = std::min<SInt64>(good + step, hi + 1);
        while (bad - good > 1) {
          const SInt64 mid = good + (bad - good) / 2;
          if (entry(mid) == e) good = mid;
          else bad = mid;
        }
        std::memset(table.data() + (v - smin), e, size_t(good - v + 1));
        v = good + 1;
      }
    } else {
      for (SInt64 v = smin; v <= smax; ++v) table[size_t(v - smin)] = entry(v);
    }
    r.levels = {a, b};
  };
  switch (job.logTable) {
    case Logtable::Fits: {
      const SInt64 threshold = SInt64(job.width / 32) * (job.height / 32);
      SInt64 sum = 0;
      SInt32 low = 1, high = 100000;
      for (; low < 100000; ++low)
        if ((sum += counts[size_t(low)]) > threshold) break;
      sum = 0;
      for (; high > 1; --high)
        if ((sum += counts[size_t(high)]) > threshold) break;
      const SInt32 a = smin + low;
      curve(a, job.fitsSpan > 0 ? SInt32(std::min<SInt64>(SInt64(a) + job.fitsSpan, INT32_MAX)) : smin + high, false);
      break;
    }
    case Logtable::ThirtyTwo: {
      const SInt32 m = smin + modeOf(counts);
      const SInt32 u = m + (smax - m) / std::max(job.logDivisor, 1);
      curve(m, u, true);
      break;
    }
    default: {  // 16-bit and 64-bit data: from 95 % of the mode to ScaleMax
      const SInt32 m = smin + Roundaway(0.95 * modeOf(counts));
      curve(m, smax, true);
      break;
    }
  }
}

}  // namespace

namespace {

// Scaletable with the logarithmic table's histogram from counts(ScaleMin)
// (no counts: the straight line).
template <typename Counts>
std::vector<UInt8> scaleTable(Scaleresult& r, const Scalejob& job, bool tilt, bool logarithmic, Counts counts) {
  r.ScaleMin = job.scaleMin;
  r.ScaleMax = job.scaleMax;
  if (r.ScaleMin == 0 && r.ScaleMax == 0) {
    r.ScaleMin = r.FoundMin;
    r.ScaleMax = r.FoundMax;
  }
  auto reduce = [&]() {
    const SInt32 m = SInt32((SInt64(r.ScaleMin) + r.ScaleMax) / 2);
    r.ScaleMin = m - kHeadroomHalf;
    r.ScaleMax = m + kHeadroomHalf;
  };
  if (tilt && SInt64(r.ScaleMax) - r.ScaleMin > kMaxScaleRange) {
    r.compensationTooWide = true;
    reduce();
  }
  if (job.recompensating && !job.recompShift && job.recompOption == 0) {
    // A repeated compensation keeps the width of the range it had.
    const SInt64 m = (SInt64(r.ScaleMin) + r.ScaleMax) / 2, half = (SInt64(job.prevScaleMax) - job.prevScaleMin) / 2;
    r.ScaleMax = SInt32(std::clamp<SInt64>(m + half, INT32_MIN / 2, INT32_MAX / 2));
    r.ScaleMin = SInt32(std::clamp<SInt64>(m - half, INT32_MIN / 2, INT32_MAX / 2));
  }
  r.PrevScaleMin = r.ScaleMin;
  r.PrevScaleMax = r.ScaleMax;
  if (SInt64(r.ScaleMax) - r.ScaleMin > kMaxScaleRange) {
    r.headroomReduced = true;
    reduce();
  }
  if (SInt64(r.ScaleMax) - r.ScaleMin < 32) r.narrowRange = true;
  if (r.ScaleMax < r.ScaleMin) std::swap(r.ScaleMin, r.ScaleMax);

  // A zero range has one entry, shown as the middle grey.
  const SInt32 span = r.ScaleMax - r.ScaleMin;
  std::vector<UInt8> table(size_t(span) + 1);
  if (span == 0) {
    table[0] = 128;
  } else if (job.logTable != Logtable::None && logarithmic) {
    logEntries(r, job, counts(r.ScaleMin), table);
    for (UInt8& e : table) e = UInt8(255 - e);
  } else {
    // Entry k is 255 - Roundaway(1 + k f), which never falls as k grows: the
    // table is at most 254 runs, each found from where its level must end
    // and filled whole, instead of one rounding per entry.
    const double f = 253.0 / span;
    auto level = [f](SInt64 k) { return Roundaway(1 + double(k) * f); };
    for (SInt64 k = 0; k <= span;) {
      const SInt32 v = level(k);
      // The first entry of the next level lies near where 1 + j f reaches v + 0.5.
      SInt64 j = std::clamp<SInt64>(SInt64(std::ceil((double(v) - 0.5) / f)), k + 1, SInt64(span) + 1);
      while (j > k + 1 && level(j - 1) > v) --j;
      while (j <= span && level(j) == v) ++j;
      std::memset(table.data() + k, 255 - v, size_t(j - k));
      k = j;
    }
  }

  return table;
}

}  // namespace

std::vector<UInt8> Scaletable(Scaleresult& r, const Scalejob& job, bool tilt, const std::vector<SInt32>* samples) {
  return scaleTable(r, job, tilt, samples != nullptr,
                    [&](SInt32 smin) { return offsetHistogram(samples ? *samples : std::vector<SInt32>(), smin); });
}

namespace {

// Samples without a value (kMissingraw): marked in gone and given the
// slice's first value that has one, so that the passes that the marks do not
// change need no test; the lines that hold no value counted, and the box of
// the lines and columns that hold some (empty when none does).
struct Holes {
  std::vector<UInt8> gone;
  SInt32 x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};

Holes markHoles(Rawvalues& t, SInt32 w, SInt32 h, Scaleresult& r) {
  Holes k;
  const auto end = t.begin() + SInt64(w) * h;
  const auto firstgone = std::find(t.begin(), end, kMissingraw);
  if (firstgone == end) return k;
  const auto held = std::find_if(t.begin(), end, [](SInt32 v) { return v != kMissingraw; });
  const SInt32 fill = held != end ? *held : 0;
  k.gone.assign(size_t(end - t.begin()), 0);
  k.x0 = w;
  k.y0 = h;
  std::vector<UInt8> column(size_t(w), 0);  // holds a value
  for (SInt32 y = 0; y < h; ++y) {
    SInt32 values = 0;
    for (SInt32 x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (t[i] == kMissingraw) {
        k.gone[i] = 1;
        t[i] = fill;
        ++r.missing;
      } else {
        ++values;
        column[size_t(x)] = 1;
      }
    }
    if (values == 0) {
      ++r.missingLines;
    } else {
      k.y0 = std::min(k.y0, y);
      k.y1 = y;
    }
  }
  for (SInt32 x = 0; x < w; ++x)
    if (column[size_t(x)]) {
      k.x0 = std::min(k.x0, x);
      k.x1 = x;
    }
  if (k.y1 < 0) k = Holes{std::move(k.gone)};
  return k;
}

// The band's edge sums and centre for the tilt, from the samples that hold a
// value: each edge its mean times its length, as the sum of a whole edge;
// an edge without a value takes the opposite one (no slope that way), a
// centre without one the edges' mean.
struct Edgesums {
  SInt64 sl = 0, sr = 0, st = 0, sb = 0, centre = 0;
};

Edgesums validEdges(const Rawvalues& t, const UInt8* gone, SInt32 w, SInt32 left, SInt32 right, SInt32 top,
                    SInt32 bottom, SInt32 cx, SInt32 cy) {
  // The sum and count of the values in a rectangle.
  struct Sum {
    SInt64 s = 0, n = 0;
  };
  auto sum = [&](SInt32 xa, SInt32 xb, SInt32 ya, SInt32 yb) {
    Sum m;
    for (SInt32 y = ya; y <= yb; ++y)
      for (SInt32 x = xa; x <= xb; ++x) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        if (!gone[i]) m.s += t[i], ++m.n;
      }
    return m;
  };
  // An edge's mean times its length (its sum when it is whole).
  auto scaled = [](const Sum& m, SInt64 length) {
    return m.n == length ? m.s : Roundaway64(double(m.s) * double(length) / double(m.n));
  };
  const SInt64 rows = SInt64(bottom) - top + 1, cols = SInt64(right) - left + 1;
  const Sum l = sum(left, left, top, bottom), r = sum(right, right, top, bottom);
  const Sum tp = sum(left, right, top, top), b = sum(left, right, bottom, bottom);
  Edgesums e;
  e.sl = l.n ? scaled(l, rows) : r.n ? scaled(r, rows) : 0;
  e.sr = r.n ? scaled(r, rows) : e.sl;
  e.st = tp.n ? scaled(tp, cols) : b.n ? scaled(b, cols) : 0;
  e.sb = b.n ? scaled(b, cols) : e.st;
  const Sum c = sum(std::max(cx - 2, 0), std::min(cx + 2, w - 1), cy, cy);
  // The centre's values as a whole row of five gives them.
  e.centre = c.n ? scaled(c, 5) / 5 : (e.sl + e.sr) / (2 * rows);
  return e;
}

}  // namespace

Scaleresult Scaleslice(Rawvalues& t, const Scalejob& job, UInt8* out, SInt32 outRowBytes) {
  Scaleresult r;
  const SInt32 w = job.width, h = job.height;
  if (w <= 0 || h <= 0 || t.size() < size_t(w) * size_t(h)) return r;
  auto at = [&](SInt32 x, SInt32 y) -> SInt32& { return t[size_t(y) * size_t(w) + size_t(x)]; };
  // Samples without a value are left out of every pass below.
  Holes holes;
  if (job.holes) holes = markHoles(t, w, h, r);
  const UInt8* gone = holes.gone.empty() ? nullptr : holes.gone.data();
  auto isgone = [gone, w](SInt32 x, SInt32 y) { return gone && gone[size_t(y) * size_t(w) + size_t(x)]; };

  // Uncompensated range of the slice as read.
  {
    const SInt64 n = SInt64(w) * h;
    const SInt32 workers = Parallelworkers(n, kImportgrain);
    std::vector<SInt32> los(size_t(workers), INT32_MAX), his(size_t(workers), INT32_MIN);
    Parallelfor(n, workers, [&](SInt64 first, SInt64 last, SInt32 k) {
      SInt32 lohi[2];
      rowExtremes(t.data(), nullptr, first, last, lohi);
      los[size_t(k)] = lohi[0];
      his[size_t(k)] = lohi[1];
    });
    r.DataMin = *std::min_element(los.begin(), los.end());
    r.DataMax = *std::max_element(his.begin(), his.end());
  }
  std::vector<SInt32> samples;
  if (job.logTable != Logtable::None) samples = Logsamples(t.data(), job, gone);
  if (job.lineFit)
    for (SInt32 y = 0; y < h; ++y)
      r.unfittedRows += !Fitlineoffset(&at(0, y), w, y, job, gone ? gone + size_t(y) * size_t(w) : nullptr);

  // The band whose edges give the tilt.
  const bool tilt = job.tilt || job.quadratic;
  const SInt32 mx = tilt ? w / job.marginDivisor : 0, my = tilt ? h / job.marginDivisor : 0;
  SInt32 left = mx, right = w - 1 - mx, top = my, bottom = h - 1 - my;
  // The centre of the quadratic background.
  SInt32 qcx = w / 2, qcy = h / 2;
  if (gone && holes.x0 <= holes.x1) {
    // The lines and columns that hold values are the scan the band frames.
    const SInt32 bw = holes.x1 - holes.x0 + 1, bh = holes.y1 - holes.y0 + 1;
    const SInt32 bx = tilt ? bw / job.marginDivisor : 0, by = tilt ? bh / job.marginDivisor : 0;
    left = holes.x0 + bx;
    right = holes.x1 - bx;
    top = holes.y0 + by;
    bottom = holes.y1 - by;
    qcx = holes.x0 + bw / 2;
    qcy = holes.y0 + bh / 2;
  }
  if (job.recompensating) {
    // The margins of a repeated compensation, kept inside the slice; a band
    // they leave empty falls back to the default one.
    const SInt32 l = std::clamp(job.rcLeft, 0, w - 1), rr = std::clamp(job.rcRight - 1, 0, w - 1);
    const SInt32 b = std::clamp(job.rcTop - 1, 0, h - 1), tp = std::clamp(job.rcBottom, 0, h - 1);
    if (l <= rr && tp <= b) {
      left = l;
      right = rr;
      top = tp;
      bottom = b;
    }
  }
  const SInt32 rows = bottom - top + 1, cols = right - left + 1;
  std::vector<SInt32> C(size_t(w), 0), R(size_t(h), 0);
  Scalejob j3 = job;
  if (job.point3) {
    // The plane through the three points, as slopes per column and per row.
    double X[3], Y[3], Z[3];
    for (int k = 0; k < 3; ++k) {
      const SInt32 cx = std::clamp(job.clickH[k], 0, w - 1), cy = std::clamp(job.clickV[k], 0, h - 1);
      X[k] = cx;
      Y[k] = cy;
      // The mean of the point and its two neighbours along the row.
      Z[k] = double((SInt64(at(std::max(cx - 1, 0), cy)) + at(cx, cy) + at(std::min(cx + 1, w - 1), cy)) / 3);
      r.clickValues[k] = SInt32(Z[k]);
    }
    const double d = X[0] * (Y[1] - Y[2]) + X[1] * (Y[2] - Y[0]) + X[2] * (Y[0] - Y[1]);
    double a = 0, b = 0;
    if (d != 0) {
      a = (Z[0] * (Y[1] - Y[2]) + Z[1] * (Y[2] - Y[0]) + Z[2] * (Y[0] - Y[1])) / d;
      b = (Z[0] * (X[2] - X[1]) + Z[1] * (X[0] - X[2]) + Z[2] * (X[1] - X[0])) / d;
    }
    const SInt64 xslope = Roundaway(cols * a), yslope = Roundaway(rows * b);
    for (SInt32 x = 0; x < w; ++x) C[size_t(x)] = Roundaway(double(x) * double(xslope) / cols) - SInt32(xslope / 2);
    for (SInt32 y = 0; y < h; ++y) R[size_t(y)] = Roundaway(double(y) * double(yslope) / rows) - SInt32(yslope / 2);
    // The range comes from the points' bounding box, as a repeated compensation's does.
    const SInt32 l = std::clamp(job.rcLeft, 0, w - 1), rr = std::clamp(job.rcRight - 1, l, w - 1);
    const SInt32 tp = std::clamp(job.rcBottom, 0, h - 1), bt = std::clamp(job.rcTop - 1, tp, h - 1);
    left = l;
    right = rr;
    top = tp;
    bottom = bt;
    j3.recompensating = true;
  }
  // The line fit alone: a selection chooses the points each row is fitted
  // to, not the range; the range holds every height of the result, as it
  // does for the planes, whatever the margins of a repeated compensation.
  const bool fitOnly = job.lineFit && !job.tilt && !job.quadratic && !job.point3;
  if (fitOnly) j3.recompensating = false;
  const Scalejob& jr = j3;
  if (tilt) {
    SInt64 sl = 0, sr = 0, st = 0, sb = 0, centre = 0;
    if (gone) {
      const Edgesums e = validEdges(t, gone, w, left, right, top, bottom, qcx, qcy);
      sl = e.sl, sr = e.sr, st = e.st, sb = e.sb, centre = e.centre;
    } else {
      for (SInt32 y = top; y <= bottom; ++y) {
        sl += at(left, y);
        sr += at(right, y);
      }
      for (SInt32 x = left; x <= right; ++x) {
        st += at(x, top);
        sb += at(x, bottom);
      }
      // The centre's five values, clipped to the row for very narrow images.
      SInt64 cs = 0;
      for (SInt32 x = w / 2 - 2; x <= w / 2 + 2; ++x) cs += at(std::clamp(x, 0, w - 1), h / 2);
      centre = cs / 5;
    }
    const SInt64 xslope = (sr - sl) / rows, yslope = (sb - st) / cols;
    const double A = double(sl + sr) / rows * 0.5 - double(centre);
    const double B = double(st + sb) / cols * 0.5 - double(centre);
    const double qx = 1.5 * (3 * A - B) / (double(cols) * cols);
    const double qy = 1.5 * (3 * B - A) / (double(rows) * rows);
    for (SInt32 x = 0; x < w; ++x) {
      C[size_t(x)] = Roundaway(double(x) * double(xslope) / cols) - SInt32(xslope / 2);
      if (job.quadratic) C[size_t(x)] += Roundaway(qx * double(x - qcx) * double(x - qcx));
    }
    for (SInt32 y = 0; y < h; ++y) {
      R[size_t(y)] = Roundaway(double(y) * double(yslope) / rows) - SInt32(yslope / 2);
      if (job.quadratic) R[size_t(y)] += Roundaway(qy * double(y - qcy) * double(y - qcy));
    }
  }
  const bool planar = tilt || job.point3;
  auto comp = [&](SInt32 x, SInt32 y) -> SInt64 {
    return planar ? SInt64(at(x, y)) - C[size_t(x)] - R[size_t(y)] : SInt64(at(x, y));
  };

  // Where the values less the column offsets stay in 32 bits, the passes
  // below work in 32-bit lanes (the row offset is taken off a row's extremes
  // in 64 bits): the same values, four at a time.
  bool lanes32 = false;
  SInt32 cmin = 0, cmax = 0, rmin = 0, rmax = 0;
  SInt64 tmin = r.DataMin, tmax = r.DataMax;
  {
    bool known = true;
    if (job.lineFit) {
      // A fitted row lies within 16 bits (recentred when unsigned); a row
      // too short to fit keeps its values.
      known = job.limitLineFit;
      tmin = std::min<SInt64>(tmin, -32767);
      tmax = std::max<SInt64>(tmax, job.unsignedData ? 32766 + 32768 : 32766);
    }
    if (planar) {
      const auto [c0, c1] = std::minmax_element(C.begin(), C.end());
      const auto [r0, r1] = std::minmax_element(R.begin(), R.end());
      cmin = *c0, cmax = *c1, rmin = *r0, rmax = *r1;
    }
    lanes32 = known && tmin - cmax >= INT32_MIN && tmax - cmin <= INT32_MAX;
  }

  // Range search. The band sets the planes only: the range holds every
  // pixel of the slice, so that no height near the edges is lost. A range
  // the user chose (a repeated compensation's rectangle, the three points'
  // box, a fit region taken with the planes) may cut values; they are
  // counted below. The line fit alone takes no range from its region.
  SInt64 lo = 999999999, hi = -999999999;
  const bool region = job.lineFit && job.fitRegion && job.fitRegion->RoiShowing && !fitOnly;
  const bool whole = jr.recompensating && job.recompShift;
  const bool chosen = (jr.recompensating && !whole) || region;
  if (!chosen) {
    left = 0;
    right = w - 1;
    top = 0;
    bottom = h - 1;
  }
  auto take = [&](SInt64 v) {
    if (!(job.dicom && v == -32767)) lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (!planar && !region && !job.lineFit && !job.dicom && (!jr.recompensating || whole)) {
    lo = r.DataMin;  // the band is the whole slice as read
    hi = r.DataMax;
  } else if (!whole && !region && !job.dicom && lanes32 && !gone && left <= right) {
    for (SInt32 y = top; y <= bottom; ++y) {
      SInt32 ab[2];
      rowExtremes(&at(0, y), planar ? C.data() : nullptr, left, SInt64(right) + 1, ab);
      const SInt64 ry = planar ? R[size_t(y)] : 0;
      lo = std::min(lo, SInt64(ab[0]) - ry);
      hi = std::max(hi, SInt64(ab[1]) - ry);
    }
  } else if (whole) {
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        if (isgone(x, y)) continue;
        const SInt64 v = comp(x, y);
        take(v);
      }
  } else {
    for (SInt32 y = top; y <= bottom; ++y)
      for (SInt32 x = left; x <= right; ++x) {
        if ((region && !inFitRegion(job, x, y)) || isgone(x, y)) continue;
        const SInt64 v = comp(x, y);
        take(v);
      }
  }
  if (lo > hi) {
    // The region held no pixel (or only the DICOM background): take the
    // whole slice, so the table is never indexed outside its bounds.
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        if (isgone(x, y)) continue;
        const SInt64 v = comp(x, y);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    if (lo > hi) lo = hi = 0;  // no sample holds a value
  }
  lo = std::clamp<SInt64>(lo, INT32_MIN / 2, INT32_MAX / 2);
  hi = std::clamp<SInt64>(hi, INT32_MIN / 2, INT32_MAX / 2);
  r.FoundMin = SInt32(lo);
  r.FoundMax = SInt32(hi);
  std::vector<UInt8> table = Scaletable(r, jr, planar, &samples);
  // The logarithmic tables start at level 0: where samples are missing, no
  // value may take their pixel.
  if (gone) std::replace(table.begin(), table.end(), kMissingpixel, UInt8(kMissingpixel - 1));

  const SInt32 smin = r.ScaleMin, smax = r.ScaleMax;
  // Values beyond the scale's range show at its ends: the log says how many.
  if (chosen || smin > lo || smax < hi) {
    SInt64 n = 0;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const SInt64 v = comp(x, y);
        if (!(job.dicom && v == -32767)) n += v < smin || v > smax;
      }
    r.clipped = n;
  }
  // The whole offset in 32 bits too: each row's indices in one pass that
  // vectorises, then the look-ups.
  const bool index32 = planar && lanes32 && tmin - cmax - rmax >= INT32_MIN && tmax - cmin - rmin <= INT32_MAX;
  Parallelfor(h, Parallelworkers(SInt64(h) * w, kImportgrain), [&](SInt64 first, SInt64 last, SInt32) {
    std::vector<UInt32> index(index32 ? size_t(w) : 0);
    for (SInt64 y = first; y < last; ++y) {
      const SInt32* row = &t[size_t(y) * size_t(w)];
      UInt8* o = out + y * outRowBytes;
      if (index32) {
        // Locals, so that the stores cannot be taken to change them.
        const SInt32 n = w;
        const UInt32* k = index.data();
        rowIndices(row, C.data(), n, R[size_t(y)], smin, smax, index.data());
        const UInt8* tb = table.data();
        for (SInt32 x = 0; x < n; ++x) o[x] = tb[k[x]];
      } else if (planar) {
        const SInt64 ry = R[size_t(y)];
        for (SInt32 x = 0; x < w; ++x) {
          const SInt64 v = std::clamp<SInt64>(SInt64(row[x]) - C[size_t(x)] - ry, smin, smax);
          o[x] = table[size_t(v - smin)];
        }
      } else {
        for (SInt32 x = 0; x < w; ++x) o[x] = table[size_t(std::clamp(row[x], smin, smax) - smin)];
      }
      if (gone)
        for (SInt32 x = 0; x < w; ++x)
          if (gone[size_t(y) * size_t(w) + size_t(x)]) o[x] = kMissingpixel;
    }
  });
  return r;
}

namespace {

// Extremes of the 16-bit values as the file holds them (w × h), the byte
// order and signedness fixed at compile time so the loop vectorises; with
// counts, the values of columns 0, 8, 16, ... before end of each row counted
// there by value (from -32,768 for signed data, from 0 for unsigned).
template <bool Swap, bool Unsigned>
std::pair<SInt32, SInt32> extremes16(const UInt8* bytes, SInt32 w, SInt32 h, SInt32 end, std::vector<SInt32>* counts) {
  const SInt32 workers = Parallelworkers(SInt64(w) * h, kImportgrain);
  std::vector<SInt32> los(size_t(workers), INT32_MAX), his(size_t(workers), INT32_MIN);
  std::vector<std::vector<SInt32>> parts(counts ? size_t(std::max(workers - 1, 0)) : 0);
  Parallelfor(h, workers, [&](SInt64 first, SInt64 last, SInt32 k) {
    // In 16-bit lanes, unsigned values offset by 0x8000 so that one signed
    // comparison serves both: eight values at a time without wider units.
    SInt16 lo = INT16_MAX, hi = INT16_MIN;
    SInt32* tally = nullptr;
    if (counts) {
      if (k > 0) parts[size_t(k - 1)].assign(65536, 0);
      tally = k == 0 ? counts->data() : parts[size_t(k - 1)].data();
    }
    for (SInt64 y = first; y < last; ++y) {
      const UInt8* row = bytes + 2 * y * w;
      for (SInt32 i = 0; i < w; ++i) {
        UInt16 u;
        std::memcpy(&u, row + 2 * i, 2);
        if (Swap) u = __builtin_bswap16(u);
        const SInt16 v = SInt16(Unsigned ? UInt16(u ^ 0x8000) : u);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (tally)
        for (SInt32 x = 0; x < end; x += 8) {
          UInt16 u;
          std::memcpy(&u, row + 2 * x, 2);
          if (Swap) u = __builtin_bswap16(u);
          ++tally[Unsigned ? u : UInt16(u ^ 0x8000)];
        }
    }
    auto back = [](SInt16 v) { return Unsigned ? SInt32(UInt16(v) ^ 0x8000) : SInt32(v); };
    if (first < last) {
      los[size_t(k)] = back(lo);
      his[size_t(k)] = back(hi);
    }
  });
  for (const std::vector<SInt32>& part : parts)
    for (size_t i = 0; i < part.size(); ++i) (*counts)[i] += part[i];
  return {*std::min_element(los.begin(), los.end()), *std::max_element(his.begin(), his.end())};
}

}  // namespace

Plain16scaler::Plain16scaler(bool swap, bool unsignedData, const Scalejob& job)
    : swap_(swap), unsigned_(unsignedData), job_(job) {
  if (job.logTable != Logtable::None) counts_.assign(65536, 0);
}

void Plain16scaler::measure(const UInt8* rows, SInt32 n) {
  const SInt32 w = job_.width;
  if (w <= 0 || n <= 0) return;
  // A logarithmic table is drawn from every eighth value of each row, as
  // from the decoded values: counted by value in the pass that finds the
  // extremes, while each row is at hand.
  const SInt32 end = job_.logTable == Logtable::ThirtyTwo ? 8 * (w / 8) : w;
  std::vector<SInt32>* c = counts_.empty() ? nullptr : &counts_;
  const auto [lo, hi] = swap_ ? (unsigned_ ? extremes16<true, true>(rows, w, n, end, c)
                                           : extremes16<true, false>(rows, w, n, end, c))
                              : (unsigned_ ? extremes16<false, true>(rows, w, n, end, c)
                                           : extremes16<false, false>(rows, w, n, end, c));
  lo_ = std::min(lo_, lo);
  hi_ = std::max(hi_, hi);
}

Scaleresult Plain16scaler::table() {
  Scaleresult r;
  if (job_.width <= 0 || job_.height <= 0) return r;
  r.DataMin = r.FoundMin = lo_;
  r.DataMax = r.FoundMax = hi_;
  const SInt32 base = unsigned_ ? 0 : -32768;  // the value of counts_[0]
  // Only the words from the least value to the greatest occur: the tables
  // are built over those (every word when no row was measured).
  const SInt32 first = lo_ <= hi_ ? std::clamp(lo_ - base, 0, 65535) : 0;
  const SInt32 last = lo_ <= hi_ ? std::clamp(hi_ - base, 0, 65535) : 65535;
  const std::vector<UInt8> table = scaleTable(r, job_, false, !counts_.empty(), [&](SInt32 smin) {
    // The histogram of the samples' offsets above ScaleMin (1 .. 99,999).
    std::vector<SInt32> offsets(100001, 0);
    for (SInt32 k = first; k <= last; ++k) {
      const SInt64 o = SInt64(base) + k - smin;
      if (counts_[size_t(k)] != 0 && o >= 1 && o <= 99999) offsets[size_t(o)] += counts_[size_t(k)];
    }
    return offsets;
  });
  const SInt32 smin = r.ScaleMin, smax = r.ScaleMax;
  // One entry for every value the file can hold, in the order of the values
  // (from -32,768 for signed data): the pass is a look-up per pixel, and
  // neighbouring values share the table's cache lines in either byte order.
  lut_.assign(65536, 0);
  for (SInt32 k = first; k <= last; ++k) lut_[size_t(k)] = table[size_t(std::clamp(base + k, smin, smax) - smin)];
  return r;
}

namespace {

// Rows first to last of n into out through the look-up table l (a word's
// place in it: its bytes in order, the sign bit flipped by flip), four words
// a load and four pixels a store, so that the look-ups wait on no store.
template <bool Swap>
void mapRows(const UInt8* __restrict rows, SInt64 first, SInt64 last, SInt32 w, UInt8* __restrict out,
             SInt32 outRowBytes, const UInt8* __restrict l, UInt64 flip) {
  static_assert(std::endian::native == std::endian::little, "words are taken from the low end");
  for (SInt64 y = first; y < last; ++y) {
    UInt8* o = out + y * outRowBytes;
    const UInt8* row = rows + 2 * y * w;
    SInt32 x = 0;
    for (; x + 4 <= w; x += 4) {
      UInt64 words;
      std::memcpy(&words, row + 2 * x, 8);
      if constexpr (Swap) words = ((words >> 8) & 0x00FF00FF00FF00FFull) | ((words & 0x00FF00FF00FF00FFull) << 8);
      words ^= flip;
      const UInt32 px = UInt32(l[words & 0xFFFF]) | UInt32(l[(words >> 16) & 0xFFFF]) << 8 |
                        UInt32(l[(words >> 32) & 0xFFFF]) << 16 | UInt32(l[words >> 48]) << 24;
      std::memcpy(o + x, &px, 4);
    }
    for (; x < w; ++x) {
      UInt16 word;
      std::memcpy(&word, row + 2 * x, 2);
      if constexpr (Swap) word = __builtin_bswap16(word);
      o[x] = l[UInt16(word ^ UInt16(flip))];
    }
  }
}

}  // namespace

void Plain16scaler::map(const UInt8* rows, SInt32 n, UInt8* out, SInt32 outRowBytes) const {
  const SInt32 w = job_.width;
  if (w <= 0 || n <= 0 || lut_.empty()) return;
  const UInt8* l = lut_.data();
  const UInt64 flip = unsigned_ ? 0 : 0x8000800080008000ull;
  const bool swap = swap_;
  Parallelfor(n, Parallelworkers(SInt64(w) * n, kImportgrain), [=](SInt64 first, SInt64 last, SInt32) {
    if (swap) mapRows<true>(rows, first, last, w, out, outRowBytes, l, flip);
    else mapRows<false>(rows, first, last, w, out, outRowBytes, l, flip);
  });
}

Scaleresult Scaleplain16(const UInt8* bytes, bool swap, bool unsignedData, const Scalejob& job, UInt8* out,
                         SInt32 outRowBytes) {
  if (job.width <= 0 || job.height <= 0) return Scaleresult();
  Plain16scaler s(swap, unsignedData, job);
  s.measure(bytes, job.height);
  const Scaleresult r = s.table();
  s.map(bytes, job.height, out, outRowBytes);
  return r;
}

bool Scaled32wide(const UInt8* b, bool real, bool swap, double scale, double s, SInt64 first, SInt64 last, SInt32* t) {
#if ORVANE_SCALED32_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2) return false;
  if (real) swap ? scaled32avx2<true, true>(b, scale, s, first, last, t) : scaled32avx2<true, false>(b, scale, s, first, last, t);
  else swap ? scaled32avx2<false, true>(b, scale, s, first, last, t) : scaled32avx2<false, false>(b, scale, s, first, last, t);
  return true;
#else
  (void)b, (void)real, (void)swap, (void)scale, (void)s, (void)first, (void)last, (void)t;
  return false;
#endif
}
