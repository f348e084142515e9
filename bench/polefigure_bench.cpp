// The pole figure of 1024 x 1024 orientations: counting every pixel of a KVP
// stack's azimuth and inclination rows (with its active mask), the in-place
// 7 x 7 smoothing, the maximum and the 221 x 221 figure, beside one plain
// pass summing the same bytes; the counter pass_ratio is the figure's time
// over the pass's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/benchstart.h"
#include "polarisation/polefigure.h"
#include "polarisation/stereo.h"

namespace {

constexpr SInt32 kSide = 1024;

struct Rows {
  std::vector<UInt8> az, inc, mask;
};

const Rows& orientations() {
  static const Rows r = [] {
    Rows d{std::vector<UInt8>(size_t(kSide) * kSide), std::vector<UInt8>(size_t(kSide) * kSide),
           std::vector<UInt8>(size_t(kSide) * kSide)};
    for (SInt32 p = 0; p < kSide * kSide; ++p) {
      // Grains of a few hundred pixels, each with its own axis.
      const UInt32 g = UInt32(p / kSide / 20 * 97 + p % kSide / 20) * 2654435761u;
      d.az[size_t(p)] = UInt8(g % 181);
      d.inc[size_t(p)] = UInt8((g >> 8) % 181);
      d.mask[size_t(p)] = (g >> 16) % 10 == 0 ? 255 : 0;
    }
    return d;
  }();
  return r;
}

void BM_Polefigure(benchmark::State& state) {
  if (!Startbenchprogram()) {
    state.SkipWithError("start-up failed");
    return;
  }
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  const Rows& d = orientations();
  std::vector<UInt8> figure(221 * 221);
  double make = 0, pass = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Clearpolefigure();
    double total = 0;
    for (SInt32 y = 0; y < kSide; ++y) {
      const size_t at = size_t(y) * kSide;
      total += double(Addpolefigurerow(&d.az[at], &d.inc[at], &d.mask[at], kSide));
    }
    Smoothpolefigure();
    Findpolefiguremax();
    const double u = total / 20626.48062470959;
    for (SInt16 y = 0; y < 221; ++y)
      for (SInt16 x = 0; x < 221; ++x) figure[size_t(y) * 221 + x] = Polefigurepixel(x, y, u);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(figure.data());

    state.PauseTiming();
    UInt64 sum = 0;
    const auto p0 = std::chrono::steady_clock::now();
    for (size_t p = 0; p < d.az.size(); ++p) sum += d.az[p] + d.inc[p] + d.mask[p];
    const auto p1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sum);
    make += std::chrono::duration<double>(t1 - t0).count();
    pass += std::chrono::duration<double>(p1 - p0).count();
    state.ResumeTiming();
  }
  state.counters["pass_ratio"] = pass > 0 ? make / pass : 0;
  state.counters["seconds"] = make / double(state.iterations());
}
BENCHMARK(BM_Polefigure)->Unit(benchmark::kMillisecond);

}  // namespace
