// The micro-compartment analysis's own pixel work on a 1,024 x 1,024 binary
// image of 64 rods: the end-point scan of their skeleton lines against a
// plain pass that sums the same bytes with their eight neighbours, and the
// centre-line trace with length of every rod.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/microcompcore.h"

namespace {

// Every benchmark draws on one synthetic picture, built on first use and afterwards only read:
// thin lines feed the end scan and its plain counterpart, thick bodies and known end points feed
// the trace. Each fetches the picture before its timed loop, so drawing stays out of the figures.
constexpr SInt32 kSide = 1024;

struct Field {
  std::vector<UInt8> lines, bodies;
  std::vector<Mcbacterium> rods;
  Field() : lines(size_t(kSide) * kSide), bodies(size_t(kSide) * kSide) {
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const double x0 = 30 + c * 125, y0 = 40 + r * 125, x1 = x0 + 70, y1 = y0 + 25;
        // No bounds test is needed: the last rod starts at (905, 915) and ends at (975, 940), so
        // even with the margin of 20 x stays below 995 and y below 960.
        for (SInt32 y = SInt32(y0) - 20; y < SInt32(y1) + 20; ++y)
          for (SInt32 x = SInt32(x0) - 20; x < SInt32(x1) + 20; ++x) {
            const double dx = x1 - x0, dy = y1 - y0;
            // Clamping t to the axis gives round caps: for the first rod, (25, 40) projects before
            // the start, t becomes 0 and the distance 5 is within 9.
            const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= 9) bodies[size_t(y) * kSide + size_t(x)] = 255;
          }
        // One pixel per column, 71 in all; the row rises by at most one per step, so the line
        // stays 8-connected.
        for (int k = 0; k <= 70; ++k)
          lines[size_t(std::lround(y0 + k * 25.0 / 70)) * kSide + size_t(std::lround(x0 + k))] = 255;
        Mcbacterium b;
        b.endBh = SInt16(x0);
        b.endBv = SInt16(y0);
        b.endAh = SInt16(x1);
        b.endAv = SInt16(y1);
        b.endsFound = 2;
        rods.push_back(b);
      }
  }
};

const Field& field() {
  static const Field f;
  return f;
}

void BM_Microcompskeletonends(benchmark::State& state) {
  const Field& f = field();
  const Mcpixels px{kSide, kSide, kSide, f.lines.data()};
  for (auto _ : state) benchmark::DoNotOptimize(Mcskeletonends(px).size());
  state.SetBytesProcessed(SInt64(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_Microcompskeletonends)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Microcompneighbourplainpass(benchmark::State& state) {
  const Field& f = field();
  const UInt8* s = f.lines.data();
  for (auto _ : state) {
    SInt64 total = 0;
    for (SInt32 y = 1; y + 1 < kSide; ++y)
      for (SInt32 x = 1; x + 1 < kSide; ++x) {
        const UInt8* p = s + size_t(y) * kSide + size_t(x);
        // Just the 64 x 71 = 4,544 line pixels go on to the neighbour sum.
        if (*p != 255) continue;
        total += p[-kSide - 1] + p[-kSide] + p[-kSide + 1] + p[-1] + p[1] + p[kSide - 1] + p[kSide] + p[kSide + 1];
      }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_Microcompneighbourplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Microcompcentrelines(benchmark::State& state) {
  const Field& f = field();
  const Mcpixels px{kSide, kSide, kSide, f.bodies.data()};
  for (auto _ : state) {
    double total = 0;
    // The copy is deliberate: tracing and measuring work on b, so each pass starts from the
    // untouched end points.
    for (Mcbacterium b : f.rods) {
      Mctracecentreline(b, px, 24);
      Mcmeasurelength(b, 1, px, 24, nullptr);
      total += b.length;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * SInt64(f.rods.size()));
}
BENCHMARK(BM_Microcompcentrelines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
