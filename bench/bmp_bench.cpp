// File > Open of an 8-bit Windows bitmap of 2048 x 2048, whole:
// identification, header, import, inversion, the flip and the window.
// Against one read of the file's bytes; the counter read_ratio is the
// open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("picture.bmp", picturegen::Bitmap(2048, 2048, 8));
  return p;
}

void BM_OpenBmp2048(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenBmp2048)->Unit(benchmark::kMillisecond);

void BM_ReadBmp2048Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadBmp2048Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
