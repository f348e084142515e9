// The sky-gradient correction of the three sum planes of a 4096 x 3072
// frame (stride of the camera-sized arrays), beside a plain pass that reads
// and writes the same elements once.
#include <benchmark/benchmark.h>

#include <vector>

#include "astro/skygradient.h"
#include "bench/benchstart.h"

namespace {

constexpr SInt32 kW = 4096, kH = 3072, kStride = 9001;

struct Planes {
  std::vector<SInt16> data[3];
  Skyplane planes[3];
  Planes() {
    for (int c = 0; c < 3; ++c) {
      data[c].resize(size_t(kStride) * kH);
      for (SInt32 y = 0; y < kH; ++y)
        for (SInt32 x = 0; x < kW; ++x) data[c][size_t(y) * kStride + x] = SInt16(2000 + x / 8 + y / 16 + c);
      planes[c] = {data[c].data(), kStride};
    }
  }
};

void BM_Correctskygradient(benchmark::State& state) {
  Startbenchprogram();  // the correction shows its progress box
  Planes p;
  for (auto _ : state) benchmark::DoNotOptimize(Correctskygradient(p.planes, kW, kH, 16));
}
BENCHMARK(BM_Correctskygradient)->Unit(benchmark::kMillisecond);

void BM_PlainPassOverThePlanes(benchmark::State& state) {
  Planes p;
  for (auto _ : state) {
    for (int c = 0; c < 3; ++c)
      for (SInt32 y = 0; y < kH; ++y) {
        SInt16* row = p.data[c].data() + size_t(y) * kStride;
        for (SInt32 x = 0; x < kW; ++x) row[x] = SInt16(row[x] > 7 ? row[x] - 7 : 0);
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPassOverThePlanes)->Unit(benchmark::kMillisecond);

}  // namespace
