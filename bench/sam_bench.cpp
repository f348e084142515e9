// File > Open of a 512 x 512 acoustic-microscope file, whole: the header's
// blocks, the 32-bit scaling, the squeeze to square pixels, the contrast
// and colour table of the default options and the window. Against one read
// of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/samgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.sam", [] {
    samgen::File f;
    f.width = f.height = 512;
    f.sample = [](int x, int y) { return int32_t((2000 + x + 7 * y) * 16384); };
    return samgen::Make(f);
  }());
  return p;
}

void BM_OpenSam512(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenSam512)->Unit(benchmark::kMillisecond);

void BM_ReadSamBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadSamBytes)->Unit(benchmark::kMillisecond);

}  // namespace
