#include "fileio/import/import.h"

#include "display/flips.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include "fileio/identify/formattable.h"
#include "fileio/import/rowblocks.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "process/hotloops.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "fileio/identify/formattable.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/palettefiles.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/dicom.h"
#include "fileio/import/scaling.h"
#include "fileio/import/textimport.h"
#include "fileio/open/open.h"
#include "fileio/tiff/tiffcodecs.h"
#include "fileio/tiff/tiffreader.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "state/settings.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

struct Fileref {
  SInt16 ref = 0;
  ~Fileref() {
    if (ref) FSClose(ref);
  }
};

// Which of the three raw readers a depth code goes to.
enum class Wide { Bits16, Bits32, Bits64 };

// The row layouts of readers belong to the 12- and 16-bit path only: with 32-
// or 64-bit depths the flags are ignored, so the slice is always whole.
bool sixteenBit(const Importcontext& ctx) {
  const SInt32 d = ctx.ImportCustomDepth;
  return d == kDepth12Packed || d == kDepth16Unsigned || d == kDepth16Signed || d == kDepthText;
}
// Load-time levelling applies to scanning-probe formats only, as their
// descriptors say: for the pixels of an instrument's TIFF (code 0, the TIFF
// walk having named the instrument) the code is the instrument's.
bool Levelsonload(SInt32 code) { return Formatdescriptorfor(code != kFormatNone ? code : Tiffisorv).scanningProbe; }

bool isTextValued(const Importcontext& ctx) { return ctx.FormatCode == kFormatSdf && sixteenBit(ctx); }
bool isSbig(const Importcontext& ctx) { return ctx.ComprSBIG && !isTextValued(ctx) && sixteenBit(ctx); }
// Rows whose length is not fixed: the slice is whatever the file holds.
bool variableRows(const Importcontext& ctx) { return isTextValued(ctx) || isSbig(ctx); }
bool isTwoPlane(const Importcontext& ctx) {
  return ctx.FormatCode == kFormatKlocke && sixteenBit(ctx) && !variableRows(ctx) && ctx.ImportCustomDepth != kDepth12Packed;
}
// Exchanges 13 and 10 back where a text transfer translated line ends.
void repairLineEnds(UInt8* b, size_t n) {
  for (size_t i = 0; i < n; ++i) b[i] = b[i] == 13 ? 10 : b[i] == 10 ? 13 : b[i];
}

Str255 quotedName(const FSSpec& spec) {
  Str255 s = "\"";
  s += Natostr(spec.name);
  s += "\"";
  return s;
}

// Reads n bytes at offset; false when the file does not hold them all.
bool readBytes(SInt16 ref, SInt64 offset, void* buf, SInt64 n) {
  if (SetFPos(ref, fsFromStart, SInt32(offset)) != noErr) return false;
  SInt32 count = SInt32(n);
  const OSErr e = FSRead(ref, &count, buf);
  return (e == noErr || e == eofErr) && count == n;
}

// The n pixel bytes of `rows` rows at `at` into `to`, each row read after
// its prefix and before its suffix in the file (n bytes at once without).
bool readRowsPassingGaps(SInt16 ref, SInt64 at, UInt8* to, SInt64 rows, SInt64 n, const Importcontext& ctx) {
  const SInt64 prefix = std::max(ctx.Rowprefix, 0), gap = prefix + std::max(ctx.Rowsuffix, 0);
  if (gap == 0 || rows < 1) return readBytes(ref, at, to, n);
  const SInt64 rowBytes = n / rows;
  auto read = [ref](SInt64 offset, UInt8* buf, SInt64 count) { return readBytes(ref, offset, buf, count); };
  return Readrowsinblocks(read, at, to, rowBytes, rows, rowBytes, prefix, gap);
}

template <typename T>
T loadValue(const UInt8* p, bool swap) {
  UInt8 b[sizeof(T)];
  if (swap)
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
  else
    std::memcpy(b, p, sizeof(T));
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

// The bytes of the slice being read. Kept from one import to the next when
// not too large: fresh memory for every file costs a page fault per 4 KB.
Rawbytes& scratchBytes(size_t n) {
  static Rawbytes b;
  if (b.capacity() < n) {
    Rawbytes().swap(b);
    b.reserve(n);
  }
  b.resize(n);
  return b;
}
void releaseScratch() {
  if (scratchBytes(0).capacity() > (64u << 20)) Rawbytes().swap(scratchBytes(0));
}

// One slice in scaled units, and what turns scaled units back into the
// file's values (value = scaled / unitsPerValue).
struct Decoded {
  Rawvalues t;
  double unitsPerValue = 1;
  double valueBase = 0;  // the file's value of scaled unit 0 (32-bit integers from a base)
  // Some samples hold kMissingraw (reals that are no number or infinite).
  bool holes = false;
  // Of those, the infinite samples, and the lines that hold no finite
  // sample but an infinite one (lines the scan did reach).
  SInt64 infinite = 0;
  SInt32 infiniteLines = 0;
  // The extremes of every slice of a 32-bit integer stack, which its
  // slices' scales then share (when common).
  bool common = false;
  SInt32 commonLo = 0, commonHi = 0;
};

// Scaled units per integer of 32-bit data spanning diff: the span becomes 4000 units.
double unitsPer32(SInt64 diff) { return diff > 0 ? 4000.0 / double(diff) : 1.0; }

// 16-bit samples first to last widened to 32 bits, each kind in a loop of
// its own so that it vectorises (built for AVX2 too: the same integers).
template <bool Swap, bool Unsigned>
inline void widen16rows(const UInt8* b, SInt64 first, SInt64 last, SInt32* t) {
  for (SInt64 i = first; i < last; ++i) {
    const UInt16 u = Swap ? UInt16(b[2 * i] << 8 | b[2 * i + 1]) : UInt16(b[2 * i] | b[2 * i + 1] << 8);
    t[i] = Unsigned ? SInt32(u) : SInt32(SInt16(u));
  }
}
ORV_HOT void widen16(const UInt8* b, bool swap, bool uns, SInt64 first, SInt64 last, SInt32* t) {
  if (swap) uns ? widen16rows<true, true>(b, first, last, t) : widen16rows<true, false>(b, first, last, t);
  else uns ? widen16rows<false, true>(b, first, last, t) : widen16rows<false, false>(b, first, last, t);
}

// The extremes of the finite 32-bit reals first to last (as singles, whose
// order doubles keep) and which other kinds occur, on the bits and without
// branches so that the loop vectorises (built for AVX2 too).
struct Realscan {
  float lo = HUGE_VALF, hi = -HUGE_VALF;
  UInt32 nan = 0, pinf = 0, ninf = 0;
};
template <bool Swap>
inline Realscan scanrealrows(const UInt8* b, SInt64 first, SInt64 last) {
  float lo = HUGE_VALF, hi = -HUGE_VALF;
  UInt32 nan = 0, pinf = 0, ninf = 0;
  for (SInt64 i = first; i < last; ++i) {
    UInt32 u;
    std::memcpy(&u, b + 4 * i, 4);
    if (Swap) u = __builtin_bswap32(u);
    float f;
    std::memcpy(&f, &u, 4);
    const bool finite = (u & 0x7F800000u) != 0x7F800000u;
    lo = finite && f < lo ? f : lo;
    hi = finite && f > hi ? f : hi;
    nan |= UInt32(!finite && (u & 0x007FFFFFu) != 0);
    pinf |= UInt32(u == 0x7F800000u);
    ninf |= UInt32(u == 0xFF800000u);
  }
  return Realscan{lo, hi, nan, pinf, ninf};
}
ORV_HOT Realscan scanreals(const UInt8* b, bool swap, SInt64 first, SInt64 last) {
  return swap ? scanrealrows<true>(b, first, last) : scanrealrows<false>(b, first, last);
}

bool decode16(const Rawbytes& bytes, const Importcontext& ctx, Decoded& d) {
  const SInt32 w = ctx.ImportCustomWidth, h = ctx.ImportCustomHeight;
  d.t.resize(size_t(w) * size_t(h));
  if (isTextValued(ctx)) {
    // The numbers are read as reals. Whole numbers whose span fits 16 bits
    // stay as they are; others are spread over 4,000 units, so that small
    // and fractional heights keep their steps.
    std::vector<double> v(d.t.size(), 0.0);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    size_t at = 0;
    SInt64 numbers = 0;
    for (SInt32 y = 0; y < h && at < bytes.size(); ++y) {
      SInt32 got = 0;
      at += Readtextvalues(text + at, bytes.size() - at, w, &v[size_t(y) * size_t(w)], got);
      numbers += got;
    }
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    bool whole = true;
    for (const double x : v) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
      whole = whole && x == std::floor(x);
    }
    const double span = v.empty() ? 0.0 : hi - lo;
    const bool kept = whole && lo >= -2147483648.0 && hi <= 2147483647.0 && span <= 65535;
    const double s = kept || !(span > 0) ? 1.0 : 4000.0 / span;
    for (size_t i = 0; i < v.size(); ++i) d.t[i] = Roundaway(v[i] * s);
    Textvaluecount = numbers;
    d.unitsPerValue = s;
    return true;
  }
  if (isSbig(ctx)) {
    std::fill(d.t.begin(), d.t.end(), 0);
    SBIGdecomprErr = false;
    SInt64 at = 0;
    for (SInt32 y = 0; y < h; ++y) {
      if (at >= SInt64(bytes.size())) {
        SBIGdecomprErr = true;  // the file ended before the last row
        break;
      }
      at += Expandcompressedline(bytes.data() + at, SInt64(bytes.size()) - at, w, &d.t[size_t(y) * size_t(w)]);
    }
    if (ctx.ImportCustomDepth != kDepth16Unsigned)
      for (SInt32& v : d.t) v = SInt32(SInt16(UInt16(v)));
    return true;
  }
  if (isTwoPlane(ctx)) {
    // Low bytes in the first plane, high bytes in the second, which starts
    // 1,078 bytes after the end of the first; the whole layout was read.
    const size_t n = size_t(w) * size_t(h);
    const UInt8* low = bytes.data();
    const UInt8* high = bytes.data() + n + 1078;
    const bool uns = ctx.ImportCustomDepth == kDepth16Unsigned;
    for (size_t i = 0; i < n; ++i) {
      const UInt16 u = UInt16(high[i] << 8 | low[i]);
      d.t[i] = uns ? SInt32(u) : SInt32(SInt16(u));
    }
    return true;
  }
  if (ctx.ImportCustomDepth == kDepth12Packed) {
    const size_t stride = size_t(w) * 3 / 2;
    std::vector<UInt8> row(size_t((w + 3) / 4) * 6, 0);  // whole groups, the last one padded
    for (SInt32 y = 0; y < h; ++y) {
      std::fill(row.begin(), row.end(), 0);
      std::memcpy(row.data(), bytes.data() + size_t(y) * stride, stride);
      Read12bitline(row.data(), w, &d.t[size_t(y) * size_t(w)]);
    }
    return true;
  }
  const bool uns = ctx.ImportCustomDepth == kDepth16Unsigned, swap = ctx.ImportSwapBytes;
  const size_t n = d.t.size();
  const UInt8* b = bytes.data();
  SInt32* t = d.t.data();
  Parallelfor(SInt64(n), Parallelworkers(SInt64(n), kImportgrain),
              [&](SInt64 first, SInt64 last, SInt32) { widen16(b, swap, uns, first, last, t); });
  return true;
}

// Parallel passes over n items with per-worker extremes, combined in order.
template <typename T, typename F>
std::pair<T, T> extremes(SInt64 n, T lo0, T hi0, F value) {
  const SInt32 workers = Parallelworkers(n, kImportgrain);
  std::vector<T> los(size_t(workers), lo0), his(size_t(workers), hi0);
  Parallelfor(n, workers, [&](SInt64 first, SInt64 last, SInt32 k) {
    T lo = lo0, hi = hi0;
    for (SInt64 i = first; i < last; ++i) {
      const T v = value(i);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    los[size_t(k)] = lo;
    his[size_t(k)] = hi;
  });
  return {*std::min_element(los.begin(), los.end()), *std::max_element(his.begin(), his.end())};
}

template <typename F>
void eachValue(SInt64 n, F body) {
  Parallelfor(n, Parallelworkers(n, kImportgrain), [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 i = first; i < last; ++i) body(i);
  });
}

// How 32-bit data become scaled units: value(i) of pixel i, and the
// extremes of those values, found in one pass over the bytes (the roundings
// keep the order of the values, so the extremes map onto the extremes).
struct Plan32 {
  const UInt8* b = nullptr;
  bool swap = false, real = false, fits = false;
  bool missing = false;   // some reals are no number or infinite: samples without a value
  bool infinite = false;  // some of them are infinite
  double scale = 1;  // reals to integers
  double s = 1;      // integers to scaled units
  SInt32 ilo = 0, ihi = 0;  // extremes of the integers
  SInt32 lo = 0, hi = 0;    // and of the scaled units
  SInt32 base = 0;          // the integer of scaled unit 0
  SInt32 integer(SInt64 i) const {
    if (real) return Roundaway(double(loadValue<float>(b + 4 * i, swap)) * scale);
    return loadValue<SInt32>(b + 4 * i, swap);
  }
  SInt32 value(SInt64 i) const { return Roundaway((double(integer(i)) - base) * s); }
};

// Plan32::integer for one kind of value fixed at compile time (the same
// arithmetic), so that loops over the values vectorise instead of choosing
// the kind for every value.
template <bool Real, bool Swap>
struct Integer32 {
  const UInt8* b;
  double scale;
  SInt32 operator()(SInt64 i) const {
    if constexpr (Real) {
      return Roundaway(double(loadValue<float>(b + 4 * i, Swap)) * scale);
    } else {
      return loadValue<SInt32>(b + 4 * i, Swap);
    }
  }
};

// Calls body with the plan's Integer32.
template <typename F>
void withInteger(const Plan32& p, F body) {
  const UInt8* b = p.b;
  const double s = p.scale;
  if (p.real) p.swap ? body(Integer32<true, true>{b, s}) : body(Integer32<true, false>{b, s});
  else p.swap ? body(Integer32<false, true>{b, s}) : body(Integer32<false, false>{b, s});
}

Plan32 plan32(const Rawbytes& bytes, const Importcontext& ctx, Decoded& d) {
  const SInt64 n = SInt64(ctx.ImportCustomWidth) * ctx.ImportCustomHeight;
  Plan32 p;
  p.b = bytes.data();
  p.swap = ctx.ImportSwapBytes;
  p.real = ctx.FITS32isReal || ctx.ORV32isReal;
  double perValue = 1;
  SInt32 ilo = INT32_MAX, ihi = INT32_MIN;
  if (p.real) {
    // Extremes of the finite values, and which other kinds occur.
    struct Part {
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      bool nan = false, pinf = false, ninf = false;
    };
    const SInt32 workers = Parallelworkers(n, kImportgrain);
    std::vector<Part> parts(static_cast<size_t>(workers), Part{});
    const UInt8* b = p.b;
    const bool swap = p.swap;
    Parallelfor(n, workers, [&](SInt64 first, SInt64 last, SInt32 k) {
      const Realscan r = scanreals(b, swap, first, last);
      Part q;
      if (r.lo <= r.hi) {
        q.lo = r.lo;
        q.hi = r.hi;
      }
      q.nan = r.nan;
      q.pinf = r.pinf;
      q.ninf = r.ninf;
      parts[size_t(k)] = q;
    });
    Part all;
    for (const Part& q : parts) {
      all.lo = std::min(all.lo, q.lo);
      all.hi = std::max(all.hi, q.hi);
      all.nan |= q.nan;
      all.pinf |= q.pinf;
      all.ninf |= q.ninf;
    }
    // Reals that are no number or infinite hold no value the image can
    // show: they take no part in the range, which the finite ones make
    // (0 when there are none).
    p.missing = all.nan || all.pinf || all.ninf;
    p.infinite = all.pinf || all.ninf;
    const bool none = !(all.lo <= all.hi);
    const double lo = none ? 0.0 : all.lo, hi = none ? 0.0 : all.hi;
    double scale = ctx.FITS32isReal ? 10 : 1e14;
    if (!ctx.FITS32isReal) {
      for (int k = 0; k < 11; ++k) {
        // Halves away from zero, as doubles: the products may lie beyond any integer.
        const double a = std::round(lo * scale), c = std::round(hi * scale);
        if (!(c > 1e9 || a < -1e9 || c - a > kMaxScaleRange)) break;
        scale /= 100;
      }
      // Values far below the starting scale's unit (currents of 1e-13 A)
      // would keep only a few integers: the scale grows while their span
      // stays within the range.
      for (int k = 0; k < 12 && all.lo <= all.hi; ++k) {
        const double up = scale * 100;
        const double a = std::round(lo * up), c = std::round(hi * up);
        if (c > 1e9 || a < -1e9 || c - a > kMaxScaleRange) break;
        scale = up;
      }
    }
    p.scale = scale;
    perValue = scale;
    auto take = [&](SInt32 v) {
      ilo = std::min(ilo, v);
      ihi = std::max(ihi, v);
    };
    if (all.lo <= all.hi) {
      take(Roundaway(all.lo * scale));
      take(Roundaway(all.hi * scale));
    }
    if (none) take(0);  // no value at all
  } else if (d.common) {
    ilo = d.commonLo;
    ihi = d.commonHi;
  } else {
    withInteger(p, [&](auto integer) {
      const auto [a, c] = extremes<SInt32>(n, INT32_MAX, INT32_MIN, integer);
      ilo = a;
      ihi = c;
    });
  }
  const SInt64 diff = n ? SInt64(ihi) - ilo : 0;
  // Constant data have no span to spread over the scaled units.
  p.s = unitsPer32(diff);
  // Integers near the ends of the 32-bit range (unsigned data stored with
  // an offset of 2^31) would leave the scaled units: they are taken from
  // their middle where the reader says its values allow it, else the scale
  // shrinks.
  double big = std::max(std::fabs(double(ilo)), std::fabs(double(ihi)));
  if (big * p.s > 1e9 && ctx.Offsetintegers && !p.real && ilo <= ihi) {
    p.base = SInt32((SInt64(ilo) + ihi) / 2);
    big = std::max(std::fabs(double(ilo) - p.base), std::fabs(double(ihi) - p.base));
  }
  if (big * p.s > 1e9) p.s = 1e9 / big;
  p.ilo = ilo;
  p.ihi = ihi;
  p.lo = Roundaway((double(ilo) - p.base) * p.s);
  p.hi = Roundaway((double(ihi) - p.base) * p.s);
  d.unitsPerValue = p.s * perValue;
  d.valueBase = p.base;
  return p;
}

// Pixels of 32-bit data without compensation. Over a span of integers that
// a table can hold, each integer's pixel is looked up: one rounding per
// pixel instead of two.
Scaleresult scale32(const Plan32& plan, const Scalejob& job, UInt8* out, SInt32 outRowBytes) {
  const SInt64 span = SInt64(plan.ihi) - plan.ilo;
  if (span < 0 || span >= (SInt64(1) << 22))
    return Scalemapped(job, plan.lo, plan.hi, out, outRowBytes, [&plan](SInt64 i) { return plan.value(i); });
  const SInt32 w = job.width, h = job.height;
  std::vector<UInt8> table;
  const Scaleresult r = Scalerange(job, plan.lo, plan.hi, table);
  const SInt32 smin = r.ScaleMin, smax = r.ScaleMax;
  std::vector<UInt8> lut(size_t(span) + 1);
  for (SInt64 k = 0; k <= span; ++k)
    lut[size_t(k)] = table[size_t(std::clamp(Roundaway((double(plan.ilo + k) - plan.base) * plan.s), smin, smax) - smin)];
  const UInt8* l = lut.data();
  const SInt32 ilo = plan.ilo;
  // The kind of value is fixed for each loop, so the integers of a row are
  // made in one vectorised loop and then looked up.
  auto rows = [&](auto integer) {
    Parallelfor(h, Parallelworkers(SInt64(w) * h, kImportgrain), [&](SInt64 first, SInt64 last, SInt32) {
      std::vector<SInt32> k(static_cast<size_t>(w));
      for (SInt64 y = first; y < last; ++y) {
        const UInt8* row = plan.b + 4 * y * w;
        for (SInt32 x = 0; x < w; ++x) k[size_t(x)] = integer(row + 4 * x) - ilo;
        UInt8* o = out + y * outRowBytes;
        for (SInt32 x = 0; x < w; ++x) o[x] = l[k[size_t(x)]];
      }
    });
  };
  const double scale = plan.scale;
  if (plan.real && !plan.swap) rows([scale](const UInt8* p) { return Roundaway(double(loadValue<float>(p, false)) * scale); });
  else if (plan.real) rows([scale](const UInt8* p) { return Roundaway(double(loadValue<float>(p, true)) * scale); });
  else rows([&plan](const UInt8* p) { return plan.integer(SInt64(p - plan.b) / 4); });
  return r;
}

// Values first to last of 32-bit data in scaled units, two at a time (reals
// rounded to integers and integers to scaled units as Integer32 and
// Roundaway do).
template <bool Real, bool Swap>
void scaled32(Integer32<Real, Swap> integer, double s, SInt64 first, SInt64 last, SInt32* t, double base = 0) {
  SInt64 i = first;
  for (; i + 2 <= last; i += 2) {
    SInt32 k[2];
    if constexpr (Real) {
      Roundaway2(double(loadValue<float>(integer.b + 4 * i, Swap)) * integer.scale,
                double(loadValue<float>(integer.b + 4 * i + 4, Swap)) * integer.scale, k);
    } else {
      k[0] = integer(i);
      k[1] = integer(i + 1);
    }
    Roundaway2((double(k[0]) - base) * s, (double(k[1]) - base) * s, t + i);
  }
  for (; i < last; ++i) t[i] = Roundaway((double(integer(i)) - base) * s);
}

// The infinite samples of a decoded slice whose samples without a value are
// marked (isinf(i): sample i is infinite), and its lines that hold no
// finite sample but an infinite one.
template <typename F>
void countInfinite(Decoded& d, SInt32 w, SInt32 h, F isinf) {
  const SInt32 workers = Parallelworkers(SInt64(w) * h, kImportgrain);
  std::vector<SInt64> samples(size_t(workers), 0), lines(size_t(workers), 0);
  const SInt32* t = d.t.data();
  Parallelfor(h, workers, [&](SInt64 first, SInt64 last, SInt32 k) {
    for (SInt64 y = first; y < last; ++y) {
      SInt64 inf = 0;
      bool held = false;
      for (SInt64 i = y * w; i < (y + 1) * w; ++i) {
        inf += isinf(i) ? 1 : 0;
        held = held || t[i] != kMissingraw;
      }
      samples[size_t(k)] += inf;
      lines[size_t(k)] += !held && inf > 0;
    }
  });
  for (size_t k = 0; k < samples.size(); ++k) {
    d.infinite += samples[k];
    d.infiniteLines += SInt32(lines[k]);
  }
}

bool decode32(const Rawbytes& bytes, const Importcontext& ctx, Decoded& d) {
  const SInt64 n = SInt64(ctx.ImportCustomWidth) * ctx.ImportCustomHeight;
  const Plan32 p = plan32(bytes, ctx, d);
  d.t.resize(size_t(n));
  SInt32* t = d.t.data();
  const double s = p.s;
  withInteger(p, [&](auto integer) {
    Parallelfor(n, Parallelworkers(n, kImportgrain), [integer, s, t, &p](SInt64 first, SInt64 last, SInt32) {
      if (p.base != 0 || !Scaled32wide(p.b, p.real, p.swap, p.scale, s, first, last, t))
        scaled32(integer, s, first, last, t, p.base);
    });
  });
  if (p.missing) {
    d.holes = true;
    eachValue(n, [&](SInt64 i) {
      if ((loadValue<UInt32>(p.b + 4 * i, p.swap) & 0x7F800000u) == 0x7F800000u) t[i] = kMissingraw;
    });
    if (p.infinite)
      countInfinite(d, ctx.ImportCustomWidth, ctx.ImportCustomHeight,
                    [&](SInt64 i) { return (loadValue<UInt32>(p.b + 4 * i, p.swap) & 0x7FFFFFFFu) == 0x7F800000u; });
  }
  return true;
}

bool decode64(const Rawbytes& bytes, const Importcontext& ctx, Decoded& d) {
  const SInt64 n = SInt64(ctx.ImportCustomWidth) * ctx.ImportCustomHeight;
  const UInt8* b = bytes.data();
  const bool swap = ctx.ImportSwapBytes;
  auto value = [&](SInt64 i) { return loadValue<double>(b + 8 * i, swap); };
  // Reals that are no number or infinite hold no value: they take no part
  // in the range. One pass gives the least value, a missing one counting as
  // the greatest; only when the greatest is that do further passes find the
  // greatest real value.
  auto integer = [&](SInt64 i, SInt64 nan) {
    const double v = value(i);
    return !std::isfinite(v) ? nan : SInt64(Roundaway(double(float(v))));
  };
  auto [lo, hi] = extremes<SInt64>(n, INT64_MAX, INT64_MIN, [&](SInt64 i) { return integer(i, INT64_MAX); });
  if (n > 0 && hi == INT64_MAX) {
    d.holes = extremes<SInt64>(n, 0, 0, [&](SInt64 i) { return SInt64(!std::isfinite(value(i))); }).second != 0;
    if (d.holes) {
      hi = extremes<SInt64>(n, INT64_MAX, INT64_MIN, [&](SInt64 i) { return integer(i, INT64_MIN); }).second;
      if (lo > hi) lo = hi = 0;  // no value at all
    }
  }
  const SInt64 diff = n ? hi - lo : 0;
  double s = diff > 0 ? 4000.0 / double(diff) : 1.0;
  if (diff == 0 && n) {
    // Reals that all round to one integer: spread their own span instead.
    // (Samples without a value take no part.)
    auto finite = [&](SInt64 i, double otherwise) {
      const double v = value(i);
      return std::isfinite(v) ? v : d.holes ? otherwise : 0.0;
    };
    const double a = extremes<double>(n, HUGE_VAL, -HUGE_VAL, [&](SInt64 i) { return finite(i, HUGE_VAL); }).first;
    const double c = extremes<double>(n, HUGE_VAL, -HUGE_VAL, [&](SInt64 i) { return finite(i, -HUGE_VAL); }).second;
    if (std::isfinite(c - a) && c > a) s = 4000.0 / (c - a);
  }
  d.t.resize(size_t(n));
  SInt32* t = d.t.data();
  eachValue(n, [&](SInt64 i) {
    const double v = value(i);
    t[i] = !std::isfinite(v) ? kMissingraw : Roundaway(v * s);
  });
  if (d.holes)
    countInfinite(d, ctx.ImportCustomWidth, ctx.ImportCustomHeight, [&](SInt64 i) { return std::isinf(value(i)); });
  d.unitsPerValue = s;
  return true;
}

Scalejob jobFor(const Importcontext& ctx, Wide kind, PicInfo* p) {
  Scalejob job;
  job.width = ctx.ImportCustomWidth;
  job.height = ctx.ImportCustomHeight;
  job.marginDivisor = kind == Wide::Bits16 ? 16 : 6;
  job.unsignedData = ctx.ImportCustomDepth == kDepth16Unsigned;
  job.limitLineFit = kind == Wide::Bits16;
  job.tilt = XYtiltCompensation;
  job.quadratic = QuadraticBgndSub;
  job.lineFit = LineByLineFit;
  job.lineFitOrder = LineFitOrder;
  job.point3 = Point3comp;
  for (int k = 0; k < 3; ++k) {
    job.clickH[k] = Click[k + 1].h;
    job.clickV[k] = Click[k + 1].v;
  }
  job.fitRegion = LineByLineInfo && LineByLineInfo != NoInfo && LineByLineInfo != p ? LineByLineInfo : nullptr;
  job.dicom = ImportingDicom;
  job.recompensating = ReCompensating;
  job.recompShift = Recompshift;
  job.recompOption = Recompoption;
  job.rcLeft = Rcleftmargin;
  job.rcRight = Rcrightmargin;
  job.rcTop = Rctopmargin;
  job.rcBottom = Rcbotmargin;
  if (ctx.DoLogLUT) {
    // Caps Lock steepens the curve of 16- and 32-bit data.
    const bool caps = kind != Wide::Bits64 && Capslockkeydown();
    job.logTable = kind == Wide::Bits64   ? Logtable::SixtyFour
                   : kind == Wide::Bits32 ? Logtable::ThirtyTwo
                   : ctx.FormatCode == kFormatFits ? Logtable::Fits
                                          : Logtable::Sixteen;
    job.logGamma = Loglutgamma = caps ? 8.0 * AstroGamma : double(AstroGamma);
    job.logDivisor = caps ? std::max<SInt32>(AstroGamma, 1) : 2;
    if (job.logTable == Logtable::Fits) {
      job.fitsCollect = ctx.FitsBatch == 1;
      // Until a levels pass has found some, the frame keeps its own.
      if (ctx.FitsBatch == 2 && Batchmaxfits > Batchminfits) job.fitsSpan = Batchmaxfits - Batchminfits;
    }
  }
  return job;
}

void rangeMessages(PicInfo* p, const Scaleresult& r) {
  auto showRange = [&]() {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Max pixel value = %6d\rMin pixel value = %6d", int(r.ScaleMax), int(r.ScaleMin));
    Showmessage(Str255(buf));
  };
  if (r.compensationTooWide) {
    showRange();
    Putcaution(
        "Maximum and minimum intensities differ by more than 262144 due to the compensation applied to the image.");
  }
  if (r.headroomReduced) {
    showRange();
    Putcaution("Maximum and minimum intensities differ by more than 262144. The 'headroom' has been reduced.");
  }
  // Detail lines: the log window shows 55 characters of each.
  Logclippedpixels(r.clipped);
  // An image of nothing but such samples has no range to be narrow.
  if (r.narrowRange && r.missing < SInt64(p->ImageWidth) * p->ImageHeight) {
    showRange();
    if (Gatheringnarrowranges) {
      Narrowrangeimages.push_back(p);
    } else {
      Putcaution(Str255("Maximum and minimum intensities of \"") + Str255(p->Title) +
                 Str255("\" differ by less than 32. The image may contain artefacts."));
    }
  }
}

// The unit normal of the three points' plane, and its angles to the z axis
// and to the plane of the three-point import before.
single Prevsurfnorm[3] = {0, 0, 1};
single Surfacenormal[3] = {0, 0, 1};

double angleBetween(const single a[3], const single b[3]) {
  const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return std::acos(std::clamp(d, -1.0, 1.0)) * 180.0 / 3.14159265358979;
}

void logSurfacenormal(const Scaleresult& r) {
  for (int k = 0; k < 3; ++k) Click[k + 1].value = r.clickValues[k];
  const SInt64 span = SInt64(r.ScaleMax) - r.ScaleMin;
  if (span != 0) Click[1].heightFactor *= 253.0 / double(span);
  for (int k = 0; k < 3; ++k) Prevsurfnorm[k] = Surfacenormal[k];
  Surfnormfromclicks(Surfacenormal[0], Surfacenormal[1], Surfacenormal[2]);
  const single z[3] = {0, 0, 1};
  char buf[96];
  Sessionlog("+");
  Sessionlog("+                    x      y      z");
  std::snprintf(buf, sizeof buf, "+Surface Normal = %6.3f%7.3f%7.3f", Surfacenormal[0], Surfacenormal[1], Surfacenormal[2]);
  Sessionlog(Str255(buf));
  Sessionlog("+");
  std::snprintf(buf, sizeof buf, "+Angle wrt Z    = %4.1f\xA1", angleBetween(Surfacenormal, z));
  Sessionlog(Str255(buf));
  std::snprintf(buf, sizeof buf, "+Angle wrt prev = %4.1f\xA1", angleBetween(Surfacenormal, Prevsurfnorm));
  Sessionlog(Str255(buf));
  Sessionlog("+");
}

// The range the scaling found goes into the image's record (and the levels
// of a FITS table into the session log).
void record(PicInfo* p, const Scaleresult& r, const Scalejob& job) {
  if (job.logTable == Logtable::Fits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "MinMax = %6d/%6d", int(r.levels.low), int(r.levels.high));
    Sessionlog(Str255(buf));
    // Frames whose levels lie far apart are no part of the batch's.
    if (job.fitsCollect && SInt64(r.levels.high) - r.levels.low <= 19999) {
      Batchminfits = std::min(Batchminfits, r.levels.low);
      Batchmaxfits = std::max(Batchmaxfits, r.levels.high);
    }
  }
  p->FoundMin = r.FoundMin;
  p->FoundMax = r.FoundMax;
  p->RescaleLow = r.ScaleMin;
  p->RescaleHigh = r.ScaleMax;
  p->PrevScaleMin = r.PrevScaleMin;
  p->PrevScaleMax = r.PrevScaleMax;
  p->DataMin = r.DataMin;
  p->DataMax = r.DataMax;
  // Values that filled the whole 32-bit range span more than it holds.
  p->DataRange = SInt32(std::min<SInt64>(SInt64(r.DataMax) - r.DataMin, INT32_MAX));
  // The raw values that became pixel values 254 and 1, and their span: what
  // an instrument reader's Z calibration starts from.
  p->RawMin = r.ScaleMin;
  p->RawMax = r.ScaleMax;
  p->ZOffsetValue = r.ScaleMax - r.ScaleMin;
  p->Missingsamples = r.missing;
  p->Missinglines = r.missingLines;
  p->Infinitesamples = r.infinite;
  rangeMessages(p, r);
  if (job.lineFit) Notelinefitrows(r.unfittedRows, job.height);
  if (job.point3) logSurfacenormal(r);
}

// Scales one decoded slice into the pixel block base.
void scaleInto(Decoded& d, Scalejob job, PicInfo* p, UInt8* base, SInt32 fixedMin, SInt32 fixedMax) {
  job.scaleMin = fixedMin;
  job.scaleMax = fixedMax;
  Scaleresult r = Scaleslice(d.t, job, base, p->RowBytes);
  // Lines of infinities were scanned: only lines that are no number at all were not.
  r.infinite = d.infinite;
  r.missingLines = std::max<SInt32>(0, r.missingLines - d.infiniteLines);
  record(p, r, job);
}

// The straight line from pixel values back to the data: pixel 1 is
// ScaleMax, 254 ScaleMin. A plain import calibrates to the file's own
// values; an instrument reader gets scaled units and applies its own factor.
void calibrate(PicInfo* p, const Importcontext& ctx, double unitsPerValue) {
  if (p->DensityFunction != 0) return;
  const double per = ctx.FormatCode == kFormatNone && unitsPerValue > 0 ? unitsPerValue : 1.0;
  p->NCoefficients = 2;
  p->Coefficients[1] = (double(p->RescaleLow) - p->RescaleHigh) / 253.0 / per;
  p->Coefficients[0] = double(p->RescaleHigh) / per - p->Coefficients[1];
  for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
  Nknownvalues = 0;
  p->ZeroClip = false;
  Generatevalues();
}

// Whether a slice goes the plain 16-bit way, straight from the bytes into
// every pixel (the pass also draws a logarithmic table from the bytes).
bool plain16Path(const Importcontext& ctx, Wide kind) {
  const Scalejob job = jobFor(ctx, kind, nullptr);
  const bool plainOrLog = !job.tilt && !job.quadratic && !job.lineFit && !job.point3 && !job.recompensating && !job.dicom;
  return kind == Wide::Bits16 && !variableRows(ctx) && !isTwoPlane(ctx) && ctx.ImportCustomDepth != kDepth12Packed &&
         plainOrLog;
}

// Decodes one slice's bytes and scales them into base (a fixed range when
// fixedMin and fixedMax are not both 0). prevScaleMin and prevScaleMax are
// the range of the image a repeated compensation repeats.
void scaleBytes(Rawbytes& bytes, const Importcontext& ctx, Wide kind, PicInfo* p, UInt8* base, SInt32 fixedMin,
                SInt32 fixedMax, Decoded& d, SInt32 prevScaleMin, SInt32 prevScaleMax) {
  Scalejob job = jobFor(ctx, kind, p);
  job.prevScaleMin = prevScaleMin;
  job.prevScaleMax = prevScaleMax;
  const bool plain = !job.tilt && !job.quadratic && !job.lineFit && !job.point3 && job.logTable == Logtable::None &&
                     !job.recompensating && !job.dicom;
  if (kind == Wide::Bits16 && ctx.FileIsCorrupt && !variableRows(ctx) && !isTwoPlane(ctx) &&
      ctx.ImportCustomDepth != kDepth12Packed)
    repairLineEnds(bytes.data(), bytes.size());
  if (plain16Path(ctx, kind)) {
    job.scaleMin = fixedMin;
    job.scaleMax = fixedMax;
    record(p, Scaleplain16(bytes.data(), ctx.ImportSwapBytes, job.unsignedData, job, base, p->RowBytes), job);
    return;
  }
  if (kind == Wide::Bits32 && plain) {
    // No compensation: the values go straight from the bytes into the
    // pixels, unless some samples hold no value.
    const Plan32 plan = plan32(bytes, ctx, d);
    if (!plan.missing) {
      Updateprogressbar(2, 3);
      job.scaleMin = fixedMin;
      job.scaleMax = fixedMax;
      record(p, scale32(plan, job, base, p->RowBytes), job);
      return;
    }
  }
  if (kind == Wide::Bits16) decode16(bytes, ctx, d);
  else if (kind == Wide::Bits32) decode32(bytes, ctx, d);
  else decode64(bytes, ctx, d);
  Updateprogressbar(2, 3);
  job.holes = d.holes;
  scaleInto(d, job, p, base, fixedMin, fixedMax);
}

bool importWide(const FSSpec& spec, Importcontext& ctx, Wide kind) {
  if (ctx.ImportCustomWidth > MaxPicWidth) return false;
  const char* memText = kind == Wide::Bits16   ? "Not enough memory to do 16 to 8-bit scaling."
                        : kind == Wide::Bits32 ? "Not enough memory to do 32-bit to 8-bit scaling."
                                               : "Not enough memory to do 64-bit to 8-bit scaling.";
  Fileref f;
  if (Fspopenerr(spec, f.ref, "import")) return false;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  const SInt64 sliceBytes = Rawslicebytes(ctx), fileSliceBytes = Rawfileslicebytes(ctx);
  const SInt64 offset = ctx.ImportCustomOffset;
  // A size or offset below zero (a damaged header) names no data at all.
  if (ctx.ImportCustomWidth < 1 || ctx.ImportCustomHeight < 1 || offset < 0) {
    Filedamagedmessage(spec);
    return false;
  }
  // Compressed TIFF strips are decoded before a window is made, so that a
  // damaged one leaves none; the first slice is then in the scratch bytes.
  const bool decode = ctx.DecodeTiffStrips && !variableRows(ctx) && !isTwoPlane(ctx);
  const std::string path = decode ? FSSpecToPath(spec) : std::string();
  if (decode) {
    // The strips may decode to far more than the file holds: only an image
    // of a size a window can have is decoded.
    if (ctx.ImportCustomHeight > MaxPicHeight && Checkimagesize(ctx.ImportCustomWidth, ctx.ImportCustomHeight, spec))
      return false;
    bool ok = sliceBytes > 0;
    try {
      ok = ok && Decodetiffstrips(path, 0, scratchBytes(size_t(sliceBytes)).data(), size_t(sliceBytes));
    } catch (const std::bad_alloc&) {
      Putmessage(memText);
      return false;
    }
    if (!ok) {
      releaseScratch();
      Filedamagedmessage(spec);
      return false;
    }
  }
  // The data must be in the file before a window is made.
  if (!decode && !variableRows(ctx) && (offset < 0 || ctx.ImportCustomWidth < 1 || ctx.ImportCustomHeight < 1 ||
                             offset + fileSliceBytes > length)) {
    if (ctx.ImportCustomWidth >= 2 && ctx.ImportCustomHeight >= 2 && offset >= 0) {
      Messagestr = "The file ";
      Messagestr += quotedName(spec);
      Messagestr += " is too short for the import options: ";
      Messagestr += Long2str(SInt32(std::min<SInt64>(fileSliceBytes, INT32_MAX)));
      Messagestr += " bytes are needed from offset ";
      Messagestr += Long2str(SInt32(offset));
      Messagestr += ", the file holds ";
      Messagestr += Long2str(length);
      Messagestr += ".";
      Putmessage(Messagestr);
      return false;
    }
  }
  // The window's size is 16 bits: a taller image would wrap to another
  // height, which its rows would overrun.
  if (ctx.ImportCustomHeight > MaxPicHeight) {
    Messagestr = "The image in file ";
    Messagestr += quotedName(spec);
    Messagestr += " is ";
    Messagestr += Long2str(ctx.ImportCustomWidth);
    Messagestr += " x ";
    Messagestr += Long2str(ctx.ImportCustomHeight);
    Messagestr += " pixels; an imported image has at most ";
    Messagestr += Long2str(MaxPicHeight);
    Messagestr += " rows.";
    Putmessage(Messagestr);
    return false;
  }
  // A repeated compensation keeps the range width of the image it repeats.
  const SInt32 prevScaleMin = Info && Info != NoInfo ? Info->PrevScaleMin : 0;
  const SInt32 prevScaleMax = Info && Info != NoInfo ? Info->PrevScaleMax : 0;
  // A plain custom import is scaled without background compensation, and
  // so is an image of a format that is no scanning-probe one (an electron
  // micrograph, a diffraction pattern, camera counts): levelling is a
  // correction of scans.
  struct Compensationscope {
    bool on;
    explicit Compensationscope(bool o) : on(o) {
      if (on) Suppresscompensation();
    }
    ~Compensationscope() {
      if (on) Restorecompensation();
    }
  } compensation(!Levelsonload(ctx.FormatCode));
  Str255 title(Natostr(spec.name));
  // The plain 16-bit pass writes every pixel of the first slice: its window
  // need not be cleared first.
  if (!(plain16Path(ctx, kind) ? Newpicwindowtofill : Newpicwindow)(
          Str255(title.view().substr(0, MaxTitle)), SInt16(ctx.ImportCustomWidth), SInt16(ctx.ImportCustomHeight)))
    return false;
  PicInfo* p = Info;
  Showwatch();
  p->PictureType = 4;
  p->ImportKind = kImportCustom;
  p->RawDataOffset = ctx.ImportCustomOffset;
  p->RawDataDepth = ctx.ImportCustomDepth;
  p->RawDataDecoded = decode;
  p->RawOffsetintegers = ctx.Offsetintegers;
  p->RawDataReal = kind != Wide::Bits32 ? 0 : ctx.FITS32isReal ? 2 : ctx.ORV32isReal ? 1 : 0;
  p->SourceFile = spec;
  p->OrvFormat = ctx.FormatCode;
  p->FoundMin = p->FoundMax = p->RescaleLow = p->RescaleHigh = 0;
  p->FileNotNative = ctx.ImportSwapBytes;
  if (ctx.ImportCalibrate) {
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = 0;
    p->Coefficients[1] = 1;
  } else {
    Removedensitycalibration();
  }
  SInt32 fixedMin = 0, fixedMax = 0;
  auto setFixed = [&]() {
    if (ctx.ImportAutoScale) return;
    if (ctx.ImportMax - ctx.ImportMin > 65536 || ctx.ImportMin > ctx.ImportMax) {
      ctx.ImportMin = 0;
      ctx.ImportMax = 255;
    }
    fixedMin = Roundaway(ctx.ImportMin);
    fixedMax = Roundaway(ctx.ImportMax);
  };
  setFixed();

  // Where slice s + 1 starts after slice s: past a frame header of its own.
  const SInt64 sliceGap = std::max<SInt32>(0, ctx.Sliceheader);
  const SInt64 sliceStride = fileSliceBytes + sliceGap;
  // Where slice s (from 1) begins: where the file says (a TIFF's pages), or
  // one stride after the slice before.
  auto sliceAt = [&](SInt32 s) {
    return size_t(s - 1) < ctx.Sliceoffsets.size() ? ctx.Sliceoffsets[size_t(s - 1)] : offset + SInt64(s - 1) * sliceStride;
  };
  p->RawSliceHeader = SInt32(sliceGap);
  p->RawSliceOffsets = ctx.Sliceoffsets;
  p->RawRowprefix = std::max(ctx.Rowprefix, 0);
  p->RawRowsuffix = std::max(ctx.Rowsuffix, 0);
  const bool big = sliceBytes > (8 << 20);
  Openprogressbox("Loading Image...", big);
  struct Progressend {
    ~Progressend() { Closeprogressbox(); }
  } progressEnd;
  const SInt64 textBytes = std::max<SInt64>(0, SInt64(length) - offset);
  // The plain 16-bit way reads slice s twice, a megabyte of rows at a time
  // that stays in the cache: once for its range and table, once into the
  // pixels (one copy of the slice would be read from memory twice more).
  auto loadPlain16 = [&](SInt32 s, UInt8* base) -> bool {
    const SInt32 w = ctx.ImportCustomWidth, h = ctx.ImportCustomHeight;
    const SInt64 rowBytes = 2 * SInt64(w), fileRowBytes = fileSliceBytes / h;
    const SInt32 chunkRows = SInt32(std::clamp<SInt64>((SInt64(1) << 20) / rowBytes, 1, h));
    Rawbytes& bytes = scratchBytes(static_cast<size_t>(chunkRows * rowBytes));
    Scalejob job = jobFor(ctx, kind, p);
    job.prevScaleMin = prevScaleMin;
    job.prevScaleMax = prevScaleMax;
    job.scaleMin = fixedMin;
    job.scaleMax = fixedMax;
    Plain16scaler scaler(ctx.ImportSwapBytes, job.unsignedData, job);
    const SInt64 start = sliceAt(s);
    Scaleresult r;
    for (int pass = 0; pass < 2; ++pass) {
      for (SInt32 y = 0; y < h; y += chunkRows) {
        const SInt32 n = std::min(chunkRows, h - y);
        if (!readRowsPassingGaps(f.ref, start + SInt64(y) * fileRowBytes, bytes.data(), n, n * rowBytes, ctx))
          return false;
        if (ctx.FileIsCorrupt) repairLineEnds(bytes.data(), size_t(n * rowBytes));
        if (pass == 0) scaler.measure(bytes.data(), n);
        else scaler.map(bytes.data(), n, base + SInt64(y) * p->RowBytes, p->RowBytes);
      }
      if (pass == 0) {
        Updateprogressbar(1, 3);
        r = scaler.table();
      }
    }
    record(p, r, job);
    return true;
  };
  // Whether the slices share one range (found below, before the first is read).
  bool shared = false, shared16 = false;
  // Reads slice s and scales it into base; false when the file can't be read.
  auto loadSlice = [&](SInt32 s, UInt8* base, Decoded& d) -> bool {
    if (!decode && plain16Path(ctx, kind)) return loadPlain16(s, base);
    const SInt64 n = variableRows(ctx) ? textBytes : sliceBytes;
    Rawbytes& bytes = scratchBytes(static_cast<size_t>(n));
    if (decode) {
      // The first slice is in the scratch bytes unless a pass over every
      // slice has been through them since.
      if ((s > 1 || shared || shared16) && !Decodetiffstrips(path, s - 1, bytes.data(), size_t(n))) return false;
    } else if (variableRows(ctx) ? !readBytes(f.ref, sliceAt(s), bytes.data(), n)
                                 : !readRowsPassingGaps(f.ref, sliceAt(s), bytes.data(), ctx.ImportCustomHeight, n, ctx)) {
      return false;
    }
    Updateprogressbar(1, 3);
    scaleBytes(bytes, ctx, kind, p, base, fixedMin, fixedMax, d, prevScaleMin, prevScaleMax);
    return true;
  };
  auto fail = [&](const Str255& why) {
    releaseScratch();
    Closeprogressbox();
    Getridofwindow(p);
    Putmessage(why);
    Abortmacro();
    return false;
  };
  const bool stack = (kind == Wide::Bits16 || kind == Wide::Bits32) && !variableRows(ctx) && !isTwoPlane(ctx) &&
                     ctx.Importcustomslices > 1 && sliceBytes > 0;
  // Slices the file places itself lie where it says; the others one
  // stride apart, as many as the file holds.
  const SInt64 fitting = !ctx.Sliceoffsets.empty() ? SInt64(ctx.Sliceoffsets.size())
                         : decode               ? SInt64(ctx.Importcustomslices)
                                                : (SInt64(length) - offset + sliceGap) / sliceStride;
  const SInt32 wanted =
      stack ? SInt32(std::min<SInt64>({SInt64(ctx.Importcustomslices), fitting, SInt64(MaxSlices)})) : 1;
  Decoded d;
  // The raw bytes of slice s, decoded where they are compressed strips.
  auto sliceBytesAt = [&](SInt32 s, Rawbytes& bytes) {
    return decode ? Decodetiffstrips(path, s - 1, bytes.data(), size_t(sliceBytes))
                  : readRowsPassingGaps(f.ref, sliceAt(s), bytes.data(), ctx.ImportCustomHeight, sliceBytes, ctx);
  };
  // The slices of a stack of 32-bit integers share one scale, from the
  // extremes of them all, so that one calibration serves the stack.
  shared = kind == Wide::Bits32 && wanted >= 2 && !ctx.ORV32isReal && !ctx.FITS32isReal;
  if (shared) {
    try {
      Rawbytes& bytes = scratchBytes(static_cast<size_t>(sliceBytes));
      Plan32 q;
      q.swap = ctx.ImportSwapBytes && !decode;
      SInt32 lo = INT32_MAX, hi = INT32_MIN;
      for (SInt32 s = 1; s <= wanted; ++s) {
        if (!sliceBytesAt(s, bytes)) return fail(Str255("Error reading ") + quotedName(spec) + Str255("."));
        q.b = bytes.data();
        auto [a, c] = extremes<SInt32>(sliceBytes / 4, INT32_MAX, INT32_MIN, [&](SInt64 i) { return q.integer(i); });
        lo = std::min(lo, a);
        hi = std::max(hi, c);
      }
      d.common = true;
      d.commonLo = lo;
      d.commonHi = hi;
      if (ctx.ImportAutoScale) {
        const double u = unitsPer32(SInt64(hi) - lo);
        fixedMin = Roundaway(double(lo) * u);
        fixedMax = Roundaway(double(hi) * u);
      }
    } catch (const std::bad_alloc&) {
      return fail(Str255(memText));
    }
  }
  // The 16-bit slices of a file that asks for it share a range likewise.
  shared16 = kind == Wide::Bits16 && wanted >= 2 && ctx.Shareslicerange && ctx.ImportAutoScale &&
                        !isTwoPlane(ctx) && !variableRows(ctx) && ctx.ImportCustomDepth != kDepth12Packed;
  if (shared16) {
    try {
      Rawbytes& bytes = scratchBytes(static_cast<size_t>(sliceBytes));
      const bool swap = ctx.ImportSwapBytes && !decode, uns = ctx.ImportCustomDepth == kDepth16Unsigned;
      SInt32 lo = INT32_MAX, hi = INT32_MIN;
      for (SInt32 s = 1; s <= wanted; ++s) {
        if (!sliceBytesAt(s, bytes)) return fail(Str255("Error reading ") + quotedName(spec) + Str255("."));
        auto [a, c] = extremes<SInt32>(sliceBytes / 2, INT32_MAX, INT32_MIN, [&](SInt64 i) {
          const UInt16 u = swap ? UInt16(bytes[size_t(2 * i)] << 8 | bytes[size_t(2 * i + 1)])
                                : UInt16(bytes[size_t(2 * i)] | bytes[size_t(2 * i + 1)] << 8);
          return uns ? SInt32(u) : SInt32(SInt16(u));
        });
        lo = std::min(lo, a);
        hi = std::max(hi, c);
      }
      fixedMin = lo;
      fixedMax = hi;
    } catch (const std::bad_alloc&) {
      return fail(Str255(memText));
    }
  }
  try {
    if (!loadSlice(1, reinterpret_cast<UInt8*>(p->PixelBase), d))
      return fail(Str255("Error reading ") + quotedName(spec) + Str255("."));
  } catch (const std::bad_alloc&) {
    return fail(Str255(memText));
  }
  ctx.UnitsPerValue = d.unitsPerValue;
  ctx.ValueBase = d.valueBase;
  calibrate(p, ctx, d.unitsPerValue);
  // Samples without a value, of every slice.
  SInt64 missing = p->Missingsamples, infinite = p->Infinitesamples;
  SInt32 missingLines = p->Missinglines;

  // Further slices: of 12- and 16-bit data each scaled by its own range,
  // of 32-bit integers by the range they share.
  if (stack) {
    if (wanted >= 2 && Makestackfromwindow()) {
      Showmessage(Cmdperiodtostop);
      for (SInt32 s = 2; s <= std::min<SInt32>(wanted, MaxSlices); ++s) {
        if (!Addslice(false)) break;
        if (!shared && !shared16) setFixed();
        try {
          Decoded ds;
          ds.common = d.common;
          ds.commonLo = d.commonLo;
          ds.commonHi = d.commonHi;
          if (!loadSlice(s, reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]), ds)) break;
          missing += p->Missingsamples;
          infinite += p->Infinitesamples;
          missingLines += p->Missinglines;
        } catch (const std::bad_alloc&) {
          Puterror(Str255("Not enough memory to open all ") + Long2str(wanted) + Str255(" slices in the stack."));
          break;
        }
        Updateprogressbar(SInt16(s), SInt16(std::min<SInt32>(wanted, 32767)));
        if (Commandperiod()) {
          Beep();
          break;
        }
      }
      Resettosliceblind(1);
      if (ctx.ImportCalibrate && ctx.ImportAutoScale && !shared && !shared16) {
        // Each slice has its own range: one calibration cannot serve them all.
        Removedensitycalibration();
        ctx.ImportCalibrate = false;
      }
    }
  }
  releaseScratch();
  p->Missingsamples = missing;
  p->Infinitesamples = infinite;
  p->Missinglines = missingLines;
  // Said once for the image (a stack: for all its slices), not when it is
  // read again to be levelled.
  if (missing > 0 && !RereadingFile) {
    if (Gatheringnarrowranges) Missingsampleimages.push_back(p);
    else Cautionmissingsamples({p});
  }
  if (p->ImageSize > Undobufsize) Putwarning();
  p->Revertable = false;
  p->Changes = false;
  Updatetitlebar();
  Updatepicwindow();
  ImageIsLoaded = true;
  return true;
}

// Whether p is an image still open (a reader may have closed one it
// gathered, or replaced it).
bool stillOpen(const PicInfo* p) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getinfoforwin(Picwindow[i]) == p) return true;
  return false;
}

// The caution that sentence(list) makes of the quoted names, with the
// names listed while the whole text fits the alert's 255 characters and the
// rest counted ("\"a\", \"b\" and 3 other images", or "5 images").
std::string fittedNames(const std::vector<std::string>& names, const std::function<std::string(const std::string&)>& sentence) {
  auto listOf = [&](size_t k) {  // the first k names, and how many more
    std::string list;
    for (size_t i = 0; i < k; ++i) list += (i ? ", " : "") + names[i];
    const size_t more = names.size() - k;
    if (more == 0) return list;
    const std::string count = std::to_string(more) + (k ? " other image" : " image") + (more == 1 ? "" : "s");
    return k ? list + " and " + count : count;
  };
  size_t k = names.size();
  std::string text = sentence(listOf(k));
  while (text.size() > 255 && k > 0) text = sentence(listOf(--k));
  return text;
}

}  // namespace

void Cautionmissingsamples(const std::vector<PicInfo*>& images) {
  std::vector<std::string> names;
  SInt64 lines = -1, other = 0;
  bool sameLines = true, someLines = false, infinite = false, nothing = true;
  FSSpec file;
  for (PicInfo* p : images) {
    if (!stillOpen(p) || p->Missingsamples <= 0) continue;
    if (names.empty()) file = p->SourceFile;
    names.push_back(std::string("\"").append(p->Title.view()) + "\"");
    if (lines >= 0 && lines != p->Missinglines) sameLines = false;
    lines = p->Missinglines;
    someLines = someLines || lines > 0;
    // Samples that are no number outside the lines not scanned, and infinities.
    other = std::max<SInt64>(other, p->Missingsamples - p->Infinitesamples - SInt64(lines) * p->ImageWidth);
    infinite = infinite || p->Infinitesamples > 0;
    nothing = nothing && p->Missingsamples >= SInt64(p->ImageWidth) * p->ImageHeight;
  }
  if (names.empty()) return;
  // What the file holds: lines not scanned (a scan stopped early), samples
  // here and there that hold no number, or infinite ones, said of the
  // images named in list, of the file named as file.
  auto sentence = [&](const std::string& list, const std::string& fileName) {
    std::string what;
    const char* others = other > 0 && infinite ? ", and other samples hold no value or are infinite"
                         : other > 0           ? ", and other samples hold no value"
                         : infinite            ? ", and some samples are infinite"
                                               : "";
    if (nothing && (infinite || !someLines)) {
      what = "Every sample of " + list +
             (!infinite ? " holds no value" : other > 0 ? " is infinite or holds no value" : " is infinite");
    } else if (someLines && sameLines) {
      what = std::to_string(lines) + (lines == 1 ? " line of " : " lines of ") + list +
             (lines == 1 ? " was" : " were") + " not scanned" + others;
    } else if (someLines) {
      what = "Lines of " + list + " were not scanned" + others;
    } else {
      what = "Some samples of " + list +
             (other > 0 && infinite ? " hold no value or are infinite" : infinite ? " are infinite" : " hold no value");
    }
    // The file is named unless the one image bears its name.
    if (list != "\"" + fileName + "\"") what += " (file \"" + fileName + "\")";
    return what + ". Such samples are shown black and left out of the scaling, levelling and measurements.";
  };
  // With every name counted, the longest sentence and a file name of 63
  // characters take 252.
  const std::string fileName = Natostr(file.name).str();
  Putcaution(Str255(fittedNames(names, [&](const std::string& list) { return sentence(list, fileName); })));
}

void Endnarrowranges() {
  Cautionmissingsamples(Missingsampleimages);
  Missingsampleimages.clear();
  Gatheringnarrowranges = false;
  std::vector<std::string> names;
  for (PicInfo* p : Narrowrangeimages)
    if (stillOpen(p)) names.push_back(std::string("\"").append(p->Title.view()) + "\"");
  Narrowrangeimages.clear();
  if (names.empty()) return;
  // With every name counted and a file name of 63 characters: 169.
  const std::string file = quotedName(FileSpec).str(), images = names.size() == 1 ? "image" : "images";
  Putcaution(Str255(fittedNames(names, [&](const std::string& list) {
    return "Maximum and minimum intensities differ by less than 32 in " + list + " of file " + file + ". The " + images +
           " may contain artefacts.";
  })));
}

bool Rescaletoeightbits() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || p->RawDataDepth == 0) return false;
  Showwatch();
  Killroi();
  Disabledensityslice();
  // The image's own source file: the last file opened may be another's.
  Fileref f;
  if (Fspopenerr(p->SourceFile, f.ref, "rescale")) return false;
  Importcontext ctx = Importsettings;
  ctx.ImportCustomWidth = p->ImageWidth;
  ctx.ImportCustomHeight = p->ImageHeight;
  ctx.ImportCustomOffset = p->RawDataOffset;
  ctx.ImportCustomDepth = p->RawDataDepth;
  ctx.ImportSwapBytes = p->FileNotNative;
  ctx.FormatCode = p->OrvFormat;
  ctx.Importcustomslices = 1;
  ctx.Sliceheader = 0;
  ctx.Rowprefix = p->RawRowprefix;
  ctx.Offsetintegers = p->RawOffsetintegers;
  // Reals are read again as reals, whatever the import settings say now.
  ctx.ORV32isReal = p->RawDataReal == 1;
  ctx.FITS32isReal = p->RawDataReal == 2;
  ctx.Rowsuffix = p->RawRowsuffix;
  const Wide kind = p->RawDataDepth == kDepth32 ? Wide::Bits32 : p->RawDataDepth == kDepth64Real ? Wide::Bits64 : Wide::Bits16;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  const SInt64 sliceBytes = Rawslicebytes(ctx);
  const SInt32 slice = p->StackInfo ? p->StackInfo->CurrentSlice : 1;
  const SInt64 at = size_t(slice - 1) < p->RawSliceOffsets.size()
                        ? p->RawSliceOffsets[size_t(slice - 1)]
                        : SInt64(ctx.ImportCustomOffset) + SInt64(slice - 1) * (Rawfileslicebytes(ctx) + p->RawSliceHeader);
  const SInt64 n = variableRows(ctx) ? std::max<SInt64>(0, SInt64(length) - ctx.ImportCustomOffset) : sliceBytes;
  if (at < 0 || n <= 0 || (!p->RawDataDecoded && at + (variableRows(ctx) ? n : Rawfileslicebytes(ctx)) > length)) {
    Err = eofErr;
    Checkio(eofErr);
    return false;
  }
  const double oldMax = p->RescaleHigh, oldMin = p->RescaleLow;
  SInt32 high = 0, low = 0;
  if (p->ClipLow > 0 && p->ClipHigh <= 254 && p->ClipLow < p->ClipHigh) {
    // A reader's clip levels: the raw values that fell on grey levels
    // ClipLow .. ClipHigh (grey 1 holds the highest value) become the range.
    auto rawAt = [&](SInt32 g) { return Roundaway(oldMax + (g - 1) * (oldMin - oldMax) / 253.0); };
    high = rawAt(p->ClipLow);
    low = rawAt(p->ClipHigh);
    if (low == 0 && high == 0) high = 1;  // both 0 would mean "the data's own range"
  } else {
    // The table's ends choose the part of the current range that fills the 8 bits.
    const SInt64 range = SInt64(p->RescaleHigh) - p->RescaleLow;
    high = p->LutStart <= 0 ? p->FoundMax : SInt32(p->RescaleHigh - Roundaway(double(range) * p->LutStart / 255.0));
    low = p->LutEnd > 254 ? p->FoundMin : SInt32(p->RescaleLow + Roundaway(double(range) * (255 - p->LutEnd) / 255.0));
  }
  // A straight-line calibration in raw values is carried over to the new
  // range, so the pixels keep their calibrated values.
  const bool carried = p->DensityFunction == 0 && oldMax != oldMin && p->RawDataDepth != 0 && ctx.FormatCode != kFormatNone;
  const double c1 = carried ? p->Coefficients[1] * 253.0 / (oldMin - oldMax) : 0;
  const double c0 = carried ? p->Coefficients[0] + p->Coefficients[1] - c1 * oldMax : 0;
  Decoded d;
  try {
    Rawbytes bytes(static_cast<size_t>(n));
    const bool read = p->RawDataDecoded ? Decodetiffstrips(FSSpecToPath(p->SourceFile), slice - 1, bytes.data(), size_t(n))
                                        : variableRows(ctx)
                                            ? readBytes(f.ref, at, bytes.data(), n)
                                            : readRowsPassingGaps(f.ref, at, bytes.data(), ctx.ImportCustomHeight, n, ctx);
    if (!read) {
      Err = ioErr;
      Checkio(ioErr);
      return false;
    }
    // As the import did: a plain custom import is scaled without compensation.
    struct Rescalescope {
      bool plain;
      explicit Rescalescope(bool p) : plain(p) {
        if (plain) Suppresscompensation();
        Doingrescale = true;
      }
      ~Rescalescope() {
        Doingrescale = false;
        if (plain) Restorecompensation();
      }
    } scope(ctx.FormatCode == kFormatNone || (!Levelsonload(ctx.FormatCode) && !ReCompensating));
    // A stack's counts of samples without a value are of all its slices.
    const SInt64 missing = p->Missingsamples, infinite = p->Infinitesamples;
    const SInt32 missingLines = p->Missinglines;
    scaleBytes(bytes, ctx, kind, p, reinterpret_cast<UInt8*>(p->PixelBase), low, high, d, p->PrevScaleMin,
               p->PrevScaleMax);
    if (p->StackInfo) {
      p->Missingsamples = missing;
      p->Infinitesamples = infinite;
      p->Missinglines = missingLines;
    }
  } catch (const std::bad_alloc&) {
    Putmessage("Not enough memory to do 16 to 8-bit scaling.");
    return false;
  }
  Resetmap();
  if (carried) {
    p->Coefficients[1] = c1 * (double(p->RescaleLow) - p->RescaleHigh) / 253.0;
    p->Coefficients[0] = c0 + c1 * p->RescaleHigh - p->Coefficients[1];
    Generatevalues();
  } else {
    calibrate(p, ctx, d.unitsPerValue);
  }
  p->RawMin = p->RescaleLow;
  p->RawMax = p->RescaleHigh;
  p->ZOffsetValue = p->RawMax - p->RawMin;
  // The file's rows in the order its reader shows them.
  if (p->OrvFormat >= 0 && p->OrvFormat < SInt32(Needsvertflip.size())) {
    if (Needsvertflip[size_t(p->OrvFormat)]) Flipimagevert();
    if (Needshorizflip[size_t(p->OrvFormat)]) Flipimagehoriz();
  }
  p->Changes = true;
  Updatepicwindow();
  Sessionlog("Rescale");
  return true;
}

SInt64 Rawfileslicebytes(const Importcontext& c) {
  if (variableRows(c)) return Rawslicebytes(c);
  return Rawslicebytes(c) + SInt64(std::max(c.ImportCustomHeight, 0)) *
                                (SInt64(std::max(c.Rowprefix, 0)) + std::max(c.Rowsuffix, 0));
}

SInt64 Rawslicebytes(const Importcontext& c) {
  const SInt64 px = SInt64(std::max(c.ImportCustomWidth, 0)) * std::max(c.ImportCustomHeight, 0);
  if (isTwoPlane(c)) return px * 2 + 1078;
  switch (c.ImportCustomDepth) {
    case kDepth8: return px;
    case kDepth12Packed: return SInt64(std::max(c.ImportCustomWidth, 0)) * 3 / 2 * std::max(c.ImportCustomHeight, 0);
    case kDepth32: return px * 4;
    case kDepth64Real: return px * 8;
    default: return px * 2;
  }
}

void Read12bitline(const UInt8* packed, SInt32 width, SInt32* row) {
  for (SInt32 i = 0; i < width; ++i) {
    const SInt32 g = i / 4, k = i % 4;
    auto word = [&](SInt32 j) { return SInt32(packed[2 * j]) | SInt32(packed[2 * j + 1]) << 8; };
    const SInt32 w0 = word(3 * g), w1 = word(3 * g + 1), w2 = word(3 * g + 2);
    auto H = [](SInt32 w) { return w >> 8; };
    auto L = [](SInt32 w) { return w & 0xFF; };
    switch (k) {
      case 0: row[i] = H(w0) * 16 + L(w0) / 16; break;
      case 1: row[i] = (L(w0) % 16) * 256 + H(w1); break;
      case 2: row[i] = L(w1) * 16 + H(w2) / 16; break;
      default: row[i] = (H(w2) % 16) * 256 + L(w2); break;
    }
  }
}

SInt64 Expandcompressedline(const UInt8* p, SInt64 avail, SInt32 width, SInt32* row) {
  auto word = [&](SInt64 k) { return UInt16(p[k] | p[k + 1] << 8); };
  if (avail < 2 || width < 1) {
    SBIGdecomprErr = true;
    return std::max<SInt64>(avail, 1);
  }
  const SInt64 L = word(0);
  const SInt64 end = std::min(avail, L + 2);  // the row's bytes that the file holds
  if (L == 2 * SInt64(width)) {
    for (SInt32 x = 0; x < width && 2 + 2 * SInt64(x) + 1 < end; ++x) row[x] = word(2 + 2 * SInt64(x));
    if (end < L + 2) SBIGdecomprErr = true;
    return L + 2;
  }
  if (end < 4) {
    SBIGdecomprErr = true;
    return L + 2;
  }
  UInt16 v = word(2);
  row[0] = v;
  SInt64 k = 4;
  for (SInt32 x = 1; x < width; ++x) {
    if (k >= end) break;
    const SInt8 delta = SInt8(p[k]);
    if (delta == -128) {
      if (k + 2 >= end) {
        k = end + 1;  // a cut escape: the row cannot decode to its length
        break;
      }
      v = word(k + 1);
      k += 3;
    } else {
      v = UInt16(v + delta);
      ++k;
    }
    row[x] = v;
  }
  if (k != L + 2) SBIGdecomprErr = true;
  return L + 2;
}

size_t Readtextvalues(const char* text, size_t n, SInt32 width, double* row, SInt32& numbers) {
  // A row ends after its width of numbers however long they are written.
  const size_t limit = n;
  std::string token;
  SInt32 got = 0;
  numbers = 0;
  size_t i = 0;
  auto flush = [&]() {
    if (token.empty()) return;
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    // A token that is not wholly a finite number reads as 0 and is not counted.
    const bool number = end && *end == 0 && std::isfinite(v);
    row[got++] = number ? v : 0.0;
    numbers += number ? 1 : 0;
    token.clear();
  };
  // Line feeds and tabs end a number as blanks and returns do: files whose
  // lines end in a line feed alone would run their numbers together.
  for (; i < limit && got < width; ++i) {
    const char c = text[i];
    if (c == '\r' || c == ' ' || c == '\n' || c == '\t') flush();
    else if (token.size() < 255) token += c;
  }
  if (got < width && i == n) flush();
  return i;
}

bool Import16bitfile(const FSSpec& spec, Importcontext& ctx) { return importWide(spec, ctx, Wide::Bits16); }
bool Import32bitfile(const FSSpec& spec, Importcontext& ctx) {
  if (ctx.ImportCustomWidth >= 16383) return false;
  return importWide(spec, ctx, Wide::Bits32);
}
bool Import64bitfile(const FSSpec& spec, Importcontext& ctx) {
  if (ctx.ImportCustomWidth >= 16383) return false;
  return importWide(spec, ctx, Wide::Bits64);
}

bool Importfile(const FSSpec& spec) { return Importfile(spec, Importsettings); }

bool Importfile(const FSSpec& spec, Importcontext& ctx) {
  Disabledensityslice();
  if (!Macro) {
    ImportMany = false;
    if (ctx.WhatToImport == kImportMcid) ctx.WhatToImport = kImportTiff;
  }
  if (spec.name.empty() || spec.vRefNum == 0 || spec.parID == 0) {
    SOK = Importnavserv();
    return SOK;
  }
  DefaultFSpec = spec;
  // A TIFF file is read as TIFF whatever kind is chosen, except as DICOM
  // (and by the DICOM import's own reading of the pixels): a DICOM file's
  // free preamble may itself start like a TIFF.
  if (!Macro && !OptionKeyWasDown && ctx.WhatToImport != kImportDicom && !ImportingDicom && Istifffile(spec) &&
      Tiffisorv != kFormatJpk && Tiffisorv != kFormatNikonnef && Tiffisorv != kFormatPentaxpef && Tiffisorv != kFormatZeisslsm)
    ctx.WhatToImport = kImportTiff;
  const bool tiffPath = ctx.WhatToImport == kImportTiff || ctx.WhatToImport > kImportDicom;
  ctx.DecodeTiffStrips = false;  // only the TIFF's own parameters say so
  if (tiffPath) {
    bool hasMap = false;
    if (!Gettiffparameters(spec, ctx, hasMap)) {
      Messagestr = quotedName(spec);
      Messagestr += " is not a TIFF file. To import it as raw or text data, choose its kind in the Import dialog.";
      Putmessage(Messagestr);
      ctx.WhatToImport = kImportTiff;
      return false;
    }
  }
  switch (ctx.WhatToImport) {
    case kImportMcid: Whattoopen = 5; break;
    case kImportLut:
      Doimportlut(spec);
      return true;
    case kImportText: return Importtextfile(spec, ctx);
    case kImportCustom:
      if (ctx.ImportCustomDepth != kDepth8 && ctx.ImportCustomWidth > MaxPicWidth) {
        Puterror("Maximum width of imported 16-bit images is 16382.");
        return false;
      }
      Whattoopen = 6;
      break;
    case kImportDicom:
      Importdicomimages(spec, [](const FSSpec& s) { return Importfile(s); });
      return true;
    default: break;
  }
  ctx.UnitsPerValue = 1;
  ctx.ValueBase = 0;
  bool ok;
  const Importcontext* before = Currentimport;
  Currentimport = &ctx;
  if (Whattoopen == 6 && ctx.ImportCustomDepth == kDepth64Real) ok = Import64bitfile(spec, ctx);
  else if (Whattoopen == 6 && ctx.ImportCustomDepth == kDepth32) ok = Import32bitfile(spec, ctx);
  else if (Whattoopen == 6 && ctx.ImportCustomDepth != kDepth8) ok = Import16bitfile(spec, ctx);
  else ok = Openfile(spec);
  Currentimport = before;
  // The 8-bit path makes its window as the open does: it names the format here.
  if (ok && Whattoopen == 6 && ctx.ImportCustomDepth == kDepth8 && Info && Info != NoInfo)
    Info->OrvFormat = ctx.FormatCode;
  if (Macro) Generatevalues();
  if (tiffPath) {
    ctx.WhatToImport = kImportTiff;
    ctx.DecodeTiffStrips = false;
    ctx.Sliceoffsets.clear();
    ctx.Shareslicerange = false;
    if (ok) Info->SourceFile = spec;
    // Wider samples take the scale of the file's resolution tags, or none:
    // never that of the image the new one was cloned from.
    Tiffdirinfo dir;
    if (ok && Whattoopen == 6 && Tifffirstdirectory(spec, dir)) {
      Settiffresolution(Info, dir);
      Info->ZUnit = Str15();
    }
  }
  return ok;
}

bool Importnavserv() {
  SInt32 count = 0;
  if (!Navservimportfiles(count)) return false;
  if (count == 1) {
    FileSpec = Fspecarray[0];
    SOK = Importfile(FileSpec);
    return SOK;
  }
  DoingOpenManyFiles = true;
  if (SortNavServFiles) Sortfspecarray(count);
  if (Importasstack) {
    Doimportasstack();
    DoingOpenManyFiles = false;
    return true;
  }
  for (SInt32 i = 0; i < count; ++i) {
    FileSpec = Fspecarray[i];
    if (!Importfile(FileSpec)) {
      DoingOpenManyFiles = false;
      return false;
    }
  }
  DoingOpenManyFiles = false;
  return true;
}

void Doimportasstack() {
  auto endImport = []() { Importasstack = Stacking = SuppressLog = false; };
  const SInt32 start = SInt32(TickCount());
  const SInt32 n = Numfilesselected;
  if (n < 1) return endImport();
  FileSpec = Fspecarray[0];
  SOK = Importfile(FileSpec);
  if (!SOK) {
    Putmessage(Str255("Error importing image from file ") + quotedName(Fspecarray[0]) + Str255("."));
    return endImport();
  }
  PicInfo* stack = Info;
  Updatepicwindow();
  if (n == 1) return endImport();
  const SInt32 w = stack->ImageWidth, h = stack->ImageHeight;
  SuppressLog = true;
  if (!Makestackfromwindow()) return endImport();
  Setslicerec(stack, stack, 1);
  Stacking = true;
  for (SInt32 i = 2; i <= n; ++i) {
    FileSpec = Fspecarray[i - 1];
    if (!Importfile(FileSpec)) continue;
    PicInfo* img = Info;
    if (img->ImageWidth != w || img->ImageHeight != h) break;
    Info = stack;
    Messagestr = "Import as stack  ";
    Messagestr += Long2str(i);
    Messagestr += "/";
    Messagestr += Long2str(n);
    Messagestr += "\r\r";
    Messagestr += Natostr(Fspecarray[i - 1].name);
    Showmessage(Messagestr);
    if (!Addslice(false)) {
      Info = img;
      Getridofwindow(img);
      Info = stack;
      return endImport();
    }
    const SInt32 s = stack->StackInfo->CurrentSlice;
    std::memcpy(*stack->StackInfo->PicBaseH[s], img->PixelBase, size_t(stack->ImageSize));
    if (s <= MaxSliceRecs) Setslicerec(img, stack, s);
    Getridofwindow(img);
    Info = stack;
    Str255 t(Natostr(Fspecarray[i - 1].name));
    t += " (";
    t += Long2str(i);
    t += "/";
    t += Long2str(n);
    t += ")";
    stack->Title = Str31(t.view().substr(0, MaxTitle));
    Updatetitlebar();
    Updatepicwindow();
    if (Commandperiod()) break;
  }
  Info = stack;
  Resettoslice(1);
  const Str255 folder = Folderof(Fspecarray[0]);
  stack->Title = Str31(folder.view().substr(0, MaxTitle));
  Updatetitlebar();
  stack->Changes = false;
  endImport();
  Showtime(start, Str255("Import/stk ") + Long2str(n) + Str255(" images"), stack->PicRect);
}
