// File > Open of an uncompressed 8-bit AVI movie of 100 frames of 512 x 512
// with its energy range, whole: identification, the RIFF walk, the first
// frame's import, the other frames read into the stack, flipped and
// inverted, their titles. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/avigen.h"

namespace {

Readerbench& program() {
  static Readerbench p("movie 40-200.avi", [] {
    avigen::Movie m;
    m.width = m.height = 512;
    m.frames = 100;
    return avigen::Make(m);
  }());
  return p;
}

void BM_OpenAvi512x100(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenAvi512x100)->Unit(benchmark::kMillisecond);

void BM_ReadAvi512x100Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadAvi512x100Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
