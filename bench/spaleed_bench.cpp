// File > Open of a SPA-LEED scan of 1024 x 1024 16-bit counts, whole:
// identification, header and comment, import, inversion and the window.
// Against one read of the file's bytes; the counter read_ratio is the
// open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.d2d", picturegen::Spaleedscan(1024, 1024, "Cu(111)"));
  return p;
}

void BM_OpenSpaleed1024(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSpaleed1024)->Unit(benchmark::kMillisecond);

void BM_ReadSpaleed1024Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSpaleed1024Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
