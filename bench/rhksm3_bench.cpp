// File > Open of an RHK XPM SM3 file of two 512 x 512 image pages of
// 32-bit samples, whole: identification, the page blocks and their
// strings, both imports with their rescaling, calibration, flips and the
// two windows. Against one read of its bytes.
#include "bench/readerbench.h"
#include "importers/testing/rhksm3gen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.sm3", [] {
    sm3gen::File f;
    sm3gen::Page fwd;
    fwd.width = fwd.height = 512;
    fwd.step = 1;
    sm3gen::Page bwd = fwd;
    bwd.direction = 0;
    bwd.xscale = 2e-10f;
    f.pages = {fwd, bwd};
    return sm3gen::Make(f);
  }());
  return p;
}

void BM_OpenRhksm3TwoImagePages(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenRhksm3TwoImagePages)->Unit(benchmark::kMillisecond);

}  // namespace
