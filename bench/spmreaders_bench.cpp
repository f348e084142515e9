// File > Open of a typical file of each of these scanning-probe formats,
// whole: identification, header, imports with their rescaling,
// calibration and windows. Against one read of the file's bytes; the
// counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/agilentgen.h"
#include "importers/testing/molecgen.h"
#include "importers/testing/nanoscope2gen.h"
#include "importers/testing/nanonisgen.h"
#include "importers/testing/nanosurfgen.h"
#include "importers/testing/nanotecgen.h"

namespace {

// One program for the run, as the set-up of every file format's benchmark
// (start-up's load-time levelling left as it is).
void runOpen(benchmark::State& state, const std::string& name, const std::vector<uint8_t>& bytes, SInt16 images) {
  Readerbench::programWith(name, bytes, true).run(state, images);
}

// 512 x 512 reals, two channels with their backward scans: four images.
void BM_OpenNanonis512TwoChannelsBothDirections(benchmark::State& state) {
  nanonisgen::File f;
  f.width = f.height = 512;
  f.step = 1e-12;
  f.wave = 1e5;
  const std::vector<uint8_t> bytes = nanonisgen::Make(f);
  Readerbench::programWith("scan.sxm", bytes, true).run(state, 4, [] { BackScanNanonis = true; });
}
BENCHMARK(BM_OpenNanonis512TwoChannelsBothDirections)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, two channels in both directions: four images.
void BM_OpenNanosurf512FourChannels(benchmark::State& state) {
  nanosurfgen::File f;
  f.width = f.height = 512;
  f.bits = 16;
  const std::vector<uint8_t> bytes = nanosurfgen::Make(f);
  runOpen(state, "scan.nid", bytes, 4);
}
BENCHMARK(BM_OpenNanosurf512FourChannels)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, one image.
void BM_OpenNanotec512(benchmark::State& state) {
  nanotecgen::File f;
  f.width = f.height = 512;
  f.step = 1;
  const std::vector<uint8_t> bytes = nanotecgen::Make(f);
  runOpen(state, "scan.top", bytes, 1);
}
BENCHMARK(BM_OpenNanotec512)->Unit(benchmark::kMillisecond);

// 512 x 512 32-bit samples, two buffers.
void BM_OpenAgilent512TwoBuffers(benchmark::State& state) {
  agilentgen::File f;
  f.width = f.height = 512;
  f.wave = 2e6;
  const std::vector<uint8_t> bytes = agilentgen::Make(f);
  runOpen(state, "scan.mi", bytes, 2);
}
BENCHMARK(BM_OpenAgilent512TwoBuffers)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, two buffers.
void BM_OpenMolecularImaging512TwoBuffers(benchmark::State& state) {
  molecgen::File f;
  f.width = f.height = 512;
  f.wave = 3000;
  const std::vector<uint8_t> bytes = molecgen::Make(f);
  runOpen(state, "scan.stp", bytes, 2);
}
BENCHMARK(BM_OpenMolecularImaging512TwoBuffers)->Unit(benchmark::kMillisecond);

// 512 x 512 NanoScope II image.
void BM_OpenNanoscope2_512(benchmark::State& state) {
  nanoscope2gen::File f;
  f.n = 512;
  f.wave = 3000;
  const std::vector<uint8_t> bytes = nanoscope2gen::Make(f);
  runOpen(state, "scan.nsp", bytes, 1);
}
BENCHMARK(BM_OpenNanoscope2_512)->Unit(benchmark::kMillisecond);

}  // namespace
