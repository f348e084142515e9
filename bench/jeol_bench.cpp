// File > Open of a 1,024 x 768 JEOL JSM file, whole: the header text, the
// 8-bit import, the scale from the magnification and the window. Against
// one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/semgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("chip.jsm", semgen::Jsm("SEI 20kV 1500x "));
  return p;
}

void BM_OpenJeolJsm(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenJeolJsm)->Unit(benchmark::kMillisecond);

void BM_ReadJeolJsmBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadJeolJsmBytes)->Unit(benchmark::kMillisecond);

}  // namespace
