// Turning one slice of raw values (in scaled units) into 8-bit pixels: the
// background compensation, the range search, the range rules, the table
// onto 1 .. 254 and the scaling pass. Knows nothing of windows or files.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/numbers.h"
#include "base/parallel.h"
#include "display/picinfo.h"
#include "platform/types.h"

// A block of values that resize leaves as it finds it: the import fills
// every value itself, and clearing 64 MB first costs more than the reading.
template <typename T>
struct Uninitialised : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = Uninitialised<U>;
  };
  Uninitialised() = default;
  template <typename U>
  Uninitialised(const Uninitialised<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using Rawvalues = std::vector<SInt32, Uninitialised<SInt32>>;
using Rawbytes = std::vector<UInt8, Uninitialised<UInt8>>;

enum class Logtable { None, Sixteen, Fits, ThirtyTwo, SixtyFour };

// A sample that holds no value (a real that is no number, as the lines of a
// scan stopped early hold, or an infinite one): the decoders give it this
// raw value, the scaling leaves it out of every range, fit and plane, and
// its pixel is kMissingpixel (display/picinfo.h).
constexpr SInt32 kMissingraw = INT32_MIN;

struct Scalejob {
  // The slice, row after row, in scaled units.
  SInt32 width = 0;
  SInt32 height = 0;
  // Margins of the statistics band are width / divisor and height /
  // divisor (16 for 16-bit data, 6 for 32- and 64-bit data).
  SInt32 marginDivisor = 16;
  bool unsignedData = false;  // the line fit recentres unsigned 16-bit rows
  bool limitLineFit = true;   // 16-bit rows stay within a 16-bit range after the fit
  bool tilt = false;          // XYtiltCompensation
  bool quadratic = false;     // QuadraticBgndSub
  bool lineFit = false;       // LineByLineFit
  // Point3comp: the plane through three points (columns h, rows v, in the
  // slice as stored) is taken out; the range then comes from the margins.
  bool point3 = false;
  SInt32 clickH[3] = {0, 0, 0}, clickV[3] = {0, 0, 0};
  SInt16 lineFitOrder = 1;
  // The selection that limits the line fit and the range search (none: nullptr).
  const PicInfo* fitRegion = nullptr;
  // A fixed display range; both 0: the range found in the data.
  SInt32 scaleMin = 0;
  SInt32 scaleMax = 0;
  // The logarithmic table instead of the straight line, rising from the
  // modal value (or, for FITS data, from the level below which few pixels
  // lie) with the curve 1 - ((b - v) / (b - a))^gamma.
  // A repeated compensation: its margins give the band (left, right - 1,
  // top margin - 1 as the bottom row, bottom margin as the top row); with
  // the shift the range search covers the whole slice, without it (and
  // option 0) the range keeps the previous width, recentred.
  // A DICOM import: the background value -32,767 is never the minimum.
  bool dicom = false;
  // Samples may hold kMissingraw.
  bool holes = false;
  bool recompensating = false;
  bool recompShift = false;
  SInt16 recompOption = 0;
  SInt32 rcLeft = 0, rcRight = 0, rcTop = 0, rcBottom = 0;
  SInt32 prevScaleMin = 0, prevScaleMax = 0;  // of the image compensated before
  Logtable logTable = Logtable::None;
  double logGamma = 2;
  SInt32 logDivisor = 2;  // 32-bit data: the curve ends at M + (ScaleMax - M) / this
  // FITS data, above 0: the curve ends this far above its low level (the
  // width of a batch's levels) instead of at the frame's own high level.
  SInt32 fitsSpan = 0;
  bool fitsCollect = false;  // the frame's FITS levels widen the batch's
};

// Where the logarithmic table's curve starts and ends, for the message log.
struct Loglevels {
  SInt32 low = 0, high = 0;
};

struct Scaleresult {
  Loglevels levels;  // of the logarithmic table
  SInt32 FoundMin = 0, FoundMax = 0;
  SInt32 ScaleMin = 0, ScaleMax = 0;
  SInt32 PrevScaleMin = 0, PrevScaleMax = 0;
  SInt32 DataMin = 0, DataMax = 0;
  bool compensationTooWide = false;  // the compensated range exceeded 262,144
  bool headroomReduced = false;      // the display range exceeded 262,144
  bool narrowRange = false;          // the display range is below 32
  SInt64 clipped = 0;                // pixels beyond the display range, shown at its ends
  SInt64 unfittedRows = 0;           // rows the line fit left as they were
  SInt32 clickValues[3] = {0, 0, 0};  // of the three-point plane's points
  // Samples without a value, and the lines that hold none at all.
  SInt64 missing = 0;
  SInt32 missingLines = 0;
  // Of the samples without a value, those that were infinite (the import
  // counts them; the scaling knows only that they hold none).
  SInt64 infinite = 0;
};

constexpr SInt32 kMaxScaleRange = 262144;
// The fewest samples a worker of the import's passes takes: a pass costs
// about a nanosecond a sample and a thread tens of microseconds to start and
// join, so that images of up to a million samples are done on one core.
constexpr SInt64 kImportgrain = SInt64(1) << 20;
constexpr SInt32 kHeadroomHalf = 32760;

// Roundaway of two values at once (into out[0] and out[1]), the same
// integers: the loops the compiler leaves scalar round two values an
// instruction where the processor has the vector unit.
inline void Roundaway2(double a, double b, SInt32* out) {
#if defined(__SSE2__)
  __m128d v = _mm_set_pd(b, a);
  v = _mm_and_pd(v, _mm_cmpeq_pd(v, v));  // not a number: 0
  v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0));
  const __m128i i = _mm_cvttpd_epi32(v);  // toward zero, in the low two lanes
  const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(i));
  const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(f, _mm_set1_pd(0.5))), _MM_SHUFFLE(2, 0, 2, 0));
  const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(f, _mm_set1_pd(-0.5))), _MM_SHUFFLE(2, 0, 2, 0));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_sub_epi32(i, up), down));
#else
  out[0] = Roundaway(a);
  out[1] = Roundaway(b);
#endif
}

// Values first to last of 32-bit samples at b in scaled units, into t[first]
// .. t[last - 1]: reals as Roundaway(Roundaway(v × scale) × s), integers as
// Roundaway(k × s); the same integers, four at a time. False, with nothing
// written, where the processor lacks the vector unit for it.
bool Scaled32wide(const UInt8* b, bool real, bool swap, double scale, double s, SInt64 first, SInt64 last, SInt32* t);

// Scales the slice t (width × height values; the line fit changes them in
// place) into out (rows of outRowBytes), already inverted so that high raw
// values are dark: a pixel p stands for ScaleMax + (p - 1) × (ScaleMin -
// ScaleMax) / 253.
Scaleresult Scaleslice(Rawvalues& t, const Scalejob& job, UInt8* out, SInt32 outRowBytes);

// The same for plain 16-bit values without compensation or line fit,
// straight from the file's bytes (the common case, without a copy).
Scaleresult Scaleplain16(const UInt8* bytes, bool swap, bool unsignedData, const Scalejob& job, UInt8* out,
                         SInt32 outRowBytes);
// The same in steps, for bytes that come a few rows at a time: every row of
// the slice once through measure, then table, then every row once through
// map, the same pixels.
class Plain16scaler {
 public:
  Plain16scaler(bool swap, bool unsignedData, const Scalejob& job);
  // n whole rows of the slice, in order.
  void measure(const UInt8* rows, SInt32 n);
  // The range and the table, from every row measured.
  Scaleresult table();
  // n rows into out (rows of outRowBytes), the first at out.
  void map(const UInt8* rows, SInt32 n, UInt8* out, SInt32 outRowBytes) const;

 private:
  bool swap_, unsigned_;
  Scalejob job_;
  SInt32 lo_ = INT32_MAX, hi_ = INT32_MIN;
  std::vector<SInt32> counts_;  // of the log table's samples, by value
  std::vector<UInt8> lut_;      // pixel of every word
};

// The range rules applied to r's found range (ScaleMin, ScaleMax and the
// flags are set), and the table onto 1 .. 254 from ScaleMin, stored
// inverted (255 - entry).
// With job.logTable, samples are every eighth value of each row of the
// slice as read (before any compensation), which the table's start needs.
std::vector<UInt8> Scaletable(Scaleresult& r, const Scalejob& job, bool tilt,
                              const std::vector<SInt32>* samples = nullptr);
// The samples the logarithmic table is built from: columns 0, 8, 16, ...
// of every row (32-bit data: up to 8 × (width / 8 - 1)).
std::vector<SInt32> Logsamples(const SInt32* t, const Scalejob& job, const UInt8* gone = nullptr);

// Scaleslice for a slice without compensation or line fit whose values are
// made on the way (value(i) gives the value of pixel i) and whose extremes
// are already known: one pass instead of three.
// Its first half: the result and the table for the known extremes.
inline Scaleresult Scalerange(const Scalejob& job, SInt32 dataMin, SInt32 dataMax, std::vector<UInt8>& table) {
  Scaleresult r;
  r.DataMin = dataMin;
  r.DataMax = dataMax;
  r.FoundMin = std::clamp(dataMin, SInt32(INT32_MIN / 2), SInt32(INT32_MAX / 2));
  r.FoundMax = std::clamp(dataMax, SInt32(INT32_MIN / 2), SInt32(INT32_MAX / 2));
  table = Scaletable(r, job, false);
  return r;
}

template <typename F>
Scaleresult Scalemapped(const Scalejob& job, SInt32 dataMin, SInt32 dataMax, UInt8* out, SInt32 outRowBytes,
                        F value) {
  const SInt32 w = job.width, h = job.height;
  if (w <= 0 || h <= 0) return Scaleresult();
  std::vector<UInt8> table;
  const Scaleresult r = Scalerange(job, dataMin, dataMax, table);
  const SInt32 smin = r.ScaleMin, smax = r.ScaleMax;
  const UInt8* tab = table.data();
  Parallelfor(h, Parallelworkers(SInt64(w) * h, 1 << 16), [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 y = first; y < last; ++y) {
      UInt8* o = out + y * outRowBytes;
      const SInt64 base = y * w;
      for (SInt32 x = 0; x < w; ++x) o[x] = tab[std::clamp(value(base + x), smin, smax) - smin];
    }
  });
  return r;
}

// The least-squares polynomial of one row, subtracted (samples every fourth
// column inside the fit region and, with gone, not marked there; fewer than
// five samples leave the row alone, and the answer is false).
bool Fitlineoffset(SInt32* row, SInt32 width, SInt32 y, const Scalejob& job, const UInt8* gone = nullptr);
