// Image Math of two 4096 x 4096 images into a third, through Domath as the
// command runs it (rows in bands, the screen refresh and Command-period
// between them), beside one plain pass that reads both images and writes
// the third for the ratio; and Auto Register of a 32-slice 512 x 512 stack
// whose slices are moved by known amounts.
#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/frontend/script.h"
#include "process/imagemath.h"
#include "process/registration.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt32 kSide = 4096;

bool start() { return Startbenchprogram(); }

void fill(PicInfo* p, UInt32 seed) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = UInt8((seed = seed * 1664525u + 1013904223u) >> 24);
  }
}

struct Mathimages {
  PicInfo *a = nullptr, *b = nullptr, *out = nullptr;
  bool ok = false;
};

// Windows of the benchmark's own: the harness closes them after.
Mathimages images() {
  Mathimages m = [] {
    Mathimages r;
    if (!start()) return r;
    if (!Newpicwindow("a", kSide, kSide)) return r;
    r.a = Info;
    fill(r.a, 1);
    if (!Newpicwindow("b", kSide, kSide)) return r;
    r.b = Info;
    fill(r.b, 2);
    if (!Newpicwindow("out", kSide, kSide)) return r;
    r.out = Info;
    r.ok = true;
    return r;
  }();
  return m;
}

void BM_PlainPassOverBoth(benchmark::State& state) {
  Mathimages m = images();
  if (!m.ok) {
    state.SkipWithError("no images");
    return;
  }
  for (auto _ : state) {
    for (SInt32 y = 0; y < kSide; ++y) {
      const UInt8* a = reinterpret_cast<const UInt8*>(m.a->PixelBase) + SInt64(y) * m.a->RowBytes;
      const UInt8* b = reinterpret_cast<const UInt8*>(m.b->PixelBase) + SInt64(y) * m.b->RowBytes;
      UInt8* o = reinterpret_cast<UInt8*>(m.out->PixelBase) + SInt64(y) * m.out->RowBytes;
      for (SInt32 x = 0; x < kSide; ++x) o[x] = UInt8((a[x] + b[x]) >> 1);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide * 2);
}
BENCHMARK(BM_PlainPassOverBoth)->Unit(benchmark::kMillisecond);

// A library's weighted sum, saturate(a x 0.5 - b x 0.5 + 128) in single
// precision, for Subtract with its proposal.
void BM_LibraryWeightedSum(benchmark::State& state) {
  Mathimages m = images();
  if (!m.ok) {
    state.SkipWithError("no images");
    return;
  }
  for (auto _ : state) {
    for (SInt32 y = 0; y < kSide; ++y) {
      const UInt8* a = reinterpret_cast<const UInt8*>(m.a->PixelBase) + SInt64(y) * m.a->RowBytes;
      const UInt8* b = reinterpret_cast<const UInt8*>(m.b->PixelBase) + SInt64(y) * m.b->RowBytes;
      UInt8* o = reinterpret_cast<UInt8*>(m.out->PixelBase) + SInt64(y) * m.out->RowBytes;
      for (SInt32 x = 0; x < kSide; ++x) {
        const float v = std::min(std::max(float(a[x]) * 0.5f - float(b[x]) * 0.5f + 128.5f, 0.0f), 255.0f);
        o[x] = UInt8(SInt32(v));
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide * 2);
}
BENCHMARK(BM_LibraryWeightedSum)->Unit(benchmark::kMillisecond);

// Operation code, gain, offset.
void BM_Imagemath(benchmark::State& state) {
  Mathimages m = images();
  if (!m.ok) {
    state.SkipWithError("no images");
    return;
  }
  Currentmathop = SInt32(state.range(0));
  Mathgain = double(state.range(1)) / 1000;
  Mathoffset = double(state.range(2));
  RealImageMath = false;
  for (auto _ : state) {
    Domath(m.a->PicID, m.b->PicID, m.out, m.a->PicRect);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide * 2);
}
// Add and Subtract with their proposals, Multiply with the proposal and with
// a gain of 5, Divide, AND and Max unscaled.
BENCHMARK(BM_Imagemath)
    ->Args({kMathAdd, 500, 0})
    ->Args({kMathSubtract, 500, 128})
    ->Args({kMathMultiply, 4, 0})
    ->Args({kMathMultiply, 5000, 0})
    ->Args({kMathDivide, 255000, 0})
    ->Args({kMathAnd, 1000, 0})
    ->Args({kMathMax, 1000, 0})
    ->Unit(benchmark::kMillisecond);

// Auto Register of 32 slices of 512 x 512, each a window of one texture moved by its own amount.
void BM_Autoregister(benchmark::State& state) {
  if (!start()) {
    state.SkipWithError("no start-up");
    return;
  }
  constexpr SInt32 n = 32, w = 512, big = 640;
  std::vector<UInt8> scene(size_t(big) * big);
  UInt32 seed = 9;
  for (UInt8& v : scene) v = UInt8((seed = seed * 1664525u + 1013904223u) >> 24);
  // Smoothed so that the correlation has a single clear peak.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<UInt8> t = scene;
    for (SInt32 y = 1; y < big - 1; ++y)
      for (SInt32 x = 1; x < big - 1; ++x) {
        SInt32 s = 0;
        for (SInt32 j = -1; j <= 1; ++j)
          for (SInt32 i = -1; i <= 1; ++i) s += t[size_t((y + j) * big + x + i)];
        scene[size_t(y * big + x)] = UInt8(s / 9);
      }
  }
  if (!Newpicwindow("stack", w, w) || !Makestackfromwindow()) {
    state.SkipWithError("no stack");
    return;
  }
  PicInfo* p = Info;
  for (SInt32 k = 2; k <= n; ++k) Addslice(false);
  auto refill = [&] {
    for (SInt32 k = 1; k <= n; ++k) {
      const SInt32 dx = (k * 7) % 41 - 20, dy = (k * 11) % 37 - 18;
      UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (SInt32 y = 0; y < w; ++y) std::memcpy(base + SInt64(y) * p->RowBytes, &scene[size_t((y + 64 + dy) * big + 64 + dx)], w);
    }
    Info = p;
    Resettosliceblind(1);
  };
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    state.ResumeTiming();
    Autoregister();
  }
}
BENCHMARK(BM_Autoregister)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
