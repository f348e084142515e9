// The plot window's paths as the program takes them: a 4,096-point profile
// of a wide line (width 10) sampled and plotted, a redraw of the plot window,
// and the histogram of a 4096 x 4096 image against one plain pass over its bytes.
#include <benchmark/benchmark.h>

#include "bench/benchstart.h"
#include "shell/settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 4096;

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// The benchmark's screen and a measurement set-up of its own.
void start() {
  Benchscreen(gScreen);
  Setdefaultsettings();
  Initmeasure();
  Allocateresultarrays();
}

PicInfo* makeImage(SInt16 w, SInt16 h) {
  start();
  if (!Newpicwindow("bench", w, h)) return nullptr;
  PicInfo* p = Info;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * 7 + y * 3) & 0xFF);
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 0;
  p->Coefficients[1] = 0.01;
  Generatevalues();
  return p;
}

// Windows of the benchmark's own: the harness closes them after.
PicInfo* profileImage() { return makeImage(4200, 64); }

PicInfo* bigImage() { return makeImage(kSide, kSide); }

// An oblique line 4,096 pixels long, 10 wide, plotted in the plot window.
void BM_WideProfile4096(benchmark::State& state) {
  PicInfo* p = profileImage();
  if (!p) return state.SkipWithError("no image");
  Info = p;
  Linewidth = 10;
  ShowPlot = true;
  p->RoiType = kRoiStraightLine;
  p->LineX1 = 20.5;
  p->LineY1 = 20;
  p->LineX2 = 20.5 + 4096 * std::cos(0.005);
  p->LineY2 = 20 + 4096 * std::sin(0.005);
  Makeregion();
  p->RoiShowing = true;
  for (auto _ : state) {
    Plotlineprofile();
    benchmark::DoNotOptimize(Plotdata[100]);
  }
  state.counters["points"] = double(Plotcount);
  Linewidth = 1;
}
BENCHMARK(BM_WideProfile4096)->Unit(benchmark::kMillisecond);

// The plot window drawn whole, as its update event draws it.
void BM_PlotWindowRedraw(benchmark::State& state) {
  PicInfo* p = profileImage();
  if (!p) return state.SkipWithError("no image");
  Info = p;
  if (!Plotwindow || Plotcount < 4096) {
    Linewidth = 1;
    p->RoiType = kRoiStraightLine;
    p->LineX1 = 0;
    p->LineY1 = 10;
    p->LineX2 = 4096;
    p->LineY2 = 10;
    Makeregion();
    p->RoiShowing = true;
    ShowPlot = true;
    Plotlineprofile();
  }
  if (!Plotwindow) return state.SkipWithError("no plot window");
  for (auto _ : state) {
    Plotdrawnflag = true;
    Updateplotwindow();
  }
}
BENCHMARK(BM_PlotWindowRedraw)->Unit(benchmark::kMillisecond);

void BM_PlainPass(benchmark::State& state) {
  const PicInfo* p = bigImage();
  for (auto _ : state) {
    UInt64 sum = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) sum += row[x];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// The count the histogram command makes of the whole image.
void BM_Histogram4096(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) return state.SkipWithError("no image");
  Info = p;
  Killroi();
  Selectall(false);
  for (auto _ : state) {
    Getrecthistogram();
    benchmark::DoNotOptimize(Histogram[7]);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
BENCHMARK(BM_Histogram4096)->Unit(benchmark::kMillisecond);

}  // namespace
