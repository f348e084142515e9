// File > Open of a JPK TIFF file of two 512 x 512 channels of 32-bit
// samples, whole: identification, the directories and their parameter
// records, both imports with their rescaling, calibration and windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/jpkgen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.jpk", [] {
    jpkgen::File f;
    f.width = f.height = 512;
    f.ripple = 10'000'000;
    jpkgen::Channel second;
    second.name = "vDeflection";
    f.channels.push_back(second);
    return jpkgen::Make(f);
  }(), true);
  return p;
}

void BM_OpenJpk512TwoChannels(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenJpk512TwoChannels)->Unit(benchmark::kMillisecond);

void BM_ReadJpkBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadJpkBytes)->Unit(benchmark::kMillisecond);

}  // namespace
