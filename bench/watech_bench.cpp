// File > Open of a WA Technology image of 512 x 512 with square pixels, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/watechgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.wa", [] {
    watechgen::File f;
    f.width = f.height = 512;
    f.y1 = 1024;
    return watechgen::Make(f);
  }());
  return p;
}

void BM_OpenWatech(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenWatech)->Unit(benchmark::kMillisecond);

void BM_ReadWatechBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadWatechBytes)->Unit(benchmark::kMillisecond);

}  // namespace
