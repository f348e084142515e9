// One step of a threshold drag in the LUT window over a 4096 x 4096 image
// shown in a 1280 x 1024 window (LUT, LUT and map windows, image redraw), and
// the histogram of that image beside one plain pass over its bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/thresholding.h"
#include "platform/windows/windows.h"
#include "plots/histogramcommand.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  Resetsyswindows();
  Setlutdefaults();
  Makelutwindows();
  for (WindowPtr w : {Lutwindow, Mapwindow}) ShowWindow(w);
  Picleft = Picbaseleft = 90;
  Pictop = Picbasetop = 40;
  if (!Newpicwindow("bench", 4096, 4096)) return nullptr;
  p = Info;
  for (int y = 0; y < 4096; ++y)
    for (int x = 0; x < 4096; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * 7 + y * 3) & 0xFF);
  SizeWindow(p->Wptr, 1280, 1024, false);
  p->Magnification = 1.0;
  p->wRect = MakeRect(0, 0, 1024, 1280);
  p->SrcRect = p->wRect;
  Drawmap();
  return p;
}

void BM_ThresholdDragStep(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  Enablethresholding(128);
  SInt32 level = 0;
  for (auto _ : state) {
    Thresholdstep(level);
    level = (level + 37) & 0xFF;
  }
  Disablethresholding();
}
BENCHMARK(BM_ThresholdDragStep)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  for (auto _ : state) {
    Counthistogram();
    benchmark::DoNotOptimize(Histogram);
  }
  state.SetBytesProcessed(state.iterations() * SInt64(p->ImageSize));
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond)->UseRealTime();  // its rows spread over the cores

// The yardstick: every byte read once and summed.
void BM_PlainPass(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    UInt64 sum = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) sum += row[x];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * SInt64(p->ImageSize));
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

}  // namespace
