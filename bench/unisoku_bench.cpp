// File > Open of a Unisoku scan of 512 x 512 with its parameter file
// beside it, whole: identification (which looks for the parameter file),
// header, import, calibration and window. Against one read of the data
// file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/unisokugen.h"

namespace {

unisokugen::File scan() {
  unisokugen::File f;
  f.width = f.height = 512;
  f.valueStep = 1;
  f.rawMax = 65535;
  return f;
}

Readerbench& program() {
  static Readerbench p("scan.0001.dat", unisokugen::Data(scan()));
  static const bool header = [] {
    const std::string h = unisokugen::Header(scan());
    bingen::Save(p.dir + "/scan.hdr", bingen::Bytes(h.begin(), h.end()));
    return true;
  }();
  (void)header;
  return p;
}

void BM_OpenUnisoku(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenUnisoku)->Unit(benchmark::kMillisecond);

void BM_ReadUnisokuBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadUnisokuBytes)->Unit(benchmark::kMillisecond);

}  // namespace
