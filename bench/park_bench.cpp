// File > Open of Park Scientific files, whole: a 512 x 512 HFS-LIF image
// (the header walk, the big-endian import), a pair of 128 x 128 images and
// a 512 x 512 HDF image (the landmark searches), each with its calibration
// and window. Against one read of the file's bytes.
#include "bench/readerbench.h"
#include "importers/testing/parkgen.h"

namespace {

bingen::Bytes lif(int code) {
  parkgen::Lif f;
  f.sizeCode = code;
  f.hill = true;
  return parkgen::Make(f);
}

void BM_OpenParkLif512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("scan.lif", lif(3));
  p.run(state, 1);
}
BENCHMARK(BM_OpenParkLif512)->Unit(benchmark::kMillisecond);

void BM_OpenParkLifPair128(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("pair.lif", lif(4));
  p.run(state, 2);
}
BENCHMARK(BM_OpenParkLifPair128)->Unit(benchmark::kMillisecond);

void BM_OpenParkHdf512(benchmark::State& state) {
  Readerbench& p = Readerbench::programWith("scan.hdf", [] {
    parkgen::Hdf f;
    f.width = f.height = 512;
    f.step = 1;
    f.per = 8;
    f.base = -16000;
    f.hill = true;
    return parkgen::Make(f);
  }());
  p.run(state, 1);
}
BENCHMARK(BM_OpenParkHdf512)->Unit(benchmark::kMillisecond);

}  // namespace
