// File > Open of instrument TIFF files whole: the look at the first
// directory that picks the instrument, the TIFF open of the pixels, the
// instrument's parameters and calibration (for the JEOL 7001F the scale
// bar's profile) and the window. Against one read of the file's bytes; the
// counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/insttiffgen.h"

namespace {

using namespace insttiffgen;

Readerbench& leica() {
  static Readerbench p("cells.tif", Make(Leica("ScanSizeX=120\r\nScanSizeY=120\r\nScanSizeZ=0\r\n", 1024, 1024)));
  return p;
}
Readerbench& leo() {
  static Readerbench p("sem.tif", Make(Leo("Specimen", {"AP", "x", "x", "1e-8", "x", "x", "20000", "2.4", "x", "0.0085"},
                                           1024, 768)));
  return p;
}
Readerbench& j7001f() {
  static Readerbench p("sem7001.tif", Make(J7001f(Barprofile(10, 410, 2, 5, true))));
  return p;
}
Readerbench& jeolspm() {
  static Readerbench p("graphite.tif", [] {
    Jeolspm j;
    j.width = j.height = 512;
    return Make(Jeol(j));
  }());
  return p;
}

void BM_OpenLeicaTcs1024(benchmark::State& state) { leica().run(state, 1); }
BENCHMARK(BM_OpenLeicaTcs1024)->Unit(benchmark::kMillisecond);
void BM_ReadLeicaTcsBytes(benchmark::State& state) { leica().read(state); }
BENCHMARK(BM_ReadLeicaTcsBytes)->Unit(benchmark::kMillisecond);

void BM_OpenLeoSem1024x768(benchmark::State& state) { leo().run(state, 1); }
BENCHMARK(BM_OpenLeoSem1024x768)->Unit(benchmark::kMillisecond);
void BM_ReadLeoSemBytes(benchmark::State& state) { leo().read(state); }
BENCHMARK(BM_ReadLeoSemBytes)->Unit(benchmark::kMillisecond);

void BM_OpenJeol7001fWithScaleBar(benchmark::State& state) { j7001f().run(state, 1); }
BENCHMARK(BM_OpenJeol7001fWithScaleBar)->Unit(benchmark::kMillisecond);
void BM_ReadJeol7001fBytes(benchmark::State& state) { j7001f().read(state); }
BENCHMARK(BM_ReadJeol7001fBytes)->Unit(benchmark::kMillisecond);

void BM_OpenJeolSpm512(benchmark::State& state) { jeolspm().run(state, 1); }
BENCHMARK(BM_OpenJeolSpm512)->Unit(benchmark::kMillisecond);
void BM_ReadJeolSpmBytes(benchmark::State& state) { jeolspm().read(state); }
BENCHMARK(BM_ReadJeolSpmBytes)->Unit(benchmark::kMillisecond);

}  // namespace
