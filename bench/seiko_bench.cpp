// File > Open of a Seiko SPI image of 512 x 512, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/seikogen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.xqd", [] {
    seikogen::File f;
    f.width = f.height = 512;
    f.valueStep = 1;
    return seikogen::Make(f);
  }());
  return p;
}

void BM_OpenSeiko(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSeiko)->Unit(benchmark::kMillisecond);

void BM_ReadSeikoBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSeikoBytes)->Unit(benchmark::kMillisecond);

}  // namespace
