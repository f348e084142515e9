#include "microcirculation/spacetime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/numbers.h"
#include "display/selections.h"  // Getangle
#include "plots/plotwindow.h"    // Profiledefaultvalue
#include "process/scalerotate.h"

namespace {

constexpr double kPi = 3.1415926535898;
constexpr SInt32 kStrip = 31, kProfile = 30;

// The bilinear samples of every profile, the same in every frame: per
// column 32 entries in strip order (row 1 first: the profile reversed), of
// which the first 30 are used. at is the offset of the sample's top-left
// pixel in the frame, -1 outside (the last row and column count as outside).
struct Samples {
  std::vector<SInt32> at;
  std::vector<double> fx, fy;
};
constexpr SInt32 kPadded = 32;

void setsample(Samples& p, size_t j, const Videoframes& v, double x, double y) {
  const SInt32 xi = SInt32(x), yi = SInt32(y);
  if (x < 0 || y < 0 || xi >= v.width - 1 || yi >= v.height - 1) return;
  p.at[j] = SInt32(ptrdiff_t(yi) * v.rowBytes + xi);
  p.fx[j] = x - xi;
  p.fy[j] = y - yi;
}

// Strip rows 1..30 of column k of one frame, and their sums into S.
void stripcolumn(const Samples& p, SInt32 k, const UInt8* fr, ptrdiff_t rowBytes, double outside, UInt8* col, SInt32* S) {
  const size_t j0 = size_t(k) * kPadded;
  for (SInt32 i = 1; i <= kProfile; ++i) {
    const size_t j = j0 + size_t(i - 1);
    double v = outside;
    if (p.at[j] >= 0) {
      const UInt8* r0 = fr + p.at[j];
      const UInt8* r1 = r0 + rowBytes;
      const double t = r0[0] + p.fx[j] * (r0[1] - r0[0]), b = r1[0] + p.fx[j] * (r1[1] - r1[0]);
      v = t + p.fy[j] * (b - t);
    }
    col[i] = UInt8(std::clamp(Roundaway(single(v)), 0, 255));
    S[i] += col[i];
  }
}

#if defined(__x86_64__)
// The same, four samples at a time: the same double operations in each
// lane, the conversion to single and back, then +0.5 and truncation: the
// same as Roundaway for these values, since a single-precision value plus a
// half is exact in double precision and truncation is the floor of a value
// that is not negative (the lanes are limited to 0..255 after).
__attribute__((target("avx2"))) void stripcolumn8(const Samples& p, SInt32 k, const UInt8* fr, ptrdiff_t rowBytes,
                                                  double outside, UInt8* col, SInt32* S) {
  const size_t j0 = size_t(k) * kPadded;
  const __m256d half = _mm256_set1_pd(0.5), def = _mm256_set1_pd(outside);
  const __m128i byte = _mm_set1_epi32(0xFF), zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
  alignas(16) SInt32 at[4];
  alignas(16) SInt32 out[kPadded];
  for (SInt32 g = 0; g < kPadded; g += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&p.at[j0 + size_t(g)]));
    const __m128i outsideLanes = _mm_cmplt_epi32(a, zero);
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_andnot_si128(outsideLanes, a));
    auto pair = [&](ptrdiff_t o) {
      UInt16 q;
      std::memcpy(&q, fr + o, 2);
      return SInt32(q);
    };
    // The four pixels of a sample in one word: top pair low, bottom pair high.
    auto quad = [&](ptrdiff_t o) { return SInt32(UInt32(pair(o)) | (UInt32(pair(o + rowBytes)) << 16)); };
    const __m128i px = _mm_setr_epi32(quad(at[0]), quad(at[1]), quad(at[2]), quad(at[3]));
    const __m128i p00 = _mm_and_si128(px, byte), p10 = _mm_and_si128(_mm_srli_epi32(px, 8), byte);
    const __m128i p01 = _mm_and_si128(_mm_srli_epi32(px, 16), byte), p11 = _mm_srli_epi32(px, 24);
    const __m256d fx = _mm256_loadu_pd(&p.fx[j0 + size_t(g)]), fy = _mm256_loadu_pd(&p.fy[j0 + size_t(g)]);
    const __m256d t = _mm256_add_pd(_mm256_cvtepi32_pd(p00), _mm256_mul_pd(fx, _mm256_cvtepi32_pd(_mm_sub_epi32(p10, p00))));
    const __m256d b = _mm256_add_pd(_mm256_cvtepi32_pd(p01), _mm256_mul_pd(fx, _mm256_cvtepi32_pd(_mm_sub_epi32(p11, p01))));
    __m256d v = _mm256_add_pd(t, _mm256_mul_pd(fy, _mm256_sub_pd(b, t)));
    v = _mm256_blendv_pd(v, def, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(outsideLanes)));
    const __m256d r = _mm256_add_pd(_mm256_cvtps_pd(_mm256_cvtpd_ps(v)), half);
    const __m128i q = _mm_min_epi32(_mm_max_epi32(_mm256_cvttpd_epi32(r), zero), top);
    _mm_store_si128(reinterpret_cast<__m128i*>(&out[g]), q);
  }
  for (SInt32 i = 1; i <= kProfile; ++i) {
    col[i] = UInt8(out[i - 1]);
    S[i] += out[i - 1];
  }
}

bool hasavx2(const Videoframes& v) {
  return __builtin_cpu_supports("avx2") && SInt64(v.rowBytes) * v.height < (SInt64(1) << 31);
}
#else
bool hasavx2(const Videoframes&) { return false; }
void stripcolumn8(const Samples& p, SInt32 k, const UInt8* fr, ptrdiff_t rowBytes, double outside, UInt8* col, SInt32* S) {
  stripcolumn(p, k, fr, rowBytes, outside, col, S);
}
#endif

// The 2.56-fold bicubic stretch of the process module's line scaling
// (Scalelinesplane with kRsBicubic: the same source positions, weights and
// sums, in the same order), with each column's and each row's weights
// worked out once instead of at every pixel. Columns as arrays of the four
// taps: x[c][k] and wx[c][k].
struct Stretchcolumns {
  std::vector<SInt32> x[4];
  std::vector<double> wx[4];
};

Stretchcolumns stretchcolumns(SInt32 w, SInt32 W) {
  const SInt64 o = std::max<SInt64>(1, Roundaway64(kSpacetimestretch * 500));
  Stretchcolumns cols;
  for (SInt32 c = 0; c < 4; ++c) {
    cols.x[c].resize(size_t(W));
    cols.wx[c].resize(size_t(W));
  }
  for (SInt32 k = 0; k < W; ++k) {
    const SInt64 L = SInt64(k) * 250000 / o;
    const SInt32 x0 = SInt32(std::min<SInt64>(SInt64(k) * 500 / o, w - 1));
    const double fx = SInt32(L % 500) / 500.0;
    for (SInt32 c = 0; c < 4; ++c) {
      // The source line has its last pixel repeated once.
      cols.x[c][size_t(k)] = std::min(std::clamp(x0 - 1 + c, 0, w), w - 1);
      cols.wx[c][size_t(k)] = Bsplineweight(double(c - 1) - fx);
    }
  }
  return cols;
}

// Output row i's source rows and weights.
void stretchrow(const Spacetimeimage& src, SInt32 i, const UInt8* rows[4], double wy[4]) {
  const double B = i / kSpacetimestretch;
  const SInt32 y0 = SInt32(B);
  const double fy = Roundaway((B - y0) * 500) / 500.0;
  for (SInt32 r = 0; r < 4; ++r) {
    rows[r] = &src.pixels[size_t(std::clamp(y0 - 1 + r, 0, src.height - 1)) * size_t(src.width)];
    wy[r] = Bsplineweight(fy - double(r - 1));
  }
}

UInt8 stretchpixel(const Stretchcolumns& cols, SInt32 k, const UInt8* const rows[4], const double wy[4]) {
  double s = 0;
  for (SInt32 c = 0; c < 4; ++c)
    for (SInt32 r = 0; r < 4; ++r) s += cols.wx[c][size_t(k)] * wy[r] * SInt16(rows[r][cols.x[c][size_t(k)]]);
  return UInt8(std::clamp(Roundaway(s / 36), 0, 255));
}

#if defined(__x86_64__)
// Four output pixels at a time, each lane summing in the same order, from
// the source rows expanded to one double per tap and output column.
__attribute__((target("avx2"))) void stretchrow8(const Stretchcolumns& cols, SInt32 W, const double* const rows[4],
                                                 const double wy[4], UInt8* dst) {
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
  const __m256d d36 = _mm256_set1_pd(36), half = _mm256_set1_pd(0.5), mhalf = _mm256_set1_pd(-0.5);
  const __m256d unit = _mm256_set1_pd(1);
  const size_t stride = size_t(W);
  SInt32 k = 0;
  for (; k + 4 <= W; k += 4) {
    __m256d s = _mm256_setzero_pd();
    for (SInt32 c = 0; c < 4; ++c) {
      const __m256d wx = _mm256_loadu_pd(&cols.wx[c][size_t(k)]);
      for (SInt32 r = 0; r < 4; ++r) {
        const __m256d v = _mm256_loadu_pd(rows[r] + size_t(c) * stride + size_t(k));
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_mul_pd(wx, _mm256_set1_pd(wy[r])), v));
      }
    }
    const __m256d q = _mm256_div_pd(s, d36);
    // Roundaway in four lanes: truncate, then step away from zero on a
    // remainder of a half or more (the remainder is exact at these sizes).
    __m128i t = _mm256_cvttpd_epi32(q);
    const __m256d rem = _mm256_sub_pd(q, _mm256_cvtepi32_pd(t));
    const __m128i up = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(rem, half, _CMP_GE_OQ), unit));
    const __m128i down = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(rem, mhalf, _CMP_LE_OQ), unit));
    t = _mm_sub_epi32(_mm_add_epi32(t, _mm_and_si128(up, one)), _mm_and_si128(down, one));
    const __m128i v = _mm_min_epi32(_mm_max_epi32(t, zero), top);
    const __m128i b16 = _mm_packus_epi32(v, v);
    const SInt32 packed = _mm_cvtsi128_si32(_mm_packus_epi16(b16, b16));
    std::memcpy(dst + k, &packed, 4);
  }
  for (; k < W; ++k) {
    double s = 0;
    for (SInt32 c = 0; c < 4; ++c)
      for (SInt32 r = 0; r < 4; ++r) s += cols.wx[c][size_t(k)] * wy[r] * rows[r][size_t(c) * stride + size_t(k)];
    dst[k] = UInt8(std::clamp(Roundaway(s / 36), 0, 255));
  }
}
#endif

void stretchBicubic(const Spacetimeimage& src, Spacetimeimage& out, bool wide) {
  const Stretchcolumns cols = stretchcolumns(src.width, out.width);
  const SInt32 W = out.width;
  // The wide path: each source row's taps as doubles, x[c][k] expanded,
  // kept for the output rows that share the row (four slots, by row mod 4).
  std::vector<double> slots(wide ? size_t(4) * 4 * size_t(W) : 0);
  SInt32 tag[4] = {-1, -1, -1, -1};
  for (SInt32 i = 0; i < out.height; ++i) {
    const UInt8* rows[4];
    double wy[4];
    stretchrow(src, i, rows, wy);
    UInt8* dst = &out.pixels[size_t(i) * size_t(W)];
#if defined(__x86_64__)
    if (wide) {
      const double* expanded[4];
      for (SInt32 r = 0; r < 4; ++r) {
        const SInt32 y = SInt32((rows[r] - src.pixels.data()) / std::max<SInt32>(src.width, 1));
        double* e = &slots[size_t(y & 3) * 4 * size_t(W)];
        if (tag[y & 3] != y) {
          for (SInt32 c = 0; c < 4; ++c)
            for (SInt32 k = 0; k < W; ++k) e[size_t(c) * size_t(W) + size_t(k)] = SInt16(rows[r][cols.x[c][size_t(k)]]);
          tag[y & 3] = y;
        }
        expanded[r] = e;
      }
      stretchrow8(cols, W, expanded, wy, dst);
      continue;
    }
#endif
    for (SInt32 k = 0; k < W; ++k) dst[k] = stretchpixel(cols, k, rows, wy);
  }
}

}  // namespace

SInt32 Stretchedsize(SInt32 n) { return Roundaway(n * kSpacetimestretch); }

double Getcentrenormal(const Centreline& line, SInt32 k) {
  const auto x = [&](SInt32 i) { return double(line.x[size_t(i - 1)]); };
  const auto y = [&](SInt32 i) { return double(line.y[size_t(i - 1)]); };
  const double dx = x(k + 1) - x(k - 1) + x(k + 2) - x(k - 2);
  const double dy = y(k + 1) - y(k - 1) + y(k + 2) - y(k - 2);
  if (dy != 0) return -kPi * Getangle(dy, dx) / 180.0;
  return dx > 0 ? kPi / 2 : -kPi / 2;
}

Spacetimeimage Buildspacetimeblock(const Videoframes& video, const Centreline& line) {
  Spacetimeimage out;
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  const SInt32 frames = SInt32(video.frames.size());
  if (n < 5 || frames == 0 || video.width < 2 || video.height < 2) return out;
  out.width = n;
  out.height = frames;
  out.pixels.assign(size_t(n) * size_t(frames), 0);
  Samples pts;
  pts.at.assign(size_t(n) * kPadded, -1);
  pts.fx.assign(pts.at.size(), 0.0);
  pts.fy.assign(pts.at.size(), 0.0);
  for (SInt32 k = 1; k <= n; ++k) {
    const double t = Getcentrenormal(line, std::clamp(k, 3, n - 2));
    const double c = std::cos(t), s = std::sin(t);
    const double x0 = line.x[size_t(k - 1)] - 15 * c, y0 = line.y[size_t(k - 1)] - 15 * s;
    for (SInt32 i = 0; i < kProfile; ++i)
      setsample(pts, size_t(k - 1) * kPadded + size_t(kProfile - 1 - i), video, x0 + i * c, y0 + i * s);
  }
  const double outside = Profiledefaultvalue;
  const bool wide = !Spacetimeplainpath && hasavx2(video);
  // strip[k * 32 + r]: strip row r of column k.
  std::vector<UInt8> strip(size_t(kPadded) * size_t(n));
  for (SInt32 f = 0; f < frames; ++f) {
    const UInt8* fr = video.frames[size_t(f)];
    SInt32 S[kStrip] = {};
    for (SInt32 k = 0; k < n; ++k) {
      UInt8* col = &strip[size_t(k) * kPadded];
      if (wide) stripcolumn8(pts, k, fr, video.rowBytes, outside, col, S);
      else stripcolumn(pts, k, fr, video.rowBytes, outside, col, S);
      col[0] = col[1];
      S[0] += col[0];
    }
    SInt32 peak = -1;
    for (SInt32 r = 3; r <= 27; ++r) {
      bool above = true;
      for (SInt32 d = 1; d <= 3 && above; ++d) above = S[r] > S[r - d] && S[r] > S[r + d];
      if (above && (peak < 0 || S[r] > S[peak])) peak = r;
    }
    if (peak < 0 || !(S[peak] > S[5] + S[peak] / 32 && S[peak] > S[25] + S[peak] / 32)) peak = 15;
    UInt8* row = &out.pixels[size_t(f) * size_t(n)];
    for (SInt32 x = 0; x < n; ++x) {
      const UInt8* col = &strip[size_t(x) * kPadded];
      row[x] = UInt8((col[peak - 1] + col[peak] + col[peak + 1] + 1) / 3);
    }
  }
  return out;
}

Spacetimeimage Makespacetimeimage(const Videoframes& video, const Centreline& line) {
  Spacetimeimage block = Buildspacetimeblock(video, line);
  if (block.pixels.empty()) return block;
  Spacetimeimage out;
  out.width = Stretchedsize(block.width);
  out.height = Stretchedsize(block.height);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  const bool wide = !Spacetimeplainpath && hasavx2(video);
  stretchBicubic(block, out, wide);
  return out;
}
