// The Process menu's hot loops on a 4096 x 4096 8-bit image of smoothed
// random relief, beside one plain pass over the same bytes for the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "bench/benchimages.h"
#include "process/background.h"
#include "process/convolve.h"
#include "process/edm.h"
#include "process/neighbourhood.h"

namespace {

// Planes are described by this side while their bytes come from Benchrelief, so the two must
// agree: 4096 x 4096 is 16,777,216 bytes.
constexpr SInt32 kSide = kBenchSide;

const std::vector<UInt8>& relief() { return Benchrelief(4); }

// Each benchmark works on its own copy, leaving the shared relief unchanged for the next. A plane
// points into px, so it must not outlive the Work or a reallocation of px.
struct Work {
  std::vector<UInt8> px = relief();
  Pixelplane plane() { return Pixelplane{px.data(), kSide, kSide, kSide}; }
  Rect all() const { return MakeRect(0, 0, kSide, kSide); }
};

void BM_PlainPass(benchmark::State& state) {
  Work w;
  for (auto _ : state) {
    UInt64 s = 0;
    for (UInt8 b : w.px) s += b;
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(state.iterations() * SInt64(w.px.size()));
}

// The plane is not reloaded between iterations, so a later one starts from whatever the filter
// left in it.
void runfilter(benchmark::State& state, SInt32 kind) {
  Work w;
  Filterparams f;
  f.kind = kind;
  for (auto _ : state) {
    Filterplane(w.plane(), w.all(), f, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(w.px.size()));
}
void BM_Smooth3x3(benchmark::State& state) { runfilter(state, kSmooth); }
void BM_Median3x3(benchmark::State& state) { runfilter(state, kReduceNoise); }

void BM_RollingBall50(benchmark::State& state) {
  Work w;
  const Rollingparams p = Rollingparamsfor(3, 50, true);
  for (auto _ : state) {
    state.PauseTiming();
    // Reloading untimed gives each run the same relief instead of the previous result.
    w.px = relief();
    state.ResumeTiming();
    Rollingball2d(w.plane(), w.all(), p, false);
  }
}

void BM_DistanceMap(benchmark::State& state) {
  Work w;
  // The threshold makes a two-valued image: 127 becomes 0 and 128 becomes 255. A copy is kept
  // because the map is written back over px.
  for (auto& b : w.px) b = b >= 128 ? 255 : 0;
  const std::vector<UInt8> binary = w.px;
  std::vector<SInt16> dist;
  for (auto _ : state) {
    state.PauseTiming();
    w.px = binary;
    state.ResumeTiming();
    Edmdistances(w.plane(), dist);
    Edmwritemap(dist, w.plane());
  }
}

void BM_Gaussian9(benchmark::State& state) {
  // n = 9: sigma = n / sqrt(18), about 2. The argument is the number of cores.
  const SInt32 saved = Convolutioncores;
  // The core count is a global, so the saved value is put back after the loop for later
  // benchmarks.
  Convolutioncores = SInt32(state.range(0));
  Work w;
  std::vector<UInt8> out(w.px.size());
  const Kernel k = Gaussiankernel(9);
  for (auto _ : state) {
    Convolveplane(w.plane(), Pixelplane{out.data(), kSide, kSide, kSide}, w.all(), k, true);
    benchmark::ClobberMemory();
  }
  Convolutioncores = saved;
}

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollingBall50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistanceMap)->Unit(benchmark::kMillisecond);
// Wall-clock time is used because CPU time of the main thread would miss work done on other cores.
BENCHMARK(BM_Gaussian9)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
