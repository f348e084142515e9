// The retina vessel enhancement of a 256 x 256 image (Enhanceretinavessels:
// a 32 x 32 block histogram and eight line scores for every pixel inside the
// 16-pixel border), against the plain reference: one pass that sums each
// pixel's 32 x 32 block without a histogram.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "cells/retina.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/closing.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 256;

PicInfo* fundus() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* p = [] {
    if (!Startbenchprogram() || !Newpicwindow("fundus", kSide, kSide)) return static_cast<PicInfo*>(nullptr);
    PicInfo* q = Info;
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x)
        q->PixelBase[y * q->RowBytes + x] = char(std::fabs(y - 128 - 30 * std::sin(x / 30.0)) < 2 ? 160 : 60 + (x * y) % 7);
    return q;
  }();
  return p;
}

void BM_Enhanceretinavessels(benchmark::State& state) {
  PicInfo* src = fundus();
  if (!src) return state.SkipWithError("no image");
  for (auto _ : state) {
    Info = src;
    Enhanceretinavessels();
    if (Info != src) Getridofwindow(Info);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * (kSide - 32) * (kSide - 32));
}
BENCHMARK(BM_Enhanceretinavessels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Blocksumsplainpass(benchmark::State& state) {
  PicInfo* src = fundus();
  if (!src) return state.SkipWithError("no image");
  std::vector<UInt8> s(size_t(kSide) * kSide);
  for (SInt32 y = 0; y < kSide; ++y)
    for (SInt32 x = 0; x < kSide; ++x) s[size_t(y) * kSide + size_t(x)] = UInt8(src->PixelBase[y * src->RowBytes + x]);
  for (auto _ : state) {
    SInt64 total = 0;
    for (SInt32 y = 16; y < kSide - 16; ++y)
      for (SInt32 x = 16; x < kSide - 16; ++x)
        for (SInt32 j = y - 16; j < y + 16; ++j)
          for (SInt32 i = x - 16; i < x + 16; ++i) total += s[size_t(j) * kSide + size_t(i)];
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * (kSide - 32) * (kSide - 32));
}
BENCHMARK(BM_Blocksumsplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
