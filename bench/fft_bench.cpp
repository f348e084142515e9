// The transforms, convolutions and rotations of the Process and Edit menus on
// 4096 x 4096 images, on one core and on all (the argument: 1, or 0 for all).
#include <benchmark/benchmark.h>

#include <vector>

#include "process/convolve.h"
#include "process/hartley.h"
#include "process/scalerotate.h"

namespace {

constexpr SInt32 kSide = 4096;

std::vector<UInt8> noise() {
  std::vector<UInt8> v(size_t(kSide) * kSide);
  UInt32 seed = 12345;
  for (auto& b : v) b = UInt8((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

// Forward then inverse, as FFT and Inverse FFT run them on a real image's array.
void BM_FftForwardInverse(benchmark::State& state) {
  const SInt32 saved = Fftcores;
  Fftcores = SInt32(state.range(0));
  const std::vector<UInt8> px = noise();
  std::vector<single> data(px.begin(), px.end());
  Maketrigtables(kSide);
  for (auto _ : state) {
    Fht2d(data.data(), false, kSide);
    Fht2d(data.data(), true, kSide);
    benchmark::ClobberMemory();
  }
  Releasetrigtables();
  Fftcores = saved;
}

// A kernel as a file gives it: no symmetry for the engine to use.
void BM_Convolve5x5(benchmark::State& state) {
  const SInt32 saved = Convolutioncores;
  Convolutioncores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  Kernel k{5, {}};
  for (int i = 0; i < 25; ++i) k.w.push_back(SInt16((i * 7) % 11 - 5));
  for (auto _ : state) {
    Convolveplane(Pixelplane{px.data(), kSide, kSide, kSide}, Pixelplane{out.data(), kSide, kSide, kSide},
                  MakeRect(0, 0, kSide, kSide), k, true);
    benchmark::ClobberMemory();
  }
  Convolutioncores = saved;
}

void BM_Rotate17Bilinear(benchmark::State& state) {
  const SInt32 saved = Resamplecores;
  Resamplecores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  Resample rs;
  rs.angle = 17;
  rs.method = kRsBilinear;
  const Rect all = MakeRect(0, 0, kSide, kSide);
  for (auto _ : state) {
    Rotateplane(Pixelplane{px.data(), kSide, kSide, kSide}, all, Pixelplane{out.data(), kSide, kSide, kSide}, all, rs);
    benchmark::ClobberMemory();
  }
  Resamplecores = saved;
}

BENCHMARK(BM_FftForwardInverse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convolve5x5)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate17Bilinear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
