#include "process/convolve.h"
#include "morphology/mfarun.h"
#include "measure/distributions.h"
#include "display/thresholding.h"
#include "display/lutwindow.h"
#include "base/progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "process/copies.h"
#include "process/hotloops.h"
#include "process/pointops.h"
#include "process/processing.h"
#include "display/stackservices.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

Kernel gaussian(SInt32 n, long double D, bool unsharp) {
  Kernel k;
  k.n = n;
  k.w.assign(size_t(n) * size_t(n), 0);
  const SInt32 A = (3 * n) / 2, half = n / 2;
  SInt32 sum = 0;
  for (SInt32 r = -half; r <= half; ++r)
    for (SInt32 c = -half; c <= half; ++c) {
      const long double g = (long double)A * (long double)std::exp(-double(r * r) / double(D)) *
                            (long double)std::exp(-double(c * c) / double(D));
      const SInt32 v = Roundaway(g);
      sum += v;
      k.w[size_t(r + half) * size_t(n) + size_t(c + half)] = SInt16(unsharp ? -v : v);
    }
  if (unsharp) k.w[size_t(half) * size_t(n) + size_t(half)] = SInt16(sum - A);
  return k;
}

// The value at (x, y), with the weights over pixels outside the image left out.
SInt32 partialvalue(const Pixelplane& src, const Kernel& k, SInt32 x, SInt32 y) {
  const SInt32 half = k.n / 2;
  const SInt32 r0 = std::max<SInt32>(0, half - y), r1 = std::min<SInt32>(k.n, src.height - y + half);
  const SInt32 c0 = std::max<SInt32>(0, half - x), c1 = std::min<SInt32>(k.n, src.width - x + half);
  SInt32 S = 0, wsum = 0;
  for (SInt32 r = r0; r < r1; ++r) {
    const UInt8* row = src.row(y - half + r);
    const SInt16* w = k.w.data() + size_t(r) * size_t(k.n);
    for (SInt32 c = c0; c < c1; ++c) {
      S += w[c] * row[x - half + c];
      wsum += w[c];
    }
  }
  return wsum == 0 ? S : S / wsum;
}

// Weights that depend only on |r| and |c| and are the same with r and c
// swapped, as a Gaussian's are.
bool eightfold(const Kernel& k) {
  const SInt32 n = k.n, h = n / 2;
  if (n % 2 == 0) return false;
  for (SInt32 r = -h; r <= h; ++r)
    for (SInt32 c = -h; c <= h; ++c) {
      const SInt16 v = k.w[size_t(r + h) * size_t(n) + size_t(c + h)];
      const SInt32 a = std::abs(r), b = std::abs(c);
      if (v != k.w[size_t(std::min(a, b) + h) * size_t(n) + size_t(std::max(a, b) + h)]) return false;
    }
  return true;
}

ORV_HOT void addproduct(SInt32* __restrict acc, const UInt8* __restrict s, SInt32 w, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) acc[i] += w * SInt32(s[i]);
}
// Up to eight weights of one kernel row a pass, so that the sums go to
// memory once per pass.
template <int T>
[[gnu::always_inline]] inline void taps16(SInt16* __restrict acc, const UInt8* __restrict s, const SInt16* w,
                                          SInt32 m) {
  SInt16 wt[T];
  for (int t = 0; t < T; ++t) wt[t] = w[t];
  for (SInt32 i = 0; i < m; ++i) {
    SInt16 v = acc[i];
    for (int t = 0; t < T; ++t) v = SInt16(v + wt[t] * SInt16(s[i + t]));
    acc[i] = v;
  }
}
ORV_HOT void addtaps16(SInt16* __restrict acc, const UInt8* __restrict s, const SInt16* w, SInt32 taps, SInt32 m) {
  switch (taps) {
    case 1: taps16<1>(acc, s, w, m); break;
    case 2: taps16<2>(acc, s, w, m); break;
    case 3: taps16<3>(acc, s, w, m); break;
    case 4: taps16<4>(acc, s, w, m); break;
    case 5: taps16<5>(acc, s, w, m); break;
    case 6: taps16<6>(acc, s, w, m); break;
    case 7: taps16<7>(acc, s, w, m); break;
    default: taps16<8>(acc, s, w, m); break;
  }
}

// A symmetric kernel in two steps: each kernel column over the rows already
// summed in pairs, then each column's sums added at its two mirrored offsets.
// Integer sums are the same in any order, so this gives the plain sum exactly.
// Column sums are 16-bit where no column can leave that range (twice the
// lanes), four rows a pass so that they go to memory once per four weights.
template <int R>
[[gnu::always_inline]] inline void columnsums16of(SInt16* __restrict out, const UInt16* __restrict P, size_t stride,
                                                  const SInt32* __restrict w, SInt32 span) {
  SInt16 wt[R];
  for (int d = 0; d < R; ++d) wt[d] = SInt16(w[d]);
  for (SInt32 i = 0; i < span; ++i) {
    SInt16 v = 0;
    for (int d = 0; d < R; ++d) v = SInt16(v + wt[d] * SInt16(P[size_t(d) * stride + size_t(i)]));
    out[i] = v;
  }
}
ORV_HOT void columnsums16(SInt16* __restrict out, const UInt16* __restrict P, size_t stride,
                          const SInt32* __restrict w, SInt32 rows, SInt32 span) {
  // Kernels up to 15 wide in one pass.
  switch (rows) {
    case 2: return columnsums16of<2>(out, P, stride, w, span);
    case 3: return columnsums16of<3>(out, P, stride, w, span);
    case 4: return columnsums16of<4>(out, P, stride, w, span);
    case 5: return columnsums16of<5>(out, P, stride, w, span);
    case 6: return columnsums16of<6>(out, P, stride, w, span);
    case 7: return columnsums16of<7>(out, P, stride, w, span);
    case 8: return columnsums16of<8>(out, P, stride, w, span);
    default: break;
  }
  SInt32 d = 0;
  {
    const SInt16 w0 = SInt16(w[0]), w1 = SInt16(rows > 1 ? w[1] : 0), w2 = SInt16(rows > 2 ? w[2] : 0),
                 w3 = SInt16(rows > 3 ? w[3] : 0);
    const UInt16 *p0 = P, *p1 = P + (rows > 1 ? stride : 0), *p2 = P + (rows > 2 ? 2 * stride : 0),
                 *p3 = P + (rows > 3 ? 3 * stride : 0);
    for (SInt32 i = 0; i < span; ++i)
      out[i] = SInt16(w0 * SInt16(p0[i]) + w1 * SInt16(p1[i]) + w2 * SInt16(p2[i]) + w3 * SInt16(p3[i]));
    d = 4;
  }
  for (; d + 3 < rows; d += 4) {
    const SInt16 w0 = SInt16(w[d]), w1 = SInt16(w[d + 1]), w2 = SInt16(w[d + 2]), w3 = SInt16(w[d + 3]);
    const UInt16 *p0 = P + size_t(d) * stride, *p1 = p0 + stride, *p2 = p1 + stride, *p3 = p2 + stride;
    for (SInt32 i = 0; i < span; ++i)
      out[i] = SInt16(out[i] + w0 * SInt16(p0[i]) + w1 * SInt16(p1[i]) + w2 * SInt16(p2[i]) + w3 * SInt16(p3[i]));
  }
  for (; d < rows; ++d) {
    const SInt16 wd = SInt16(w[d]);
    const UInt16* __restrict p = P + size_t(d) * stride;
    for (SInt32 i = 0; i < span; ++i) out[i] = SInt16(out[i] + wd * SInt16(p[i]));
  }
}
// The pairs of rows and the column sums of a symmetric kernel of up to
// nine in one pass: rows d above and below added in registers, every
// column's sum of them stored once. The same 16-bit integers as the two steps.
template <int R>
[[gnu::always_inline]] inline void pairedsums16of(SInt16* __restrict out, size_t stride, const UInt8* const* up,
                                                  const UInt8* const* down, const SInt32* __restrict w,
                                                  SInt32 span) {
  // w[c * R + d]: the weight of column c, rows d above and below.
  SInt16 wt[R][R];
  for (int c = 0; c < R; ++c)
    for (int d = 0; d < R; ++d) wt[c][d] = SInt16(w[c * R + d]);
  const UInt8* __restrict u[R];
  const UInt8* __restrict v[R];
  for (int d = 0; d < R; ++d) u[d] = up[d], v[d] = down[d];
  for (SInt32 i = 0; i < span; ++i) {
    SInt16 P[R];
    P[0] = SInt16(u[0][i]);
    for (int d = 1; d < R; ++d) P[d] = SInt16(u[d][i] + v[d][i]);
    for (int c = 0; c < R; ++c) {
      SInt16 t = 0;
      for (int d = 0; d < R; ++d) t = SInt16(t + wt[c][d] * P[d]);
      out[size_t(c) * stride + size_t(i)] = t;
    }
  }
}
// Kernels of 3 to 9 (2 to 5 rows of pairs).
ORV_HOT void pairedsums16(SInt16* __restrict out, size_t stride, const UInt8* const* up, const UInt8* const* down,
                          const SInt32* __restrict w, SInt32 rows, SInt32 span) {
  switch (rows) {
    case 2: return pairedsums16of<2>(out, stride, up, down, w, span);
    case 3: return pairedsums16of<3>(out, stride, up, down, w, span);
    case 4: return pairedsums16of<4>(out, stride, up, down, w, span);
    default: return pairedsums16of<5>(out, stride, up, down, w, span);
  }
}
ORV_HOT void columnsums32(SInt32* __restrict out, const UInt16* __restrict P, size_t stride,
                          const SInt32* __restrict w, SInt32 rows, SInt32 span) {
  for (SInt32 i = 0; i < span; ++i) out[i] = w[0] * SInt32(P[i]);
  SInt32 d = 1;
  for (; d + 1 < rows; d += 2) {
    const SInt32 w0 = w[d], w1 = w[d + 1];
    const UInt16 *p0 = P + size_t(d) * stride, *p1 = p0 + stride;
    for (SInt32 i = 0; i < span; ++i) out[i] += w0 * SInt32(p0[i]) + w1 * SInt32(p1[i]);
  }
  for (; d < rows; ++d) {
    const SInt32 wd = w[d];
    const UInt16* __restrict p = P + size_t(d) * stride;
    for (SInt32 i = 0; i < span; ++i) out[i] += wd * SInt32(p[i]);
  }
}
// Five columns' sums (a kernel of 9) in two unsigned 16-bit groups, columns 0
// and 1 and columns 2 to 4, when no weight is negative and neither group can
// pass 65535: fewer lanes widened to 32 bits, the same integers.
ORV_HOT void addmirrored16of5(SInt32* __restrict acc, const SInt16* __restrict V, size_t stride, SInt32 m) {
  const UInt16* v = reinterpret_cast<const UInt16*>(V);
  const UInt16 *a = v + stride, *b = a + stride, *c = b + stride, *d = c + stride;
  for (SInt32 i = 0; i < m; ++i) {
    const UInt16 near = UInt16(v[i] + a[i - 1] + a[i + 1]);
    const UInt16 far = UInt16(b[i - 2] + b[i + 2] + c[i - 3] + c[i + 3] + d[i - 4] + d[i + 4]);
    acc[i] = SInt32(near) + SInt32(far);
  }
}
// Column c's sums (row c of V, which points at the output's first column)
// added at x - c and x + c; two columns a pass.
ORV_HOT void addmirrored16(SInt32* __restrict acc, const SInt16* __restrict V, size_t stride, SInt32 cols,
                           SInt32 m) {
  SInt32 c = 1;
  if (cols > 2) {
    const SInt16 *a = V + stride, *b = a + stride;
    for (SInt32 i = 0; i < m; ++i)
      acc[i] = SInt32(V[i]) + SInt32(a[i - 1]) + SInt32(a[i + 1]) + SInt32(b[i - 2]) + SInt32(b[i + 2]);
    c = 3;
  } else {
    for (SInt32 i = 0; i < m; ++i) acc[i] = SInt32(V[i]);
  }
  for (; c + 1 < cols; c += 2) {
    const SInt16 *a = V + size_t(c) * stride, *b = a + stride;
    for (SInt32 i = 0; i < m; ++i)
      acc[i] += SInt32(a[i - c]) + SInt32(a[i + c]) + SInt32(b[i - c - 1]) + SInt32(b[i + c + 1]);
  }
  for (; c < cols; ++c) {
    const SInt16* a = V + size_t(c) * stride;
    for (SInt32 i = 0; i < m; ++i) acc[i] += SInt32(a[i - c]) + SInt32(a[i + c]);
  }
}
ORV_HOT void addmirrored32(SInt32* __restrict acc, const SInt32* __restrict p, SInt32 c, SInt32 m) {
  if (c == 0)
    for (SInt32 i = 0; i < m; ++i) acc[i] = p[i];
  else
    for (SInt32 i = 0; i < m; ++i) acc[i] += p[i - c] + p[i + c];
}

ORV_HOT void pairrows(UInt16* __restrict out, const UInt8* __restrict a, const UInt8* __restrict b, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = UInt16(a[i] + b[i]);
}

// Truncating division, exact, by a multiply instead of a divide: trunc(a / d)
// is the sign times floor(|a| / d), and for |a| <= 2^31 that floor is
// floor(|a| * M) in double precision when M is 1/|d| raised by 2^-40: enough
// that an exact quotient is not rounded below its integer, too little to
// carry any other past one.
ORV_HOT void dividerow(const SInt32* __restrict acc, SInt32* __restrict out, SInt32 divisor, SInt32 m) {
  if (divisor == 1) {
    for (SInt32 i = 0; i < m; ++i) out[i] = acc[i];
    return;
  }
  if (divisor == -1) {
    for (SInt32 i = 0; i < m; ++i) out[i] = SInt32(0u - UInt32(acc[i]));
    return;
  }
  const UInt32 d = divisor < 0 ? 0u - UInt32(divisor) : UInt32(divisor);
  const UInt32 flip = divisor < 0 ? ~0u : 0u;
  const double M = 1.0 / double(d) * (1.0 + 0x1p-40);
  for (SInt32 i = 0; i < m; ++i) {
    const SInt32 a = acc[i];
    const UInt32 s = UInt32(a >> 31) ^ flip;
    const UInt32 mag = a < 0 ? 0u - UInt32(a) : UInt32(a);
    // Below 2^30 with |d| >= 2; unsigned, so that no sign change can overflow.
    const UInt32 q = UInt32(SInt32(double(mag) * M));
    out[i] = SInt32((q ^ s) - s);
  }
}

ORV_HOT void clamprow(const SInt32* __restrict v, UInt8* __restrict out, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = UInt8(v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]));
}

// The same division of sums below 2^18 in magnitude: trunc(a / d) is the sign
// times floor(|a| / d), and that floor is floor(|a| * M) in single precision
// when M is 1/d raised by 2^-19, for the reason above; twice the lanes.
template <typename T>
[[gnu::always_inline]] inline void dividesmall(const T* __restrict acc, SInt32* __restrict out, SInt32 divisor,
                                               SInt32 m) {
  const SInt32 d = divisor < 0 ? -divisor : divisor;
  const SInt32 flip = divisor < 0 ? -1 : 0;
  const float M = float(1.0 / double(d) * (1.0 + 0x1p-19));
  for (SInt32 i = 0; i < m; ++i) {
    const SInt32 a = acc[i];
    const SInt32 s = (a >> 31) ^ flip;
    const SInt32 q = SInt32(float(a < 0 ? -a : a) * M);
    out[i] = (q ^ s) - s;
  }
}
ORV_HOT void dividerow16(const SInt16* __restrict acc, SInt32* __restrict out, SInt32 divisor, SInt32 m) {
  dividesmall(acc, out, divisor, m);
}
ORV_HOT void dividerowsmall(const SInt32* __restrict acc, SInt32* __restrict out, SInt32 divisor, SInt32 m) {
  dividesmall(acc, out, divisor, m);
}

// Values held to [lo, hi] and stretched to 1..254: round(k * 253 / span + 1)
// for k = v - lo, which is floor((506 k + 3 span) / (2 span)) exactly (a
// half is never within a double's rounding of a quotient with a divisor below
// 2^21). With numerators below 2^30 that floor is the product with the
// reciprocal raised by 2^-40, for the reason given above.
ORV_HOT void stretchrow(const SInt32* __restrict v, UInt8* __restrict out, SInt32 lo, SInt32 hi, SInt32 m) {
  const SInt32 span = hi - lo, base = 3 * span;
  const double M = 1.0 / double(2 * span) * (1.0 + 0x1p-40);
  for (SInt32 i = 0; i < m; ++i) {
    const SInt32 k = (v[i] < lo ? lo : (v[i] > hi ? hi : v[i])) - lo;
    out[i] = UInt8(SInt32(double(506 * k + base) * M));
  }
}

ORV_HOT void widenrow(UInt16* __restrict out, const UInt8* __restrict a, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = a[i];
}

struct Scratch {
  std::vector<SInt16> acc16;
  std::vector<UInt16> pairs;
  std::vector<SInt16> sums16;
  std::vector<SInt32> sums32;
};

// One row of values over [x0, x1) of row y.
void valuerow(const Pixelplane& src, const Kernel& k, SInt32 divisor, SInt32 y, SInt32 x0, SInt32 x1, SInt32* out,
              std::vector<SInt32>& acc, bool symmetric, bool narrow, bool tiny, bool small, Scratch& scratch) {
  std::vector<UInt16>& pairs = scratch.pairs;
  std::vector<SInt16>& sums16 = scratch.sums16;
  std::vector<SInt32>& sums32 = scratch.sums32;
  const SInt32 half = k.n / 2;
  const bool rowsInside = y - half >= 0 && y + half < src.height;
  const SInt32 in0 = std::max(x0, half), in1 = std::min(x1, src.width - half);
  if (rowsInside && in1 > in0) {
    const SInt32 m = in1 - in0;
    acc.resize(size_t(m));
    SInt32* a = acc.data();
    bool sidesdone = false, divided = false;
    if (symmetric) {
      // Rows d above and below summed once, then the column sums, then the
      // columns c left and right; in stretches of columns that keep the
      // rows of sums in the first-level cache.
      constexpr SInt32 kStretch = 1024;
      const SInt32 most = std::min(m, kStretch) + 2 * half;
      pairs.resize(size_t(most) * size_t(half + 1));
      if (narrow)
        sums16.resize(size_t(most) * size_t(half + 1));
      else
        sums32.resize(size_t(most));
      SInt32 col[64], colweight[64], colabs[64];
      for (SInt32 c = 0; c <= half; ++c) {
        colweight[c] = colabs[c] = 0;
        for (SInt32 r = 0; r < k.n; ++r) {
          colweight[c] += k.w[size_t(r) * size_t(k.n) + size_t(half + c)];
          colabs[c] += std::abs(SInt32(k.w[size_t(r) * size_t(k.n) + size_t(half + c)]));
        }
      }
      bool groups16 = narrow && half == 4 && (colabs[0] + 2 * colabs[1]) * 255 <= 65535 &&
                      2 * (colabs[2] + colabs[3] + colabs[4]) * 255 <= 65535;
      for (SInt32 c = 0; groups16 && c <= half; ++c) groups16 = colabs[c] == colweight[c];
      SInt32 allweights[64];
      const bool fused = narrow && half >= 1 && half <= 4;
      if (fused)
        for (SInt32 c = 0; c <= half; ++c)
          for (SInt32 d = 0; d <= half; ++d)
            allweights[c * (half + 1) + d] = k.w[size_t(half + d) * size_t(k.n) + size_t(half + c)];
      for (SInt32 s0 = 0; s0 < m; s0 += kStretch) {
        const SInt32 sm = std::min(kStretch, m - s0), span = sm + 2 * half, left = in0 + s0 - half;
        if (fused) {
          const UInt8* up[8];
          const UInt8* down[8];
          for (SInt32 d = 0; d <= half; ++d) up[d] = src.row(y - d) + left, down[d] = src.row(y + d) + left;
          pairedsums16(sums16.data(), size_t(span), up, down, allweights, half + 1, span);
        }
        for (SInt32 d = 0; !fused && d <= half; ++d) {
          UInt16* P = pairs.data() + size_t(d) * size_t(span);
          const UInt8* up = src.row(y - d) + left;
          if (d == 0) {
            widenrow(P, up, span);
          } else {
            pairrows(P, up, src.row(y + d) + left, span);
          }
        }
        for (SInt32 c = 0; !fused && c <= half; ++c) {
          for (SInt32 d = 0; d <= half; ++d) col[d] = k.w[size_t(half + d) * size_t(k.n) + size_t(half + c)];
          if (narrow) {
            columnsums16(sums16.data() + size_t(c) * size_t(span), pairs.data(), size_t(span), col, half + 1, span);
          } else {
            columnsums32(sums32.data(), pairs.data(), size_t(span), col, half + 1, span);
            addmirrored32(a + s0, sums32.data() + half, c, sm);
          }
        }
        if (!narrow) continue;
        if (groups16)
          addmirrored16of5(a + s0, sums16.data() + half, size_t(span), sm);
        else
          addmirrored16(a + s0, sums16.data() + half, size_t(span), half + 1, sm);
        // Columns within half of the image's sides from the same column sums,
        // those outside the image left out with their weights.
        auto partial = [&](SInt32 x) {
          SInt32 S = 0, wsum = 0;
          for (SInt32 c = -half; c <= half; ++c) {
            const SInt32 j = x + c;
            if (j < 0 || j >= src.width) continue;
            S += sums16[size_t(std::abs(c)) * size_t(span) + size_t(j - left)];
            wsum += colweight[std::abs(c)];
          }
          return wsum == 0 ? S : S / wsum;
        };
        if (s0 == 0)
          for (SInt32 x = x0; x < in0; ++x) out[x - x0] = partial(x);
        if (s0 + sm == m)
          for (SInt32 x = std::max(in1, x0); x < x1; ++x) out[x - x0] = partial(x);
        sidesdone = true;
      }
    } else if (tiny) {
      std::vector<SInt16>& a16 = scratch.acc16;
      a16.assign(size_t(m), 0);
      for (SInt32 r = 0; r < k.n; ++r) {
        const UInt8* line = src.row(y - half + r) + (in0 - half);
        const SInt16* wr = k.w.data() + size_t(r) * size_t(k.n);
        for (SInt32 c = 0; c < k.n; c += 8) addtaps16(a16.data(), line + c, wr + c, std::min<SInt32>(8, k.n - c), m);
      }
      dividerow16(a16.data(), out + (in0 - x0), divisor, m);
      divided = true;
    } else {
      std::fill(acc.begin(), acc.end(), 0);
      for (SInt32 r = 0; r < k.n; ++r) {
        const UInt8* line = src.row(y - half + r) + (in0 - half);
        for (SInt32 c = 0; c < k.n; ++c) {
          const SInt32 w = k.w[size_t(r) * size_t(k.n) + size_t(c)];
          if (w != 0) addproduct(a, line + c, w, m);
        }
      }
    }
    if (!divided) {
      if (small)
        dividerowsmall(a, out + (in0 - x0), divisor, m);
      else
        dividerow(a, out + (in0 - x0), divisor, m);
    }
    if (!sidesdone) {
      for (SInt32 x = x0; x < in0; ++x) out[x - x0] = partialvalue(src, k, x, y);
      for (SInt32 x = std::max(in1, x0); x < x1; ++x) out[x - x0] = partialvalue(src, k, x, y);
    }
  } else {
    for (SInt32 x = x0; x < x1; ++x) out[x - x0] = partialvalue(src, k, x, y);
  }
}

}  // namespace

Kernel Gaussiankernel(SInt32 n) { return gaussian(n, (long double)(double(n) * n / 9.0), false); }
Kernel Unsharpkernel(SInt32 n) {
  const SInt32 half = n / 2;
  return gaussian(n, (long double)((half - 1) * half), true);
}

bool Convolveplane(const Pixelplane& src, const Pixelplane& dst, Rect r, const Kernel& k, bool scale,
                   const Rowdone& done) {
  r.left = SInt16(std::max<SInt32>(r.left, 0));
  r.top = SInt16(std::max<SInt32>(r.top, 0));
  r.right = SInt16(std::min<SInt32>(r.right, src.width));
  r.bottom = SInt16(std::min<SInt32>(r.bottom, src.height));
  if (!src.base || !dst.base || r.right <= r.left || r.bottom <= r.top || k.n < 1 ||
      k.w.size() < size_t(k.n) * size_t(k.n))
    return true;
  SInt32 sum = 0;
  for (SInt16 v : k.w) sum += v;
  const SInt32 divisor = sum == 0 ? 1 : sum;
  // The range of the results, estimated from every 7th pixel of every 7th row.
  const bool symmetric = k.n < 128 && eightfold(k);
  // Column sums fit 16 bits when no column's weights can carry 255 past them.
  bool narrow = true;
  for (SInt32 c = 0; c < k.n; ++c) {
    SInt64 weight = 0;
    for (SInt32 r = 0; r < k.n; ++r) weight += std::abs(SInt32(k.w[size_t(r) * size_t(k.n) + size_t(c)]));
    if (weight * 255 > 32767) narrow = false;
  }
  // Every sum fits 16 bits when all the weights together can't carry 255 past them.
  SInt64 allweight = 0;
  for (SInt16 v : k.w) allweight += std::abs(SInt32(v));
  const bool tiny = allweight * 255 <= 32767;
  // And below 2^18, for the quicker division.
  const bool small = allweight * 255 < (1 << 18);
  Scratch pairs;
  SInt32 lo = 1 << 30, hi = -(1 << 30);
  // Weights none of which is negative keep every value a weighted mean of
  // pixels, inside 0..255, so that the sample could stretch nothing.
  const bool meansonly = std::all_of(k.w.begin(), k.w.end(), [](SInt16 v) { return v >= 0; });
  if (scale && !meansonly) {
    // Whole sampled rows go faster than their pixels one by one.
    std::vector<SInt32> sample(static_cast<size_t>(r.right - r.left)), acc;
    for (SInt32 y = r.top; y < r.bottom; y += 7) {
      valuerow(src, k, divisor, y, r.left, r.right, sample.data(), acc, symmetric, narrow, tiny, small, pairs);
      for (SInt32 x = 0; x < r.right - r.left; x += 7) {
        lo = std::min(lo, sample[size_t(x)]);
        hi = std::max(hi, sample[size_t(x)]);
      }
    }
  }
  const bool stretch = scale && (lo < 0 || hi > 255);
  const SInt32 w = r.right - r.left;
  // Ranges not too wide for the 32-bit quotients of the stretch go by whole rows.
  const bool rowstretch = stretch && hi > lo && SInt64(hi) - lo < (1 << 20);
  auto outputrow = [&](SInt32 y, std::vector<SInt32>& vals, std::vector<SInt32>& acc, Scratch& pairs) {
    vals.resize(size_t(w));
    valuerow(src, k, divisor, y, r.left, r.right, vals.data(), acc, symmetric, narrow, tiny, small, pairs);
    UInt8* out = dst.row(y) + r.left;
    if (rowstretch) {
      stretchrow(vals.data(), out, lo, hi, w);
    } else if (stretch) {
      // A sample of one value spreads nothing: it maps to the bottom of the range.
      const double span = double(hi) - lo;
      for (SInt32 i = 0; i < w; ++i) {
        const double t = span > 0 ? (double(std::clamp(vals[size_t(i)], lo, hi)) - lo) * 253.0 / span + 1.0 : 1.0;
        out[i] = Roundawaybyte(t);
      }
    } else {
      clamprow(vals.data(), out, w);
    }
  };
  // Bands of rows over the cores; the refresh and the Command-period poll
  // stay on this thread, between bands.
  constexpr SInt32 kBand = 512;
  for (SInt32 top = r.top; top < r.bottom; top += kBand) {
    const SInt32 bottom = std::min<SInt32>(r.bottom, top + kBand);
    SInt32 workers = Parallelworkers(bottom - top, 16);
    if (Convolutioncores > 0) workers = std::min(workers, Convolutioncores);
    Parallelfor(bottom - top, workers, [&](SInt64 first, SInt64 last, SInt32) {
      std::vector<SInt32> vals, acc;
      Scratch rowpairs;
      for (SInt64 y = first; y < last; ++y) outputrow(top + SInt32(y), vals, acc, rowpairs);
    });
    if (done)
      for (SInt32 y = top; y < bottom; ++y)
        if (!done(y)) return false;
  }
  return true;
}

namespace {
// source: the pixels as they were, or null for a copy made here. made: the
// selection is the command's own, removed at the end.
void convolveRect(const Kernel& k, const Rect& r, bool mca, const UInt8* source, bool made) {
  PicInfo* p = Info;
  SInt32 sum = 0;
  for (SInt16 v : k.w) sum += v;
  Infomessage = Str255("Convolution\r" + std::to_string(k.n) + " x " + std::to_string(k.n) + " kernel\rSum = " +
                       std::to_string(sum) + "\r\r");
  Showwatch();
  const SInt32 start = SInt32(TickCount());
  // The source is a copy of the pixels as they were.
  const Pixelplane img = Planeof(p);
  const size_t bytes = size_t(img.rowBytes) * size_t(img.height);
  std::vector<UInt8> copy;
  if (!source || bytes != size_t(p->ImageSize)) {
    copy.assign(img.base, img.base + bytes);
    source = copy.data();
  }
  const Pixelplane src{const_cast<UInt8*>(source), img.rowBytes, img.width, img.height};
  Rowrefresh refresh(r, mca);
  // A progress box for large work, not during the analyses that keep quiet.
  const bool quiet = DoingMineral || DoingStrLen || DoingLFA || Doingmfa || DoingBMC || DoingBMA;
  NeedProgress = !quiet && SInt64(r.right - r.left) * (SInt64(k.n) * k.n - 1) > 10000 && (!mca || k.n > 30);
  Openprogressbox("Processing Convolution...", NeedProgress);
  const SInt32 rows = std::max<SInt32>(1, r.bottom - r.top);
  const bool finished = Convolveplane(src, img, r, k, ScaleConvolutions, [&](SInt32 y) {
    if (NeedProgress) Updateprogressbar(SInt16(SInt64(y - r.top) * 1000 / rows), 1000);
    return refresh(y);
  });
  // The analyses keep their box open between their convolutions.
  if (NeedProgress && !mca) Closeprogressbox();
  Rect redrawn{};
  if (!finished) {
    if (NeedProgress && mca) Closeprogressbox();
    Updatepicwindow();
    redrawn = p->PicRect;
    Beep();
  } else {
    if (refresh.finish()) redrawn = r;
    Showtime(start, Infomessage, r);
  }
  Infomessage = "";
  if (made) Endmadeselection(redrawn);
  else Setuproirect();
}
}  // namespace

void Convolverect(const Kernel& k, const Rect& r, bool mca) { convolveRect(k, r, mca, nullptr, false); }

void Doconvolutiontoedge(const Kernel& k) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  if (Notinbounds() || Notrectangular()) return;
  Stopdigitizing();
  bool made = false;
  if (!p->RoiShowing) {
    Selectall(false);
    made = true;
  }
  Setuporvundo("Convolution");
  p->Changes = true;
  const Rect r = p->RoiRect;
  // The undo copy is the image as it is, unless the look-up table is applied first.
  const UInt8* source = Lastundocopy();
  if ((p->LutMode == 3 || p->LutMode == 5) && !p->IdentityFunction) {
    Applylookuptable();
    Keepforundo();
    source = nullptr;
  }
  convolveRect(k, r, DoingMCA, source, made);
}

bool Convolveusingroi() {
  const PicInfo* p = Info;
  if (!p->RoiShowing || p->RoiType != 1) return false;
  const SInt32 w = p->RoiRect.right - p->RoiRect.left, h = p->RoiRect.bottom - p->RoiRect.top;
  return w == h && w % 2 == 1 && w < 100;
}

namespace {

// Copies the whole image into a new window titled after it, convolves the
// copy with k and stretches its contrast.
void convolvedcopy(const Kernel& k, const Str255& suffix, const Str255& name) {
  const bool savedLog = SuppressLog;
  SuppressLog = true;
  Messagestr = "";
  const SInt32 start = SInt32(TickCount());
  Str255 title = Appendbeforesuffix(Info->Title, suffix);
  Truncatestring(title, 31);
  // The copy is of the whole image; the source keeps its selection.
  PicInfo* source = Info;
  Heldselection held;
  Killroi();
  // Made off screen, so that only the finished copy is seen.
  if (!Duplicateoffscreen(title)) {
    held.Giveback();
    SuppressLog = savedLog;
    return;
  }
  PicInfo* copy = Info;
  Info = source;
  held.Giveback();
  Info = copy;
  Doconvolutiontoedge(k);
  if (!DoingMCA && !DoingBRISCA) {
    Applyenhancecontrast();
    Movebacktohome();
  }
  SuppressLog = savedLog;
  Showtime(start, name, Info->PicRect);
}

}  // namespace

void Convolvewithgaussian() {
  const SInt32 n = Info->RoiRect.right - Info->RoiRect.left;
  if (n % 2 == 0 || n > 99 || n < 1) {
    Putmessage("Gaussian kernel size must be an odd number <= 99.");
    return;
  }
  const std::string nn = std::to_string(n) + "x" + std::to_string(n);
  convolvedcopy(Gaussiankernel(n), Str255(" G" + nn), Str255(nn + " Gaussian"));
}

void Unsharpmask() {
  SInt32 n = 11;
  if (OptionKeyWasDown && ShiftKeyWasDown) n = 31;
  else if (OptionKeyWasDown) n = 7;
  else if (ShiftKeyWasDown) n = 15;
  OptionKeyWasDown = ShiftKeyWasDown = false;
  const std::string nn = std::to_string(n) + "x" + std::to_string(n);
  convolvedcopy(Unsharpkernel(n), Str255(" USM " + nn), "Unsharp Mask");
}

void Unsharpmask7x7() {
  OptionKeyWasDown = true;
  ShiftKeyWasDown = false;
  Unsharpmask();
}
void Unsharpmask11x11() {
  OptionKeyWasDown = ShiftKeyWasDown = false;
  Unsharpmask();
}
void Unsharpmask15x15() {
  OptionKeyWasDown = false;
  ShiftKeyWasDown = true;
  Unsharpmask();
}
void Unsharpmask31x31() {
  OptionKeyWasDown = ShiftKeyWasDown = true;
  Unsharpmask();
}
