// File > Open of a Bio-Rad PIC file of 32 images of 512 x 512 with
// automatic stacking, whole: identification, header, the 32 imports and
// the stack. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/headertext/readershared.h"
#include "importers/testing/bioradgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("cells.pic", [] {
    bioradgen::File f;
    f.width = f.height = 512;
    f.images = 32;
    return bioradgen::Make(f);
  }(), true);
  p.settings = [] { AutoStackSPM = true; };
  return p;
}

void BM_OpenBiorad512x32(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenBiorad512x32)->Unit(benchmark::kMillisecond);

void BM_ReadBioradBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadBioradBytes)->Unit(benchmark::kMillisecond);

}  // namespace
