// File > Open of a 1,024 x 1,024 16-bit DigitalMicrograph 3 file, whole:
// identification, the tag tree with its preview, the import with its
// rescaling, the calibration and the window. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/gatangen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.dm3", [] {
    gatangen::Image im;
    im.width = im.height = 1024;
    im.step = 0.03;
    return gatangen::Make(im);
  }(), true);
  return p;
}

void BM_OpenGatan1024(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenGatan1024)->Unit(benchmark::kMillisecond);

void BM_ReadGatanBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadGatanBytes)->Unit(benchmark::kMillisecond);

}  // namespace
