// The displays of transforms: the spectrum's levels read from its table or
// a polynomial logarithm against the logarithm per power, each row's powers
// against the formula, the spectrum against a plain two-pass
// scan of every power, the inverse's reals against one scan, and spectra and
// inverses from the menu pinned before the displays were made faster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "display/displayglobals.h"
#include "display/testing/images.h"
#include "process/hartley.h"
#include "process/realimage.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

constexpr single kInf = std::numeric_limits<single>::infinity();
constexpr single kNaN = std::numeric_limits<single>::quiet_NaN();

single floatof(UInt32 u) {
  single f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

UInt64 digest(const std::vector<UInt8>& v) {
  UInt64 h = 1469598103934665603ull;
  for (UInt8 b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}

UInt32 nextrandom(UInt32& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return seed;
}

// The level of a power as the display computed it for each pixel.
UInt8 reference(single p, single lmin, single s) {
  return p >= 1 ? Powerlevel(s * (std::log(p) - lmin)) : Powerlevel(s * (0 - lmin));
}

// The display as two scans of all n x n powers: their range, then the log
// of each onto 1..254, then the quadrants swapped.
std::vector<UInt8> twopass(const std::vector<single>& data, SInt32 n) {
  std::vector<single> powers(data.size()), row(static_cast<size_t>(n));
  for (SInt32 r = 0; r < n; ++r) {
    Powerrow(data.data(), n, r, row.data());
    std::copy(row.begin(), row.end(), powers.begin() + ptrdiff_t(r) * n);
  }
  std::vector<single> lows(static_cast<size_t>(n)), highs(static_cast<size_t>(n));
  for (SInt32 r = 0; r < n; ++r) {
    const single* v = powers.data() + ptrdiff_t(r) * n;
    single lo = v[0], hi = v[0];
    for (SInt32 c = 1; c < n; ++c) lo = std::min(lo, v[c]), hi = std::max(hi, v[c]);
    lows[size_t(r)] = lo, highs[size_t(r)] = hi;
  }
  const single mn = *std::min_element(lows.begin(), lows.end()), mx = *std::max_element(highs.begin(), highs.end());
  const single lmin = mn >= 1 ? std::log(mn) : 0.0f, lmax = mx >= 1 ? std::log(mx) : 0.0f;
  const single s = lmax != lmin ? single(253.0f / (lmax - lmin)) : 0.0f;
  std::vector<UInt8> out(data.size());
  const SInt32 h = n / 2;
  for (SInt32 y = 0; y < n; ++y)
    for (SInt32 x = 0; x < n; ++x)
      out[size_t(y) * n + x] = reference(powers[size_t((y + h) % n) * n + (x + h) % n], lmin, s);
  return out;
}

// Over scales of real spectra and degenerate ones, a million powers of
// random bit patterns each, the special values, the powers around where
// every level begins, and powers spread over the levels and packed about
// their edges (an odd count, so that a tail is left after the vectors).
// The scales run from levels too narrow for the polynomial logarithm (at
// and just past its limit) to levels wider than all the powers, and to
// levels far below every power.
TEST(Powerlevels, TheTableGivesTheLevelsOfTheLogarithm) {
  struct Scale {
    single lmin, lmax;
    bool tabled, approximated;
  };
  const Scale kScales[] = {
      {0.0f, 41.3f, true, true},         {2.7f, 33.9f, true, true},     {0.0f, 88.7f, true, true},
      {17.25f, 17.2500019f, true, false}, {0.0f, 1.1920929e-7f, true, false}, {12.0f, 12.0f, true, true},
      {30.0f, 12.0f, false, false},       {0.0f, kInf, true, true},      {kInf, kInf, false, false},
      {0.0f, 1e-30f, false, false},       {0.0f, 0.11f, true, true},     {0.0f, 0.1f, true, false},
      {80.0f, 88.7f, true, true},         {-1000.0f, 1000.0f, true, true},
      // Every power far above the levels: within 2^29 of them, and beyond.
      {-1e9f, -1e9f + 1000.0f, true, true}, {-3e9f, -3e9f + 1024.0f, true, false},
  };
  UInt32 seed = 2463534242u;
  auto uniform = [&seed] { return (nextrandom(seed) & 0xFFFFFF) / 16777216.0; };
  for (const Scale& sc : kScales) {
    const single s = sc.lmax != sc.lmin ? single(253.0f / (sc.lmax - sc.lmin)) : 0.0f;
    SCOPED_TRACE(testing::Message() << "lmin " << sc.lmin << " lmax " << sc.lmax);
    const Powerlevels levels(sc.lmin, s);
    EXPECT_EQ(levels.tabled(), sc.tabled);
    EXPECT_EQ(levels.approximated(), sc.approximated);
    std::vector<single> p = {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-38f, 0.5f, 1.0f, std::nextafter(1.0f, 0.0f),
                             std::nextafter(1.0f, 2.0f), 3.4028235e38f, kInf, -kInf, kNaN, -kNaN, -1.0f};
    for (SInt32 k = 0; k <= 256; ++k) {
      if (!(s > 0) || !std::isfinite(sc.lmin)) break;
      single q = single(std::exp(double(sc.lmin) + (k - 0.5) / double(s)));
      if (!std::isfinite(q) || q < 1) continue;
      for (int i = 0; i < 64; ++i) q = std::nextafter(q, 0.0f);
      for (int i = 0; i < 128; ++i, q = std::nextafter(q, kInf)) p.push_back(q);
    }
    for (int i = 0; i < 1000000; ++i) p.push_back(floatof(nextrandom(seed)));
    // Powers of 8-bit spectra: 1 .. 1e19 spread over their logarithm.
    for (int i = 0; i < 200000; ++i) p.push_back(single(std::exp(44.0 * uniform())));
    // Over every level of the scale, and within a hundredth of a level of
    // the edges between them.
    for (int i = 0; s > 0 && std::isfinite(sc.lmin) && i < 300000; ++i) {
      const double k = double(nextrandom(seed) % 255), u = i % 3 ? 2 * uniform() - 1 : 0.02 * uniform() - 0.51;
      p.push_back(single(std::exp(double(sc.lmin) + (k + u) / double(s))));
    }
    // Eight at a time where the processor can, and one by one.
    std::vector<UInt8> got(p.size()), onebyone(p.size());
    levels.map(p.data(), got.data(), SInt32(p.size()));
    levels.map(p.data(), onebyone.data(), SInt32(p.size()), false);
    for (size_t i = 0; i < p.size(); ++i) {
      ASSERT_EQ(got[i], reference(p[i], sc.lmin, s)) << "power " << p[i];
      ASSERT_EQ(onebyone[i], got[i]) << "power " << p[i];
    }
  }
}

// Every float of a binade at scales that spread all the levels over it:
// near 1, where the logarithm is small, and near 2^100, where it is large
// and its errors are the largest.
TEST(Powerlevels, EveryFloatOfABinade) {
  for (SInt32 e : {0, 100}) {
    SCOPED_TRACE(testing::Message() << "2^" << e);
    const single lmin = single(e * std::log(2.0)), lmax = single((e + 1) * std::log(2.0));
    const single s = single(253.0f / (lmax - lmin));
    const Powerlevels levels(lmin, s);
    ASSERT_TRUE(levels.approximated());
    std::vector<single> p(size_t(1) << 23);
    for (UInt32 m = 0; m < p.size(); ++m) p[m] = floatof(UInt32(127 + e) << 23 | m);
    std::vector<UInt8> got(p.size());
    levels.map(p.data(), got.data(), SInt32(p.size()));
    EXPECT_EQ(got.front(), reference(p.front(), lmin, s));
    EXPECT_GE(got.back(), 250);
    for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(got[i], reference(p[i], lmin, s)) << "power " << p[i];
  }
}

// The table is exact where the logarithm never falls as the power rises:
// every float of [1, 2) and a stride over the rest of the finite ones.
TEST(Powerlevels, TheLogarithmRisesWithThePower) {
  single prev = std::log(1.0f);
  for (UInt32 u = 0x3F800001u; u < 0x40000000u; ++u) {
    const single l = std::log(floatof(u));
    ASSERT_GE(l, prev) << floatof(u);
    prev = l;
  }
  for (UInt32 u = 0x40000000u; u <= 0x7F7FFFFFu - 4; u += 997) {
    ASSERT_LE(std::log(floatof(u)), std::log(floatof(u + 1))) << floatof(u);
    ASSERT_LE(std::log(floatof(u + 1)), std::log(floatof(u + 4))) << floatof(u);
  }
}

UInt32 bitsof(single f) {
  UInt32 u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Each row's powers and their range against the formula and a scan from
// column 0, bit for bit, over sides that leave every kind of tail after the
// vectors, with NaNs (one in column 0 of a row too), infinities and zeros.
TEST(Powerrow, ThePowersAndTheirRangeColumnByColumn) {
  UInt32 seed = 1234567u;
  for (SInt32 n : {4, 7, 8, 9, 16, 17, 24, 33, 64}) {
    SCOPED_TRACE(testing::Message() << "side " << n);
    std::vector<single> data(size_t(n) * n);
    for (auto& x : data) x = (single(nextrandom(seed) % 20001) - 10000.0f) * 3.7f;
    data[size_t(n) + 2] = kNaN, data[size_t(2) * n] = kNaN, data[size_t(3) * n - 1] = kInf;
    data[size_t(n - 1) * n + 1] = -kInf, data[5] = 0.0f, data[size_t(n) * n - 2] = -0.0f;
    std::vector<single> row(static_cast<size_t>(n));
    for (SInt32 r = 0; r < n; ++r) {
      Powerrow(data.data(), n, r, row.data());
      const single* a = data.data() + size_t(r) * n;
      const single* b = data.data() + size_t((n - r) % n) * n;
      single lo = 0, hi = 0;
      for (SInt32 c = 0; c < n; ++c) {
        const single x = a[c], y = b[(n - c) % n], want = (x * x + y * y) / 2;
        ASSERT_EQ(bitsof(row[size_t(c)]), bitsof(want)) << "row " << r << " column " << c;
        lo = c ? std::min(lo, want) : want;
        hi = c ? std::max(hi, want) : want;
      }
      single glo = -1, ghi = -1;
      Powerrange(data.data(), n, r, glo, ghi);
      EXPECT_EQ(bitsof(glo), bitsof(lo)) << "row " << r;
      EXPECT_EQ(bitsof(ghi), bitsof(hi)) << "row " << r;
    }
  }
}

using Spectrumdisplay = ProcessCommand;

// The display against the two-pass scan on arrays of every kind: spectra of
// random values, NaN first and later (the range passes over them the same
// way), infinities and powers beyond the floats, zeros, one value
// everywhere, and an odd side.
TEST_F(Spectrumdisplay, SameAsTheScanOfEveryPower) {
  UInt32 seed = 88172645u;
  auto spectrum = [&](SInt32 n, single scale) {
    std::vector<single> v(size_t(n) * n);
    for (auto& x : v) x = scale * (single(nextrandom(seed) % 20001) - 10000.0f) / 10000.0f;
    return v;
  };
  struct Case {
    const char* name;
    SInt32 n;
    std::vector<single> data;
  };
  std::vector<Case> cases;
  for (SInt32 n : {4, 8, 32, 64, 7}) cases.push_back({"random", n, spectrum(n, 1e6f)});
  cases.push_back({"small", 32, spectrum(32, 3.0f)});
  cases.push_back({"zeros", 16, std::vector<single>(256, 0.0f)});
  cases.push_back({"constant", 16, std::vector<single>(256, 9.0f)});
  auto v = spectrum(32, 1e4f);
  v[0] = kNaN;
  cases.push_back({"NaN first", 32, v});
  v = spectrum(32, 1e4f);
  v[5] = kNaN, v[32 * 3] = kNaN, v[32 * 7 + 9] = -kNaN;
  cases.push_back({"NaN later", 32, v});
  v = spectrum(32, 1e4f);
  v[33] = kInf, v[32 * 20 + 3] = -kInf;
  cases.push_back({"infinities", 32, v});
  v = spectrum(32, 1e4f);
  v[70] = 3e19f, v[200] = -2e19f;
  cases.push_back({"overflow", 32, v});
  v = spectrum(16, 1e4f);
  v[16 * 8 + 8] = kNaN;
  cases.push_back({"NaN on a row of its own mirror", 16, v});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.n);
    PicInfo* p = image(SInt16(c.n), SInt16(c.n), std::vector<UInt8>(size_t(c.n) * c.n, 0));
    Displaypowerspectrum(c.data.data());
    EXPECT_EQ(pixels(p), twopass(c.data, c.n));
    Closeallimagesquietly();
  }
}

// The inverse's display of reals onto 1..254 against one scan for the range
// and Powerlevel per value: NaN first, NaNs later and at the start of a
// row, zeros of both signs, infinities, one value, and every rounding edge
// of the levels (the range 0 .. 253 makes the scale 1).
TEST(Realdisplay, SameAsOneScanAndPowerlevel) {
  auto scan = [](const std::vector<single>& d, SInt32 n) {
    single lo = d[0], hi = d[0];
    for (size_t i = 1; i < d.size(); ++i) lo = std::min(lo, d[i]), hi = std::max(hi, d[i]);
    const single s = hi > lo ? single(253.0f / (hi - lo)) : 0.0f;
    std::vector<UInt8> out(size_t(n) * n);
    for (size_t i = 0; i < d.size(); ++i) out[i] = Powerlevel(s * (d[i] - lo));
    return out;
  };
  UInt32 seed = 521288629u;
  auto random = [&](SInt32 n) {
    std::vector<single> v(size_t(n) * n);
    for (auto& x : v) x = (single(nextrandom(seed) % 200001) - 100000.0f) / 7.0f;
    return v;
  };
  std::vector<single> edges = {0.0f, 253.0f};
  for (SInt32 k = 0; k <= 253; ++k)
    for (single base : {single(k), single(k) + 0.5f}) {
      single v = base;
      for (int i = 0; i < 3; ++i) v = std::nextafter(v, -1.0f);
      for (int i = 0; i < 7; ++i, v = std::nextafter(v, 300.0f))
        if (v >= 0 && v <= 253) edges.push_back(v);
    }
  edges.resize(size_t(64) * 64, 100.0f);
  struct Case {
    const char* name;
    SInt32 n;
    std::vector<single> data;
  };
  std::vector<Case> cases = {{"random", 32, random(32)}, {"odd", 5, random(5)}, {"edges", 64, edges},
                             {"one value", 8, std::vector<single>(64, -3.0f)}};
  auto v = random(16);
  v[0] = kNaN;
  cases.push_back({"NaN first", 16, v});
  v = random(16);
  v[16 * 3] = kNaN, v[16 * 7 + 2] = kNaN, v[16 * 15] = -kNaN;
  v[16 * 3 + 5] = 1e6f, v[16 * 3 + 9] = -1e6f;  // the range in a row that starts with NaN
  cases.push_back({"NaNs later", 16, v});
  v = random(16);
  for (SInt32 i = 0; i < 16; ++i) v[size_t(16 * 4 + i)] = kNaN;
  cases.push_back({"a row of NaNs", 16, v});
  v = std::vector<single>(64, 0.0f);
  v[9] = -0.0f, v[30] = -0.0f, v[41] = 2.0f, v[0] = -0.0f;
  cases.push_back({"signed zeros", 8, v});
  v = random(16);
  v[20] = kInf, v[99] = -kInf;
  cases.push_back({"infinities", 16, v});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UInt8> got(size_t(c.n) * c.n, 0);
    Scalerealplane(c.data.data(), Pixelplane{got.data(), c.n, c.n, c.n});
    EXPECT_EQ(got, scan(c.data, c.n));
  }
}

// FFT from the menu on images the pinned textures leave out: zeros, one
// value, a lone bright pixel, a 1024 square (shown in bands, on the cores);
// the spectrum shown again by its menu item, and inverses after FFT.
TEST_F(Spectrumdisplay, SpectraFromTheMenuArePinned) {
  struct Case {
    const char* name;
    SInt16 n;
    std::vector<UInt8> in;
    SInt16 then;  // the FFT menu's item chosen after FFT, or 0
    UInt64 want;
  };
  std::vector<UInt8> lone(size_t(32) * 32, 0);
  lone[size_t(32) * 9 + 20] = 255;
  const std::vector<Case> cases = {
      {"zeros", 64, std::vector<UInt8>(size_t(64) * 64, 0), 0, 0x0e4114c66c87d383ull},
      {"one value", 64, std::vector<UInt8>(size_t(64) * 64, 100), 0, 0x84f3200cfb6bdffcull},
      {"lone pixel", 32, lone, 0, 0x696035fbb8f7b783ull},
      {"texture 1024", 1024, Texture(1024, 1024, 77), 0, 0xeb27e06d0d56ef81ull},
      {"shown again", 256, Texture(256, 256, 5), 4, 0x5c8cc0c23799e474ull},
      {"inverse 1024", 1024, Texture(1024, 1024, 78), 2, 0x43f1b848bf948e2aull},
      {"inverse of one value", 64, std::vector<UInt8>(size_t(64) * 64, 100), 2, 0x0e4114c66c87d383ull},
  };
  const bool record = std::getenv("ORVANE_RECORD_PINS") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image(c.n, c.n, c.in);
    Domenuitem(Fftmenuh, 1);
    ASSERT_TRUE(Info->isFFT);
    if (c.then) Domenuitem(Fftmenuh, c.then);
    ASSERT_EQ(Info->isFFT, c.then != 2);
    const UInt64 got = digest(pixels(Info));
    if (record) std::printf("      %s: 0x%016llxull\n", c.name, (unsigned long long)got);
    else EXPECT_EQ(got, c.want);
    Closeallimagesquietly();
  }
}

}  // namespace
