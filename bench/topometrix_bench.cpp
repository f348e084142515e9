// File > Open of 512 x 512 TopoMetrix images of both layouts, whole:
// identification, the preamble and parameter block, the 16-bit import, the
// calibration and the window. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/topometrixgen.h"

namespace {

bingen::Bytes file(bool v5) {
  topogen::File f;
  f.v5 = v5;
  f.width = f.height = 512;
  f.step = 1;
  f.per = 8;
  f.hill = true;
  return topogen::Make(f);
}

void BM_OpenTopometrixOlder512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("older.tfr", file(false));
  p.run(state, 1);
}
BENCHMARK(BM_OpenTopometrixOlder512)->Unit(benchmark::kMillisecond);

void BM_OpenTopometrixV5_512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("v5.tfr", file(true));
  p.run(state, 1);
}
BENCHMARK(BM_OpenTopometrixV5_512)->Unit(benchmark::kMillisecond);

}  // namespace
