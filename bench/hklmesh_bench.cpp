// File > Open of the last hklmesh scan of a SPEC file of three scans of
// 101 x 99 points (the reader's limit of 10,000 points), whole: the scan
// number answered, the search, the data lines, the image. Against one read
// of the file's bytes; the counter read_ratio is the open's time over the
// read's.
#include "bench/readerbench.h"
#include "importers/hklmesh.h"
#include "importers/testing/hklmeshgen.h"
#include "platform/frontend/script.h"

namespace {

Readerbench& program() {
  static Readerbench p("run.spec", [] {
    std::vector<hklgen::Scan> scans(3);
    for (int i = 0; i < 3; ++i) {
      scans[size_t(i)].number = 5 + i;
      scans[size_t(i)].nx = 100;
      scans[size_t(i)].ny = 98;
    }
    const std::string t = hklgen::File(scans);
    return std::vector<uint8_t>(t.begin(), t.end());
  }());
  return p;
}

// The open answers the scan-number prompt with its default, the scan asked
// for last.
void BM_OpenHklmesh(benchmark::State& state) {
  Readerbench& p = program();
  p.resume();
  Specscannumber = 7;
  FSSpec spec;
  FSSpecFromPath(p.path, &spec);
  double readTotal = 0;
  for (int i = 0; i < 20; ++i) readTotal += p.readOnce();
  const std::vector<ScriptAction> answer = ParseScript("key return\n");
  double openTotal = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.screen->setScript(answer);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Doopen(spec);
    openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (Npics != 1) state.SkipWithError("the scan did not open");
    Closebenchimages();
    state.ResumeTiming();
  }
  if (state.iterations() > 0 && readTotal > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / (readTotal / 20);
}
BENCHMARK(BM_OpenHklmesh)->Unit(benchmark::kMillisecond);

void BM_ReadHklmeshBytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadHklmeshBytes)->Unit(benchmark::kMillisecond);

}  // namespace
