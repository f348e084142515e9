// Measure on a 4096 x 4096 8-bit image, of the whole image and of an oval
// selection, each reported also as a ratio to a plain sum over the same bytes
// and to a library's one-pass mean and deviation, timed in the same run; and
// the Info read-out of one mouse move.
#include <benchmark/benchmark.h>

#include "bench/benchstart.h"
#include "shell/settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/infowindow.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 4096;

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  Setdefaultsettings();
  Updatefitellipse();
  Initmeasure();
  Allocateresultarrays();
  if (!Newpicwindow("bench", kSide, kSide)) return nullptr;
  p = Info;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * 7 + y * 3) & 0xFF);
  Generatevalues();
  const Rect r = MakeRect(700, 0, 700 + Rheight, Rwidth);
  if (!Infowindow) Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  return p;
}

// The seconds a plain byte sum over the same pixels takes (best of five).
double plainSumSeconds(const PicInfo* p) {
  static double best = 0;
  if (best > 0) return best;
  best = 1e9;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    UInt64 sum = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) sum += row[x];
    }
    benchmark::DoNotOptimize(sum);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The mean and standard deviation as a library gives them: one pass of
// integer sums and sums of squares, then the two numbers (best of five).
void meanSd(const PicInfo* p, double& mean, double& sd) {
  UInt64 s = 0, q = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    UInt32 a = 0, b = 0;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      a += row[x];
      b += UInt32(row[x]) * row[x];
    }
    s += a;
    q += b;
  }
  const double n = double(p->ImageWidth) * p->ImageHeight;
  mean = double(s) / n;
  sd = std::sqrt(std::max(0.0, double(q) / n - mean * mean));
}

double meanSdSeconds(const PicInfo* p) {
  static double best = 0;
  if (best > 0) return best;
  best = 1e9;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    double m = 0, sd = 0;
    meanSd(p, m, sd);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(sd);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void runMeasure(benchmark::State& state, bool oval) {
  PicInfo* p = bigImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  const double base = plainSumSeconds(p);
  double total = 0;
  for (auto _ : state) {
    if (oval) {
      p->RoiType = kRoiOval;
      p->RoiRect = MakeRect(0, 0, kSide, kSide);
      Makeregion();
      p->RoiShowing = true;
    } else {
      Killroi();
    }
    Mcount = 0;
    const auto t0 = std::chrono::steady_clock::now();
    Measure();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(Mean[1]);
  }
  state.counters["ratio_to_plain_sum"] = total / double(state.iterations()) / base;
  state.counters["ratio_to_mean_sd"] = total / double(state.iterations()) / meanSdSeconds(p);
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}

void BM_PlainSum(benchmark::State& state) {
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
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

void BM_LibraryMeanSd(benchmark::State& state) {
  const PicInfo* p = bigImage();
  for (auto _ : state) {
    double m = 0, sd = 0;
    meanSd(p, m, sd);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(sd);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
BENCHMARK(BM_LibraryMeanSd)->Unit(benchmark::kMillisecond);

void BM_MeasureWholeImage(benchmark::State& state) { runMeasure(state, false); }
BENCHMARK(BM_MeasureWholeImage)->Unit(benchmark::kMillisecond);

void BM_MeasureOval(benchmark::State& state) { runMeasure(state, true); }
BENCHMARK(BM_MeasureOval)->Unit(benchmark::kMillisecond);

// The read-out the idle pass draws for the mouse over the image.
void BM_InfoReadoutOneMove(benchmark::State& state) {
  PicInfo* p = bigImage();
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  SInt16 k = 0;
  for (auto _ : state) {
    k = SInt16((k + 1) % 200);
    Trackinforeadout(MakePoint(SInt16(content.top + 10 + k), SInt16(content.left + 10 + k)));
  }
}
BENCHMARK(BM_InfoReadoutOneMove)->Unit(benchmark::kMicrosecond);

}  // namespace
