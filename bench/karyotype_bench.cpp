// The karyotype's end map of a 512 x 512 spread (24 directions of 25 ring
// factors at every interior pixel) against the plain reference: one pass
// that reads the same 24 ring points of every pixel and sums them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cells/karyotype.h"

namespace {

constexpr SInt32 kSide = 512, kR = 13;

const std::vector<UInt8>& spread() {
  static const std::vector<UInt8> img = [] {
    std::vector<UInt8> v(size_t(kSide) * kSide, 0);
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x) {
        // Bars 9 pixels wide, 60 long, on a grid.
        const SInt32 gx = x % 80, gy = y % 40;
        if (gx >= 10 && gx < 70 && gy >= 15 && gy < 24) v[size_t(y) * kSide + x] = 200;
      }
    return v;
  }();
  return img;
}

void BM_Karyotypeendmap(benchmark::State& state) {
  const std::vector<UInt8>& src = spread();
  std::vector<UInt8> dst(src.size());
  for (auto _ : state) {
    Makeendmap(src.data(), kSide, kSide, kSide, kR, dst.data(), kSide);
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_Karyotypeendmap)->Unit(benchmark::kMillisecond);

void BM_Karyotyperingplainpass(benchmark::State& state) {
  const std::vector<UInt8>& src = spread();
  SInt32 ox[24], oy[24];
  for (SInt32 k = 0; k < 24; ++k) {
    ox[k] = SInt32(std::lround(kR * std::cos(2 * 3.14159265358979 * (k + 1) / 24)));
    oy[k] = SInt32(std::lround(kR * std::sin(2 * 3.14159265358979 * (k + 1) / 24)));
  }
  for (auto _ : state) {
    SInt64 total = 0;
    for (SInt32 y = kR; y < kSide - kR; ++y)
      for (SInt32 x = kR; x < kSide - kR; ++x)
        for (SInt32 k = 0; k < 24; ++k) total += src[size_t(y + oy[k]) * kSide + size_t(x + ox[k])];
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Karyotyperingplainpass)->Unit(benchmark::kMillisecond);

}  // namespace
