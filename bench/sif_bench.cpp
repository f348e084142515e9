// File > Open of a NanoMagnetics SIF image of 512 x 512, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/sifgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.sif", [] {
    sifgen::File f;
    f.width = f.height = 512;
    f.valueStep = 1;
    return sifgen::Make(f);
  }());
  return p;
}

void BM_OpenSif(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSif)->Unit(benchmark::kMillisecond);

void BM_ReadSifBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSifBytes)->Unit(benchmark::kMillisecond);

}  // namespace
