// File > Open of a Zeiss LSM file of two 8-bit channels of 512 x 512 x 16
// sections, whole: identification, the directories and thumbnails, the
// parameter block, both channel stacks with their calibration and windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/lsmgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("cells.lsm", [] {
    lsmgen::File f;
    f.width = f.height = 512;
    f.sections = 16;
    return lsmgen::Make(f);
  }(), true);
  return p;
}

void BM_OpenLsm512x16TwoChannels(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenLsm512x16TwoChannels)->Unit(benchmark::kMillisecond);

void BM_ReadLsmBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadLsmBytes)->Unit(benchmark::kMillisecond);

}  // namespace
