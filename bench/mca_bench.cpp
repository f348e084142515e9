// Stabilising a 300-frame 720 x 576 microcirculation video (Stabilisevideo:
// 60 registrations of nine-frame windows, eight 128 x 128 transforms each,
// and a perspective remap of every frame), against the plain reference: one
// pass that sums every byte of the video. Goal: at most 3 s on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcastabilise.h"
#include "display/records.h"

namespace {

constexpr SInt16 kW = 720, kH = 576, kFrames = 300;

UInt8 tissue(double x, double y) {
  double v = 40 * std::sin(x * 0.21 + std::sin(y * 0.05) * 3) * std::cos(y * 0.17 + std::cos(x * 0.04) * 2);
  v += 30 * std::sin((x + 2 * y) * 0.09) * std::sin((3 * x - y) * 0.05);
  return UInt8(std::lround(std::clamp(110 + v, 20.0, 230.0)));
}

// The frames of the clip, made once (they never change): a slow drift with a
// small jitter.
const std::vector<std::vector<UInt8>>& frames() {
  static const std::vector<std::vector<UInt8>> made = [] {
    std::vector<std::vector<UInt8>> out;
    for (SInt16 k = 1; k <= kFrames; ++k) {
      std::vector<UInt8> f(size_t(kW) * kH);
      const double dx = 5 * std::sin(k / 40.0) + (k % 3), dy = 3 * std::cos(k / 50.0);
      for (SInt32 y = 0; y < kH; ++y)
        for (SInt32 x = 0; x < kW; ++x) f[size_t(y) * kW + size_t(x)] = tissue(x - dx, y - dy);
      out.push_back(std::move(f));
    }
    return out;
  }();
  return made;
}

// The clip as a stack window of the benchmark's own (the harness closes it
// after the benchmark); nullptr when it could not be made.
PicInfo* video() {
  if (!Startbenchprogram() || !Newpicwindow("clip", kW, kH)) return nullptr;
  PicInfo* p = Info;
  if (!Makestackfromwindow()) return nullptr;
  for (SInt16 k = 2; k <= kFrames; ++k) {
    p->StackInfo->CurrentSlice = SInt16(k - 1);
    Selectslice(k - 1);
    if (!Addslice(false)) return nullptr;
  }
  return p;
}

// Each frame of the clip into its slice, row by row.
void restore(PicInfo* p) {
  const auto& f = frames();
  for (SInt16 k = 1; k <= kFrames; ++k)
    for (SInt32 y = 0; y < kH; ++y)
      std::memcpy(*p->StackInfo->PicBaseH[k] + ptrdiff_t(y) * p->RowBytes, f[size_t(k - 1)].data() + size_t(y) * kW,
                  size_t(kW));
}

void BM_Stabilisevideo(benchmark::State& state) {
  PicInfo* p = video();
  if (!p) return state.SkipWithError("no video");
  for (auto _ : state) {
    state.PauseTiming();
    restore(p);
    Mcavideoinfo = p;
    Info = p;
    Numframes = kFrames;
    state.ResumeTiming();
    Stabilisevideo();
  }
  Mcavideoinfo = nullptr;  // the window goes with the benchmark
  state.SetBytesProcessed(SInt64(state.iterations()) * kFrames * kW * kH);
}
BENCHMARK(BM_Stabilisevideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Stabilisevideoreference(benchmark::State& state) {
  PicInfo* p = video();
  if (!p) return state.SkipWithError("no video");
  restore(p);
  for (auto _ : state) {
    UInt64 sum = 0;
    for (SInt16 k = 1; k <= kFrames; ++k) {
      const UInt8* f = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (size_t i = 0; i < size_t(kW) * kH; ++i) sum += f[i];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * kFrames * kW * kH);
}
BENCHMARK(BM_Stabilisevideoreference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
