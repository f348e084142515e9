// File > Open of a SPECS multi-image file of four 512 x 512 images, whole:
// identification, the directory, each header, the 16-bit imports, the
// inversion, the calibrations, the windows and their stack. Against one
// read of the file's bytes.
#include "bench/readerbench.h"
#include "fileio/open/channels.h"
#include "importers/testing/specsgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.mul", [] {
    specsgen::File f;
    f.images.assign(4, specsgen::Image{});
    for (specsgen::Image& im : f.images) {
      im.width = im.height = 512;
      im.step = 1;
      im.per = 8;
      im.base = -16000;
      im.hill = true;
    }
    return specsgen::Make(f);
  }());
  return p;
}

void BM_OpenSpecs4x512(benchmark::State& state) {
  program().run(state, 1, [] { AutoStackSPM = true; });
}
BENCHMARK(BM_OpenSpecs4x512)->Unit(benchmark::kMillisecond);

}  // namespace
