// File > Open of 512 x 512 TOPSystem 2 and 3 images, whole: identification,
// the comment and parameter block, the 16-bit import, the calibration, the
// row order turned and the window. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/topsystemgen.h"

namespace {

bingen::Bytes file(bool tops3) {
  topsgen::File f;
  f.tops3 = tops3;
  f.width = f.height = 512;
  f.step = 1;
  f.per = 8;
  f.base = -16000;
  f.hill = true;
  return topsgen::Make(f);
}

void BM_OpenTopsystem2_512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("scan.tp2", file(false));
  p.run(state, 1);
}
BENCHMARK(BM_OpenTopsystem2_512)->Unit(benchmark::kMillisecond);

void BM_OpenTopsystem3_512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("scan.tp3", file(true));
  p.run(state, 1);
}
BENCHMARK(BM_OpenTopsystem3_512)->Unit(benchmark::kMillisecond);

}  // namespace
