// File > Open of a 1024 x 1024 Noran Vantage image, whole: identification,
// the header keys, the 8-bit import, the calibration, the inversion and the
// window. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/norangen.h"

namespace {

Readerbench& program() {
  static Readerbench p("sem.van", [] {
    norangen::File f;
    f.width = f.height = 1024;
    f.step = 1;
    return norangen::Make(f);
  }());
  return p;
}

void BM_OpenNoran1024(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenNoran1024)->Unit(benchmark::kMillisecond);

}  // namespace
