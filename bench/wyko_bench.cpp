// File > Open of a 640 x 480 16-bit Wyko OPD file, whole: the directory,
// the import, the quarter turn, the calibration and the window. Against one
// read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/wykogen.h"

namespace {

Readerbench& program() {
  static Readerbench p("surface.opd", [] {
    wykogen::File f;
    f.rows = 480;
    f.cols = 640;
    return wykogen::Make(f);
  }());
  return p;
}

void BM_OpenWyko640(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenWyko640)->Unit(benchmark::kMillisecond);

void BM_ReadWykoBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadWykoBytes)->Unit(benchmark::kMillisecond);

}  // namespace
