// The misorientation images and the gradient of the grain maps over a
// 1024 x 1024 orientation field, as the commands compute them row by row,
// beside one plain pass over the same azimuth and inclination bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchstart.h"
#include "polarisation/grains.h"
#include "polarisation/misorientation.h"

namespace {

// The row benchmarks and the per-pixel one read the same two byte planes, filled once with a
// repeatable pattern, and write into a one-row buffer that each row overwrites. The plain pass
// sums both planes and needs no program start, as it calls none of the analysis code.
constexpr SInt32 kSide = 1024;

struct Field {
  std::vector<UInt8> az, inc;
};

const Field& field() {
  static const Field f = [] {
    Field d;
    d.az.resize(size_t(kSide) * kSide);
    d.inc.resize(d.az.size());
    // Angles run from 0 to 180 in steps 37 and 53 pixels long. Neither length divides 1024, so the
    // steps shift from row to row and values change down the columns too: pixel 1024, the start of
    // row 1, gets 1024 / 37 = 27 and 1024 / 53 = 19.
    for (size_t p = 0; p < d.az.size(); ++p) d.az[p] = UInt8(p / 37 % 181), d.inc[p] = UInt8(p / 53 % 181);
    return d;
  }();
  return f;
}

void BM_MisorientationImage(benchmark::State& state) {
  Startbenchprogram();
  const Field& f = field();
  std::vector<UInt8> out(static_cast<size_t>(kSide));
  for (auto _ : state) {
    for (SInt32 y = 0; y < kSide; ++y)
      Misorrow(&f.az[size_t(y) * kSide], &f.inc[size_t(y) * kSide], kSide, 45, 54, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MisorientationImage)->Unit(benchmark::kMillisecond);

void BM_OrientationGradientImage(benchmark::State& state) {
  Startbenchprogram();
  const Field& f = field();
  std::vector<UInt8> out(static_cast<size_t>(kSide));
  for (auto _ : state) {
    for (SInt32 y = 0; y < kSide; ++y) Gradientrow(&f.az[size_t(y) * kSide], &f.inc[size_t(y) * kSide], kSide, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_OrientationGradientImage)->Unit(benchmark::kMillisecond);

// The eight-direction gradient of the gradient grain map.
void BM_GrainMapGradient(benchmark::State& state) {
  Startbenchprogram();
  const Field& f = field();
  std::vector<UInt8> out(static_cast<size_t>(kSide));
  for (auto _ : state) {
    // Rows and columns 3 to 1020 leave a margin of three pixels on every side, so neighbours up to
    // three away lie inside the planes; that makes 1018 x 1018 calls a pass.
    for (SInt32 y = 3; y <= kSide - 4; ++y)
      for (SInt32 x = 3; x <= kSide - 4; ++x) out[size_t(x)] = Localgradient(f.az.data(), f.inc.data(), kSide, x, y);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_GrainMapGradient)->Unit(benchmark::kMillisecond);

void BM_OrientationPlainPass(benchmark::State& state) {
  const Field& f = field();
  for (auto _ : state) {
    SInt64 sum = 0;
    for (size_t p = 0; p < f.az.size(); ++p) sum += f.az[p] + f.inc[p];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OrientationPlainPass)->Unit(benchmark::kMillisecond);

}  // namespace
