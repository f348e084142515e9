// The circular Hough transform for one radius on a 1024 x 1024 edge image,
// as Process > Hough Transform… runs it (Calchoughtransform: the template,
// the sums over its points, the window refreshed every ten rows), against
// the plain reference: one pass over the image for each point of the circle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "measure/results.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "spm/hough.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 1024;
constexpr SInt16 kRadius = 20;

// Rings of radius 20 on a grid, one pixel wide: an edge image.
int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* edgeImage() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = [] {
    Setdefaultsettings();
    Initmeasure();
    Allocateresultarrays();
    if (!Newpicwindow("edges", kSide, kSide)) return static_cast<PicInfo*>(nullptr);
    PicInfo* q = Info;
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x) {
        const double dx = (x % 64) - 32, dy = (y % 64) - 32;
        q->PixelBase[y * q->RowBytes + x] = char(std::fabs(std::hypot(dx, dy) - kRadius) <= 0.75 ? 250 : 10);
      }
    HoughLineWidth = 1;
    InvertHough = false;
    HoughRadius = kRadius;
    HoughSize = 2 * kRadius + 1;
    if (!Inithoughtransform()) return static_cast<PicInfo*>(nullptr);
    return q;
  }();
  return p;
}

void BM_HoughTransform(benchmark::State& state) {
  if (!edgeImage()) return state.SkipWithError("no image");
  for (auto _ : state) Calchoughtransform();
  state.counters["points"] = HoughPoints;
  state.SetItemsProcessed(SInt64(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_HoughTransform)->Unit(benchmark::kMillisecond)->UseRealTime();

// One plain pass per point of the circle: each adds the image, shifted, into
// a row of sums; the transform's work without its window, range tests and
// rounding.
void BM_OnePassPerPoint(benchmark::State& state) {
  PicInfo* p = edgeImage();
  if (!p) return state.SkipWithError("no image");
  const SInt32 points = HoughPoints;
  std::vector<SInt32> acc(kSide);
  for (auto _ : state) {
    for (SInt32 k = 0; k < points; ++k)
      for (SInt32 y = 0; y < kSide; ++y) {
        const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
        for (SInt32 x = 0; x < kSide; ++x) acc[size_t(x)] += row[x];
      }
    benchmark::DoNotOptimize(acc.data());
    benchmark::ClobberMemory();
  }
  state.counters["points"] = points;
  state.SetItemsProcessed(SInt64(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_OnePassPerPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
