// A brush stroke of 1,000 mouse positions on a 4096 x 4096 image, with its
// undo copy taken first, as a click with the brush does; and Tile of 100
// image windows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

#include "bench/benchstart.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/tools.h"
#include "display/undo.h"
#include "plots/drawobject.h"
#include "platform/windows/windows.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// True when the screen was made now (the windows made before are gone).
bool screen() { return Benchscreen(gScreen); }

// A window of the benchmark's own (the harness closes it after, and gives
// the settings' buffers back).
PicInfo* canvas() {
  screen();
  PicInfo* p = nullptr;
  UndoMax = 1;
  BufferSize = 4096 * 4096;
  Allocatebuffers();
  if (!Newpicwindow("bench", 4096, 4096)) return nullptr;
  p = Info;
  return p;
}

// One stroke: the undo copy, then each mouse position joined to the last by
// a brush segment (which also copies the changed square to the window).
void BM_BrushStroke(benchmark::State& state) {
  PicInfo* p = canvas();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  const SInt16 keep = Linewidth;
  Linewidth = 10;
  for (auto _ : state) {
    Setupundo("Edit");
    Point prev{500, 100};
    for (int i = 1; i <= 1000; ++i) {
      const Point pt{SInt16(500 + 300 * std::sin(i / 80.0)), SInt16(100 + i)};
      Drawobject(kDrawBrush, prev, pt);
      prev = pt;
    }
    Whattoundo = 1;
  }
  Linewidth = keep;
  state.counters["ms_per_step"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);

void BM_Tile100(benchmark::State& state) {
  screen();
  Closebenchimages();
  for (int i = 0; i < 100; ++i) Newpicwindow(("tile" + std::to_string(i)).c_str(), 200, 150);
  for (auto _ : state) Tileimages();
}
BENCHMARK(BM_Tile100)->Unit(benchmark::kMillisecond);

}  // namespace
