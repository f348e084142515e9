// File > Open of a Philips APD scan of 4,096 points, whole: the counts,
// the line-scan plot, its image window and the line-scan store. Against one
// read of the file's bytes (8 kB: the plot's drawing outweighs any read);
// the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "display/undo.h"
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("scan.rd", picturegen::Apd(4096));
  // The plot reaches its image window through the clipboard buffer.
  p.settings = Benchbuffers;
  return p;
}

void BM_OpenApd4096(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenApd4096)->Unit(benchmark::kMillisecond);

void BM_ReadApd4096Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadApd4096Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
