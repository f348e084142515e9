// File > Open of a HIS sequence of 16 frames of 512 x 512 at 16 bits, as one stack, whole: identification, header, import,
// calibration and window. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/hisgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("movie.his", [] {
    hisgen::File f;
    f.width = f.height = 512;
    f.dataType = 2;
    f.frames = f.recorded = 16;
    return hisgen::Make(f);
  }());
  return p;
}

void BM_OpenHis(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenHis)->Unit(benchmark::kMillisecond);

void BM_ReadHisBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadHisBytes)->Unit(benchmark::kMillisecond);

}  // namespace
