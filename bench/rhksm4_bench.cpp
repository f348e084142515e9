// File > Open of an RHK SM4 file of two 512 x 512 image pages (a forward
// and a backward scan) and a spectra page, whole: identification, the
// object index and page headers, both 32-bit imports with their rescaling,
// calibration, flips and the two windows. Against one read of its bytes.
#include "bench/readerbench.h"
#include "importers/testing/rhksm4gen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.sm4", [] {
    sm4gen::File f;
    sm4gen::Page fwd;
    fwd.width = fwd.height = 512;
    fwd.valueStep = 1;
    sm4gen::Page bwd = fwd;
    bwd.xscale = -bwd.xscale;
    sm4gen::Page s;
    s.dataType = 1;
    s.width = 801;
    s.height = 2;
    f.pages = {fwd, bwd, s};
    return sm4gen::Make(f);
  }());
  return p;
}

void BM_OpenRhksm4TwoImagePages(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenRhksm4TwoImagePages)->Unit(benchmark::kMillisecond);

}  // namespace
