// The edge-preserving filters and the gradient images on a 4096 x 4096 8-bit
// image of smoothed random relief, on one core, through the plane routines
// the commands call; a plain pass and a 3 x 3 smoothing pass over the same
// bytes give the ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchimages.h"
#include "process/edgesmooth.h"
#include "process/gradients.h"
#include "process/neighbourhood.h"
#include "process/rotatingmask.h"

namespace {

constexpr SInt32 kSide = kBenchSide;

const std::vector<UInt8>& relief() { return Benchrelief(4); }

void BM_PlainPass(benchmark::State& state) {
  const std::vector<UInt8>& px = relief();
  for (auto _ : state) {
    UInt64 s = 0;
    for (UInt8 b : px) s += b;
    benchmark::DoNotOptimize(s);
  }
}

void BM_Smooth3x3(benchmark::State& state) {
  std::vector<UInt8> px = relief();
  Filterparams f;
  f.kind = kSmooth;
  for (auto _ : state) {
    Filterplane(Pixelplane{px.data(), kSide, kSide, kSide}, MakeRect(0, 0, kSide, kSide), f, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
}

// rotatingmask(5) and the Process menu's N: the N x N filter with its 8r masks.
void BM_RotatingMaskNxN(benchmark::State& state) {
  const SInt32 n = SInt32(state.range(0));
  const std::vector<UInt8>& src = relief();
  std::vector<UInt8> dst = src;
  const auto masks = Nxnmasks(n);
  for (auto _ : state) {
    Rotatingmaskplane({src.data(), kSide, dst.data(), kSide, kSide, kSide}, masks, (n - 1) / 2, Rmscatter::Integer);
    benchmark::ClobberMemory();
  }
}

// epsilon(5)
void BM_EdgePreserving5(benchmark::State& state) {
  const std::vector<UInt8>& src = relief();
  std::vector<UInt8> dst = src;
  for (auto _ : state) {
    Epsilonplane(src.data(), kSide, dst.data(), kSide, kSide, kSide, 5);
    benchmark::ClobberMemory();
  }
}

// Gradient Values with N = 5: both slices over the whole image less the border.
void BM_GradientValues(benchmark::State& state) {
  const std::vector<UInt8>& src = relief();
  const SInt32 N = 5, w = kSide - 2 * N - 1, h = kSide - 2 * N - 1;
  std::vector<UInt8> mag(size_t(w) * h), dir(size_t(w) * h);
  for (auto _ : state) {
    Gradientplanes(src.data() + N * kSide + N, kSide, w, h, N, 1.0 / 30, 0, false, mag.data(), dir.data(), w);
    benchmark::ClobberMemory();
  }
}

void BM_GradientHistogram(benchmark::State& state) {
  const std::vector<UInt8>& src = relief();
  const SInt32 N = 5, w = kSide - 2 * N, h = kSide - 2 * N;
  std::vector<UInt8> out(80 * 80);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);
    Gradhistplane(src.data() + N * kSide + N, kSide, w, h, N, 1.0 / 30, 2.0, 80, out.data(), 80);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatingMaskNxN)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgePreserving5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientHistogram)->Unit(benchmark::kMillisecond);
