// File > Open of a Zeiss AxioVision file of 1,024 x 1,024 signed 16-bit
// pixels whole: identification, the size search, the import and the
// window. Against one read of the file's bytes; the counter read_ratio is
// the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/insttiffgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("cells.zvi", [] {
    insttiffgen::Axio a;
    a.width = a.height = 1024;
    return insttiffgen::Makeaxio(a);
  }());
  return p;
}

void BM_OpenAxioVision1024(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenAxioVision1024)->Unit(benchmark::kMillisecond);

void BM_ReadAxioVisionBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadAxioVisionBytes)->Unit(benchmark::kMillisecond);

}  // namespace
