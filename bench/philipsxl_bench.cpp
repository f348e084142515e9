// File > Open of a 1,024 x 884 Philips XL file, whole: the header, the
// import of the quarter blocks, the picture rebuilt from them, the scale,
// the stretch to square pixels and the window. Against one read of the
// file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/semgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("sample30", [] {
    semgen::Philips f;
    f.width = 1024;
    f.lines = 884;
    return semgen::Makephilips(f);
  }());
  return p;
}

void BM_OpenPhilipsXl(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenPhilipsXl)->Unit(benchmark::kMillisecond);

void BM_ReadPhilipsXlBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadPhilipsXlBytes)->Unit(benchmark::kMillisecond);

}  // namespace
