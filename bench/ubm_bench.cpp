// File > Open of a 512 x 512 UBM profilometer file, whole: the header, the
// 32-bit scaling, the calibration and the window. Against one read of the
// file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/samgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("area.pr1", [] {
    samgen::Ubm f;
    f.width = f.height = 512;
    f.sample = [](int x, int y) { return int32_t((x + 60 * y) * 16); };
    return samgen::Makeubm(f);
  }());
  return p;
}

void BM_OpenUbm512(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenUbm512)->Unit(benchmark::kMillisecond);

void BM_ReadUbmBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadUbmBytes)->Unit(benchmark::kMillisecond);

}  // namespace
