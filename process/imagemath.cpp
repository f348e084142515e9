#include "process/imagemath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/dialogs.h"
#include "base/itemcodes.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/prompts.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "process/fft.h"
#include "process/hartley.h"
#include "process/hotloops.h"
#include "process/processing.h"
#include "process/realimage.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The operations of the dialog's pop-up by item (Currentmathop's codes).
constexpr Itemcode kMathopitems[] = {
    {Menu::ImageMathOps::Add, kMathAdd},       {Menu::ImageMathOps::Subtract, kMathSubtract},
    {Menu::ImageMathOps::Multiply, kMathMultiply}, {Menu::ImageMathOps::Divide, kMathDivide},
    {Menu::ImageMathOps::AND, kMathAnd},       {Menu::ImageMathOps::OR, kMathOr},
    {Menu::ImageMathOps::XOR, kMathXor},       {Menu::ImageMathOps::Max, kMathMax},
    {Menu::ImageMathOps::Min, kMathMin},       {Menu::ImageMathOps::ConjugateMultiply, kMathConjugate},
    {Menu::ImageMathOps::Copy, kMathCopy}};

}  // namespace

namespace {

constexpr SInt16 kImageMathDialog = 200;
constexpr SInt16 kMaxListedImages = 100;

inline UInt8 clampbyte(SInt64 v) { return UInt8(v < 0 ? 0 : v > 255 ? 255 : v); }

// The arithmetic of one pixel before the gain: the raw combination.
struct Addop {
  static SInt32 f(SInt32 a, SInt32 b) { return a + b; }
  static constexpr SInt64 kMax = 510;
};
struct Subop {
  static SInt32 f(SInt32 a, SInt32 b) { return a - b; }
  static constexpr SInt64 kMax = 255;
};
struct Mulop {
  static SInt32 f(SInt32 a, SInt32 b) { return a * b; }
  static constexpr SInt64 kMax = 65025;
};
struct Andop {
  static SInt32 f(SInt32 a, SInt32 b) { return a & b; }
  static constexpr SInt64 kMax = 255;
};
struct Orop {
  static SInt32 f(SInt32 a, SInt32 b) { return a | b; }
  static constexpr SInt64 kMax = 255;
};
struct Xorop {
  static SInt32 f(SInt32 a, SInt32 b) { return a ^ b; }
  static constexpr SInt64 kMax = 255;
};
struct Maxop {
  static SInt32 f(SInt32 a, SInt32 b) { return a > b ? a : b; }
  static constexpr SInt64 kMax = 255;
};
struct Minop {
  static SInt32 f(SInt32 a, SInt32 b) { return a < b ? a : b; }
  static constexpr SInt64 kMax = 255;
};
struct Copyop {
  static SInt32 f(SInt32 a, SInt32) { return a; }
  static constexpr SInt64 kMax = 255;
};

// Unscaled: the raw value, clamped.
template <typename Op>
ORV_HOT void plainrow(const UInt8* a, const UInt8* b, UInt8* out, SInt32 n) {
  for (SInt32 x = 0; x < n; ++x) {
    const SInt32 v = Op::f(a[x], b[x]);
    out[x] = UInt8(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

// (v x G) div 10000 + O in 32 bits, v first kept to [lo, hi]: beyond them
// the result saturates, so the products stay in range for any gain the
// caller checked.
template <typename Op>
ORV_HOT void scaledrow32(const UInt8* a, const UInt8* b, UInt8* out, SInt32 n, SInt32 G, SInt32 O, SInt32 lo, SInt32 hi) {
  for (SInt32 x = 0; x < n; ++x) {
    SInt32 v = Op::f(a[x], b[x]);
    v = v < lo ? lo : v > hi ? hi : v;
    v = v * G / 10000 + O;
    out[x] = UInt8(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

// The same in 64 bits, for gains so large that even the kept products do not fit 32.
template <typename Op>
void scaledrow64(const UInt8* a, const UInt8* b, UInt8* out, SInt32 n, SInt64 G, SInt64 O) {
  for (SInt32 x = 0; x < n; ++x) out[x] = clampbyte(SInt64(Op::f(a[x], b[x])) * G / 10000 + O);
}

// The same as scaledrow32 through a product in single precision, for sums
// and differences where Makemathscale found it gives the same bytes.
template <typename Op>
ORV_HOT void scaledrowfloat(const UInt8* a, const UInt8* b, UInt8* out, SInt32 n, float g, SInt32 O, SInt32 lo,
                            SInt32 hi) {
  for (SInt32 x = 0; x < n; ++x) {
    SInt32 v = Op::f(a[x], b[x]);
    v = v < lo ? lo : v > hi ? hi : v;
    v = SInt32(float(v) * g) + O;
    out[x] = UInt8(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sums and differences 32 pixels a step in 16-bit lanes, for gains below 1
// where Makemathscale found a 16-bit multiplier whose products, truncated
// toward zero, equal the division for every raw value: the pack to bytes
// clamps to 0..255 as the division's result is clamped.
template <bool subtract>
__attribute__((target("avx2"))) inline __m256i scaled16(__m256i x, __m256i y, __m256i lo, __m256i hi, __m256i mul,
                                                        __m256i sign, __m256i offset) {
  __m256i v = subtract ? _mm256_sub_epi16(x, y) : _mm256_add_epi16(x, y);
  v = _mm256_min_epi16(_mm256_max_epi16(v, lo), hi);
  const __m256i q = _mm256_mulhi_epu16(_mm256_abs_epi16(v), mul);
  return _mm256_adds_epi16(_mm256_sign_epi16(q, _mm256_sign_epi16(v, sign)), offset);
}

template <typename Op>
__attribute__((target("avx2"))) void scaledrow16(const UInt8* a, const UInt8* b, UInt8* out, SInt32 n,
                                                 const Mathscale& s) {
  constexpr bool subtract = std::is_same_v<Op, Subop>;
  const __m256i lo = _mm256_set1_epi16(SInt16(s.lo16)), hi = _mm256_set1_epi16(SInt16(s.hi16));
  const __m256i mul = _mm256_set1_epi16(SInt16(s.mul16)), offset = _mm256_set1_epi16(SInt16(s.O));
  const __m256i sign = _mm256_set1_epi16(s.G < 0 ? -1 : 1);
  SInt32 x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i r0 = scaled16<subtract>(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(va)),
                                          _mm256_cvtepu8_epi16(_mm256_castsi256_si128(vb)), lo, hi, mul, sign, offset);
    const __m256i r1 = scaled16<subtract>(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(va, 1)),
                                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(vb, 1)), lo, hi, mul, sign, offset);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(_mm256_packus_epi16(r0, r1), 0xD8));
  }
  scaledrow32<Op>(a + x, b + x, out + x, n - x, SInt32(s.G), SInt32(s.O), s.lo, s.hi);
}

bool haveavx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

template <typename Op>
void scaledrow(const Mathscale& s, bool always, const UInt8* a, const UInt8* b, UInt8* out, SInt32 n) {
  if (!always && !s.S) {
    plainrow<Op>(a, b, out, n);
    return;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  if constexpr (std::is_same_v<Op, Addop> || std::is_same_v<Op, Subop>) {
    if (s.exact16 && haveavx2()) {
      scaledrow16<Op>(a, b, out, n, s);
      return;
    }
  }
#endif
  if constexpr (Op::kMax <= 510) {
    if (s.floatexact) {
      scaledrowfloat<Op>(a, b, out, n, s.floatgain, SInt32(s.O), s.lo, s.hi);
      return;
    }
  }
  if (s.fits32)
    scaledrow32<Op>(a, b, out, n, SInt32(s.G), SInt32(s.O), s.lo, s.hi);
  else
    scaledrow64<Op>(a, b, out, n, s.G, s.O);
}

// The 8-bit quotients: (gain x a / b, rounded half away from zero) +
// offset for every pair, a quotient by 0 counting as 0, which a row then
// only looks up.
struct Dividetable {
  double gain = std::numeric_limits<double>::quiet_NaN();
  SInt64 O = 0;
  std::vector<UInt8> t;
  void make(double g, SInt64 offset) {
    if (!t.empty() && g == gain && offset == O) return;
    gain = g;
    O = offset;
    t.resize(65536);
    for (SInt32 a = 0; a < 256; ++a)
      for (SInt32 b = 0; b < 256; ++b) {
        const double q = b == 0 ? 0.0 : std::round(g * a / b);
        // Not a number (an infinite gain times 0) counts as 0.
        const double v = std::isnan(q) ? double(O) : std::clamp(q, -1e15, 1e15) + double(O);
        t[size_t(a << 8 | b)] = UInt8(std::clamp(v, 0.0, 255.0));
      }
  }
};

void dividerow(double g, SInt64 O, const UInt8* a, const UInt8* b, UInt8* out, SInt32 n) {
  static Dividetable table;
  table.make(g, O);
  const UInt8* t = table.t.data();
  for (SInt32 x = 0; x < n; ++x) out[x] = t[a[x] << 8 | b[x]];
}

PicInfo* sourceof(SInt32 pic) {
  PicInfo* p = Getinfoptr(pic);
  return p && p != NoInfo ? p : nullptr;
}

// The calibrated value of every pixel value of image p.
void valuesof(PicInfo* p, double out[256]) {
  PicInfo* keep = Info;
  Info = p;
  Generatevalues();
  std::copy(Cvalue, Cvalue + 256, out);
  Info = keep;
  Generatevalues();
}

bool invertedcalibration(const PicInfo* p) { return p->DensityFunction == 0 && p->Coefficients[1] < 0; }

// Rows of the result in bands: between bands the rows done are redrawn at
// most every 6 ticks and Command-period polled. False when stopped.
template <typename Row>
bool mathbands(PicInfo* dst, SInt32 h, SInt32 ticks, Row row) {
  // Bands of about sixteen million pixels: few enough that starting the
  // workers costs little beside the rows, many enough for the refresh.
  const SInt32 band = std::max<SInt32>(1, std::min<SInt32>(h, (1 << 24) / std::max<SInt32>(dst->ImageWidth, 1)));
  UInt32 last = TickCount();
  SInt32 shown = 0;
  for (SInt32 y0 = 0; y0 < h; y0 += band) {
    const SInt32 y1 = std::min(h, y0 + band);
    const SInt32 workers = Parallelworkers(SInt64(y1 - y0) * std::max<SInt32>(dst->ImageWidth, 1), 1 << 19);
    Parallelfor(y1 - y0, workers, [&](SInt64 a, SInt64 z, SInt32 worker) {
      for (SInt64 y = a; y < z; ++y) row(y0 + SInt32(y), worker);
    });
    if (TickCount() - last >= UInt32(ticks) && y1 < h) {
      last = TickCount();
      if (ticks == 6) {
        Updatescreen(MakeRect(SInt16(shown), 0, SInt16(y1), SInt16(dst->ImageWidth)));
        shown = y1;
      }
      if (Commandperiod()) return false;
    }
  }
  return true;
}

void stopped(PicInfo* dst) {
  if (dst->RoiShowing) Updatescreen(dst->RoiRect);
  else Updatepicwindow();
  Beep();
  Abortmacro();
}

void eightbitmath(PicInfo* s1, PicInfo* s2, PicInfo* dst, Rect rect) {
  const SInt32 w = rect.right - rect.left, h = rect.bottom - rect.top;
  const SInt32 op = Currentmathop;
  const Mathscale scale = Makemathscale(Mathgain, Mathoffset);
  const Pixelplane a = Planeof(s1), b = Planeof(s2), d = Planeof(dst);
  // An empty row first: Divide makes its table here, before the workers share it.
  Mathrow8(op, scale, nullptr, nullptr, nullptr, 0);
  const bool done = mathbands(dst, h, 6, [&](SInt32 y, SInt32) {
    Mathrow8(op, scale, a.row(rect.top + y) + rect.left, b.row(rect.top + y) + rect.left, d.row(y), w);
  });
  if (!done) {
    stopped(dst);
    return;
  }
  Showtime(Startticks, "Image Math", dst->RoiShowing ? dst->RoiRect : dst->PicRect);
  Updatepicwindow();
  dst->Changes = true;
  Removedensitycalibration();
}

// The running finite minimum and maximum of a band of results.
struct Range {
  double lo = 1e100, hi = -1e100;
  void add(double v) {
    if (!std::isfinite(v)) return;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
};

template <typename Value>
bool realrows(PicInfo* dst, SInt32 w, SInt32 h, Range& range, Value value) {
  // One range per worker (Parallelworkers gives at most 8), combined afterwards.
  std::vector<Range> parts(8);
  const bool done = mathbands(dst, h, 10, [&](SInt32 y, SInt32 worker) {
    single* out = dst->RealData + SInt64(y) * w;
    Range& r = parts[size_t(worker)];
    for (SInt32 x = 0; x < w; ++x) {
      const single v = single(value(x, y));
      out[x] = v;
      r.add(v);
    }
  });
  for (const Range& r : parts) {
    range.add(r.lo);
    range.add(r.hi);
  }
  return done;
}

void showreal(PicInfo* dst, const Range& range, bool invert) {
  Info = dst;
  const single lo = range.lo <= range.hi ? single(range.lo) : 0.0f, hi = range.lo <= range.hi ? single(range.hi) : 0.0f;
  Displayrealimage(dst->RealData, lo, hi, invert);
  Updatepicwindow();
}

bool squarepow2(const PicInfo* p) { return p->ImageWidth == p->ImageHeight && Ispowerof2(p->ImageWidth) && p->ImageWidth >= 4; }

void realmath(PicInfo* s1, PicInfo* s2, PicInfo* dst, Rect rect) {
  if (!dst->RealData) {
    Puterror("Output image must be real.");
    return;
  }
  const SInt32 w = rect.right - rect.left, h = rect.bottom - rect.top;
  const SInt32 op = Currentmathop;
  const double gain = Mathgain, offset = Mathoffset;
  Range range;
  if (!s1->RealData && !s2->RealData) {
    double cv1[256], cv2[256];
    valuesof(s1, cv1);
    valuesof(s2, cv2);
    Info = dst;
    const Pixelplane a = Planeof(s1), b = Planeof(s2);
    const bool done = realrows(dst, w, h, range, [&](SInt32 x, SInt32 y) {
      return Mathreal(op, cv1[a.row(rect.top + y)[rect.left + x]], cv2[b.row(rect.top + y)[rect.left + x]], gain, offset);
    });
    if (!done) {
      Beep();
      Abortmacro();
      return;
    }
    showreal(dst, range, invertedcalibration(s1) || invertedcalibration(s2));
    Showtime(Startticks, "Image Math", rect);
    return;
  }
  // Real data on one side: the other is made real too (the second not for Copy).
  for (PicInfo* s : {s1, s2}) {
    if (s->RealData || (s == s2 && op == kMathCopy)) continue;
    Info = s;
    const bool ok = Converttoreal();
    Info = dst;
    if (!ok) return;
  }
  Info = dst;
  const bool spectrum = s1->isFFT && squarepow2(s1) && s2->isFFT && squarepow2(dst);
  if (spectrum && s1->ImageWidth == s2->ImageWidth &&
      (op == kMathMultiply || op == kMathDivide || op == kMathConjugate)) {
    Dofftmath(s1, s2, dst);
    dst->isFFT = true;
    return;
  }
  const single* ra = s1->RealData;
  const single* rb = s2->RealData;
  const SInt32 wa = s1->ImageWidth, wb = s2->ImageWidth;
  const bool done = realrows(dst, w, h, range, [&](SInt32 x, SInt32 y) {
    const double av = ra[SInt64(rect.top + y) * wa + rect.left + x];
    const double bv = rb ? rb[SInt64(rect.top + y) * wb + rect.left + x] : 0.0;
    return Mathreal(op, av, bv, gain, offset);
  });
  if (!done) {
    Beep();
    Abortmacro();
    return;
  }
  if (spectrum) {
    Info = dst;
    Displaypowerspectrum(dst->RealData);
    Setfftwindowname(false);
    Updatepicwindow();
  } else {
    showreal(dst, range, false);
  }
  Showtime(Startticks, "Image Math", rect);
}

// The dialog's two image lists: two fixed items, then the open images.
static_assert(SInt16(Menu::ImageList1::Images) == SInt16(Menu::ImageList2::Images) &&
                  Menu::ImageList1::kItems == Menu::ImageList2::kItems,
              "the two image lists begin alike: one routine fills both and the dialog reads both alike");
void fillimagelist(MenuHandle m) {
  if (!m) return;
  while (CountMenuItems(m) > Menu::ImageList1::kItems) DeleteMenuItem(m, CountMenuItems(m));
  while (CountMenuItems(m) < Menu::ImageList1::kItems) AppendMenu(m, Str255(CountMenuItems(m) == 0 ? "Images" : "-").pascal());
  DisableMenuItem(m, Menu::ImageList1::Images);
  const SInt16 n = std::min<SInt16>(Npics, kMaxListedImages);
  for (SInt16 i = 1; i <= n; ++i) {
    // Inserted blank, then titled, so that characters of a title are never taken for menu commands.
    AppendMenu(m, Str255(" ").pascal());
    const PicInfo* p = Getinfoptr(i);
    SetMenuItemText(m, CountMenuItems(m), Str255(p ? p->Title.str() : std::string("?")).pascal());
  }
}

SInt32 activeimagenumber() {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getinfoptr(i) == Info) return i;
  return 1;
}

// The gain and offset proposed for an operation.
void proposal(SInt32 op, double& gain, double& offset) {
  gain = 1;
  offset = 0;
  if (RealImageMath) return;
  switch (op) {
    case kMathAdd: gain = 0.5; break;
    case kMathSubtract: gain = MathSubGain; offset = MathSubOffset; break;
    case kMathMultiply: gain = 0.00392156862745098; break;
    case kMathDivide: gain = 255; break;
    default: break;
  }
}

void showgainoffset(DialogPtr d) {
  Setdreal(d, 10, Mathgain, 4);
  if (RealImageMath) Setdreal(d, 11, Mathoffset, 2);
  else Setdnum(d, 11, Roundaway(Mathoffset));
}

bool hasreal(SInt32 pic) {
  const PicInfo* p = sourceof(pic);
  return p && p->RealData;
}

}  // namespace

Mathscale Makemathscale(double gain, double offset) {
  Mathscale s;
  s.gain = gain;
  s.G = std::isnan(gain) ? 0 : Roundaway64(gain * 10000.0);
  s.O = std::isnan(offset) ? 0 : Roundaway64(offset);
  // Beyond these every non-zero product saturates anyway; the products stay in 64 bits.
  s.G = std::clamp<SInt64>(s.G, -(SInt64(1) << 44), SInt64(1) << 44);
  s.O = std::clamp<SInt64>(s.O, -(SInt64(1) << 44), SInt64(1) << 44);
  s.S = gain != 1.0 || offset != 0.0;
  // The result is monotone in the raw value v (|v| <= 65025): below the last
  // v of the lowest result and above the first of the highest it no longer
  // changes, so v may be kept between them.
  auto result = [&](SInt64 v) { return std::clamp<SInt64>(v * s.G / 10000 + s.O, 0, 255); };
  constexpr SInt64 D = 65536;
  const SInt64 low = result(-D), high = result(D);
  SInt64 lo = -D, hi = D;
  if (low == high) {
    lo = hi = 0;
  } else {
    // The last v giving low, and the first giving high.
    SInt64 l = -D, r = D;
    while (r - l > 1) {
      const SInt64 m = l + (r - l) / 2;
      (result(m) == low ? l : r) = m;
    }
    lo = l;
    l = -D;
    r = D;
    while (r - l > 1) {
      const SInt64 m = l + (r - l) / 2;
      (result(m) == high ? r : l) = m;
    }
    hi = r;
  }
  s.lo = SInt32(lo);
  s.hi = SInt32(hi);
  const SInt64 span = std::max(std::abs(lo), std::abs(hi));
  const SInt64 G = s.G < 0 ? -s.G : s.G;
  s.fits32 = span * G < (SInt64(1) << 31) - (SInt64(1) << 30) && s.O > -(SInt64(1) << 29) && s.O < (SInt64(1) << 29);
  // A product in single precision, truncated, vectorises far better than the
  // division; it is used only where it gives the same byte as the division
  // for every raw value a sum or a difference can take.
  if (s.fits32) {
    const float tries[] = {float(double(s.G) / 10000.0), std::nextafter(float(double(s.G) / 10000.0), 1e30f),
                           std::nextafter(float(double(s.G) / 10000.0), -1e30f)};
    for (const float g : tries) {
      bool same = true;
      for (SInt32 v = -255; v <= 510 && same; ++v) {
        const SInt32 k = std::clamp(v, s.lo, s.hi);
        const SInt32 exact = std::clamp<SInt32>(k * SInt32(s.G) / 10000 + SInt32(s.O), 0, 255);
        same = std::clamp<SInt32>(SInt32(float(k) * g) + SInt32(s.O), 0, 255) == exact;
      }
      if (same) {
        s.floatgain = g;
        s.floatexact = true;
        break;
      }
    }
  }
  // And a 16-bit multiplier for gains below 1 (the products' upper halves).
  const SInt64 absG = s.G < 0 ? -s.G : s.G;
  if (s.fits32 && absG > 0 && absG < 10000 && s.O > -16000 && s.O < 16000) {
    s.lo16 = std::clamp<SInt32>(s.lo, -1024, 1024);
    s.hi16 = std::clamp<SInt32>(s.hi, -1024, 1024);
    const SInt64 m0 = (absG * 65536 + 9999) / 10000;
    for (SInt64 m = m0 - 1; m <= m0 + 1 && !s.exact16; ++m) {
      if (m <= 0 || m > 65535) continue;
      bool same = true;
      for (SInt32 v = -255; v <= 510 && same; ++v) {
        const SInt32 k = std::clamp(v, s.lo, s.hi), k16 = std::clamp(v, s.lo16, s.hi16);
        const SInt32 exact = std::clamp<SInt32>(k * SInt32(s.G) / 10000 + SInt32(s.O), 0, 255);
        const SInt32 q = SInt32((SInt64(k16 < 0 ? -k16 : k16) * m) >> 16);
        const SInt32 signedq = (k16 < 0) != (s.G < 0) ? -q : q;
        same = std::clamp<SInt32>(signedq + SInt32(s.O), 0, 255) == exact;
      }
      if (same) {
        s.mul16 = UInt16(m);
        s.exact16 = true;
      }
    }
  }
  return s;
}

void Mathrow8(SInt32 op, const Mathscale& s, const UInt8* a, const UInt8* b, UInt8* out, SInt32 n) {
  switch (op) {
    case kMathAdd: scaledrow<Addop>(s, true, a, b, out, n); break;
    case kMathSubtract: scaledrow<Subop>(s, true, a, b, out, n); break;
    case kMathMultiply:
    case kMathConjugate: scaledrow<Mulop>(s, true, a, b, out, n); break;
    case kMathDivide: dividerow(std::isnan(s.gain) ? 0.0 : s.gain, s.O, a, b, out, n); break;
    case kMathAnd: scaledrow<Andop>(s, false, a, b, out, n); break;
    case kMathOr: scaledrow<Orop>(s, false, a, b, out, n); break;
    case kMathXor: scaledrow<Xorop>(s, false, a, b, out, n); break;
    case kMathMax: scaledrow<Maxop>(s, false, a, b, out, n); break;
    case kMathMin: scaledrow<Minop>(s, false, a, b, out, n); break;
    default: scaledrow<Copyop>(s, false, a, b, out, n); break;
  }
}

double Mathreal(SInt32 op, double a, double b, double gain, double offset) {
  switch (op) {
    case kMathAdd: return (a + b) * gain + offset;
    case kMathSubtract: return (a - b) * gain + offset;
    case kMathMultiply:
    case kMathConjugate: return a * b * gain + offset;
    // As in the 8-bit engine, a quotient by 0 counts as 0: no infinities in the array.
    case kMathDivide: return b == 0 ? offset : a / b * gain + offset;
    case kMathMax: return std::max(a, b) * gain + offset;
    case kMathMin: return std::min(a, b) * gain + offset;
    default: return gain * a + offset;
  }
}

bool Getmathroi(SInt32 pic1, SInt32 pic2, Rect& rect) {
  if (Info != NoInfo) Killroi();
  const PicInfo* a = sourceof(pic1);
  const PicInfo* b = sourceof(pic2);
  if (!a || !b) {
    Puterror("Bad pic num or pid num.");
    Abortmacro();
    return false;
  }
  rect = MakeRect(0, 0, SInt16(std::min(a->ImageHeight, b->ImageHeight)), SInt16(std::min(a->ImageWidth, b->ImageWidth)));
  return true;
}

void Domath(SInt32 pic1, SInt32 pic2, PicInfo* dst, Rect rect) {
  PicInfo* s1 = sourceof(pic1);
  PicInfo* s2 = sourceof(pic2);
  if (!s1 || !s2 || !dst || dst == NoInfo || !Infoexists(dst)) return;
  if (SInt32(rect.right) - rect.left > MaxLine) {
    Putmessage("This operation does not support selections wider than 16382 pixels.");
    Abortmacro();
    return;
  }
  if (Is24bit(s1) || Is24bit(s2) || Is24bit(dst)) {
    Puterror("Image Math works on 8-bit images only.");
    Abortmacro();
    return;
  }
  // The region lies inside both sources and the result, whatever a caller passes.
  rect.left = std::max<SInt16>(rect.left, 0);
  rect.top = std::max<SInt16>(rect.top, 0);
  rect.right = SInt16(std::min<SInt32>({rect.right, s1->ImageWidth, s2->ImageWidth, rect.left + dst->ImageWidth}));
  rect.bottom = SInt16(std::min<SInt32>({rect.bottom, s1->ImageHeight, s2->ImageHeight, rect.top + dst->ImageHeight}));
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  Startticks = SInt32(TickCount());
  const SInt32 op = Currentmathop;
  const bool logical = op == kMathAnd || op == kMathOr || op == kMathXor;
  if (RealImageMath && !logical) realmath(s1, s2, dst, rect);
  else {
    Info = dst;
    eightbitmath(s1, s2, dst, rect);
  }
  if (Infoexists(dst)) Info = dst;
}

void Doimagemath() {
  if (Info == NoInfo) return;
  fillimagelist(Imagelistmenu1h);
  fillimagelist(Imagelistmenu2h);
  const SInt32 n = std::min<SInt32>(Npics, kMaxListedImages);
  if (Mathsrc1 > n) Mathsrc1 = 1;
  if (Mathsrc2 > n) Mathsrc2 = 1;
  if (Mathsrc1 == 1 && Mathsrc2 == 1) {
    Mathsrc1 = std::min(activeimagenumber(), n);
    if (Mathsrc1 == Mathsrc2) Mathsrc2 = Mathsrc1 == activeimagenumber() ? Mathsrc1 % n + 1 : activeimagenumber();
  }
  if (Currentmathop < 0 || Currentmathop > kMathCopy) Currentmathop = kMathSubtract;
  if (hasreal(Mathsrc1) || hasreal(Mathsrc2)) RealImageMath = true;
  DialogPtr d = Getgreydialog(kImageMathDialog);
  if (!d) return;
  Setpopupmenuitem(d, 7, SInt16(Mathsrc1 + Menu::ImageList1::kItems));
  Setpopupmenuitem(d, 8, SInt16(Mathsrc2 + Menu::ImageList1::kItems));
  Setpopupmenuitem(d, 9, Itemofcode(kMathopitems, SInt16(Currentmathop)));
  showgainoffset(d);
  // The offset is a real whichever way it is shown.
  Numberfield(d, 10, -1e6, 1e6);
  Numberfield(d, 11, -1e6, 1e6);
  Setdstring(d, 12, Mathresult);
  Setnmdlogcontrol(d, 14, RealImageMath ? 1 : 0);
  SelectDialogItemText(d, 12, 0, 32767);
  Outlinebutton(d, 1, 16);
  bool typed = false;
  auto propose = [&]() {
    if (typed) return;
    proposal(Currentmathop, Mathgain, Mathoffset);
    showgainoffset(d);
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7:
      case 8: {
        const SInt32 k = Getpopupmenuitem(d, Itemhit) - Menu::ImageList1::kItems;
        if (k < 1 || k > n) break;
        (Itemhit == 7 ? Mathsrc1 : Mathsrc2) = k;
        if (hasreal(k) && !RealImageMath) {
          RealImageMath = true;
          Setnmdlogcontrol(d, 14, 1);
          propose();
        }
        break;
      }
      case 9:
        if (Itemnamed(kMathopitems, Getpopupmenuitem(d, 9))) Currentmathop = Codeofitem(kMathopitems, Getpopupmenuitem(d, 9));
        propose();
        break;
      case 10:
        Mathgain = Getdreal(d, 10);
        typed = true;
        break;
      case 11:
        Mathoffset = Getdreal(d, 11);
        typed = true;
        break;
      case 14:
        RealImageMath = !RealImageMath;
        Setnmdlogcontrol(d, 14, RealImageMath ? 1 : 0);
        propose();
        break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  if (ok) {
    // What is in the fields counts, typed or proposed.
    Mathgain = Getdreal(d, 10);
    Mathoffset = Getdreal(d, 11);
    Str255 title = Getdstring(d, 12);
    Truncatestring(title, MaxTitle);
    Mathresult = title;
  }
  DisposeDialog(d);
  if (!ok) return;
  Rect rect;
  if (!Getmathroi(Mathsrc1, Mathsrc2, rect)) return;
  const SInt32 w = rect.right - rect.left, h = rect.bottom - rect.top;
  const bool made = RealImageMath ? Newrealwindow(Mathresult, w, h) : Newpicwindow(Mathresult, SInt16(w), SInt16(h));
  if (!made) return;
  PicInfo* dst = Info;
  Domath(Mathsrc1, Mathsrc2, dst, rect);
  if (Currentmathop == kMathSubtract) {
    MathSubGain = Mathgain;
    MathSubOffset = Mathoffset;
  }
}
