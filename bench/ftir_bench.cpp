// File > Open of an FTIR data cube of 256 planes of 64 x 64 with its
// metadata, whole: identification, the range, the import of every plane
// into the stack and the reading of every spectrum. Against one read of
// the cube's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("cube.cub", [] {
    return picturegen::Ftircube(64, 64, 256);
  }());
  static const bool metadata = [] {
    bingen::Save(p.dir + "/cube.bsp", picturegen::Ftirmetadata("4000", "1000"));
    return true;
  }();
  (void)metadata;
  return p;
}

void BM_OpenFtir64x256(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenFtir64x256)->Unit(benchmark::kMillisecond);

void BM_ReadFtir64x256Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadFtir64x256Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
