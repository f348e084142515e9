// File > Open of an SPMLab image of 512 x 512 reals, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/spmlabgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.flt", [] {
    spmlabgen::File f;
    f.width = f.height = 512;
    f.resolutionX = f.resolutionY = "512";
    return spmlabgen::Make(f);
  }());
  return p;
}

void BM_OpenSpmlab(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSpmlab)->Unit(benchmark::kMillisecond);

void BM_ReadSpmlabBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSpmlabBytes)->Unit(benchmark::kMillisecond);

}  // namespace
