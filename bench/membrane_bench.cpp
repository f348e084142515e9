// The GFP along a bacterium's outline (Measureoutlinegfp: the mean of a
// square of (2r + 1)^2 pixels about each of 1,000 outline points, r = 7 at
// 20 pixels per micrometre), against the plain reference: the same square
// sums over a flat copy of the bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "cells/membrane.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 512;
constexpr SInt32 kPoints = 1000;
constexpr SInt16 kHalf = 7;

PicInfo* gfpimage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* p = [] {
    if (!Startbenchprogram() || !Newpicwindow("gfp", kSide, kSide)) return static_cast<PicInfo*>(nullptr);
    PicInfo* q = Info;
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x) q->PixelBase[y * q->RowBytes + x] = char(200 - (x * 3 + y * 7) % 50);
    return q;
  }();
  return p;
}

// An ellipse of kPoints points round the centre.
void outline() {
  Ncoordinates = kPoints;
  for (SInt32 j = 0; j < kPoints; ++j) {
    const double a = 2 * M_PI * j / kPoints;
    Xcoordinates[j] = SInt16(256 + 180 * std::cos(a));
    Ycoordinates[j] = SInt16(256 + 90 * std::sin(a));
  }
}

void BM_Measureoutlinegfp(benchmark::State& state) {
  PicInfo* gfp = gfpimage();
  if (!gfp) return state.SkipWithError("no image");
  Membranerecord().gfp = gfp;
  Membranerecord().r = kHalf;
  outline();
  for (auto _ : state) {
    single mean = 0, sd = 0;
    benchmark::DoNotOptimize(Measureoutlinegfp(mean, sd));
    benchmark::DoNotOptimize(mean);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * kPoints);
}
BENCHMARK(BM_Measureoutlinegfp)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Outlinesquaresplainpass(benchmark::State& state) {
  PicInfo* gfp = gfpimage();
  if (!gfp) return state.SkipWithError("no image");
  outline();
  std::vector<UInt8> s(size_t(kSide) * kSide);
  for (SInt32 y = 0; y < kSide; ++y)
    for (SInt32 x = 0; x < kSide; ++x) s[size_t(y) * kSide + size_t(x)] = UInt8(gfp->PixelBase[y * gfp->RowBytes + x]);
  for (auto _ : state) {
    SInt64 total = 0;
    for (SInt32 j = 0; j < kPoints; ++j)
      for (SInt32 y = Ycoordinates[j] - kHalf; y <= Ycoordinates[j] + kHalf; ++y)
        for (SInt32 x = Xcoordinates[j] - kHalf; x <= Xcoordinates[j] + kHalf; ++x) total += 255 - s[size_t(y) * kSide + size_t(x)];
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * kPoints);
}
BENCHMARK(BM_Outlinesquaresplainpass)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
