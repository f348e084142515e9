#include "process/convolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/keys.h"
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
  SInt32 S = 0, wsum = 0;
  for (SInt32 r = 0; r < k.n; ++r) {
    const SInt32 yy = y - half + r;
    if (yy < 0 || yy >= src.height) continue;
    const UInt8* row = src.row(yy);
    for (SInt32 c = 0; c < k.n; ++c) {
      const SInt32 xx = x - half + c;
      if (xx < 0 || xx >= src.width) continue;
      const SInt32 w = k.w[size_t(r) * size_t(k.n) + size_t(c)];
      S += w * row[xx];
      wsum += w;
    }
  }
  return wsum == 0 ? S : S / wsum;
}

// One row of values over [x0, x1) of row y.
void valuerow(const Pixelplane& src, const Kernel& k, SInt32 divisor, SInt32 y, SInt32 x0, SInt32 x1, SInt32* out,
              std::vector<SInt32>& acc) {
  const SInt32 half = k.n / 2;
  const bool rowsInside = y - half >= 0 && y + half < src.height;
  const SInt32 in0 = std::max(x0, half), in1 = std::min(x1, src.width - half);
  if (rowsInside && in1 > in0) {
    const SInt32 m = in1 - in0;
    acc.assign(size_t(m), 0);
    SInt32* a = acc.data();
    for (SInt32 r = 0; r < k.n; ++r) {
      const UInt8* row = src.row(y - half + r) + (in0 - half);
      for (SInt32 c = 0; c < k.n; ++c) {
        const SInt32 w = k.w[size_t(r) * size_t(k.n) + size_t(c)];
        if (w == 0) continue;
        const UInt8* s = row + c;
        for (SInt32 i = 0; i < m; ++i) a[i] += w * s[i];
      }
    }
    for (SInt32 i = 0; i < m; ++i) out[in0 - x0 + i] = a[i] / divisor;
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
  SInt32 lo = 1 << 30, hi = -(1 << 30);
  if (scale) {
    std::vector<SInt32> acc;
    for (SInt32 y = r.top; y < r.bottom; y += 7)
      for (SInt32 x = r.left; x < r.right; x += 7) {
        SInt32 v;
        valuerow(src, k, divisor, y, x, x + 1, &v, acc);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  }
  const bool stretch = scale && (lo < 0 || hi > 255);
  const SInt32 w = r.right - r.left;
  std::vector<SInt32> vals(static_cast<size_t>(w)), acc;
  for (SInt32 y = r.top; y < r.bottom; ++y) {
    valuerow(src, k, divisor, y, r.left, r.right, vals.data(), acc);
    UInt8* out = dst.row(y) + r.left;
    for (SInt32 i = 0; i < w; ++i) {
      const SInt32 v = vals[size_t(i)];
      if (stretch) {
        // A sample of one value spreads nothing: it maps to the bottom of the range.
        const double span = double(hi) - lo;
        const double t = span > 0 ? (double(std::clamp(v, lo, hi)) - lo) * 253.0 / span + 1.0 : 1.0;
        out[i] = UInt8(std::lround(t));
      } else {
        out[i] = UInt8(std::clamp(v, 0, 255));
      }
    }
    if (done && !done(y)) return false;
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
