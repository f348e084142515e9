// The co-adding of 32 frames of one colour (1024 x 768; the 4096 x
// 3072 RGB is 48 times the bytes, too much for a shared machine), the mean,
// the two-sigma rejection and the average of every pixel, beside a plain
// pass that reads every slice byte once and writes the output row.
#include <benchmark/benchmark.h>

#include <vector>

#include "astro/coadd.h"
#include "bench/benchstart.h"

namespace {

constexpr SInt32 kW = 1024, kH = 768, kN = 32;

struct Frames {
  std::vector<std::vector<UInt8>> slice;
  std::vector<const UInt8*> base;
  std::vector<UInt8> out = std::vector<UInt8>(size_t(kW) * kH);
  Frames() {
    for (SInt32 k = 0; k < kN; ++k) {
      slice.emplace_back(size_t(kW) * kH);
      for (SInt32 i = 0; i < kW * kH; ++i) slice.back()[size_t(i)] = UInt8(180 + (i * 7 + k * 13) % 41);
      base.push_back(slice.back().data());
    }
  }
};

void BM_Coaddrows(benchmark::State& state) {
  Startbenchprogram();  // the rows report their progress in the Info window
  Frames f;
  for (auto _ : state) {
    Coaddrows(f.base.data(), kN, kW, kW, kH, f.out.data(), kW, 3);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Coaddrows)->Unit(benchmark::kMillisecond);

void BM_PlainPassOverTheSlices(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    for (SInt32 i = 0; i < kW * kH; ++i) {
      SInt32 s = 0;
      for (SInt32 k = 0; k < kN; ++k) s += f.base[size_t(k)][i];
      f.out[size_t(i)] = UInt8(s / kN);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPassOverTheSlices)->Unit(benchmark::kMillisecond);

}  // namespace
