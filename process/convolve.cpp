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

// The pixel sets of one weight, from rows already summed in pairs (p and q
// point at the output's first column): 1, 2 or 4 entries.
ORV_HOT void add1(SInt32* __restrict acc, const UInt16* __restrict p, SInt32 w, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) acc[i] += w * SInt32(p[i]);
}
ORV_HOT void add2(SInt32* __restrict acc, const UInt16* __restrict p, SInt32 a, SInt32 w, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) acc[i] += w * SInt32(p[i - a] + p[i + a]);
}
ORV_HOT void add4(SInt32* __restrict acc, const UInt16* __restrict p, SInt32 a, const UInt16* __restrict q, SInt32 b,
                  SInt32 w, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) acc[i] += w * SInt32(p[i - a] + p[i + a] + q[i - b] + q[i + b]);
}

ORV_HOT void pairrows(UInt16* __restrict out, const UInt8* __restrict a, const UInt8* __restrict b, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = UInt16(a[i] + b[i]);
}

// Truncating division, exact: a quotient of 32-bit integers is never within
// rounding of the next integer in double precision.
ORV_HOT void dividerow(const SInt32* __restrict acc, SInt32* __restrict out, SInt32 divisor, SInt32 m) {
  const double d = double(divisor);
  for (SInt32 i = 0; i < m; ++i) out[i] = SInt32(double(acc[i]) / d);
}

ORV_HOT void clamprow(const SInt32* __restrict v, UInt8* __restrict out, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = UInt8(v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]));
}

ORV_HOT void widenrow(UInt16* __restrict out, const UInt8* __restrict a, SInt32 m) {
  for (SInt32 i = 0; i < m; ++i) out[i] = a[i];
}

// One row of values over [x0, x1) of row y.
void valuerow(const Pixelplane& src, const Kernel& k, SInt32 divisor, SInt32 y, SInt32 x0, SInt32 x1, SInt32* out,
              std::vector<SInt32>& acc, bool symmetric, std::vector<UInt16>& pairs) {
  const SInt32 half = k.n / 2;
  const bool rowsInside = y - half >= 0 && y + half < src.height;
  const SInt32 in0 = std::max(x0, half), in1 = std::min(x1, src.width - half);
  if (rowsInside && in1 > in0) {
    const SInt32 m = in1 - in0;
    acc.assign(size_t(m), 0);
    SInt32* a = acc.data();
    if (symmetric) {
      // Rows d above and below summed once, then each weight over its 4 or 8 pixels.
      const SInt32 span = m + 2 * half;
      pairs.resize(size_t(span) * size_t(half + 1));
      for (SInt32 d = 0; d <= half; ++d) {
        UInt16* P = pairs.data() + size_t(d) * size_t(span);
        const UInt8* up = src.row(y - d) + (in0 - half);
        if (d == 0) {
          widenrow(P, up, span);
        } else {
          pairrows(P, up, src.row(y + d) + (in0 - half), span);
        }
      }
      auto row = [&](SInt32 d) { return pairs.data() + size_t(d) * size_t(span) + half; };
      for (SInt32 i = 0; i <= half; ++i)
        for (SInt32 j = i; j <= half; ++j) {
          const SInt32 w = k.w[size_t(half + i) * size_t(k.n) + size_t(half + j)];
          if (w == 0) continue;
          if (j == 0) {
            add1(a, row(0), w, m);
          } else if (i == 0) {
            add2(a, row(0), j, w, m);
            add1(a, row(j), w, m);
          } else if (i == j) {
            add2(a, row(i), i, w, m);
          } else {
            add4(a, row(i), j, row(j), i, w, m);
          }
        }
    } else {
      for (SInt32 r = 0; r < k.n; ++r) {
        const UInt8* line = src.row(y - half + r) + (in0 - half);
        for (SInt32 c = 0; c < k.n; ++c) {
          const SInt32 w = k.w[size_t(r) * size_t(k.n) + size_t(c)];
          if (w != 0) addproduct(a, line + c, w, m);
        }
      }
    }
    dividerow(a, out + (in0 - x0), divisor, m);
    for (SInt32 x = x0; x < in0; ++x) out[x - x0] = partialvalue(src, k, x, y);
    for (SInt32 x = std::max(in1, x0); x < x1; ++x) out[x - x0] = partialvalue(src, k, x, y);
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
  const bool symmetric = eightfold(k);
  std::vector<UInt16> pairs;
  SInt32 lo = 1 << 30, hi = -(1 << 30);
  if (scale) {
    // Whole sampled rows go faster than their pixels one by one.
    std::vector<SInt32> sample(static_cast<size_t>(r.right - r.left)), acc;
    for (SInt32 y = r.top; y < r.bottom; y += 7) {
      valuerow(src, k, divisor, y, r.left, r.right, sample.data(), acc, symmetric, pairs);
      for (SInt32 x = 0; x < r.right - r.left; x += 7) {
        lo = std::min(lo, sample[size_t(x)]);
        hi = std::max(hi, sample[size_t(x)]);
      }
    }
  }
  const bool stretch = scale && (lo < 0 || hi > 255);
  const SInt32 w = r.right - r.left;
  auto outputrow = [&](SInt32 y, std::vector<SInt32>& vals, std::vector<SInt32>& acc, std::vector<UInt16>& pairs) {
    vals.resize(size_t(w));
    valuerow(src, k, divisor, y, r.left, r.right, vals.data(), acc, symmetric, pairs);
    UInt8* out = dst.row(y) + r.left;
    if (stretch) {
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
      std::vector<UInt16> rowpairs;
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
