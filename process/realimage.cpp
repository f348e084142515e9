#include "process/realimage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/keys.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "process/hartley.h"
#include "process/processing.h"

namespace {

Handle realblock(SInt64 count) {
  const SInt64 bytes = count * SInt64(sizeof(single));
  if (count <= 0 || bytes > 0x7FFFFFFF) return nullptr;
  return Getbighandle(SInt32(bytes));
}

// Rows [0, n) in bands, each band spread over the cores; between bands the
// meter (value from the part done) and Command-period, at most every 10 ticks.
// Eight bands from a side of 1024 (the image's side, n when 0). False when
// the user stopped it.
template <typename Row>
bool bandedrows(SInt32 n, const char* label, SInt32 from, SInt32 span, Row row, SInt32 side = 0) {
  const SInt32 bands = (side > 0 ? side : n) >= 1024 ? 8 : 1;
  UInt32 next = TickCount() + 10;
  for (SInt32 b = 0; b < bands; ++b) {
    const SInt32 r0 = SInt32(SInt64(n) * b / bands), r1 = SInt32(SInt64(n) * (b + 1) / bands);
    Parallelfor(r1 - r0, Fftworkers(r1 - r0), [&](SInt64 a, SInt64 z, SInt32) {
      for (SInt64 r = a; r < z; ++r) row(r0 + SInt32(r));
    });
    if (TickCount() >= next) {
      next = TickCount() + 10;
      if (Fftshowmeter) Updatemeter(SInt16(from + std::lround(double(r1) / n * span)), label);
      if (Commandperiod()) {
        Beep();
        Fftaborted = true;
        return false;
      }
    }
  }
  return true;
}

UInt8* rowof(PicInfo* p, SInt32 y) { return Planeof(p).row(y); }

// The smallest and the largest of n values and of lo, hi (not NaN) as they
// came in, NaNs passed over. Apart from the sign of a zero, which no level
// depends on (and powers have none), they do not depend on the order of the
// scan, so the values are taken in lanes.
void numberrange(const single* v, SInt32 n, single& lo, single& hi) {
  constexpr SInt32 kLanes = 16;
  single l[kLanes], h[kLanes];
  for (SInt32 j = 0; j < kLanes; ++j) l[j] = lo, h[j] = hi;
  SInt32 c = 0;
  for (; c + kLanes <= n; c += kLanes)
    for (SInt32 j = 0; j < kLanes; ++j) {
      const single x = v[c + j];
      l[j] = x < l[j] ? x : l[j];
      h[j] = x > h[j] ? x : h[j];
    }
  for (; c < n; ++c) {
    lo = v[c] < lo ? v[c] : lo;
    hi = v[c] > hi ? v[c] : hi;
  }
  for (SInt32 j = 0; j < kLanes; ++j) {
    lo = l[j] < lo ? l[j] : lo;
    hi = h[j] > hi ? h[j] : hi;
  }
}

// Powerlevel(s * (v - lo)) of n values, eight at a time with SSE2's
// comparisons and truncation as Powerlevel makes them.
void levelrow(const single* in, single s, single lo, UInt8* out, SInt32 n) {
  SInt32 x = 0;
#if defined(__x86_64__)
  const __m128 sv = _mm_set1_ps(s), lov = _mm_set1_ps(lo), lowedge = _mm_set1_ps(-0.5f), highedge = _mm_set1_ps(252.5f);
  const __m128 hugeedge = _mm_set1_ps(0x1p63f), half = _mm_set1_ps(0.5f);
  const __m128i one = _mm_set1_epi32(1), top = _mm_set1_epi32(254);
  auto four = [&](const single* p) {
    const __m128 v = _mm_mul_ps(sv, _mm_sub_ps(_mm_loadu_ps(p), lov));
    const __m128i low = _mm_castps_si128(_mm_cmpngt_ps(v, lowedge));  // NaN too
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(v, highedge));
    const __m128i huge = _mm_castps_si128(_mm_cmpnlt_ps(v, hugeedge));
    const __m128 w = _mm_andnot_ps(_mm_castsi128_ps(_mm_or_si128(low, high)), v);
    const __m128i t = _mm_cvttps_epi32(w);
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(_mm_sub_ps(w, _mm_cvtepi32_ps(t)), half));
    __m128i q = _mm_sub_epi32(_mm_add_epi32(t, one), up);  // up is -1 where it rounds up
    q = _mm_or_si128(_mm_and_si128(high, top), _mm_andnot_si128(high, q));
    const __m128i ones = _mm_or_si128(low, _mm_and_si128(high, huge));
    return _mm_or_si128(_mm_and_si128(ones, one), _mm_andnot_si128(ones, q));
  };
  for (; x + 8 <= n; x += 8) {
    const __m128i words = _mm_packs_epi32(four(in + x), four(in + x + 4));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
  }
#endif
  for (; x < n; ++x) out[x] = Powerlevel(s * (in[x] - lo));
}

}  // namespace

void Attachrealdata(PicInfo* p, Handle block) {
  if (p->RealHandle && p->RealHandle != block) DisposeHandle(p->RealHandle);
  p->RealHandle = block;
  if (block) HLock(block);
  p->RealData = block ? reinterpret_cast<single*>(*block) : nullptr;
}

bool Newrealwindow(const Str255& title, SInt32 width, SInt32 height) {
  Handle h = realblock(SInt64(width) * height);
  if (!h) {
    Putmemoryalert();
    return false;
  }
  if (width < 1 || height < 1 || width > MaxPicWidth || height > MaxPicHeight ||
      !Newpicwindow(title, SInt16(width), SInt16(height))) {
    DisposeHandle(h);
    return false;
  }
  Attachrealdata(Info, h);
  Updatetitlebar();
  Updatewindowsmenuitem();
  return true;
}

bool Converttoreal() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return false;
  const SInt64 count = SInt64(p->ImageWidth) * p->ImageHeight;
  if (!p->RealHandle || GetHandleSize(p->RealHandle) != count * SInt64(sizeof(single))) {
    Handle h = realblock(count);
    if (!h) {
      Putmemoryalert();
      return false;
    }
    Attachrealdata(p, h);
  }
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* src = rowof(p, y);
    single* dst = p->RealData + SInt64(y) * p->ImageWidth;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) dst[x] = single(src[x]);
  }
  Updatetitlebar();
  Updatewindowsmenuitem();
  return true;
}

void Displayrealimage(const single* data, single min, single max, bool invert) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || !data) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  // Infinities (a quotient by 0) would spread nothing over the range: the
  // range is then that of the finite values, the infinities at its ends.
  if (!std::isfinite(min) || !std::isfinite(max)) {
    min = std::numeric_limits<single>::max();
    max = -min;
    for (SInt64 i = 0; i < SInt64(w) * h; ++i)
      if (std::isfinite(data[i])) {
        min = std::min(min, data[i]);
        max = std::max(max, data[i]);
      }
    if (min > max) min = max = 0;
  }
  // A constant array has no range to divide: it shows as 0.
  const single range = max - min;
  const single f = range > 0 && std::isfinite(range) ? single(255.0f / range) : 0.0f;
  for (SInt32 y = 0; y < h; ++y) {
    const single* src = data + SInt64(y) * w;
    UInt8* out = rowof(p, y);
    for (SInt32 x = 0; x < w; ++x) {
      const single v = src[x];
      long q;
      if (std::isnan(v)) q = 0;
      else if (v >= max) q = range > 0 ? 255 : 0;
      else if (v <= min) q = 0;
      else q = std::lround((v - min) * f);
      out[x] = UInt8(std::clamp<long>(q, 0, 255));
    }
  }
  if (invert) Invertpic();
  p->Changes = true;
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  const double step = f > 0 ? 1.0 / f : 1.0;
  p->Coefficients[0] = invert ? max : min;
  p->Coefficients[1] = invert ? -step : step;
  Nknownvalues = 0;
  p->ZeroClip = false;
  p->ZUnit = "";
  Generatevalues();
  Updatetitlebar();
}

void Scalerealimage(const single* data) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || !data) return;
  Scalerealplane(data, Planeof(p));
}

void Scalerealplane(const single* data, const Pixelplane& out) {
  const SInt32 n = out.width, h = out.height;
  const SInt64 count = SInt64(n) * h;
  if (!data || count <= 0) return;
  // The range of one scan from the first value: each row's numbers, then
  // over the rows (a row of NaNs leaves its infinities, which pass).
  constexpr single kInf = std::numeric_limits<single>::infinity();
  std::vector<single> lows(static_cast<size_t>(h), kInf), highs(static_cast<size_t>(h), -kInf);
  Parallelfor(h, Fftworkers(h), [&](SInt64 a, SInt64 z, SInt32) {
    for (SInt64 y = a; y < z; ++y) numberrange(data + y * n, n, lows[size_t(y)], highs[size_t(y)]);
  });
  single lo = data[0], hi = data[0];
  if (!std::isnan(data[0]))
    for (SInt32 y = 0; y < h; ++y) {
      lo = std::min(lo, lows[size_t(y)]);
      hi = std::max(hi, highs[size_t(y)]);
    }
  const single s = hi > lo ? single(253.0f / (hi - lo)) : 0.0f;
  Parallelfor(h, Fftworkers(h), [&](SInt64 a, SInt64 z, SInt32) {
    for (SInt64 y = a; y < z; ++y) levelrow(data + y * n, s, lo, out.row(SInt32(y)), n);
  });
}

UInt8 Powerlevel(single v) {
  // Written out so that it runs inline: lround is a library call per pixel.
  if (!(v > -0.5f)) return 1;  // NaN, and every v that rounds to -1 or less
  if (v >= 252.5f) return v < 0x1p63f ? 254 : 1;
  const SInt32 t = SInt32(v);  // toward zero; v - t is exact below 2^23
  return UInt8(t + (v - single(t) >= 0.5f ? 1 : 0) + 1);
}

namespace {

constexpr UInt32 kOnebits = 0x3F800000u;  // 1.0f
constexpr UInt32 kMaxbits = 0x7F7FFFFFu;  // the largest finite float
constexpr SInt32 kMaxbuckets = 1 << 14;

single floatof(UInt32 u) {
  single f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
UInt32 bitsof(single f) {
  UInt32 u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// dst[i] = src[len - 1 - i], eight bytes at a time.
void reversed(const UInt8* src, UInt8* dst, size_t len) {
  size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    UInt64 w;
    std::memcpy(&w, src + len - 8 - i, 8);
    w = __builtin_bswap64(w);
    std::memcpy(dst + i, &w, 8);
  }
  for (; i < len; ++i) dst[i] = src[len - 1 - i];
}

}  // namespace

// The largest difference between the polynomial logarithm below and logf
// over every float from 1 to the largest is 7.6e-6, one unit in logf's last
// place for logarithms from 64 up; the levels allow thirteen times that.
constexpr single kLogerror = 1e-4f;

UInt8 Powerlevels::direct(single p) const {
  return p >= 1 ? Powerlevel(s_ * (std::log(p) - lmin_)) : below_;
}

Powerlevels::Powerlevels(single lmin, single s) : lmin_(lmin), s_(s) {
  below_ = Powerlevel(s * (0 - lmin));
  atinf_ = direct(std::numeric_limits<single>::infinity());
  // The table needs the levels to rise with the power over every finite
  // power from 1 up: log and the float subtraction and product by s >= 0
  // keep the order, and Powerlevel does below 2^63.
  if (!std::isfinite(lmin) || !std::isfinite(s) || !(s >= 0)) return;
  const single highest = s * (std::log(floatof(kMaxbits)) - lmin);
  if (!(highest < 0x1p62f)) return;
  // The polynomial's s * (log p - lmin) differs from the direct one by at
  // most s times the logarithms' difference and, for the levels' range,
  // 2^-12 for the roundings of both; a quarter level leaves room for the
  // levels from 0 down and from 254 up to hold without an edge of their own
  // (there is none up to the largest power: the check above). Within
  // +-2^29 from the power 1 to the largest, the rounded values convert to
  // integers before they are held to the levels.
  const single margin = s * kLogerror + 0x1p-12f;
  if (margin < 0.25f && highest < 0x1p29f && s * (0 - lmin) > -0x1p29f) margin_ = margin;
  auto level = [this](UInt32 u) { return direct(floatof(u)); };
  // Where each level from the one of 1 to the one of the largest power
  // begins, by bisection over the float bit patterns; equal patterns once.
  const UInt8 first = level(kOnebits), top = level(kMaxbits);
  std::vector<UInt32> starts;
  for (SInt32 k = first + 1; k <= top; ++k) {
    UInt32 a = kOnebits, b = kMaxbits;  // level(a) < k <= level(b)
    while (b - a > 1) {
      const UInt32 m = a + (b - a) / 2;
      (level(m) >= k ? b : a) = m;
    }
    if (starts.empty() || starts.back() != b) starts.push_back(b);
  }
  // Buckets of 2^shift patterns from 1.0, each holding at most one start.
  UInt32 gap = kMaxbits - kOnebits;
  for (size_t i = 1; i < starts.size(); ++i) gap = std::min(gap, starts[i] - starts[i - 1]);
  shift_ = 0;
  while (shift_ < 30 && (UInt32(2) << shift_) <= gap) ++shift_;
  const UInt32 last = starts.empty() ? 0 : (starts.back() - kOnebits) >> shift_;
  if (last >= UInt32(kMaxbuckets)) return;
  last_ = last;
  buckets_.resize(size_t(last) + 1);
  size_t next = 0;
  for (UInt32 i = 0; i <= last; ++i) {
    Bucket& b = buckets_[i];
    b.from = level(kOnebits + (i << shift_));
    b.start = std::numeric_limits<single>::infinity();
    b.step = 0;
    if (next < starts.size() && ((starts[next] - kOnebits) >> shift_) == i) {
      b.start = floatof(starts[next]);
      b.step = UInt8(level(starts[next]) - b.from);
      ++next;
    }
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// ln p of eight powers from 1 to the largest float (anything for others):
// p = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m a polynomial of degree 6 in
// m - 1 through the Chebyshev points. Every step is written as the fused
// product and sum it is, so that no build fuses differently.
__attribute__((target("avx2,fma"))) inline __m256 polylog(__m256 p) {
  const __m256i u = _mm256_castps_si256(p);
  const __m256i k = _mm256_srai_epi32(_mm256_sub_epi32(u, _mm256_set1_epi32(0x3F3504F3)), 23);  // sqrt(1/2)
  const __m256 x = _mm256_sub_ps(_mm256_castsi256_ps(_mm256_sub_epi32(u, _mm256_slli_epi32(k, 23))), _mm256_set1_ps(1.0f));
  static constexpr single kPoly[] = {-0.140216233f, 0.219657085f, -0.254333564f, 0.332659058f, -0.499894802f, 1.00000374f};
  __m256 y = _mm256_set1_ps(kPoly[0]);
  for (size_t i = 1; i < std::size(kPoly); ++i) y = _mm256_fmadd_ps(y, x, _mm256_set1_ps(kPoly[i]));
  return _mm256_fmadd_ps(_mm256_cvtepi32_ps(k), _mm256_set1_ps(0.693147182f), _mm256_mul_ps(y, x));
}

// The constants of polylevel.
struct Polyscale {
  __m256 lmin, s, sure;
};

// 1 + s * (log p - lmin) of eight powers, rounded: their levels before
// they are held to 1 .. 254, where the rounding is sure (unsure, in sign
// bits, elsewhere and at infinity). A power below 1 (or NaN) is taken as
// 1, whose logarithm is 0 in both: its level is the direct one, s * (0 - lmin).
__attribute__((target("avx2,fma"))) inline __m256i polylevel(const Polyscale& k, const single* q, __m256& unsure) {
  const __m256 onef = _mm256_set1_ps(1.0f);
  const __m256 inf = _mm256_set1_ps(std::numeric_limits<single>::infinity());
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 p = _mm256_max_ps(_mm256_loadu_ps(q), onef);  // the second where either is NaN
  const __m256 g = _mm256_fmadd_ps(_mm256_sub_ps(polylog(p), k.lmin), k.s, onef);
  const __m256 r = _mm256_round_ps(g, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  unsure = _mm256_or_ps(_mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(g, r), magnitude), k.sure, _CMP_GT_OQ),
                        _mm256_cmp_ps(p, inf, _CMP_EQ_OQ));
  return _mm256_cvttps_epi32(r);
}

// The levels of n powers (a multiple of 32) through polylevel; the indexes
// of those it is unsure of go to redo, their count returned.
__attribute__((target("avx2,fma"))) SInt32 polylevels(single lmin, single s, single margin, const single* in,
                                                      UInt8* out, SInt32 n, SInt32* redo) {
  const Polyscale k{_mm256_set1_ps(lmin), _mm256_set1_ps(s), _mm256_set1_ps(0.5f - margin)};
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i low = _mm256_set1_epi8(1), high = _mm256_set1_epi8(char(254));
  SInt32 count = 0;
  for (SInt32 c = 0; c + 32 <= n; c += 32) {
    __m256 u0, u1, u2, u3;
    const __m256i v0 = polylevel(k, in + c, u0), v1 = polylevel(k, in + c + 8, u1);
    const __m256i v2 = polylevel(k, in + c + 16, u2), v3 = polylevel(k, in + c + 24, u3);
    // Bytes of v0 .. v3 (0 to 255 as the packs saturate) four by four from
    // each half, put in order and held to 1 .. 254.
    __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(v0, v1), _mm256_packs_epi32(v2, v3));
    b = _mm256_min_epu8(_mm256_max_epu8(_mm256_permutevar8x32_epi32(b, order), low), high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), b);
    const __m256 any = _mm256_or_ps(_mm256_or_ps(u0, u1), _mm256_or_ps(u2, u3));
    if (_mm256_testz_ps(any, any)) continue;
    const UInt32 m = UInt32(_mm256_movemask_ps(u0)) | UInt32(_mm256_movemask_ps(u1)) << 8 |
                     UInt32(_mm256_movemask_ps(u2)) << 16 | UInt32(_mm256_movemask_ps(u3)) << 24;
    for (UInt32 w = m; w; w &= w - 1) redo[count++] = c + __builtin_ctz(w);
  }
  return count;
}

bool haveavx2fma() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return have;
}

}  // namespace
#endif

UInt8 Powerlevels::bucketlevel(const Bucket* t, UInt32 shift, UInt32 last, UInt8 below, UInt8 atinf, single p) {
  // Without branches: the levels of a spectrum's powers follow no pattern.
  const UInt32 u = bitsof(p);
  const Bucket b = t[std::min((u - kOnebits) >> shift, last)];  // any bucket for p below 1
  UInt8 v = UInt8(b.from + (b.step & -UInt8(p >= b.start)));
  v = u > kMaxbits ? atinf : v;  // infinity (and the NaNs and negatives, below 1 too)
  return p >= 1 ? v : below;
}

UInt8 Powerlevels::exact(single p) const {
  return buckets_.empty() ? direct(p) : bucketlevel(buckets_.data(), shift_, last_, below_, atinf_, p);
}

void Powerlevels::map(const single* in, UInt8* out, SInt32 n, bool vectors) const {
  SInt32 c = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (vectors && margin_ > 0 && haveavx2fma()) {
    constexpr SInt32 kChunk = 1024;
    SInt32 redo[kChunk];
    while (n - c >= 32) {
      const SInt32 len = std::min(kChunk, (n - c) & ~31);
      const SInt32 k = polylevels(lmin_, s_, margin_, in + c, out + c, len, redo);
      for (SInt32 i = 0; i < k; ++i) out[c + redo[i]] = exact(in[c + redo[i]]);
      c += len;
    }
  }
#else
  (void)vectors;
#endif
  if (buckets_.empty()) {
    for (; c < n; ++c) out[c] = direct(in[c]);
    return;
  }
  const Bucket* t = buckets_.data();
  const UInt32 shift = shift_, last = last_;
  const UInt8 below = below_, atinf = atinf_;
  for (; c < n; ++c) out[c] = bucketlevel(t, shift, last, below, atinf, in[c]);
}

void Displaypowerspectrum(const single* data) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || !data) return;
  const SInt32 n = p->ImageWidth;
  if (n < 1 || p->ImageHeight != n) return;
  Fftshowmeter = Selectionbiggerthan(500);
  // The power of (r, c) is that of (n - r, n - c): rows 0 .. n/2 hold every
  // value, and each row's level row gives its mirror's too. Each pass
  // computes its rows of powers again: two reads of a row of the array cost
  // less than a fresh array of all the powers.
  const SInt32 h = n / 2, rows = h + 1;
  std::vector<single> lows(static_cast<size_t>(rows)), highs(static_cast<size_t>(rows));
  constexpr SInt32 first = 35;
  bool done = bandedrows(rows, "Computing Power Spectrum...", 0, first, [&](SInt32 r) {
    Powerrange(data, n, r, lows[size_t(r)], highs[size_t(r)]);
  }, n);
  if (done) {
    const single mn = *std::min_element(lows.begin(), lows.end()), mx = *std::max_element(highs.begin(), highs.end());
    const single lmin = mn >= 1 ? std::log(mn) : 0.0f, lmax = mx >= 1 ? std::log(mx) : 0.0f;
    const single s = lmax != lmin ? single(253.0f / (lmax - lmin)) : 0.0f;
    p->PowerLogMin = lmin;
    p->PowerLogMax = lmax;
    const Powerlevels levels(lmin, s);
    // Written with the quadrants swapped: (r, c) shows at (r - n/2, c - n/2)
    // mod n, and row n - r holds at column c the level of (r, (n - c) mod n),
    // which is column (n - 2 h - c) mod n of row r's.
    const SInt32 d = n - 2 * h;
    done = bandedrows(rows, "Computing Power Spectrum...", first, 100 - first, [&](SInt32 r) {
      thread_local std::vector<single> powers;
      powers.resize(size_t(n));
      Powerrow(data, n, r, powers.data());
      UInt8* out = rowof(p, (r + n - h) % n);
      levels.map(powers.data() + h, out, n - h);
      levels.map(powers.data(), out + n - h, h);
      const SInt32 m = (n - r) % n;
      if (m == r) return;
      UInt8* mirror = rowof(p, (m + n - h) % n);
      for (SInt32 c = 0; c <= d; ++c) mirror[c] = out[d - c];
      reversed(out + d + 1, mirror + d + 1, size_t(n - d - 1));
    }, n);
  }
  if (Fftshowmeter) Updatemeter(-1, "Hide Meter");
}

void Swapimagequadrants() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight, hw = w / 2, hh = h / 2;
  // Row y takes row (y + hh) mod h turned by hw: in place, the rows go round
  // their cycles of that step with one row held aside.
  std::vector<UInt8> held(static_cast<size_t>(w)), turned(static_cast<size_t>(w));
  auto turn = [&](const UInt8* src, UInt8* out) {
    std::memcpy(out, src + hw, size_t(w - hw));
    std::memcpy(out + (w - hw), src, size_t(hw));
  };
  if (hh == 0) {
    for (SInt32 y = 0; y < h; ++y) {
      turn(rowof(p, y), turned.data());
      std::memcpy(rowof(p, y), turned.data(), size_t(w));
    }
    return;
  }
  const SInt32 cycles = std::gcd(h, hh);
  for (SInt32 start = 0; start < cycles; ++start) {
    std::memcpy(held.data(), rowof(p, start), size_t(w));
    SInt32 y = start;
    for (;;) {
      const SInt32 from = (y + hh) % h;
      if (from == start) break;
      turn(rowof(p, from), rowof(p, y));
      y = from;
    }
    turn(held.data(), rowof(p, y));
  }
}

bool Checkpowerof2size() {
  const PicInfo* p = Info;
  if (!p || p == NoInfo) return false;
  SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (p->RoiShowing && p->RoiType == 1) {
    w = p->RoiRect.right - p->RoiRect.left;
    h = p->RoiRect.bottom - p->RoiRect.top;
  }
  return Ispowerof2(w) && w == h && w > 3;
}

bool Powerof2size() {
  if (Checkpowerof2size()) return true;
  // A side below 4 is refused too: the transforms need at least 4.
  const PicInfo* p = Info;
  if (p && p != NoInfo) {
    SInt32 w = p->ImageWidth, h = p->ImageHeight;
    if (p->RoiShowing && p->RoiType == 1) {
      w = p->RoiRect.right - p->RoiRect.left;
      h = p->RoiRect.bottom - p->RoiRect.top;
    }
    if (Ispowerof2(w) && w == h && w < 4) {
      Putmessage("Sequence Length must be >= 4.");
      Abortmacro();
      return false;
    }
  }
  Putmessage("A square, power-of-two-size image or selection (128x128, 256x256, ...) is required.");
  Abortmacro();
  return false;
}

bool Makefftwindow() {
  PicInfo* src = Info;
  if (src == NoInfo) return false;
  const SInt32 n = src->RoiShowing ? src->RoiRect.right - src->RoiRect.left : src->ImageWidth;
  Handle h = realblock(SInt64(n) * n);
  if (!h) {
    Putmemoryalert();
    return false;
  }
  const Str255 title = Str255("FFT ") + std::to_string(Npics + 1).c_str();
  if (!Duplicate(title, false) || Info == src) {
    DisposeHandle(h);
    return false;
  }
  PicInfo* p = Info;
  // Not drawn again: Duplicate drew the copy, and both callers draw what
  // they make of it (the spectrum, the quadrants swapped back).
  if (Swapbeforefilling) Swapimagequadrants();
  Attachrealdata(p, h);
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* row = rowof(p, y);
    single* out = p->RealData + SInt64(y) * p->ImageWidth;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) out[x] = single(row[x]);
  }
  Updatetitlebar();
  p->isFFT = true;
  return true;
}

void Setfftwindowname(bool inverse) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  const std::string num = std::to_string(p->PicNumber);
  if (!inverse) {
    p->Title = Str255("FFT ") + num.c_str();
    p->isFFT = true;
  } else {
    Str255 t = Str255("Inverse FFT ") + num.c_str();
    static const char* kSuffix[] = {"", " HP", " LP", " BP"};
    if (Passfilterkind >= 1 && Passfilterkind <= 3) t += Str255(kSuffix[Passfilterkind]);
    Truncatestring(t, MaxTitle);
    p->Title = t;
    p->isFFT = false;
  }
  Updatewindowsmenuitem();
  Updatetitlebar();
}

double Arctan2(double x, double y) {
  if (x == 0) x = 1e-30;
  const double a = std::atan(y / x);
  if (x > 0 && y >= 0) return a;
  return x > 0 ? a + 6.2831853071796 : a + 3.1415926535898;
}
