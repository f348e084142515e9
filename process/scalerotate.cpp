#include "process/scalerotate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "display/undo.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "process/processing.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kScaleRotateDialog = 50;
// The smallest factor the 1/500-pixel steps can hold.
constexpr double kLeastFactor = 1.0 / 500;

SInt32 workersfor(SInt64 rows) {
  SInt32 w = Parallelworkers(rows, 16);
  if (Resamplecores > 0) w = std::min(w, Resamplecores);
  return std::max<SInt32>(w, 1);
}

// dr clipped to the plane.
Rect clipped(Rect dr, const Pixelplane& p) {
  dr.left = SInt16(std::max<SInt32>(dr.left, 0));
  dr.top = SInt16(std::max<SInt32>(dr.top, 0));
  dr.right = SInt16(std::min<SInt32>(dr.right, p.width));
  dr.bottom = SInt16(std::min<SInt32>(dr.bottom, p.height));
  return dr;
}

// Rows [top, bottom) in bands over the cores; done() between bands on this thread.
// With a block routine, each core gets blocks of 16 rows [r0, r1) instead.
template <typename Row, typename Block = std::nullptr_t>
bool bandedrows(SInt32 top, SInt32 bottom, const Rowdone& done, bool goon, Row row, Block block = nullptr) {
  constexpr SInt32 kBand = 256, kBlock = 16;
  bool stopped = false;
  for (SInt32 b = top; b < bottom; b += kBand) {
    const SInt32 e = std::min(bottom, b + kBand);
    if constexpr (std::is_same_v<Block, std::nullptr_t>) {
      Parallelfor(e - b, workersfor(e - b), [&](SInt64 first, SInt64 last, SInt32) {
        for (SInt64 y = first; y < last; ++y) row(b + SInt32(y));
      });
    } else {
      const SInt32 blocks = (e - b + kBlock - 1) / kBlock;
      Parallelfor(blocks, std::min(workersfor(e - b), blocks), [&](SInt64 first, SInt64 last, SInt32) {
        for (SInt64 k = first; k < last; ++k) block(b + SInt32(k) * kBlock, std::min(e, b + SInt32(k + 1) * kBlock));
      });
    }
    if (done && !stopped)
      for (SInt32 y = b; y < e; ++y)
        if (!done(y)) {
          stopped = true;
          if (!goon) return false;
          break;
        }
  }
  return !stopped;
}

SInt16 clamp16(double v) { return SInt16(std::clamp(v, -32768.0, 32767.0)); }

// w scaled by f, rounded; held to a range any later sum can take.
SInt32 scaledsize(SInt32 w, double f) { return SInt32(std::clamp(std::round(w * f), 0.0, 1e8)); }

// One bilinear pixel from its source position: whole parts x0, y0 (rounded
// down) and remainders fx, fy in 0..999, in thousandths of a pixel.
inline UInt8 steppedpixel(const Pixelplane& src, SInt32 x0, SInt32 fx, SInt32 y0, SInt32 fy, UInt8 bg) {
  const SInt32 sw = src.width, sh = src.height;
  // Strictly between -1 and 0 the rule's quotient is 0, toward zero.
  const SInt32 x = x0 == -1 && fx != 0 ? 0 : x0, y = y0 == -1 && fy != 0 ? 0 : y0;
  if (UInt32(x) > UInt32(sw - 1) || UInt32(y) > UInt32(sh - 1)) return bg;
  const UInt8 *r0 = src.base + ptrdiff_t(y) * src.rowBytes, *r1 = r0 + (y < sh - 1 ? src.rowBytes : 0);
  const SInt32 x1 = x + (x < sw - 1);
  const SInt32 p00 = r0[x], p10 = r0[x1], p01 = r1[x], p11 = r1[x1];
  const SInt32 top = 1000 * p00 + fx * (p10 - p00);
  const SInt32 bottom = 1000 * p01 + fx * (p11 - p01);
  return UInt8((top + (fy * (bottom - top)) / 1000 + 500) / 1000);
}

// The stepped position: a whole part and a remainder in 0..999, advanced by
// a step split the same way. Without branches: the carries follow no
// pattern a predictor could learn.
struct Stepped {
  SInt32 whole, rem;
  void advance(const Stepped& by) {
    rem += by.rem;
    const SInt32 carry = rem >= 1000;
    rem -= 1000 * carry;
    whole += by.whole + carry;
  }
};
Stepped splitthousandths(SInt64 v) {
  SInt64 q = v / 1000, r = v % 1000;
  if (r < 0) r += 1000, --q;
  return {SInt32(q), SInt32(r)};
}

// Pixels j0 .. j1 - 1 of one row from the position of j0, one step a pixel.
void steppedrow(const Pixelplane& src, UInt8* out, SInt32 j0, SInt32 j1, Stepped x, Stepped y, const Stepped& sx,
                const Stepped& sy, UInt8 bg) {
  for (SInt32 j = j0; j < j1; ++j) {
    out[j] = steppedpixel(src, x.whole, x.rem, y.whole, y.rem, bg);
    x.advance(sx);
    y.advance(sy);
  }
}

#if defined(__x86_64__)
// floor(u / 1000) of unsigned 32-bit lanes, as a compiler divides by a constant.
__attribute__((target("avx2"))) inline __m256i thousandths(__m256i u) {
  const __m256i magic = _mm256_set1_epi32(274877907);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(u, magic), 38);
  const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(u, 32), magic), 38);
  return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// Eight pixels at a time: where all eight read inside the source, away from
// its last three columns and its last row, each lane loads its pixel and the
// next as one 16-bit word from each of two rows, and the integer arithmetic is
// the one above, lane by lane; where all eight lie wholly outside they are 0;
// others go pixel by pixel. Lanes wholly outside take bg.
__attribute__((target("avx2"))) void steppedrow8(const Pixelplane& src, UInt8* out, SInt32 j0, SInt32 j1, Stepped x,
                                                 Stepped y, const Stepped& sx, const Stepped& sy, UInt8 bg) {
  alignas(32) SInt32 lx[8], lfx[8], ly[8], lfy[8];
  for (int k = 0; k < 8; ++k) {
    lx[k] = x.whole, lfx[k] = x.rem, ly[k] = y.whole, lfy[k] = y.rem;
    x.advance(sx);
    y.advance(sy);
  }
  // Eight steps as one.
  const Stepped s8x = splitthousandths(8 * (SInt64(sx.whole) * 1000 + sx.rem));
  const Stepped s8y = splitthousandths(8 * (SInt64(sy.whole) * 1000 + sy.rem));
  __m256i vx = _mm256_load_si256(reinterpret_cast<const __m256i*>(lx));
  __m256i vfx = _mm256_load_si256(reinterpret_cast<const __m256i*>(lfx));
  __m256i vy = _mm256_load_si256(reinterpret_cast<const __m256i*>(ly));
  __m256i vfy = _mm256_load_si256(reinterpret_cast<const __m256i*>(lfy));
  const __m256i qx = _mm256_set1_epi32(s8x.whole), rx = _mm256_set1_epi32(s8x.rem);
  const __m256i qy = _mm256_set1_epi32(s8y.whole), ry = _mm256_set1_epi32(s8y.rem);
  const __m256i k999 = _mm256_set1_epi32(999), k1000 = _mm256_set1_epi32(1000), k500 = _mm256_set1_epi32(500);
  const __m256i none = _mm256_set1_epi32(-1), xlimit = _mm256_set1_epi32(src.width - 3),
                ylimit = _mm256_set1_epi32(src.height - 1), rowbytes = _mm256_set1_epi32(src.rowBytes);
  const __m256i bytemask = _mm256_set1_epi32(0xFF);
  const __m256i xlast = _mm256_set1_epi32(src.width - 1), ylast = _mm256_set1_epi32(src.height - 1);
  const __m256 third = _mm256_set1_ps(float(1.0 / 1000.0 * (1.0 + 0x1p-19)));
  SInt32 j = j0;
  for (; j + 8 <= j1; j += 8) {
    const __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(vx, none), _mm256_cmpgt_epi32(xlimit, vx)),
        _mm256_and_si256(_mm256_cmpgt_epi32(vy, none), _mm256_cmpgt_epi32(ylimit, vy)));
    // Lanes wholly outside, beyond -1 or the last column or row, are bg.
    const __m256i outside = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(none, vx), _mm256_cmpgt_epi32(vx, xlast)),
        _mm256_or_si256(_mm256_cmpgt_epi32(none, vy), _mm256_cmpgt_epi32(vy, ylast)));
    if (_mm256_movemask_epi8(outside) == -1) {
      std::memset(out + j, bg, 8);
    } else if (_mm256_movemask_epi8(inside) == -1) {
      const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(vy, rowbytes), vx);
      alignas(32) SInt32 off[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(off), at);
      auto pair = [&](SInt32 o) {
        UInt16 v;
        std::memcpy(&v, src.base + o, 2);
        return SInt32(v);
      };
      const ptrdiff_t rb = src.rowBytes;
      const __m256i g0 = _mm256_setr_epi32(pair(off[0]), pair(off[1]), pair(off[2]), pair(off[3]), pair(off[4]),
                                           pair(off[5]), pair(off[6]), pair(off[7]));
      const __m256i g1 = _mm256_setr_epi32(pair(off[0] + rb), pair(off[1] + rb), pair(off[2] + rb), pair(off[3] + rb),
                                           pair(off[4] + rb), pair(off[5] + rb), pair(off[6] + rb), pair(off[7] + rb));
      const __m256i p00 = _mm256_and_si256(g0, bytemask), p10 = _mm256_and_si256(_mm256_srli_epi32(g0, 8), bytemask);
      const __m256i p01 = _mm256_and_si256(g1, bytemask), p11 = _mm256_and_si256(_mm256_srli_epi32(g1, 8), bytemask);
      const __m256i top = _mm256_add_epi32(_mm256_mullo_epi32(k1000, p00),
                                           _mm256_mullo_epi32(vfx, _mm256_sub_epi32(p10, p00)));
      const __m256i bottom = _mm256_add_epi32(_mm256_mullo_epi32(k1000, p01),
                                              _mm256_mullo_epi32(vfx, _mm256_sub_epi32(p11, p01)));
      // (fy * (bottom - top)) / 1000, toward zero: the sign times the quotient of the magnitude.
      const __m256i t = _mm256_mullo_epi32(vfy, _mm256_sub_epi32(bottom, top));
      const __m256i sign = _mm256_srai_epi32(t, 31);
      const __m256i q = _mm256_sub_epi32(_mm256_xor_si256(thousandths(_mm256_abs_epi32(t)), sign), sign);
      // The sum is in 0 .. 256000: its quotient by 1000 is exact in single precision
      // with the raised reciprocal (see the division rows of the convolution).
      const __m256i v = _mm256_add_epi32(_mm256_add_epi32(top, q), k500);
      const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(v), third));
      const __m128i w16 = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(w16, w16));
    } else {
      _mm256_store_si256(reinterpret_cast<__m256i*>(lx), vx);
      _mm256_store_si256(reinterpret_cast<__m256i*>(lfx), vfx);
      _mm256_store_si256(reinterpret_cast<__m256i*>(ly), vy);
      _mm256_store_si256(reinterpret_cast<__m256i*>(lfy), vfy);
      for (int k = 0; k < 8; ++k) out[j + k] = steppedpixel(src, lx[k], lfx[k], ly[k], lfy[k], bg);
    }
    vfx = _mm256_add_epi32(vfx, rx);
    const __m256i cx = _mm256_cmpgt_epi32(vfx, k999);
    vfx = _mm256_sub_epi32(vfx, _mm256_and_si256(cx, k1000));
    vx = _mm256_sub_epi32(_mm256_add_epi32(vx, qx), cx);
    vfy = _mm256_add_epi32(vfy, ry);
    const __m256i cy = _mm256_cmpgt_epi32(vfy, k999);
    vfy = _mm256_sub_epi32(vfy, _mm256_and_si256(cy, k1000));
    vy = _mm256_sub_epi32(_mm256_add_epi32(vy, qy), cy);
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(lx), vx);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lfx), vfx);
  _mm256_store_si256(reinterpret_cast<__m256i*>(ly), vy);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lfy), vfy);
  steppedrow(src, out, j, j1, Stepped{lx[0], lfx[0]}, Stepped{ly[0], lfy[0]}, sx, sy, bg);
}
#endif

#if defined(__x86_64__)
bool widerows(const Pixelplane& src) {
  // The lanes hold byte offsets into the source in 32 bits.
  return __builtin_cpu_supports("avx2") && SInt64(src.rowBytes) * src.height < (SInt64(1) << 31);
}
#else
bool widerows(const Pixelplane&) { return false; }
void steppedrow8(const Pixelplane& src, UInt8* out, SInt32 j0, SInt32 j1, Stepped x, Stepped y, const Stepped& sx,
                 const Stepped& sy, UInt8 bg) {
  steppedrow(src, out, j0, j1, x, y, sx, sy, bg);
}
#endif

}  // namespace

double Bsplineweight(double t) {
  auto cube = [](long double u) { return u > 0 ? u * u * u : 0.0L; };
  const long double x = t;
  return double(cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1));
}

SInt32 Bicubicvalue(const SInt16 table[4][4], double fx, double fy) {
  double wx[4], wy[4];
  for (SInt32 k = 0; k < 4; ++k) {
    wx[k] = Bsplineweight(double(k - 1) - fx);
    wy[k] = Bsplineweight(fy - double(k - 1));
  }
  double s = 0;
  for (SInt32 c = 0; c < 4; ++c)
    for (SInt32 r = 0; r < 4; ++r) s += wx[c] * wy[r] * table[c][r];
  return Roundaway(s / 36);
}

void Copyscaledplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr) {
  const SInt64 w = SInt64(sr.right) - sr.left, h = SInt64(sr.bottom) - sr.top;
  const SInt64 W = SInt64(dr.right) - dr.left, H = SInt64(dr.bottom) - dr.top;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  const Rect c = clipped(dr, dst);
  std::vector<SInt32> xs(size_t(std::max<SInt32>(c.right - c.left, 0)));
  for (SInt32 x = c.left; x < c.right; ++x)
    xs[size_t(x - c.left)] = SInt32(std::clamp<SInt64>(sr.left + (x - dr.left) * w / W, 0, src.width - 1));
  bandedrows(c.top, c.bottom, nullptr, false, [&](SInt32 y) {
    const SInt32 sy = SInt32(std::clamp<SInt64>(sr.top + (y - dr.top) * h / H, 0, src.height - 1));
    const UInt8* in = src.row(sy);
    UInt8* out = dst.row(y);
    for (SInt32 x = c.left; x < c.right; ++x) out[x] = in[xs[size_t(x - c.left)]];
  });
}

void Scalelinesplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                     const Rowdone& done) {
  const SInt32 w = sr.right - sr.left, W = dr.right - dr.left;
  if (w <= 0 || W <= 0 || sr.bottom <= sr.top) return;
  const SInt64 o = std::max<SInt64>(1, std::llround(std::max(rs.hscale, kLeastFactor) * 500));
  const double vs = std::max(rs.vscale, kLeastFactor);
  const Rect c = clipped(dr, dst);
  bandedrows(c.top, c.bottom, done, false, [&](SInt32 i) {
    const double B = (i - dr.top) / vs + sr.top;
    const SInt32 y0 = SInt32(B);
    const SInt32 fy = Roundaway((B - y0) * 500);
    // Four source rows about y0, each with its last pixel repeated once.
    std::vector<UInt8> lines[4];
    for (SInt32 k = 0; k < 4; ++k) {
      const SInt32 y = std::clamp(y0 - 1 + k, 0, src.height - 1);
      lines[k].assign(size_t(w) + 1, 0);
      for (SInt32 x = 0; x < w; ++x) lines[k][size_t(x)] = src.row(y)[std::clamp(sr.left + x, 0, src.width - 1)];
      lines[k][size_t(w)] = lines[k][size_t(w - 1)];
    }
    const UInt8 *l1 = lines[1].data(), *l2 = lines[2].data();
    UInt8* out = dst.row(i);
    for (SInt32 k = c.left; k < c.right; ++k) {
      const SInt64 e = k - dr.left;
      const SInt64 L = e * 250000 / o;
      const SInt32 x0 = SInt32(std::min<SInt64>(e * 500 / o, w - 1));
      const SInt32 fx = SInt32(L % 500);
      SInt32 v;
      if (rs.method == kRsBicubic) {
        SInt16 t[4][4];
        for (SInt32 cc = 0; cc < 4; ++cc) {
          const SInt32 x = std::clamp(x0 - 1 + cc, 0, w);
          for (SInt32 r = 0; r < 4; ++r) t[cc][r] = lines[r][size_t(x)];
        }
        v = Bicubicvalue(t, fx / 500.0, fy / 500.0);
      } else {
        const SInt32 top = l1[x0] + (fx * (l1[x0 + 1] - l1[x0])) / 500;
        const SInt32 bottom = l2[x0] + (fx * (l2[x0 + 1] - l2[x0])) / 500;
        v = top + (fy * (bottom - top)) / 500;
      }
      out[k] = UInt8(std::clamp(v, 0, 255));
    }
  });
}

void Rotateplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                 const Rowdone& done) {
  const SInt32 w = sr.right - sr.left, h = sr.bottom - sr.top;
  const SInt32 W = dr.right - dr.left, H = dr.bottom - dr.top;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  const SInt64 cx = sr.left + w / 2, cy = sr.top + h / 2;
  const SInt32 dx = dr.left + W / 2, dy = dr.top + H / 2;
  const double theta = -(rs.angle + 270) / 360 * 2 * 3.1415926535898;
  // Positions come from the sine and cosine at full precision; the steps
  // from one pixel to the next, in thousandths, only over short runs.
  const double sine = std::sin(theta), cosine = std::cos(theta);
  const SInt64 S = std::llround(1000 * sine), C = std::llround(1000 * cosine);
  auto at = [&](SInt64 m, SInt64 l, SInt64& X, SInt64& Y) {
    X = std::llround(1000 * (sine * double(m) + cosine * double(l)));
    Y = std::llround(1000 * (sine * double(l) - cosine * double(m)));
  };
  constexpr SInt32 kRun = 16;
  const bool scaling = rs.hscale != 1 || rs.vscale != 1;
  const double hs = std::max(rs.hscale, kLeastFactor), vs = std::max(rs.vscale, kLeastFactor);
  const SInt32 sw = src.width, sh = src.height;
  const Rect c = clipped(dr, dst);
  // One destination pixel (j, i) from its source position in thousandths.
  auto pixel = [&](SInt64 X, SInt64 Y) -> UInt8 {
    SInt64 xs = X, ys = Y;
    if (scaling) {
      xs = std::llround(double(X) / hs);
      ys = std::llround(double(Y) / vs);
    }
    xs += 1000 * cx;
    ys += 1000 * cy;
    if (rs.method == kRsNearest) {
      const SInt64 x = (xs + 500) / 1000, y = (ys + 500) / 1000;
      return x >= 0 && y >= 0 && x < sw && y < sh ? src.row(SInt32(y))[x] : rs.background;
    }
    const SInt64 x0 = xs / 1000, y0 = ys / 1000;
    // Positions on the last column or row take the edge pixel for the one
    // beyond it, so that no rim of 0 appears there.
    if (x0 < 0 || y0 < 0 || x0 > sw - 1 || y0 > sh - 1) return 0;
    const SInt64 rx = xs - x0 * 1000, ry = ys - y0 * 1000;  // in -999 .. 999
    const SInt64 fx = rx >= 0 ? rx : 1000 + rx, fy = ry >= 0 ? ry : 1000 + ry;
    if (rs.method == kRsBicubic && x0 >= 1 && x0 <= sw - 3 && y0 >= 1 && y0 <= sh - 3) {
      SInt16 t[4][4];
      for (SInt32 cc = 0; cc < 4; ++cc)
        for (SInt32 r = 0; r < 4; ++r) t[cc][r] = src.row(SInt32(y0 - 1 + r))[x0 - 1 + cc];
      return UInt8(std::clamp(Bicubicvalue(t, fx / 1000.0, fy / 1000.0), 0, 255));
    }
    const SInt64 x1 = x0 + (x0 < sw - 1), y1 = y0 + (y0 < sh - 1);
    const UInt8 *r0 = src.row(SInt32(y0)), *r1 = src.row(SInt32(y1));
    const SInt64 p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    const SInt64 top = 1000 * p00 + fx * (p10 - p00);
    const SInt64 bottom = 1000 * p01 + fx * (p11 - p01);
    const SInt64 q = (fy * (bottom - top)) / 1000;
    return UInt8(std::clamp<SInt64>((top + q + 500) / 1000, 0, 255));
  };
  const bool wide = widerows(src);
  // Bands of rows in tiles of columns, so that the source a tile reads
  // (a turned square) stays in the cache.
  constexpr SInt32 kTile = 64;
  bandedrows(c.top, c.bottom, done, true, [&](SInt32) {}, [&](SInt32 r0, SInt32 r1) {
    for (SInt32 t0 = c.left; t0 < c.right; t0 += kTile) {
      const SInt32 t1 = std::min<SInt32>(c.right, t0 + kTile);
      for (SInt32 i = r0; i < r1; ++i) {
        const SInt64 l = i - dy;
        UInt8* out = dst.row(i);
        SInt64 X, Y;
        if (rs.method != kRsBilinear || scaling) {
          for (SInt32 j = t0; j < t1; ++j) {
            at(j - dx, l, X, Y);
            out[j] = pixel(X, Y);
          }
          continue;
        }
        // Bilinear without scaling: the source position steps by (S, -C)
        // thousandths a pixel, kept as a whole part (rounded down) and a
        // remainder in 0..999 instead of divided at every pixel; each run
        // starts again from the exact position.
        const Stepped sx = splitthousandths(S), sy = splitthousandths(-C);
        for (SInt32 j0 = t0; j0 < t1; j0 += kRun) {
          const SInt32 j1 = std::min(t1, j0 + kRun);
          at(j0 - dx, l, X, Y);
          const Stepped x = splitthousandths(X + 1000 * cx), y = splitthousandths(Y + 1000 * cy);
          if (wide)
            steppedrow8(src, out, j0, j1, x, y, sx, sy, 0);
          else
            steppedrow(src, out, j0, j1, x, y, sx, sy, 0);
        }
      }
    }
  });
}

void Warpplane(const Pixelplane& src, const Pixelplane& dst, Rect dr, const Warpmap& map, UInt8 background,
               const Rowdone& done) {
  if (src.width <= 0 || src.height <= 0 || !map) return;
  const Rect c = clipped(dr, dst);
  // Positions farther out than this are outside any source and held there,
  // so that the thousandths stay in 32 bits.
  static constexpr double kFar = 1e6;
  auto held = [](double v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : kFar; };
  // A run follows the map by even steps when its middle lies within this
  // (in pixels) of the straight path between its ends; else pixel by pixel.
  static constexpr double kBend = 0.002;
  static constexpr SInt32 kRun = 16;
  const bool wide = widerows(src);
  // Pixels j0 .. j1 - 1 of row y, whose ends map to (x0, y0) and (x1, y1):
  // by even steps where the map runs straight, else in halves, and pixel by
  // pixel below four.
  std::function<void(UInt8*, double, SInt32, SInt32, double, double, double, double)> segment =
      [&](UInt8* out, double y, SInt32 j0, SInt32 j1, double x0, double y0, double x1, double y1) {
        const SInt32 n = j1 - j0;
        if (n >= 4) {
          const SInt32 jm = j0 + n / 2;
          double xm, ym;
          map(jm, y, xm, ym);
          xm = held(xm), ym = held(ym);
          const double t = double(jm - j0) / n;
          const bool straight = std::abs(xm - (x0 + t * (x1 - x0))) <= kBend &&
                                std::abs(ym - (y0 + t * (y1 - y0))) <= kBend && std::abs(x0) < kFar &&
                                std::abs(x1) < kFar && std::abs(y0) < kFar && std::abs(y1) < kFar;
          if (straight) {
            const Stepped x = splitthousandths(std::llround(1000 * x0)), yy = splitthousandths(std::llround(1000 * y0));
            const Stepped sx = splitthousandths(std::llround(1000 * (x1 - x0) / n));
            const Stepped sy = splitthousandths(std::llround(1000 * (y1 - y0) / n));
            if (wide) steppedrow8(src, out, j0, j1, x, yy, sx, sy, background);
            else steppedrow(src, out, j0, j1, x, yy, sx, sy, background);
            return;
          }
          if (n >= 8) {
            segment(out, y, j0, jm, x0, y0, xm, ym);
            segment(out, y, jm, j1, xm, ym, x1, y1);
            return;
          }
        }
        for (SInt32 j = j0; j < j1; ++j) {
          double sx, sy;
          map(j, y, sx, sy);
          const Stepped x = splitthousandths(std::llround(1000 * held(sx)));
          const Stepped yy = splitthousandths(std::llround(1000 * held(sy)));
          out[j] = steppedpixel(src, x.whole, x.rem, yy.whole, yy.rem, background);
        }
      };
  bandedrows(c.top, c.bottom, done, false, [&](SInt32 i) {
    UInt8* out = dst.row(i);
    const double y = i;
    double x0, y0;
    map(c.left, y, x0, y0);
    x0 = held(x0), y0 = held(y0);
    for (SInt32 j0 = c.left; j0 < c.right; j0 += kRun) {
      // The end of one run is the start of the next.
      const SInt32 j1 = std::min<SInt32>(c.right, j0 + kRun);
      double x1, y1;
      map(j1, y, x1, y1);
      x1 = held(x1), y1 = held(y1);
      segment(out, y, j0, j1, x0, y0, x1, y1);
      x0 = x1, y0 = y1;
    }
  });
}

bool Scalerotatedialog() {
  DialogPtr d = Getgreydialog(kScaleRotateDialog);
  if (!d) return false;
  Setdreal(d, 7, Rshscale, 2);
  Setdreal(d, 8, Rsvscale, 2);
  Setdreal(d, 9, Rsangle, 2);
  Numberfield(d, 7, 0.05, 1000);
  Numberfield(d, 8, 0.05, 1000);
  Numberfield(d, 9, -180, 180);
  auto buttons = [&] {
    Setdlogitem(d, 10, Rsmethod == kRsNearest);
    Setdlogitem(d, 11, Rsmethod == kRsBilinear);
    Setdlogitem(d, 12, Rsmethod == kRsBicubic);
    Setdlogitem(d, 13, rsCreateNewWindow);
  };
  buttons();
  SelectDialogItemText(d, 7, 0, 32767);
  bool linked = true;
  auto factor = [&](SInt16 item) {
    double v = Stringtoreal(Getdstring(d, item));
    if (v == 808080 || !std::isfinite(v)) v = 1;
    return std::max(v, 0.05);
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 9: {
        const double a = Getdreal(d, 9);
        Rsangle = std::isfinite(a) ? std::clamp(a, -180.0, 180.0) : 180.0;
        break;
      }
      case 7:
        Rshscale = factor(7);
        if (linked) {
          Setdstring(d, 8, Getdstring(d, 7));
          Rsvscale = Rshscale;
        }
        break;
      case 8:
        Rsvscale = factor(8);
        linked = false;
        break;
      case 10: Rsmethod = kRsNearest; break;
      case 11: Rsmethod = kRsBilinear; break;
      case 12: Rsmethod = kRsBicubic; break;
      case 13: rsCreateNewWindow = !rsCreateNewWindow; break;
      default: break;
    }
    buttons();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  return Itemhit == 1;
}

void Scaleandrotate() {
  if (Info == NoInfo || Isnotimage()) return;
  if (Notrectangular() || Notinbounds()) return;
  if (!(Macro && !rsInteractive) && !Scalerotatedialog()) return;
  Updatepicwindow();
  const bool inplace = !rsCreateNewWindow;
  if (inplace && Noundo()) {
    Abortmacro();
    return;
  }
  // Factors too small for the resampling steps (or no factor at all) are raised to the least it holds.
  const double hs = std::isfinite(Rshscale) && Rshscale >= kLeastFactor ? Rshscale : kLeastFactor;
  const double vs = std::isfinite(Rsvscale) && Rsvscale >= kLeastFactor ? Rsvscale : kLeastFactor;
  Drawtools();
  PicInfo* p = Info;
  const bool noselection = !p->RoiShowing;
  if (noselection) Selectall(true);
  Showanimatedwatch();
  const Pixelplane img = Planeof(p);
  // The source: in place the pixels as they were, otherwise the image itself.
  std::vector<UInt8> copy;
  Pixelplane src = img;
  if (inplace) {
    Setupundo("Scale+Rotate");
    Whattoundo = 1;
    Setupundoinforec();
    copy.assign(img.base, img.base + size_t(img.rowBytes) * size_t(img.height));
    src.base = copy.data();
    if (Rsangle == 0) Dooperation(3);
  }
  Rect sr = p->RoiRect;
  SInt32 w = sr.right - sr.left, h = sr.bottom - sr.top;
  const SInt32 cx = sr.left + w / 2, cy = sr.top + h / 2;
  Rect dr = sr;
  PicInfo* dest = p;
  SInt32 W = w, H = h;
  if (inplace) {
    if (hs != 1) {
      const SInt32 W0 = scaledsize(w, hs);
      const SInt32 d = (W0 - w) / 2;
      SInt32 left = std::max<SInt32>(sr.left - d, 0);
      W = std::min<SInt32>(W0, p->ImageWidth);
      dr.left = clamp16(left);
      dr.right = clamp16(double(left) + W);
      if (W < W0) {
        w = Roundaway(double(w) * W / W0);
        sr.left = clamp16(cx - w / 2);
        sr.right = clamp16(double(sr.left) + w);
      }
    }
    if (vs != 1) {
      const SInt32 H0 = scaledsize(h, vs);
      const SInt32 d = (H0 - h) / 2;
      SInt32 top = std::max<SInt32>(sr.top - d, 0);
      H = std::min<SInt32>(H0, p->ImageHeight);
      dr.top = clamp16(top);
      dr.bottom = clamp16(double(top) + H);
      if (H < H0) {
        h = Roundaway(double(h) * H / H0);
        sr.top = clamp16(cy - h / 2);
        sr.bottom = clamp16(double(sr.top) + h);
      }
    }
  } else {
    W = scaledsize(w, hs);
    H = scaledsize(h, vs);
    // A size the window can't have is refused there, with its message.
    if (!Newpicwindow("Untitled", clamp16(W), clamp16(H))) {
      Info = p;
      Killroi();
      return;
    }
    dest = Info;
    dr = dest->PicRect;
  }
  const bool rotating = Rsangle != 0;
  if (!Macro) Showmessage(Cmdperiodtostop);
  const SInt32 start = SInt32(TickCount());
  Resample rs;
  rs.hscale = hs;
  rs.vscale = vs;
  rs.angle = Rsangle;
  rs.method = Rsmethod;
  rs.background = UInt8(std::clamp<SInt32>(BackgroundIndex, 0, 255));
  const Pixelplane out = Planeof(dest);
  Rowrefresh refresh(dr, !inplace);
  if (!rotating && Rsmethod == kRsNearest) {
    Copyscaledplane(src, sr, out, dr);
    if (inplace) Updatescreen(dr);
  } else if (rotating || w > 8191) {
    Rotateplane(src, sr, out, dr, rs, [&](SInt32 y) { return refresh(y); });
    refresh.finish();
  } else {
    Scalelinesplane(src, sr, out, dr, rs, [&](SInt32 y) { return refresh(y); });
    refresh.finish();
  }
  Killroi();
  dest->Changes = true;
  if (!inplace) {
    if (dest->ImageSize > Undobufsize) Putwarning();
    if (dest->SpatiallyCalibrated && w > 0) {
      dest->XScale = dest->XScale * W / w;
      dest->PixelAspectRatio = dest->PixelAspectRatio * hs / vs;
      if (dest->PixelAspectRatio != 0) dest->YScale = dest->XScale / dest->PixelAspectRatio;
    }
    if (noselection && Infoexists(p)) {
      Info = p;
      Killroi();
      Info = dest;
    }
  } else {
    PicInfo* k = NoInfo;
    k->RoiType = kRoiRectangle;
    k->RoiRect = dr;
    if (!k->RoiRgn) k->RoiRgn = NewRgn();
    if (k->RoiRgn) RectRgn(k->RoiRgn, &dr);
  }
  dest->ScanPoints = SInt16(dest->ImageWidth);
  dest->ScanLines = SInt16(dest->ImageHeight);
  if (!dest->SpatiallyCalibrated) dest->XScale = dest->YScale = 1;
  if (dest->XScale != 0 && dest->YScale != 0) {
    dest->ScanSizeX = single(dest->ImageWidth / dest->XScale);
    dest->ScanSizeY = single(dest->ImageHeight / dest->YScale);
    dest->ScanStepX = single(1 / dest->XScale);
    dest->ScanStepY = single(1 / dest->YScale);
  }
  if (!inplace) Updatepicwindow();
  if (Macro && !rsInteractive) return;
  static const char* kNames[] = {"Scale+Rotate Bilinear", "Scale+Rotate NearestN", "Scale+Rotate Bicubic"};
  Showtime(start, kNames[std::clamp<SInt32>(Rsmethod, 0, 2)], dr);
  Sessionlog(Str255("+Horiz  x") + Realtostring(Rshscale, 4, 2));
  Sessionlog(Str255("+Vert   x") + Realtostring(Rsvscale, 4, 2));
  Sessionlog(Str255("+Angle   ") + Realtostring(Rsangle, 4, 2));
}

void Scaleby(single factor, SInt32 method) {
  Rshscale = Rsvscale = factor;
  Rsangle = 0;
  Rsmethod = method;
  rsCreateNewWindow = true;
  rsInteractive = false;
  const bool saved = Macro;
  Macro = true;
  Scaleandrotate();
  rsInteractive = true;
  Macro = saved;
}

void Rotatetohoriz() {
  if (Info == NoInfo || Isnotimage()) return;
  PicInfo* p = Info;
  if (!p->RoiShowing || p->RoiType != kRoiStraightLine) {
    Putmessage("Rotation to horizontal requires a line selection.");
    return;
  }
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  const double a = Getangle(x2 - x1, y1 - y2);
  if (std::abs(a) < 0.1) return;
  SOK = true;
  Selectall(false);
  Rshscale = Rsvscale = 1;
  Rsangle = a;
  rsCreateNewWindow = false;
  Rsmethod = kRsBilinear;
  rsInteractive = false;
  const bool saved = Macro;
  Macro = true;
  Scaleandrotate();
  Rshscale = Rsvscale = 1;
  Rsangle = 0;
  Rsmethod = kRsNearest;
  rsCreateNewWindow = true;
  rsInteractive = true;
  Macro = saved;
}
