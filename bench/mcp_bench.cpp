// File > Open of an IPE MCP image (256 x 256 hexadecimal fields), whole:
// the header, the fields, the table over 0 to 31 and the window. Against
// one read of the file's bytes; the counter read_ratio is the open's time
// over the read's.
#include "bench/readerbench.h"
#include <cstdio>
#include "importers/testing/picturegen.h"

namespace {

Readerbench& program() {
  static Readerbench p("image.ipe", picturegen::Ipe(230, [](int x, int y) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", (x * 7 + y) % 40);
    return std::string(t);
  }));
  return p;
}

void BM_OpenMcp256(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenMcp256)->Unit(benchmark::kMillisecond);

void BM_ReadMcp256Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadMcp256Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
