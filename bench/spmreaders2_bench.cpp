// File > Open of a typical file of each of these scanning-probe formats,
// whole: identification, header, imports with their rescaling, the
// calibration and the windows. Against one read of the file's bytes; the
// counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/asylumgen.h"
#include "importers/testing/burleighgen.h"
#include "importers/testing/dmegen.h"
#include "importers/testing/hysitrongen.h"
#include "importers/testing/klockegen.h"
#include "importers/testing/nanonicsgen.h"
#include "importers/testing/sdfgen.h"

namespace {

// The same one program for the run as the other reader benchmarks, with
// start-up's load-time levelling left as it is.
template <typename Bytes>
void openWhole(benchmark::State& state, const std::string& name, const Bytes& bytes, SInt16 images) {
  Readerbench::programWith(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), true).run(state, images);
}

// 512 x 512, four layers (height and amplitude, trace and retrace).
void BM_OpenAsylum512FourLayers(benchmark::State& state) {
  asygen::File f;
  f.width = f.height = 512;
  f.labels = {"HeightTrace", "HeightRetrace", "AmplitudeTrace", "AmplitudeRetrace"};
  f.hill = true;
  static const auto bytes = asygen::Make(f);
  openWhole(state, "scan.ibw", bytes, 4);
}
BENCHMARK(BM_OpenAsylum512FourLayers)->Unit(benchmark::kMillisecond);

// 512 x 512 heights written as reals in text.
void BM_OpenSdf512Reals(benchmark::State& state) {
  sdfgen::File f;
  f.width = f.height = 512;
  f.reals = true;
  f.step = 1e-6;
  f.first = 0.5;
  f.eol = std::string("\n");
  f.hill = true;
  static const auto bytes = sdfgen::Make(f);
  openWhole(state, "surface.sdf", bytes, 1);
}
BENCHMARK(BM_OpenSdf512Reals)->Unit(benchmark::kMillisecond);

// 512 x 512 of 16 bits in two byte planes.
void BM_OpenKlocke512(benchmark::State& state) {
  klogen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 1;
  static const auto bytes = klogen::Make(f);
  openWhole(state, "scan.kl", bytes, 1);
}
BENCHMARK(BM_OpenKlocke512)->Unit(benchmark::kMillisecond);

// 512 x 512 reals behind a 16-bit text header.
void BM_OpenHysitron512(benchmark::State& state) {
  hysgen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 0.01;
  static const auto bytes = hysgen::Make(f);
  openWhole(state, "scan.bcrf", bytes, 1);
}
BENCHMARK(BM_OpenHysitron512)->Unit(benchmark::kMillisecond);

// 512 x 512, the newer layout.
void BM_OpenBurleigh512(benchmark::State& state) {
  burgen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.scanY = 1200;
  f.valueStep = 1;
  static const auto bytes = burgen::Make(f);
  openWhole(state, "scan.stm", bytes, 1);
}
BENCHMARK(BM_OpenBurleigh512)->Unit(benchmark::kMillisecond);

// 512 x 512 with its 512 Z codes.
void BM_OpenDme512(benchmark::State& state) {
  dmegen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 1;
  static const auto bytes = dmegen::Make(f);
  openWhole(state, "scan.dme", bytes, 1);
}
BENCHMARK(BM_OpenDme512)->Unit(benchmark::kMillisecond);

// Four blocks of 256 x 256: height, current, amplitude, phase.
void BM_OpenNanonics256FourBlocks(benchmark::State& state) {
  nangen::File f;
  f.hill = true;
  f.width = f.height = 256;
  f.valueStep = 1;
  nangen::Block b;
  f.blocks.assign(4, b);
  f.blocks[1].code = 0;
  f.blocks[2].code = 4098;
  f.blocks[3].code = 4099;
  static const auto bytes = nangen::Make(f);
  openWhole(state, "scan.nan", bytes, 4);
}
BENCHMARK(BM_OpenNanonics256FourBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
