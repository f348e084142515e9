#include "process/convolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/parallel.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "process/hotloops.h"
#include "process/pointops.h"
#include "process/processing.h"
#include "stacks/stackservices.h"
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
      const SInt32 v = SInt32(std::llround(g));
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
// The same in 16 bits, twice the lanes, for kernels whose sums stay in that range.
ORV_HOT void addproduct16(SInt16* __restrict acc, const UInt8* __restrict s, SInt16 w, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) acc[i] = SInt16(acc[i] + w * SInt16(s[i]));
}
// Four weights of one kernel row a pass, so that the sums go to memory once per four.
ORV_HOT void addproduct16x4(SInt16* __restrict acc, const UInt8* __restrict s, const SInt16* w, SInt32 m) {
  const SInt16 w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
  for (SInt32 i = 0; i < m; ++i)
    acc[i] = SInt16(acc[i] + w0 * SInt16(s[i]) + w1 * SInt16(s[i + 1]) + w2 * SInt16(s[i + 2]) + w3 * SInt16(s[i + 3]));
}
ORV_HOT void widen16(SInt32* __restrict out, const SInt16* __restrict in, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = in[i];
}

// A symmetric kernel in two steps: each kernel column over the rows already
// summed in pairs, then each column's sums added at its two mirrored offsets.
// Integer sums are the same in any order, so this gives the plain sum exactly.
// Column sums are 16-bit where no column can leave that range (twice the
// lanes), four rows a pass so that they go to memory once per four weights.
ORV_HOT void columnsums16(SInt16* __restrict out, const UInt16* __restrict P, size_t stride,
                          const SInt32* __restrict w, SInt32 rows, SInt32 span) {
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

// Truncating division, exact: a quotient of 32-bit integers is never within
// rounding of the next integer in double precision. A positive divisor goes
// by its reciprocal instead (a multiply, not a divide), the quotient then
// corrected by one either way, which makes it exact too.
ORV_HOT void dividerow(const SInt32* __restrict acc, SInt32* __restrict out, SInt32 divisor, SInt32 m) {
  if (divisor == 1) {
    for (SInt32 i = 0; i < m; ++i) out[i] = acc[i];
  } else if (divisor > 1) {
    const double inv = 1.0 / double(divisor);
    for (SInt32 i = 0; i < m; ++i) {
      const SInt32 a = acc[i];
      const SInt32 q = SInt32(double(a) * inv);
      // The remainder is small; unsigned arithmetic keeps it exact past any wrap of q * divisor.
      const SInt32 r = SInt32(UInt32(a) - UInt32(q) * UInt32(divisor));
      const SInt32 up = a >= 0 ? SInt32(r >= divisor) : SInt32(r > 0);
      const SInt32 down = a >= 0 ? SInt32(r < 0) : SInt32(r <= -divisor);
      out[i] = q + up - down;
    }
  } else {
    const double dd = double(divisor);
    for (SInt32 i = 0; i < m; ++i) out[i] = SInt32(double(acc[i]) / dd);
  }
}

ORV_HOT void clamprow(const SInt32* __restrict v, UInt8* __restrict out, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = UInt8(v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]));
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
              std::vector<SInt32>& acc, bool symmetric, bool narrow, bool tiny, Scratch& scratch) {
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
    bool sidesdone = false;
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
      SInt32 col[64], colweight[64];
      for (SInt32 c = 0; c <= half; ++c) {
        colweight[c] = 0;
        for (SInt32 r = 0; r < k.n; ++r) colweight[c] += k.w[size_t(r) * size_t(k.n) + size_t(half + c)];
      }
      for (SInt32 s0 = 0; s0 < m; s0 += kStretch) {
        const SInt32 sm = std::min(kStretch, m - s0), span = sm + 2 * half, left = in0 + s0 - half;
        for (SInt32 d = 0; d <= half; ++d) {
          UInt16* P = pairs.data() + size_t(d) * size_t(span);
          const UInt8* up = src.row(y - d) + left;
          if (d == 0) {
            widenrow(P, up, span);
          } else {
            pairrows(P, up, src.row(y + d) + left, span);
          }
        }
        for (SInt32 c = 0; c <= half; ++c) {
          for (SInt32 d = 0; d <= half; ++d) col[d] = k.w[size_t(half + d) * size_t(k.n) + size_t(half + c)];
          if (narrow) {
            columnsums16(sums16.data() + size_t(c) * size_t(span), pairs.data(), size_t(span), col, half + 1, span);
          } else {
            columnsums32(sums32.data(), pairs.data(), size_t(span), col, half + 1, span);
            addmirrored32(a + s0, sums32.data() + half, c, sm);
          }
        }
        if (!narrow) continue;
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
        SInt32 c = 0;
        for (; c + 3 < k.n; c += 4) addproduct16x4(a16.data(), line + c, wr + c, m);
        for (; c < k.n; ++c)
          if (wr[c] != 0) addproduct16(a16.data(), line + c, wr[c], m);
      }
      widen16(a, a16.data(), m);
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
    dividerow(a, out + (in0 - x0), divisor, m);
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
  Scratch pairs;
  SInt32 lo = 1 << 30, hi = -(1 << 30);
  if (scale) {
    // Whole sampled rows go faster than their pixels one by one.
    std::vector<SInt32> sample(static_cast<size_t>(r.right - r.left)), acc;
    for (SInt32 y = r.top; y < r.bottom; y += 7) {
      valuerow(src, k, divisor, y, r.left, r.right, sample.data(), acc, symmetric, narrow, tiny, pairs);
      for (SInt32 x = 0; x < r.right - r.left; x += 7) {
        lo = std::min(lo, sample[size_t(x)]);
        hi = std::max(hi, sample[size_t(x)]);
      }
    }
  }
  const bool stretch = scale && (lo < 0 || hi > 255);
  const SInt32 w = r.right - r.left;
  // The stretch of each value in [lo, hi] once, when the range is not too wide for a table.
  std::vector<UInt8> stretched;
  if (stretch && hi > lo && SInt64(hi) - lo < (1 << 20)) {
    const double span = double(hi) - lo;
    stretched.resize(size_t(SInt64(hi) - lo + 1));
    for (size_t k = 0; k < stretched.size(); ++k) stretched[k] = UInt8(std::lround(double(k) * 253.0 / span + 1.0));
  }
  auto outputrow = [&](SInt32 y, std::vector<SInt32>& vals, std::vector<SInt32>& acc, Scratch& pairs) {
    vals.resize(size_t(w));
    valuerow(src, k, divisor, y, r.left, r.right, vals.data(), acc, symmetric, narrow, tiny, pairs);
    UInt8* out = dst.row(y) + r.left;
    if (!stretched.empty()) {
      const UInt8* t = stretched.data();
      for (SInt32 i = 0; i < w; ++i) out[i] = t[std::clamp(vals[size_t(i)], lo, hi) - lo];
    } else if (stretch) {
      // A sample of one value spreads nothing: it maps to the bottom of the range.
      const double span = double(hi) - lo;
      for (SInt32 i = 0; i < w; ++i) {
        const double t = span > 0 ? (double(std::clamp(vals[size_t(i)], lo, hi)) - lo) * 253.0 / span + 1.0 : 1.0;
        out[i] = UInt8(std::lround(t));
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
  if ((p->LutMode == 3 || p->LutMode == 5) && !p->IdentityFunction) {
    Applylookuptable();
    Keepforundo();
  }
  SInt32 sum = 0;
  for (SInt16 v : k.w) sum += v;
  Infomessage = Str255("Convolution\r" + std::to_string(k.n) + " x " + std::to_string(k.n) + " kernel\rSum = " +
                       std::to_string(sum) + "\r\r");
  Showwatch();
  const SInt32 start = SInt32(TickCount());
  // The source is a copy of the pixels as they were.
  const Pixelplane img = Planeof(p);
  std::vector<UInt8> copy(size_t(img.rowBytes) * size_t(img.height));
  std::memcpy(copy.data(), img.base, copy.size());
  const Pixelplane src{copy.data(), img.rowBytes, img.width, img.height};
  Rowrefresh refresh(r, DoingMCA);
  const bool finished = Convolveplane(src, img, r, k, ScaleConvolutions, [&](SInt32 y) { return refresh(y); });
  if (!finished) {
    Updatepicwindow();
    Beep();
  } else {
    refresh.finish();
    Showtime(start, Infomessage, r);
  }
  Infomessage = "";
  Setuproirect();
  if (made) Killroi();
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
  Killroi();
  if (!Duplicate(title, false)) {
    SuppressLog = savedLog;
    return;
  }
  Doconvolutiontoedge(k);
  if (!DoingMCA && !DoingBRISCA) Applyenhancecontrast();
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
