// File > Open of a THz SNOM image of 255 x 255, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/thzsnomgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.afm", [] {
    thzgen::File f;
    f.n = 255;
    return thzgen::Make(f);
  }());
  return p;
}

void BM_OpenThzsnom(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenThzsnom)->Unit(benchmark::kMillisecond);

void BM_ReadThzsnomBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadThzsnomBytes)->Unit(benchmark::kMillisecond);

}  // namespace
