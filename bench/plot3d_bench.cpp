// The 3-D plot and the projection as the program runs them: a 512 x 512
// height image re-rendered shaded into an 800 x 600 plot window (what each
// key or mouse step of turning does), and the maximum (brightest-point)
// projection of a 64-slice 512 x 512 stack against one plain pass over the
// stack's bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "plots/plot3d.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "stacks/projection.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// True when the screen was made now (the windows made before are gone).
bool start() {
  if (!Benchscreen(gScreen)) return false;
  Setdefaultsettings();
  Initmeasure();
  Allocateresultarrays();
  return true;
}

void BM_ShadedSurface512Into800x600(benchmark::State& state) {
  start();
  if (!Newpicwindow("heights", 512, 512)) {
    state.SkipWithError("no image");
    return;
  }
  PicInfo* src = Info;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      src->PixelBase[ptrdiff_t(y) * src->RowBytes + x] =
          char(UInt8(128 + 100 * std::sin(x / 23.0) * std::cos(y / 31.0)));
  Plot3dsource = src;
  ORVwindow = true;
  Calcshading(true);
  ORVwindow = false;
  PicInfo* shade = Plot3dshade;
  Info = src;
  if (!Newpicwindow("heights 3d", 800, 600)) {
    state.SkipWithError("no plot window");
    return;
  }
  Plot3dwindow = Info;
  Previewing3d = false;
  Shading3d = true;
  DoMixed3dPlot = true;
  Draw3dAxes = true;
  Show3dGeom = true;
  Plot3dcentrex = 400;
  Plot3dcentrey = 260;
  SInt16 phi = 20;
  for (auto _ : state) {
    PhiView = phi;
    phi = SInt16(phi + 10 > 179 ? -180 : phi + 10);
    Plot3dsource = src;
    Plot3dshade = shade;
    Setupprojection(false);
    Rendersurface();
  }
}
BENCHMARK(BM_ShadedSurface512Into800x600)->Unit(benchmark::kMillisecond);

struct Volume {
  std::vector<std::vector<UInt8>> slices;
  std::vector<const UInt8*> ptrs;
  Volume() {
    for (int k = 0; k < 64; ++k) {
      std::vector<UInt8> s(512 * 512);
      for (int i = 0; i < 512 * 512; ++i) s[size_t(i)] = UInt8((i * 13 + k * 71) % 251);
      slices.push_back(std::move(s));
    }
    for (auto& s : slices) ptrs.push_back(s.data());
  }
};

Volume& volume() {
  static Volume v;
  return v;
}

void BM_PlainPassOverStack(benchmark::State& state) {
  Volume& v = volume();
  for (auto _ : state) {
    UInt32 sum = 0;
    for (const UInt8* s : v.ptrs)
      for (int i = 0; i < 512 * 512; ++i) sum += s[i];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainPassOverStack)->Unit(benchmark::kMillisecond);

void BM_MaxProjection64x512(benchmark::State& state) {
  Volume& v = volume();
  Axisofrotation = 2;
  Projectionmethod = 1;
  Depthcueint = 100;
  Opacity = 0;
  Transparencylower = 0;
  Transparencyupper = 255;
  Projectionjob j;
  j.slices = v.ptrs.data();
  j.rb = 512;
  j.nslices = 64;
  j.w = j.h = 512;
  j.spacing = 1;
  j.pw = SInt32(std::lround(std::sqrt(64.0 * 64 + 512.0 * 512)));
  if (j.pw & 1) ++j.pw;
  j.ph = SInt32(std::lround(std::sqrt(64.0 * 64 + 512.0 * 512)));
  std::vector<UInt8> proj(size_t(j.pw) * size_t(j.ph));
  for (auto _ : state) {
    Projectonce(j, 0, proj.data(), false);
    benchmark::DoNotOptimize(proj.data());
  }
}
BENCHMARK(BM_MaxProjection64x512)->Unit(benchmark::kMillisecond);

}  // namespace
