#include "process/edgesmooth.h"

#include <algorithm>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/filetypes.h"
#include "base/progress.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "measure/distributions.h"
#include "platform/events/events.h"
#include "process/copies.h"
#include "process/hotloops.h"
#include "text/textwindows.h"
#include "text/timing.h"

SInt32 Epsilonsize(SInt32 n) {
  if (n % 2 == 0) --n;
  return std::clamp<SInt32>(n, 3, 63);
}

namespace {

// The pixels of one window row above each pixel's threshold, counted and
// summed for a whole row of pixels at once, so that the loop vectorises;
// windows up to 15 x 15 keep their sums in 16 bits (225 x 255 < 65536).
template <class Sum>
inline void addaboveof(const UInt8* row, const UInt8* t, UInt16* upn, Sum* ups, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) {
    const Sum v = row[i];
    const bool above = row[i] > t[i];
    upn[i] = UInt16(upn[i] + above);
    ups[i] = Sum(ups[i] + (above ? v : Sum(0)));
  }
}
ORV_HOT void addabove(const UInt8* row, const UInt8* t, UInt16* upn, UInt16* ups, SInt32 n) {
  addaboveof(row, t, upn, ups, n);
}
ORV_HOT void addabove(const UInt8* row, const UInt8* t, UInt16* upn, UInt32* ups, SInt32 n) {
  addaboveof(row, t, upn, ups, n);
}

template <class Sum>
inline void classmeansof(const SInt32* sum, const UInt16* upn, const Sum* ups, UInt8* out, SInt32 n, SInt32 area) {
  for (SInt32 i = 0; i < n; ++i) {
    const SInt32 un = upn[i], us = SInt32(ups[i]);
    const SInt32 ln = area - un, ls = sum[i] - us;
    const bool up = un > ln;
    const SInt32 c = up ? un : ln, s2 = up ? us : ls;
    // floor((2s + c) / 2c), the class mean rounded half up; the quotient is
    // at least 1 / 2c from the next integer, far more than float rounding.
    out[i] = UInt8(SInt32(float(2 * s2 + c) / float(2 * c)));
  }
}
ORV_HOT void classmeans(const SInt32* sum, const UInt16* upn, const UInt16* ups, UInt8* out, SInt32 n, SInt32 area) {
  classmeansof(sum, upn, ups, out, n, area);
}
ORV_HOT void classmeans(const SInt32* sum, const UInt16* upn, const UInt32* ups, UInt8* out, SInt32 n, SInt32 area) {
  classmeansof(sum, upn, ups, out, n, area);
}

// A pixel lies above the window mean exactly when it exceeds the floor of
// sum / n², the integers of the real comparison. The float quotient floors
// to it: sums stay below 2^24 and a fraction is at least 1 / n² from the
// next integer.
ORV_HOT void thresholds(const SInt32* sum, UInt8* thr, SInt32 n, SInt32 area) {
  const float a = float(area);
  for (SInt32 i = 0; i < n; ++i) thr[i] = UInt8(SInt32(float(sum[i]) / a));
}

#if defined(__SSE2__)
// Windows up to 15 x 15, sixteen pixels at a time with every window pixel
// kept in registers: max(v - t, 0) is non-zero exactly for the pixels above
// the threshold t, and their sum is that of those differences plus t for
// each of them. Counts stay below 256 and the sums below 65536.
ORV_HOT SInt32 classesbysixteen(const UInt8* src, SInt32 sb, SInt32 n, const UInt8* thr, UInt16* upn, UInt16* ups,
                                SInt32 cols) {
  const __m128i zero = _mm_setzero_si128();
  SInt32 i = 0;
  for (; i + 16 <= cols; i += 16) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thr + i));
    __m128i below = zero, lo = zero, hi = zero;
    for (SInt32 j = 0; j < n; ++j) {
      const UInt8* row = src + ptrdiff_t(j) * sb + i;
      for (SInt32 k = 0; k < n; ++k) {
        const __m128i d = _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)), t);
        below = _mm_sub_epi8(below, _mm_cmpeq_epi8(d, zero));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(d, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(d, zero));
      }
    }
    const __m128i area = _mm_set1_epi16(SInt16(n * n));
    const __m128i nlo = _mm_sub_epi16(area, _mm_unpacklo_epi8(below, zero));
    const __m128i nhi = _mm_sub_epi16(area, _mm_unpackhi_epi8(below, zero));
    lo = _mm_add_epi16(lo, _mm_mullo_epi16(nlo, _mm_unpacklo_epi8(t, zero)));
    hi = _mm_add_epi16(hi, _mm_mullo_epi16(nhi, _mm_unpackhi_epi8(t, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(upn + i), nlo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(upn + i + 8), nhi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ups + i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ups + i + 8), hi);
  }
  return i;
}
#endif

// One row's classes: every window row's pixels against the thresholds.
template <class Sum>
void classrow(const UInt8* src, SInt32 sb, SInt32 y, SInt32 r, SInt32 n, const std::vector<SInt32>& sum,
              const std::vector<UInt8>& thr, std::vector<UInt16>& upn, std::vector<Sum>& ups, UInt8* out,
              SInt32 cols) {
  SInt32 done = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(Sum) == 2) done = classesbysixteen(src + (y - r) * sb, sb, n, thr.data(), upn.data(), ups.data(), cols);
#endif
  if (done < cols) {
    std::fill(upn.begin() + done, upn.end(), 0);
    std::fill(ups.begin() + done, ups.end(), 0);
    for (SInt32 j = -r; j <= r; ++j)
      for (SInt32 k = 0; k < n; ++k)
        addabove(src + (y + j) * sb + k + done, thr.data() + done, upn.data() + done, ups.data() + done, cols - done);
  }
  classmeans(sum.data(), upn.data(), ups.data(), out, cols, n * n);
}

}  // namespace

void Epsilonplane(const UInt8* src, SInt32 sb, UInt8* dst, SInt32 db, SInt32 w, SInt32 h, SInt32 n) {
  const SInt32 r = (n - 1) / 2;
  if (w - r <= r || h - r <= r) return;
  const SInt32 area = n * n, cols = w - 2 * r;
  // Column sums over the window's rows, moved down one row at a time, give
  // each window sum without re-adding all n² pixels.
  std::vector<SInt32> col(static_cast<size_t>(w), 0), sum(static_cast<size_t>(cols));
  std::vector<UInt8> thr(static_cast<size_t>(cols));
  std::vector<UInt16> upn(static_cast<size_t>(cols)), ups16(n <= 15 ? static_cast<size_t>(cols) : 0);
  std::vector<UInt32> ups32(n <= 15 ? 0 : static_cast<size_t>(cols));
  for (SInt32 y = r; y < h - r; ++y) {
    if (y == r) {
      for (SInt32 j = 0; j < n; ++j)
        for (SInt32 x = 0; x < w; ++x) col[x] += src[j * sb + x];
    } else {
      const UInt8* add = src + (y + r) * sb;
      const UInt8* sub = src + (y - r - 1) * sb;
      for (SInt32 x = 0; x < w; ++x) col[x] += add[x] - sub[x];
    }
    SInt32 run = 0;
    for (SInt32 x = 0; x < n; ++x) run += col[x];
    for (SInt32 i = 0; i < cols; ++i) {
      if (i > 0) run += col[i + 2 * r] - col[i - 1];
      sum[size_t(i)] = run;
    }
    thresholds(sum.data(), thr.data(), cols, area);
    if (n <= 15) classrow(src, sb, y, r, n, sum, thr, upn, ups16, dst + y * db + r, cols);
    else classrow(src, sb, y, r, n, sum, thr, upn, ups32, dst + y * db + r, cols);
    Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(h, 32767)));
  }
}

void Epsilon(SInt16 requested) {
  if (!Info || Info == NoInfo) return;
  const SInt32 n = Epsilonsize(requested);
  const SInt32 start = SInt32(TickCount());
  PicInfo* source = Info;
  OrigInfo = source;
  SInt32 top = 0, left = 0;
  if (source->RoiShowing && source->RoiType == 1) {
    top = source->RoiRect.top;
    left = source->RoiRect.left;
  }
  const UInt8* origin = reinterpret_cast<const UInt8*>(source->PixelBase) + top * source->RowBytes + left;
  ORVwindow = true;
  SuppressLog = true;
  const Str255 title(std::string(Removesuffix(source->Title).str()) + " EPS" + std::to_string(n));
  if (!Duplicateoffscreen(title)) {
    ORVwindow = false;
    SuppressLog = false;
    return;
  }
  PicInfo* copy = Info;
  NeedProgress = Biggerthanmpix(0);
  Openprogressbox("Edge-Preserving Smoothing...", NeedProgress);
  Epsilonplane(origin, source->RowBytes, reinterpret_cast<UInt8*>(copy->PixelBase), copy->RowBytes,
               copy->ImageWidth, copy->ImageHeight, n);
  Closeprogressbox();
  ORVwindow = false;
  SuppressLog = false;
  Movebacktohome();
  Showtime(start, "Edge-Preserving Smooth", copy->PicRect);
}
