// The per-pixel rotation fit of an 18-slice prestack (13 rotations) of
// 1024 x 1024 pixels, as the azimuth/inclination run does it for each pixel
// (series, extrema, two seven-point fits), against one plain pass that sums
// the same rotation bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "polarisation/azinc.h"
#include "polarisation/kestrasettings.h"

namespace {

constexpr int kSide = 1024, kRot = 13;

const std::vector<UInt8>& rotations() {
  static const std::vector<UInt8> data = [] {
    std::vector<UInt8> d(size_t(kRot) * kSide * kSide);
    for (int k = 0; k < kRot; ++k)
      for (int p = 0; p < kSide * kSide; ++p) {
        const double tmin = (p * 7 % 180) * M_PI / 180, th = 15.0 * k * M_PI / 180;
        d[size_t(k) * kSide * kSide + size_t(p)] = UInt8(120 - 50 * std::cos(2 * (th - tmin)) + (p * 31 + k) % 3);
      }
    return d;
  }();
  return data;
}

void BM_RotationFit(benchmark::State& state) {
  const auto& d = rotations();
  OpticalActivity = 0;
  std::vector<SInt16> r(kRot), v;
  for (auto _ : state) {
    Fitstats st;
    double sum = 0;
    for (int p = 0; p < kSide * kSide; ++p) {
      for (int k = 0; k < kRot; ++k) r[size_t(k)] = d[size_t(k) * kSide * kSide + size_t(p)];
      Buildseries(r.data(), kRot, v);
      sum += Fitpixel(v, kRot, st).azimuth;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RotationFit)->Unit(benchmark::kMillisecond);

void BM_RotationPlainPass(benchmark::State& state) {
  const auto& d = rotations();
  for (auto _ : state) {
    SInt64 sum = 0;
    for (int p = 0; p < kSide * kSide; ++p)
      for (int k = 0; k < kRot; ++k) sum += d[size_t(k) * kSide * kSide + size_t(p)];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RotationPlainPass)->Unit(benchmark::kMillisecond);

}  // namespace
