// The scaling of a slice to 8 bits, pinned: every job kind on slices of
// several sizes and value ranges gives the pixels and ranges it gave when the
// hashes below were recorded. Faster passes must keep every byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "fileio/import/scaling.h"

namespace {

struct Fnv {
  UInt64 h = 1469598103934665603ull;
  void add(const void* p, size_t n) {
    const UInt8* b = static_cast<const UInt8*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void add(SInt32 v) { add(&v, sizeof v); }
};

// Values of one kind: 0 random 16-bit, 1 a tilted plane with a bowl and
// noise, 2 rows with their own offsets, 3 values of ±2^30 (whose tilt
// offsets leave no room in 32 bits), 4 a constant.
Rawvalues slice(SInt32 w, SInt32 h, int kind) {
  Rawvalues t(size_t(w) * h);
  UInt32 seed = UInt32(w * 7919 + h * 31 + kind);
  auto rnd = [&]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      SInt32 v = 0;
      switch (kind) {
        case 0: v = SInt32(rnd() & 0xFFFF) - 32768; break;
        case 1: v = 900 * x - 400 * y + (x - w / 2) * (x - w / 2) * 30 + SInt32(rnd() % 5000); break;
        case 2: v = 20000 * (y % 5) + 13 * x + SInt32(rnd() % 300); break;
        case 3: v = (rnd() & 1 ? (1 << 30) - SInt32(rnd() % 1000) : -(1 << 30) + SInt32(rnd() % 1000)); break;
        default: v = 777; break;
      }
      t[size_t(y) * w + x] = v;
    }
  return t;
}

// The job kinds: what each compensation, rule and table asks of the pass.
Scalejob jobOf(int k, SInt32 w, SInt32 h, const PicInfo* roi) {
  Scalejob j;
  j.width = w;
  j.height = h;
  switch (k) {
    case 0: break;
    case 1: j.tilt = true; break;
    case 2: j.quadratic = true; break;
    case 3: j.tilt = j.quadratic = true; j.marginDivisor = 6; break;
    case 4: j.lineFit = true; j.lineFitOrder = 0; break;
    case 5: j.lineFit = true; j.lineFitOrder = 1; j.unsignedData = true; break;
    case 6: j.lineFit = true; j.lineFitOrder = 2; j.limitLineFit = false; break;
    case 7:
      j.point3 = true;
      j.clickH[0] = 1, j.clickH[1] = w - 2, j.clickH[2] = w / 2;
      j.clickV[0] = 1, j.clickV[1] = h / 3, j.clickV[2] = h - 1;
      j.rcLeft = 1, j.rcRight = w - 1, j.rcTop = h, j.rcBottom = 1;
      break;
    case 8: j.dicom = true; j.tilt = true; break;
    case 9: j.recompensating = true; j.recompOption = 0; j.prevScaleMin = -500, j.prevScaleMax = 4000;
      j.rcLeft = 1, j.rcRight = w - 1, j.rcTop = h - 1, j.rcBottom = 1; j.tilt = true; break;
    case 10: j.recompensating = j.recompShift = true; j.tilt = true; break;
    case 11: j.scaleMin = -20000; j.scaleMax = 30000; j.tilt = true; break;
    case 12: j.logTable = Logtable::Sixteen; break;
    case 13: j.lineFit = true; j.fitRegion = roi; break;
    default: j.tilt = true; j.lineFit = true; break;
  }
  return j;
}

UInt64 pinOf(SInt32 w, SInt32 h, int kind, int k) {
  PicInfo roi;
  roi.RoiShowing = true;
  roi.RoiType = 1;
  roi.RoiRect = MakeRect(SInt16(h / 4), SInt16(w / 3), SInt16(h - 1), SInt16(w));
  Rawvalues t = slice(w, h, kind);
  const Scalejob job = jobOf(k, w, h, &roi);
  const SInt32 rowBytes = w + 3;
  std::vector<UInt8> out(size_t(rowBytes) * h, 0x5A);
  const Scaleresult r = Scaleslice(t, job, out.data(), rowBytes);
  Fnv f;
  f.add(out.data(), out.size());
  for (SInt32 v : {r.FoundMin, r.FoundMax, r.ScaleMin, r.ScaleMax, r.PrevScaleMin, r.PrevScaleMax, r.DataMin, r.DataMax,
                   r.levels.low, r.levels.high, r.clickValues[0], r.clickValues[1], r.clickValues[2],
                   SInt32(r.compensationTooWide), SInt32(r.headroomReduced), SInt32(r.narrowRange)})
    f.add(v);
  return f.h;
}

constexpr SInt32 kSizes[][2] = {{6, 5}, {37, 23}, {130, 97}};
constexpr int kKinds = 5, kJobs = 15;

#include "fileio/import/testing/scaling_pins.inc"

TEST(ScalingPins, EveryJobOnEveryKindOfSliceGivesThePinnedBytes) {
  const bool record = std::getenv("ORVANE_RECORD_PINS") != nullptr;
  size_t i = 0;
  for (const auto& s : kSizes)
    for (int kind = 0; kind < kKinds; ++kind)
      for (int k = 0; k < kJobs; ++k, ++i) {
        const UInt64 got = pinOf(s[0], s[1], kind, k);
        if (record) std::printf("0x%016llxull,\n", static_cast<unsigned long long>(got));
        else if (i < std::size(kPins)) {
          EXPECT_EQ(got, kPins[i]) << s[0] << "x" << s[1] << " kind " << kind << " job " << k;
        }
      }
  if (!record) { EXPECT_EQ(i, std::size(kPins)); }
}

// A tilted plane whose edge columns stand high: the tilt's band leaves them
// out of the plane's fit, never out of the range. Many raised pixels or a
// lone one keep their heights: each stays above every pixel not raised, and
// nothing is cut.
TEST(Scaling, EdgesBeyondTheBandKeepTheirHeights) {
  const SInt32 w = 64, h = 40;
  for (SInt32 raised : {4 * h, 1}) {
    Rawvalues t(size_t(w) * h);
    std::vector<bool> high(size_t(w) * h, false);
    SInt32 n = 0;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        high[size_t(y) * w + x] = x < 4 && n < raised;
        n += high[size_t(y) * w + x];
        t[size_t(y) * w + x] = 50 * x + 30 * y + (x * 7 + y * 3) % 11 * 40 + (high[size_t(y) * w + x] ? 5000 : 0);
      }
    Scalejob j;
    j.width = w;
    j.height = h;
    j.tilt = true;
    std::vector<UInt8> out(size_t(w) * h);
    const Scaleresult r = Scaleslice(t, j, out.data(), w);
    EXPECT_EQ(r.clipped, 0) << raised;
    UInt8 lowestRaised = 0, highestOther = 255;  // high heights are low levels
    for (size_t i = 0; i < out.size(); ++i) {
      if (high[i]) lowestRaised = std::max(lowestRaised, out[i]);
      else highestOther = std::min(highestOther, out[i]);
    }
    EXPECT_LT(lowestRaised, highestOther) << raised;
  }
}

// The linear table, against the loop that made it entry by entry.
TEST(ScalingPins, TheLinearTableIsTheEntryByEntryOne) {
  for (SInt32 span : {1, 2, 3, 31, 32, 252, 253, 254, 255, 256, 1000, 4097, 65535, 65536, 65537, 99991, 262144}) {
    Scaleresult r;
    r.FoundMin = -span / 3;
    r.FoundMax = r.FoundMin + span;
    Scalejob job;
    const std::vector<UInt8> table = Scaletable(r, job, false);
    ASSERT_EQ(table.size(), size_t(span) + 1);
    const double f = 253.0 / span;
    size_t wrong = 0;
    for (SInt32 k = 0; k <= span; ++k) wrong += table[size_t(k)] != UInt8(255 - Roundaway(1 + k * f));
    EXPECT_EQ(wrong, 0u) << span;
  }
}

// The logarithmic tables, filled by runs, against the curve entry by entry:
// every kind of table, gammas below and above 1 and of 0, narrow and wide
// ranges, from the samples' levels the table reports.
TEST(ScalingPins, TheLogarithmicTablesAreTheEntryByEntryOnes) {
  for (const Logtable kind : {Logtable::Sixteen, Logtable::Fits, Logtable::ThirtyTwo, Logtable::SixtyFour})
    for (const double g : {0.0, 0.5, 1.0, 2.0, 3.0, 8.0, 24.0})
      for (const SInt32 span : {40, 999, 65535, 200000}) {
        Scalejob job;
        job.width = job.height = 256;
        job.logTable = kind;
        job.logGamma = g;
        Scaleresult r;
        r.FoundMin = -span / 5;
        r.FoundMax = r.FoundMin + span;
        // Samples heaped a third of the way up, spread over the range.
        std::vector<SInt32> samples;
        for (SInt32 i = 0; i < 8192; ++i)
          samples.push_back(r.FoundMin + SInt32((SInt64(span) * (i % 7 == 0 ? i : 8192 + i % 97)) / 24576));
        const std::vector<UInt8> table = Scaletable(r, job, false, &samples);
        const SInt64 a = r.levels.low, b = r.levels.high;
        const bool lowInclusive = kind != Logtable::Fits;
        size_t wrong = 0;
        for (SInt64 v = r.ScaleMin; v <= r.ScaleMax; ++v) {
          SInt32 e;
          if (v < a || (!lowInclusive && v == a)) e = 1;
          else if (v >= b || b <= a) e = 253;
          else e = Roundaway((1 - std::pow(double(b - v) / double(b - a), g)) * 253);
          wrong += table[size_t(v - r.ScaleMin)] != UInt8(255 - e);
        }
        EXPECT_EQ(wrong, 0u) << int(kind) << " gamma " << g << " span " << span;
      }
}

}  // namespace

// The four-lane rounding of 32-bit samples gives Roundaway's integers for
// every kind of sample and byte order: halves of both signs, values beyond
// the 32-bit range, infinities, not-a-numbers, and a tail shorter than four lanes.
TEST(Scaling, WideRoundingOf32BitSamplesIsRoundsats) {
  std::vector<float> reals = {0.5f, -0.5f, 1.5f, -1.5f, 2.4999f, -2.5001f, 0.0f, -0.0f, 3e9f, -3e9f, 1e30f, -1e30f,
                              HUGE_VALF, -HUGE_VALF, std::nanf(""), 1.25e-13f, -7.75e-12f, 123456.5f, 8388609.0f};
  std::vector<SInt32> ints = {0, 1, -1, 8388607, 8388608, 8388609, 16777215, INT32_MAX, INT32_MIN, -8388609, 77777};
  for (UInt32 r = 1, k = 0; k < 101; ++k) {
    r = r * 1103515245u + 12345u;
    reals.push_back(float(SInt32(r)) / 4096.0f);
    ints.push_back(SInt32(r));
  }
  for (const bool real : {true, false})
    for (const bool swap : {false, true})
      for (const double scale : {1.0, 1e14, 0.01})
        for (const double s : {1.0, 0.37, 2.5e-4, 3.0}) {
          SCOPED_TRACE(std::to_string(real) + std::to_string(swap) + " " +
                       std::to_string(scale) + " " + std::to_string(s));
          const size_t n = real ? reals.size() : ints.size();
          std::vector<UInt8> b(4 * n);
          std::vector<SInt32> want(n);
          for (size_t i = 0; i < n; ++i) {
            UInt32 u;
            std::memcpy(&u, real ? static_cast<const void*>(&reals[i]) : &ints[i], 4);
            const SInt32 k = real ? Roundaway(double(reals[i]) * scale) : ints[i];
            want[i] = Roundaway(double(k) * s);
            if (swap) u = __builtin_bswap32(u);
            std::memcpy(&b[4 * i], &u, 4);
          }
          std::vector<SInt32> got(n, 12345);
          if (!Scaled32wide(b.data(), real, swap, scale, s, 0, SInt64(n), got.data()))
            GTEST_SKIP() << "no vector unit for the wide rounding on this processor";
          EXPECT_EQ(got, want);
          // From an odd first value: the lanes start anywhere.
          std::vector<SInt32> part(n, 12345);
          ASSERT_TRUE(Scaled32wide(b.data(), real, swap, scale, s, 3, SInt64(n) - 2, part.data()));
          for (size_t i = 3; i + 2 < n; ++i) EXPECT_EQ(part[i], want[i]) << i;
          EXPECT_EQ(part[2], 12345);
          EXPECT_EQ(part[n - 2], 12345);
        }
}
