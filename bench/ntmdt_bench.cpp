// File > Open of an NT-MDT file of two 512 x 512 frames (height and
// phase), whole: identification, the file header and the walk over the
// frames, both 16-bit imports with their rescaling, the calibration, the
// flip and the two windows. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/mdtgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.mdt", [] {
    mdtgen::File f;
    mdtgen::Frame h;
    h.width = h.height = 512;
    h.step = 1;
    h.base = -30000;
    mdtgen::Frame phase = h;
    phase.kind = 11;
    f.frames = {h, phase};
    return mdtgen::Make(f);
  }());
  return p;
}

void BM_OpenNtmdtTwoFrames(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenNtmdtTwoFrames)->Unit(benchmark::kMillisecond);

}  // namespace
