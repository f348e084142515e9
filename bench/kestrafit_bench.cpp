// The per-pixel rotation fit of an 18-slice prestack (13 rotations) of
// 1024 x 1024 pixels, as the azimuth/inclination run does it for each pixel
// (series, extrema, two seven-point fits), and the run's own fit pass over
// the prestack's windows, against one plain pass that sums the same rotation
// bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "polarisation/azinc.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestrasettings.h"
#include "display/slicepixels.h"
#include "state/settings.h"
#include "display/records.h"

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

// The fit pass of the menu command itself over an 18-slice prestack of
// 1024 x 1024 pixels in the program's windows (CP, NP, FF, 13 rotations, two
// tilts): row pointers of the slices, the fit, and the three output images.
void BM_QuadFitAllOfPrestack(benchmark::State& state) {
  if (!Startbenchprogram()) {
    state.SkipWithError("the program did not start");
    return;
  }
  // Windows of the benchmark's own: the harness closes them after.
  PicInfo *pre = nullptr, *az = nullptr, *inc = nullptr, *chi = nullptr;
  {
    const auto& d = rotations();
    if (!Newpicwindow("bench.prestack", kSide, kSide) || !Makestackfromwindow()) {
      state.SkipWithError("no prestack window");
      return;
    }
    pre = Info;
    for (int k = 1; k < 18; ++k) Addslice(true);
    for (int k = 0; k < kRot; ++k)
      for (int y = 0; y < kSide; ++y)
        if (UInt8* row = Slicerow(pre, 4 + k, y))
          std::copy_n(&d[size_t(k) * kSide * kSide + size_t(y) * kSide], kSide, row);
    PicInfo** outs[3] = {&az, &inc, &chi};
    for (PicInfo** o : outs) {
      if (!Newpicwindow("bench.out", kSide, kSide)) {
        state.SkipWithError("no output window");
        return;
      }
      *o = Info;
    }
  }
  if (Slicecount(pre) != 18) {
    state.SkipWithError("the prestack has not 18 slices");
    return;
  }
  OpticalActivity = 0;
  Numrotimages = kRot;
  Preslicerec = Kestraslicerec{};
  Preslicerec.RotF = 4;
  for (auto _ : state) {
    Prestackinfo = pre;
    Aziminfo = az, Incainfo = inc, Chi2info = chi;
    if (!Quadfitall()) {
      state.SkipWithError("the fit did not run");
      break;
    }
  }
  Prestackinfo = Aziminfo = Incainfo = Chi2info = nullptr;
}
BENCHMARK(BM_QuadFitAllOfPrestack)->Unit(benchmark::kMillisecond);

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
