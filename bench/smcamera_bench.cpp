// File > Open of an SM camera picture of 1024 x 1024, whole:
// identification, header, import, inversion and the window. Against one
// read of the file's bytes; the counter read_ratio is the open's time over
// the read's.
#include "bench/readerbench.h"
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("picture.smc", picturegen::Smcamera(1024, 1024));
  return p;
}

void BM_OpenSmcamera1024(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSmcamera1024)->Unit(benchmark::kMillisecond);

void BM_ReadSmcamera1024Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSmcamera1024Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
