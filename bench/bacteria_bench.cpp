// The bacterial analyses' low-pass of the whole image (Lowpasswholeimage at
// the membrane steps' radius) on images of several sizes, the time per
// pixel to be read against 512 x 512's; and one micro-compartment analysis
// of a generated image of rods from the menu (Shift with the item), as a
// user runs it, in process CPU and wall time, with the ticks the run spent
// pausing (the headless clock moves on through a pause at once, so the wall
// time here leaves the pauses out: a window's run takes them as well).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "bench/benchstart.h"
#include "cells/bacteriarun.h"
#include "cells/microcomp.h"
#include "display/closing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/events/events.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "shell/shell.h"
#include "state/settings.h"
#include "text/logcontext.h"
// The shared generators of the rods images, compiled in here: the benchmark
// program does not link the test helpers.
#include "cells/testing/rods.cpp"
#include "fileio/testing/tiffgen.cpp"

namespace {

// A membrane-like stain: rings of bacteria sizes on a dim background.
PicInfo* stainimage(SInt16 w, SInt16 h) {
  if (!Startbenchprogram()) return nullptr;
  Closebenchimages();
  if (!Newpicwindow("stain", w, h)) return nullptr;
  PicInfo* p = Info;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const double d = std::hypot(double(x % 64) - 32, double(y % 48) - 24);
      p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(40 + 150 * std::exp(-(d - 12) * (d - 12) / 8) + (x * 7 + y * 3) % 5);
    }
  p->XScale = p->YScale = 40;  // a copy at twice the size of 20 pixels a micrometre
  return p;
}

void BM_Bacterialowpass(benchmark::State& state) {
  const SInt16 w = SInt16(state.range(0)), h = SInt16(state.range(1));
  PicInfo* src = stainimage(w, h);
  if (!src) return state.SkipWithError("no image");
  for (auto _ : state) {
    Info = src;
    if (!Lowpasswholeimage(Bacterialowpassradius)) return state.SkipWithError("no low-pass image");
    if (Info != src) Getridofwindow(Info);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * w * h);
  state.counters["ns/pixel"] =
      benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Closebenchimages();
}
// The sizes include the copies at twice the size the analyses filter (512 x
// 512 as 1024 x 1024, 640 x 480 as 1280 x 960, 1023 x 767 as 2046 x 1534).
// bench/lowpass_vs_scipy.py runs these beside scipy's cosine transforms of
// the same sizes (by hand; CI runs no second program here).
BENCHMARK(BM_Bacterialowpass)
    ->Args({512, 512})
    ->Args({513, 512})
    ->Args({640, 480})
    ->Args({666, 1034})
    ->Args({1023, 767})
    ->Args({1024, 1024})
    ->Args({1280, 960})
    ->Args({1280, 1024})
    ->Args({2046, 1534})
    ->Args({2042, 1600})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One image of eight rods with two compartments each, w x h at 20 pixels a
// micrometre, through Brisca > Bacterial MicroCompartments... with Shift.
void BM_Microcompartmentimage(benchmark::State& state) {
  const SInt32 w = SInt32(state.range(0)), h = SInt32(state.range(1));
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  auto* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd());
  if (!fe) return state.SkipWithError("no headless front end");
  Closebenchimages();
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_bmcbench_" + std::to_string(getpid())) /
                   (std::to_string(w) + "x" + std::to_string(h));
  std::filesystem::create_directories(dir);
  constexpr double kScale = 20;
  std::vector<rods::Rod> placed;
  for (int k = 0; k < 8; ++k)
    placed.push_back({0, 0, 2.6 + 0.15 * (k % 5), 1.0, -60.0 + 37 * k, 0, {{0.3, 0.0}, {0.7, 0.25}}});
  rods::Image base;
  base.width = w;
  base.height = h;
  base.sigma = 2;
  base.noise = 6;
  base.membrane = 70;
  base.inside = 10;
  const rods::Image im = rods::Atscale(base, rods::Spreadover(placed, w / kScale, h / kScale), kScale, 2.0 / kScale);
  const auto file = dir / "rods.tif";
  rods::Writetiff(file, im);
  BMCpixPerMicron = single(kScale);
  const std::vector<ScriptAction> run =
      ParseScript("file " + file.string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
  double paused = 0, seconds = 0;
  for (auto _ : state) {
    const UInt32 ticks = TickCount();
    const auto t0 = std::chrono::steady_clock::now();
    fe->setScript(run);
    while (fe->pending() > 0 || EventPending(everyEvent)) Mainlooppass();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += s;
    paused += double(TickCount() - ticks) / 60.0 - s;
    state.PauseTiming();
    Closebenchimages();
    if (SessionLogInfo) SessionLogInfo->Changed = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.parent_path()))
      if (e.path().filename().string().rfind(dir.filename().string() + "-", 0) == 0) std::filesystem::remove_all(e.path());
    state.ResumeTiming();
  }
  if (Mcrun.bacteria != 8) state.SkipWithError(("found " + std::to_string(Mcrun.bacteria) + " bacteria of 8").c_str());
  state.counters["paused_s"] = benchmark::Counter(paused, benchmark::Counter::kAvgIterations);
  state.counters["ns/pixel"] = benchmark::Counter(seconds * 1e9 / (double(w) * h), benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(dir.parent_path());
}
BENCHMARK(BM_Microcompartmentimage)
    ->Args({512, 512})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
