// File > Open of an RHK SM2 file of two 512 x 512 16-bit image pages (a
// forward and a backward scan), whole: identification, the walk along the
// page headers, both imports with their rescaling, calibration, flips,
// direction marks and the two windows. Against one read of its bytes.
#include "bench/readerbench.h"
#include "importers/testing/rhksm2gen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.sm2", [] {
    sm2gen::File f;
    sm2gen::Page fwd;
    fwd.width = fwd.height = 512;
    fwd.step = 1;
    fwd.base = -30000;
    sm2gen::Page bwd = fwd;
    bwd.direction = 0;
    bwd.xscale = "2e-10";
    f.pages = {fwd, bwd};
    return sm2gen::Make(f);
  }());
  return p;
}

void BM_OpenRhksm2TwoImagePages(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenRhksm2TwoImagePages)->Unit(benchmark::kMillisecond);

}  // namespace
