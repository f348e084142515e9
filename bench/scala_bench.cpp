// File > Open of a 512 x 512 Omicron SCALA scan, whole: identification,
// the parameter file with its lines, keys and channel block, the import
// with its rescaling, the calibration and the window. Against one read of the
// data file's bytes; the counter read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include "importers/testing/scalagen.h"

namespace {

scalagen::Scan scan() {
  scalagen::Scan s;
  s.width = s.height = 512;
  s.step = 1;
  s.base0 = -30000;
  s.channels = {scalagen::Channel{}};
  return s;
}

// The data file is the one opened and read; the parameter file goes beside it.
Readerbench& program() {
  static Readerbench p("scan.tf0", scalagen::Data(scan(), 0), true);
  static const bool written = (scalagen::Write(p.dir, scan()), true);
  (void)written;
  return p;
}

void BM_OpenScala512(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenScala512)->Unit(benchmark::kMillisecond);

void BM_ReadScalaBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadScalaBytes)->Unit(benchmark::kMillisecond);

}  // namespace
