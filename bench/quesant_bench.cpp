// File > Open of a Quesant force image of 512 x 512, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/quesantgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.q", [] {
    quesantgen::File f;
    f.n = 512;
    f.valueStep = 1;
    return quesantgen::Make(f);
  }());
  return p;
}

void BM_OpenQuesant(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenQuesant)->Unit(benchmark::kMillisecond);

void BM_ReadQuesantBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadQuesantBytes)->Unit(benchmark::kMillisecond);

}  // namespace
