// File > Open of a 512 x 512 16-bit two-channel NanoScope III file, whole:
// identification, header lines and keys, both imports with their
// rescaling, the calibration and the two windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include <fstream>
#include <iterator>

#include "bench/readerbench.h"
#include "importers/testing/samplesdir.h"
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

// The real image files of the format beside the source tree (when present),
// each opened as a user's first open has it (start-up's settings, levelling
// included), against one read of its bytes. (The force-curve sample stops at
// an alert, which a timed loop cannot answer.)
const char* const kSamples[] = {"di-1.di", "di-2.di", "di-4.di", "di-5.di", "nanoscope_old_bruker.002"};

void BM_OpenNanoscopeSample(benchmark::State& state) {
  Readerbench& p = program();
  const char* name = kSamples[state.range(0)];
  std::ifstream in(Samplesdir() + name, std::ios::binary);
  if (Samplesdir().empty() || !in) {
    state.SkipWithError("no samples beside the source tree");
    return;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  state.SetLabel(name);
  const std::string before = p.path.substr(p.dir.size() + 1);
  std::ifstream keep(p.path, std::ios::binary);
  const std::vector<uint8_t> synthetic((std::istreambuf_iterator<char>(keep)), std::istreambuf_iterator<char>());
  p.use(name, bytes);
  p.run(state, -1);
  p.use(before, synthetic);  // the other benchmarks time the generated file
}
BENCHMARK(BM_OpenNanoscopeSample)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
