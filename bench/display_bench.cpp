// Redrawing an image window: the offscreen 8-bit pixels to the 32-bit screen
// through the image's table, at magnification 1 and 0.25, and a table change
// followed by the redraw.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "platform/windows/windows.h"
#include "display/records.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  if (!Newpicwindow("bench", 4096, 4096)) return nullptr;
  p = Info;
  for (int y = 0; y < 4096; ++y)
    for (int x = 0; x < 4096; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x ^ y) & 0xFF);
  SizeWindow(p->Wptr, 1280, 1024, false);
  return p;
}

void view(PicInfo* p, double mag) {
  p->Magnification = mag;
  p->wRect = mag == 1.0 ? MakeRect(0, 0, 1024, 1280) : MakeRect(0, 0, 1024, 1024);
  p->SrcRect = mag == 1.0 ? p->wRect : MakeRect(0, 0, 4096, 4096);
}

void BM_Updatepicwindow(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  view(p, state.range(0) == 1 ? 1.0 : 0.25);
  for (auto _ : state) Updatepicwindow();
}
BENCHMARK(BM_Updatepicwindow)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_LutChangeAndRedraw(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  view(p, 1.0);
  int k = 0;
  for (auto _ : state) {
    p->LutStart = k % 100;
    p->LutEnd = 255 - k % 100;
    ++k;
    Updatelut();
    Updatepicwindow();
  }
}
BENCHMARK(BM_LutChangeAndRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
