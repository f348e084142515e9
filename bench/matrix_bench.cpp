// File > Open of an Omicron MATRIX frame of 512 points a direction and 512
// lines, whole: identification, the frame sizes, the double-width 32-bit
// import, the forward and the mirrored backward image cut from it, and
// their windows. Against one read of its bytes.
#include "bench/readerbench.h"
#include "importers/testing/matrixgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.Z_mtrx", [] {
    mtrxgen::File f;
    f.points = 512;
    f.step = 3;
    return mtrxgen::Make(f);
  }());
  return p;
}

void BM_OpenMatrixFrame(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenMatrixFrame)->Unit(benchmark::kMillisecond);

}  // namespace
