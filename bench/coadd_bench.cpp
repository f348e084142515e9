// Align and Co-Add at a camera's size: 32 frames of 4096 x 3072 RGB (1.2 GB
// of slices) combined colour by colour through the command's routine, the
// mean, the two-sigma rejection and the average of every pixel, beside a
// plain pass that reads every slice byte once and writes the output rows;
// and the shift of one frame against the reference, found by the
// cross-correlation of a 512-pixel square as both Align and Co-Add and
// Process Raw Images find it for camera frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "astro/coadd.h"
#include "astro/starshift.h"
#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "stacks/stackcommands.h"

namespace {

constexpr SInt32 kW = 4096, kH = 3072, kN = 32, kColours = 3;

struct Frames {
  std::vector<std::vector<UInt8>> slice;  // colour c of frame k at c * kN + k
  std::vector<const UInt8*> base;
  std::vector<UInt8> out = std::vector<UInt8>(size_t(kW) * kH);
  Frames() {
    for (SInt32 c = 0; c < kColours; ++c)
      for (SInt32 k = 0; k < kN; ++k) {
        slice.emplace_back(size_t(kW) * kH);
        UInt8* p = slice.back().data();
        for (SInt32 i = 0; i < kW * kH; ++i) p[i] = UInt8(180 + (i * 7 + k * 13 + c * 5) % 41);
        base.push_back(p);
      }
  }
  static Frames& get() {
    static Frames f;
    return f;
  }
};

void BM_Coaddrows32RgbFrames(benchmark::State& state) {
  Startbenchprogram();  // the rows report their progress in the Info window
  Frames& f = Frames::get();
  for (auto _ : state) {
    for (SInt32 c = 0; c < kColours; ++c) Coaddrows(f.base.data() + c * kN, kN, kW, kW, kH, f.out.data(), kW, 3);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kColours) * kN * kW * kH);
}
BENCHMARK(BM_Coaddrows32RgbFrames)->Unit(benchmark::kMillisecond);

void BM_PlainPassOverTheSlices(benchmark::State& state) {
  Frames& f = Frames::get();
  std::vector<SInt32> sum(static_cast<size_t>(kW));
  for (auto _ : state) {
    for (SInt32 c = 0; c < kColours; ++c)
      for (SInt32 y = 0; y < kH; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (SInt32 k = 0; k < kN; ++k) {
          const UInt8* p = f.base[size_t(c * kN + k)] + SInt64(y) * kW;
          for (SInt32 x = 0; x < kW; ++x) sum[size_t(x)] += p[x];
        }
        UInt8* row = f.out.data() + SInt64(y) * kW;
        for (SInt32 x = 0; x < kW; ++x) row[x] = UInt8(sum[size_t(x)] / kN);
      }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kColours) * kN * kW * kH);
}
BENCHMARK(BM_PlainPassOverTheSlices)->Unit(benchmark::kMillisecond);

// A field of stars on a 4096 x 3072 stack of three slices; slice 2 is slice
// 1 moved by (13, -7).
double starfield(SInt32 x, SInt32 y) {
  double v = 0;
  for (SInt32 s = 0; s < 400; ++s) {
    const double sx = double((s * 7919) % kW), sy = double((s * 104729) % kH);
    const double d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
    if (d2 < 64) v += (120 + s % 100) * std::exp(-d2 / 5.0);
  }
  return v;
}

void BM_Findastroshift(benchmark::State& state) {
  Startbenchprogram();
  if (!Newpicwindow("frame", SInt16(kW), SInt16(kH)) || !Makergbstack(Str255("stack"))) {
    state.SkipWithError("no memory for the frames");
    return;
  }
  PicInfo* stack = Info;
  std::vector<double> field(size_t(kW) * kH, 0);
  for (SInt32 s = 0; s < 400; ++s) {
    const SInt32 sx = (s * 7919) % kW, sy = (s * 104729) % kH;
    for (SInt32 y = std::max(0, sy - 8); y < std::min(kH, sy + 8); ++y)
      for (SInt32 x = std::max(0, sx - 8); x < std::min(kW, sx + 8); ++x)
        field[size_t(y) * kW + size_t(x)] = starfield(x, y);
  }
  for (SInt32 c = 1; c <= 2; ++c) {
    UInt8* px = reinterpret_cast<UInt8*>(*stack->StackInfo->PicBaseH[c]);
    const SInt32 dx = c == 2 ? 13 : 0, dy = c == 2 ? -7 : 0;
    for (SInt32 y = 0; y < kH; ++y)
      for (SInt32 x = 0; x < kW; ++x) {
        const SInt32 fx = x - dx, fy = y - dy;
        const double v = fx >= 0 && fx < kW && fy >= 0 && fy < kH ? field[size_t(fy) * kW + size_t(fx)] : 0;
        px[SInt64(y) * stack->RowBytes + x] = UInt8(std::max(0.0, 230 - std::min(v, 230.0)));  // 0 white
      }
  }
  SInt16 x = 0, y = 0;
  bool found = false;
  for (auto _ : state) {
    Info = stack;
    found = Findastroshift(1, 2, 512, x, y);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
  state.counters["dx"] = x;
  state.counters["dy"] = y;
}
BENCHMARK(BM_Findastroshift)->Unit(benchmark::kMillisecond);

}  // namespace
