// File > Open of a 512 x 512 16-bit two-channel NanoScope III file, whole:
// identification, header lines and keys, both imports with their
// rescaling, the calibration and the two windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/nanoscopegen.h"

namespace {

Readerbench& program() {
  static Readerbench p(
      "scan.001",
      [] {
        nsgen::File f;
        f.width = f.height = 512;
        f.valueStep = 1;
        nsgen::Channel defl;
        defl.kind = defl.label = "Deflection";
        f.channels.push_back(defl);
        return nsgen::Make(f);
      }(),
      true);
  return p;
}

void BM_OpenNanoscope512TwoChannels(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenNanoscope512TwoChannels)->Unit(benchmark::kMillisecond);

void BM_ReadNanoscopeBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadNanoscopeBytes)->Unit(benchmark::kMillisecond);

}  // namespace
