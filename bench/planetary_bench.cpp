// File > Open of 800 x 800 planetary images, whole: a VICAR label with and
// without a binary prefix before each line (NBB), and a PDS label with
// line prefixes; the import reads the rows and their prefixes in blocks.
// Against one read of the file's bytes (read_ratio).
#include "bench/readerbench.h"
#include "importers/testing/planetarygen.h"

namespace {

void runOpen(benchmark::State& state, const std::string& name, const std::vector<uint8_t>& bytes) {
  Readerbench::programWith(name, bytes, true).run(state, 1);
}

void BM_OpenVicar800(benchmark::State& state) {
  planetarygen::Vicar v;
  v.width = v.height = 800;
  v.format = "BYTE";
  v.nbb = std::to_string(state.range(0));
  v.recsize = 800 + int(state.range(0));
  v.lblsize = v.recsize * 2;
  runOpen(state, "frame" + std::to_string(state.range(0)) + ".vic", planetarygen::Make(v));
}
BENCHMARK(BM_OpenVicar800)->Arg(0)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_OpenPds800LinePrefixes(benchmark::State& state) {
  planetarygen::Pds p;
  p.width = p.height = 800;
  p.bits = 8;
  p.prefix = 32;
  p.lines = {};
  runOpen(state, "frame.img", planetarygen::Make(p));
}
BENCHMARK(BM_OpenPds800LinePrefixes)->Unit(benchmark::kMillisecond);

}  // namespace
