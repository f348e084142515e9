// File > Open of an older Omicron SPM scan of two 512 x 512 images (a
// forward and a backward scan) with its parameter file beside it, whole:
// identification by the file names, the parameter file, both 16-bit
// imports with their rescaling, calibration, flips and the two windows.
// Against one read of the data file's bytes.
#include <fstream>

#include "bench/readerbench.h"
#include "importers/testing/omicronspmgen.h"

namespace {

omspmgen::Scan scan() {
  omspmgen::Scan s;
  s.width = s.height = 512;
  s.scanx = s.scany = 51200;
  s.images = 2;
  s.step = 1;
  s.base = 100;
  return s;
}

Readerbench& program() {
  static Readerbench p("scan_ta1.dat", omspmgen::Data(scan()));
  static const bool param = [] {
    const bingen::Bytes b = omspmgen::Param(scan());
    std::ofstream(p.dir + "/scan_tp1.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return true;
  }();
  (void)param;
  return p;
}

void BM_OpenOmicronspmTwoImages(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenOmicronspmTwoImages)->Unit(benchmark::kMillisecond);

}  // namespace
