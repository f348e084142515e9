// Analyze Particles (count and area) of a 4096 x 4096 binary image of a
// smoothed random relief thresholded to cover 20 % (about 35,000
// 8-connected particles), as the menu command runs it; and a 1,000-point
// line profile.
#include <benchmark/benchmark.h>

#include "bench/benchstart.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "base/infowindow.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt32 kSide = 4096;

// Box blur of radius r along rows and then columns, on a float field.
void blur(std::vector<float>& f, SInt32 r) {
  std::vector<float> t(f.size());
  const float scale = 1.0f / float(2 * r + 1);
  for (SInt32 y = 0; y < kSide; ++y) {
    const float* row = f.data() + size_t(y) * kSide;
    float s = 0;
    for (SInt32 x = -r; x <= r; ++x) s += row[std::clamp(x, 0, kSide - 1)];
    for (SInt32 x = 0; x < kSide; ++x) {
      t[size_t(y) * kSide + x] = s * scale;
      s += row[std::min(x + r + 1, kSide - 1)] - row[std::max(x - r, 0)];
    }
  }
  for (SInt32 x = 0; x < kSide; ++x) {
    float s = 0;
    for (SInt32 y = -r; y <= r; ++y) s += t[size_t(std::clamp(y, 0, kSide - 1)) * kSide + x];
    for (SInt32 y = 0; y < kSide; ++y) {
      f[size_t(y) * kSide + x] = s * scale;
      s += t[size_t(std::min(y + r + 1, kSide - 1)) * kSide + x] - t[size_t(std::max(y - r, 0)) * kSide + x];
    }
  }
}

// The binary relief, made once.
const std::vector<UInt8>& relief() {
  static std::vector<UInt8> bytes;
  if (!bytes.empty()) return bytes;
  std::mt19937 rng(20261226);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> f(size_t(kSide) * kSide);
  for (float& v : f) v = u(rng);
  blur(f, 3);
  blur(f, 3);
  std::vector<float> sorted(f.begin(), f.begin() + (1 << 20));
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() * 8 / 10, sorted.end());
  const float level = sorted[sorted.size() * 8 / 10];
  bytes.resize(f.size());
  for (size_t i = 0; i < f.size(); ++i) bytes[i] = f[i] > level ? 255 : 0;
  return bytes;
}

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* image() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  Setdefaultsettings();
  Updatefitellipse();
  Initmeasure();
  MaxMeasLong = 100000;
  Allocateresultarrays();
  if (!Newpicwindow("particles", kSide, kSide)) return nullptr;
  p = Info;
  // Undo and clipboard buffers of the image's size, the program's own.
  BufferSize = p->ImageSize;
  Allocatebuffers();
  // The Info window shows the count as the run goes.
  const Rect r = MakeRect(700, 0, 700 + Rheight, Rwidth);
  if (!Infowindow) Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  return p;
}

void restore(PicInfo* p) {
  const std::vector<UInt8>& b = relief();
  for (SInt32 y = 0; y < kSide; ++y)
    std::memcpy(p->PixelBase + ptrdiff_t(y) * p->RowBytes, b.data() + size_t(y) * kSide, kSide);
  p->BinaryPic = true;
  Killroi();
}

void BM_Analyzeparticles(benchmark::State& state) {
  PicInfo* p = image();
  if (!p || !Undobuf) {
    state.SkipWithError("no image");
    return;
  }
  Macro = true;  // the options as set, no dialog
  Measurements = Measurementbit(0);
  Updatefitellipse();
  LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
  APReset = false;
  SInt32 particles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    restore(p);
    Mcount = 0;
    state.ResumeTiming();
    Analyzeparticles();
    particles = Mcount;
  }
  Macro = false;
  state.counters["particles"] = double(particles);
}
BENCHMARK(BM_Analyzeparticles)->Unit(benchmark::kMillisecond);
// The same with the CPU time of every thread: the analysis spreads over the cores.
BENCHMARK(BM_Analyzeparticles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_Lineprofile(benchmark::State& state) {
  PicInfo* p = image();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  restore(p);
  ShowPlot = false;
  p->RoiType = kRoiStraightLine;
  p->LineX1 = 100;
  p->LineY1 = 200;
  p->LineX2 = 100 + 800;
  p->LineY2 = 200 + 599;  // 999 pixels long: 1,000 points
  Makeregion();
  p->RoiShowing = true;
  for (auto _ : state) {
    Plotdensityprofile();
    benchmark::DoNotOptimize(Plotdata[500]);
  }
  state.counters["points"] = double(Plotcount);
  ShowPlot = true;
}
BENCHMARK(BM_Lineprofile)->Unit(benchmark::kMicrosecond);

}  // namespace
