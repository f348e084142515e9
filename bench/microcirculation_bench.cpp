// The space-time image of a 300-pixel vessel over 300 frames (a profile of
// 30 bilinear samples across the vessel at every centre point of every
// frame, the peak-row search and the 2.56-fold bicubic stretch), against the
// plain reference: one pass that reads the same 30 pixels at every point
// without interpolating; and the flow speeds measured in that image.
#include <benchmark/benchmark.h>

#include <vector>

#include "microcirculation/flowspeed.h"
#include "microcirculation/spacetime.h"
#include "microcirculation/testing/mcavideos.h"

namespace {

const Generatedvideo& video() {
  static const Generatedvideo v = Makeflowvideo(340, 48, 300, 24, 8, 1.5);
  return v;
}

void BM_Spacetime300x300(benchmark::State& state) {
  const Videoframes frames = video().view();
  const Centreline line = Horizontalline(20, 319, 24);
  for (auto _ : state) {
    Spacetimeimage st = Makespacetimeimage(frames, line);
    benchmark::DoNotOptimize(st.pixels.data());
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * 300 * 300);
}
BENCHMARK(BM_Spacetime300x300)->Unit(benchmark::kMillisecond);

void BM_Spacetimeplainpass(benchmark::State& state) {
  const Videoframes frames = video().view();
  std::vector<UInt8> out(300 * 300);
  for (auto _ : state) {
    for (size_t f = 0; f < 300; ++f)
      for (SInt32 k = 0; k < 300; ++k) {
        UInt32 sum = 0;
        for (SInt32 i = 0; i < 30; ++i) sum += frames.frames[f][size_t(9 + i) * size_t(frames.rowBytes) + size_t(20 + k)];
        out[f * 300 + size_t(k)] = UInt8(sum / 30);
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * 300 * 300);
}
BENCHMARK(BM_Spacetimeplainpass)->Unit(benchmark::kMillisecond);

void BM_Flowspeeds300x300(benchmark::State& state) {
  const Spacetimeimage st = Makespacetimeimage(video().view(), Horizontalline(20, 319, 24));
  for (auto _ : state) {
    Spacetimeimage e = st;
    Enhancespacetime(e);
    const Flowspeeds fs = Measureflowspeeds(e, 1 / 1.748);
    benchmark::DoNotOptimize(fs.mean);
  }
}
BENCHMARK(BM_Flowspeeds300x300)->Unit(benchmark::kMillisecond);

}  // namespace
