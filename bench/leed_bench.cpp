// The LEED I-V extraction of the 24 bulk spots of orders up to 2 through a
// 200-frame 512 x 512 stack of generated patterns (Gaussian spots on a
// lattice shrinking as 1/sqrt(E)), beside one plain pass summing every
// byte of the stack; the counter pass_ratio is the extraction's time over
// the pass's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/benchstart.h"
#include "diffraction/leed.h"
#include "diffraction/leedextract.h"
#include "diffraction/spotfinder.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/quickdraw/quickdraw.h"
#include "state/settings.h"
#include "display/records.h"

namespace {

constexpr int kSide = 512, kFrames = 200, kFirst = 40;

double spacing(int e) { return 100 * std::sqrt(double(kFirst) / e); }

void drawframe(int e) {
  std::vector<UInt8> img(size_t(kSide) * kSide, UInt8(255 - 10));
  for (int h = -2; h <= 2; ++h)
    for (int k = -2; k <= 2; ++k) {
      const double x = 256 + h * spacing(e), y = 256 - k * spacing(e);
      for (int yy = int(y) - 6; yy <= int(y) + 6; ++yy)
        for (int xx = int(x) - 6; xx <= int(x) + 6; ++xx) {
          if (xx < 0 || yy < 0 || xx >= kSide || yy >= kSide) continue;
          const double b = 10 + 100 * std::exp(-((xx - x) * (xx - x) + (yy - y) * (yy - y)) / 8.0);
          img[size_t(yy) * kSide + xx] = UInt8(255 - std::lround(b));
        }
    }
  for (int y = 0; y < kSide; ++y) Putline(0, y, kSide, &img[size_t(y) * kSide]);
}

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* stack() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  if (!Newpicwindow("bench LEED", kSide, kSide)) return nullptr;
  drawframe(kFirst);
  if (!Makestackfromwindow()) return nullptr;
  for (int s = 2; s <= kFrames; ++s) {
    if (!Addslice(false)) return nullptr;
    drawframe(kFirst + s - 1);
  }
  p = Info;
  Setleedenergies(p, kFirst, kFirst + kFrames - 1);
  Leedivinfo = p;
  Allocateleedspots();
  // The calibration the clicks would give: the true lattice at 40 and 239 eV.
  for (int n : {2, 3}) {
    const int e = n == 2 ? kFirst : kFirst + kFrames - 1;
    Plvat(n, 0) = {256, 256};
    Plvat(n, 1) = {256 + spacing(e), 256};
    Plvat(n, -1) = {256 - spacing(e), 256};
    Plvat(n, 2) = {256, 256 - spacing(e)};
    Plvat(n, -2) = {256, 256 + spacing(e)};
    Calibenergy[n] = SInt16(e);
    Rootcalibe[n] = std::sqrt(double(e));
  }
  LowE = kFirst;
  Calcescalingcoeffs();
  Leedscreenr2 = 250 * 250;
  Leedscreencentre = {256, 256};
  return p;
}

double plainpass() {
  PicInfo* p = stack();
  std::vector<UInt8> row(kSide);
  UInt64 sum = 0;
  for (int s = 1; s <= kFrames; ++s) {
    Resettosliceblind(s);
    for (int y = 0; y < kSide; ++y) {
      Getline(0, y, kSide, row.data());
      for (UInt8 b : row) sum += b;
    }
  }
  benchmark::DoNotOptimize(sum);
  return double(p->ImageWidth);
}

void BM_ExtractLeedIV24Spots200Frames(benchmark::State& state) {
  if (!stack()) {
    state.SkipWithError("no stack");
    return;
  }
  IntegerOrderOnly = true;
  ExtractAllVisible = false;
  MaxIntegerOrder = 2;
  SpotRadiusFixed = true;
  SpotRadiusFixSize = 6;
  Searchr = 2;
  double extract = 0, pass = 0;
  for (auto _ : state) {
    LEEDIVmin = kFirst, LEEDIVmax = kFirst + kFrames - 1;
    auto t0 = std::chrono::steady_clock::now();
    Extractspots();
    auto t1 = std::chrono::steady_clock::now();
    plainpass();
    auto t2 = std::chrono::steady_clock::now();
    extract += std::chrono::duration<double>(t1 - t0).count();
    pass += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["pass_ratio"] = pass > 0 ? extract / pass : 0;
  state.counters["ok_at_100eV"] = Bulkspot(100, 1, 1).ok;
}
BENCHMARK(BM_ExtractLeedIV24Spots200Frames)->Unit(benchmark::kMillisecond);

}  // namespace
