// File > Open of a Leica LIF file of two 8-bit channels of 512 x 512 x 16
// sections, whole: identification, the XML description, the memory blocks,
// both channel stacks with their calibration and windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/lifgen.h"

namespace {

Readerbench& program() {
  static Readerbench p(
      "cells.lif",
      [] {
        lifgen::File f;
        f.images[0].width = f.images[0].height = 512;
        f.images[0].sections = 16;
        return lifgen::Make(f);
      }(),
      true);
  return p;
}

void BM_OpenLif512x16TwoChannels(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenLif512x16TwoChannels)->Unit(benchmark::kMillisecond);

void BM_ReadLifBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadLifBytes)->Unit(benchmark::kMillisecond);

}  // namespace
