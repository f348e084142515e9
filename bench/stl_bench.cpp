// File > Open of a binary STL mesh of 20,000 triangles, whole: the counts,
// the bounds, the top view drawn and its gaps filled, the calibration and
// the window. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/stlgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("part.stl", stlgen::Make(stlgen::Ramp(3, 4, 50, 40, 0.4472f, 1, 0.05f)));
  return p;
}

void BM_OpenStl20000(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenStl20000)->Unit(benchmark::kMillisecond);

void BM_ReadStlBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadStlBytes)->Unit(benchmark::kMillisecond);

}  // namespace
