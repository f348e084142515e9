// The fibre texture analysis of a 256 x 256 image (the autocorrelation of
// every half-overlapping region at the sizes 32 to 256, their stacks,
// montages and maps), against the plain reference: one pass that sums the
// bytes of every such region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/benchstart.h"
#include "cells/fibretexture.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/files/files.h"
#include "display/closing.h"

namespace {

constexpr SInt16 kSide = 256;

PicInfo* fibres() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* p = [] {
    if (!Startbenchprogram() || !Newpicwindow("fibres", kSide, kSide)) return static_cast<PicInfo*>(nullptr);
    PicInfo* q = Info;
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x)
        q->PixelBase[y * q->RowBytes + x] = char(120 + 100 * std::cos((x * 0.5 - y * 0.87) * 0.8) * std::cos(x * 0.05));
    const auto dir = std::filesystem::temp_directory_path() / "orvane_bench_fibres";
    std::filesystem::create_directories(dir);
    FSSpecFromPath((dir / "fibres.tif").string(), &q->SourceFile);
    return q;
  }();
  return p;
}

void BM_Fibretextureanalysis(benchmark::State& state) {
  PicInfo* src = fibres();
  if (!src) return state.SkipWithError("no image");
  for (auto _ : state) {
    Info = src;
    UnsavedResults = false;
    Fibretextureanalysis();
    state.PauseTiming();
    for (SInt16 k = Npics; k >= 1; --k)
      if (PicInfo* p = Getinfoforwin(Picwindow[k]); p != src) Getridofwindow(p);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Fibretextureanalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Regionsumsplainpass(benchmark::State& state) {
  PicInfo* src = fibres();
  if (!src) return state.SkipWithError("no image");
  for (auto _ : state) {
    SInt64 total = 0;
    for (SInt32 s = 32; s <= 256; s *= 2) {
      const SInt32 h = s / 2, n = kSide / h - 1;
      for (SInt32 iy = 0; iy < n; ++iy)
        for (SInt32 ix = 0; ix < n; ++ix)
          for (SInt32 y = iy * h; y < iy * h + s; ++y)
            for (SInt32 x = ix * h; x < ix * h + s; ++x) total += UInt8(src->PixelBase[y * src->RowBytes + x]);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Regionsumsplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
