// File > Open of the real image files beside the source tree (when present)
// of the Gatan, Nanonis, Asylum and RHK SM4 readers, each as a user's first
// open has it (start-up's settings, levelling included), against one read of
// its bytes (read_ratio). NanoScope's samples are timed with its own
// benchmark. Files whose open stops at an alert are left out: a timed loop
// cannot answer it.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/readerbench.h"
#include "importers/testing/samplesdir.h"

namespace {

const char* const kSamples[] = {
    "gatan_dm_image_um_unit.dm3", "gatan_rsciio_test-12_float64.dm3", "gatan_rsciio_test-2_float32.dm3",
    "gatan_test_STEM_image.dm3",  "gatan_test_diffraction_pattern.dm3", "nanonis_stm_generic_4_5.sxm",
    "asylum_ImageStack_BTFO_DSO.ibw", "asylum_spot_1-1000nm.ibw",
};

void BM_OpenRealSample(benchmark::State& state) {
  const char* name = kSamples[state.range(0)];
  std::ifstream in(Samplesdir() + name, std::ios::binary);
  if (Samplesdir().empty() || !in) {
    state.SkipWithError("no samples beside the source tree");
    return;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  state.SetLabel(name);
  Readerbench::programWith(name, bytes, true).run(state, -1);
}
BENCHMARK(BM_OpenRealSample)->DenseRange(0, int(std::size(kSamples)) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
