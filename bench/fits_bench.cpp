// File > Open of a 4096 x 4096 16-bit FITS frame with BZERO 32768, the
// astro gamma's logarithmic table as a user's default open has it:
// identification, header, import, calibration and window. Against one read
// of the file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/fitsgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("frame.fits", [] {
    fitsgen::File f;
    f.width = f.height = 4096;
    f.writeScale = true;
    f.bzero = 32768;
    return fitsgen::Make(f);
  }());
  return p;
}

void BM_OpenFits(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenFits)->Unit(benchmark::kMillisecond);

void BM_ReadFitsBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadFitsBytes)->Unit(benchmark::kMillisecond);

}  // namespace
