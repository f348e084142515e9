// The geometric corrections on a 4096 x 4096 image beside one Scale and
// Rotate of it (a turn of 17 degrees, bilinear), on one core and on all (the
// argument: 1, or 0 for all). Each correction runs the rows the command
// runs: the map of the calibration through the shared resampler.
#include <benchmark/benchmark.h>

#include <vector>

#include "measure/distortion.h"
#include "measure/pincushion.h"
#include "process/scalerotate.h"

namespace {

constexpr SInt32 kSide = 4096;

std::vector<UInt8> noise() {
  std::vector<UInt8> v(size_t(kSide) * kSide);
  UInt32 seed = 12345;
  for (auto& b : v) b = UInt8((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

Pixelplane plane(std::vector<UInt8>& v) { return Pixelplane{v.data(), kSide, kSide, kSide}; }

// A rectangle seen at an angle, its corners a quarter in from the image's.
Distortionmap perspective() {
  const Dpoint p[5] = {{}, {900, 3300}, {3250, 3150}, {3000, 1000}, {1100, 800}};
  return Makedistortionmap(p, 1.4, false);
}

void BM_ScaleRotate17(benchmark::State& state) {
  const SInt32 saved = Resamplecores;
  Resamplecores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  Resample rs;
  rs.angle = 17;
  const Rect all = MakeRect(0, 0, kSide, kSide);
  for (auto _ : state) {
    Rotateplane(plane(px), all, plane(out), all, rs);
    benchmark::ClobberMemory();
  }
  Resamplecores = saved;
}

void BM_DistortionCorrection(benchmark::State& state) {
  const SInt32 saved = Resamplecores;
  Resamplecores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  const Distortionmap m = perspective();
  for (auto _ : state) {
    Correctdistortionplane(plane(px), plane(out), m, 0);
    benchmark::ClobberMemory();
  }
  Resamplecores = saved;
}

void BM_DistortToFit(benchmark::State& state) {
  const SInt32 saved = Resamplecores;
  Resamplecores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  const Dpoint p[5] = {{}, {900, 3300}, {3250, 3150}, {3000, 1000}, {1100, 800}};
  const Dpoint q[5] = {{}, {600, 3500}, {3500, 3450}, {3400, 700}, {700, 600}};
  const Fitmap f = Makefitmap(p, q);
  for (auto _ : state) {
    Warpplane(plane(px), plane(out), MakeRect(0, 0, kSide, kSide),
              [&f](double x, double y, double& sx, double& sy) {
                const Dpoint s = f.at(x, y);
                sx = s.x;
                sy = s.y;
              },
              0);
    benchmark::ClobberMemory();
  }
  Resamplecores = saved;
}

void BM_BarrelCorrection(benchmark::State& state) {
  const SInt32 saved = Resamplecores;
  Resamplecores = SInt32(state.range(0));
  std::vector<UInt8> px = noise(), out(px.size());
  const Radialmodel m{2048, 2048, 1.0, 2e-8};
  for (auto _ : state) {
    Correctpincushionplane(plane(px), plane(out), m, 0);
    benchmark::ClobberMemory();
  }
  Resamplecores = saved;
}

BENCHMARK(BM_ScaleRotate17)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DistortionCorrection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DistortToFit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BarrelCorrection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
