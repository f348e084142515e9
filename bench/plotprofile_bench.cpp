// Plot Profile of a line one pixel wide, as the menu runs it on a shown
// image, from the choice to the end of the events it made (the plot window's
// drawing), beside the profile's sampling alone: with the plot window
// already showing (each profile after the first), and making it (the first).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "platform/events/events.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"

namespace {

constexpr SInt16 kWidth = 4200, kHeight = 2048;
constexpr SInt32 kPoints = 4096;
constexpr double kAngle = 0.005;  // radians: a line that is not a row

void drain() {
  for (int i = 0; i < 100 && EventPending(everyEvent); ++i) Mainlooppass();
}

// A shown image of a ramp with an oblique straight line selected across it.
PicInfo* shownImage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* image = nullptr;
  {
    if (!Startbenchprogram() || !Newpicwindow("profile ramp", kWidth, kHeight)) return nullptr;
    image = Info;
    for (SInt32 y = 0; y < kHeight; ++y)
      for (SInt32 x = 0; x < kWidth; ++x) image->PixelBase[ptrdiff_t(y) * image->RowBytes + x] = char((x * 7 + y * 3) & 0xFF);
    drain();
  }
  Info = image;
  Linewidth = 1;
  ShowPlot = true;
  image->RoiType = kRoiStraightLine;
  image->LineX1 = 20.5;
  image->LineY1 = 20;
  image->LineX2 = 20.5 + kPoints * std::cos(kAngle);
  image->LineY2 = 20 + kPoints * std::sin(kAngle);
  Makeregion();
  image->RoiShowing = true;
  return image;
}

void BM_PlotProfileSampling(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) return state.SkipWithError("no image");
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  std::vector<single> values(kPoints);
  for (auto _ : state) {
    Getobliqueline(x1, y1, 0, p->LineAngle, kPoints, values.data());
    benchmark::DoNotOptimize(values.data());
  }
}

// Analyze > Plot Profile with the plot window of the last profile showing.
void BM_PlotProfileCommand(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) return state.SkipWithError("no image");
  Domenuitem(Analyzemenuh, Menu::Analyze::PlotProfile);
  drain();
  if (!Plotwindow) return state.SkipWithError("no plot window");
  for (auto _ : state) {
    state.PauseTiming();
    SelectWindow(p->Wptr);
    Info = p;
    drain();
    state.ResumeTiming();
    Domenuitem(Analyzemenuh, Menu::Analyze::PlotProfile);
    drain();
  }
  state.counters["points"] = double(Plotcount);
}

// The same, the plot window closed before each (untimed): the first profile.
void BM_PlotProfileNewWindow(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) return state.SkipWithError("no image");
  for (auto _ : state) {
    state.PauseTiming();
    Closeplotwindow();
    SelectWindow(p->Wptr);
    Info = p;
    drain();
    state.ResumeTiming();
    Domenuitem(Analyzemenuh, Menu::Analyze::PlotProfile);
    drain();
  }
}

}  // namespace

BENCHMARK(BM_PlotProfileSampling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotProfileCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotProfileNewWindow)->Unit(benchmark::kMillisecond);
