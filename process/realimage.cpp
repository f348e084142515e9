#include "process/realimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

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
// False when the user stopped it.
template <typename Row>
bool bandedrows(SInt32 n, const char* label, SInt32 from, SInt32 span, Row row) {
  const SInt32 bands = n >= 1024 ? 8 : 1;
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
  single lo = data[0], hi = data[0];
  for (SInt64 i = 1; i < count; ++i) {
    lo = std::min(lo, data[i]);
    hi = std::max(hi, data[i]);
  }
  const single s = hi > lo ? single(253.0f / (hi - lo)) : 0.0f;
  Parallelfor(h, Fftworkers(h), [&](SInt64 a, SInt64 z, SInt32) {
    for (SInt64 y = a; y < z; ++y) {
      const single* src = data + y * n;
      UInt8* row = out.row(SInt32(y));
      for (SInt32 x = 0; x < n; ++x) row[x] = Powerlevel(s * (src[x] - lo));
    }
  });
}

UInt8 Powerlevel(single v) {
  // Written out so that it runs inline: lround is a library call per pixel.
  if (!(v > -0.5f)) return 1;  // NaN, and every v that rounds to -1 or less
  if (v >= 252.5f) return v < 0x1p63f ? 254 : 1;
  const SInt32 t = SInt32(v);  // toward zero; v - t is exact below 2^23
  return UInt8(t + (v - single(t) >= 0.5f ? 1 : 0) + 1);
}

void Displaypowerspectrum(const single* data) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || !data) return;
  const SInt32 n = p->ImageWidth;
  if (n < 1 || p->ImageHeight != n) return;
  Fftshowmeter = Selectionbiggerthan(500);
  // Each pass computes its rows of powers again: two reads of a row of the
  // array cost less than a fresh array of all the powers.
  std::vector<single> lows(size_t(n), std::numeric_limits<single>::max()), highs(size_t(n), -std::numeric_limits<single>::max());
  auto powers = [n, data](SInt32 r) {
    thread_local std::vector<single> line;
    line.resize(size_t(n));
    Powerrow(data, n, r, line.data());
    return line.data();
  };
  constexpr SInt32 first = 35;
  bool done = bandedrows(n, "Computing Power Spectrum...", 0, first, [&](SInt32 r) {
    const single* row = powers(r);
    single lo = row[0], hi = row[0];
    for (SInt32 c = 1; c < n; ++c) {
      lo = std::min(lo, row[c]);
      hi = std::max(hi, row[c]);
    }
    lows[size_t(r)] = lo;
    highs[size_t(r)] = hi;
  });
  if (done) {
    const single mn = *std::min_element(lows.begin(), lows.end()), mx = *std::max_element(highs.begin(), highs.end());
    const single lmin = mn >= 1 ? std::log(mn) : 0.0f, lmax = mx >= 1 ? std::log(mx) : 0.0f;
    const single s = lmax != lmin ? single(253.0f / (lmax - lmin)) : 0.0f;
    p->PowerLogMin = lmin;
    p->PowerLogMax = lmax;
    const UInt8 belowone = Powerlevel(s * (0 - lmin));
    done = bandedrows(n, "Computing Power Spectrum...", first, 100 - first, [&](SInt32 r) {
      const single* row = powers(r);
      UInt8* out = rowof(p, r);
      for (SInt32 c = 0; c < n; ++c) out[c] = row[c] >= 1 ? Powerlevel(s * (std::log(row[c]) - lmin)) : belowone;
    });
    if (done) Swapimagequadrants();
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
  if (Swapbeforefilling) Swapimagequadrants();
  Updatepicwindow();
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
