// Listing a folder of 2,400 image files (the most a listing holds) in
// alphanumeric order, as Do All Files and the folder commands list it: the
// catalogue read, each item's kind, and the exchange sort of the names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "text/folders.h"

namespace {

namespace fs = std::filesystem;

void BM_Sortdiralphanum(benchmark::State& state) {
  char tmpl[] = "/tmp/orvane-bench-folder-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = tmpl;
  // Names whose numbers must compare by value, made in reverse order.
  for (int i = 2400; i >= 1; --i) std::ofstream(dir + "/scan" + std::to_string(i) + "_z.tif") << "x";
  FSSpec folder;
  FSSpecFromPath(dir, &folder);
  for (auto _ : state) {
    Sortdiralphanum(folder);
    benchmark::DoNotOptimize(Numfilesinsortdir);
  }
  if (Numfilesinsortdir != 2400 || Sortdirrec[1].Fspec.name.view() != "scan1_z.tif") state.SkipWithError("wrong listing");
  fs::remove_all(dir);
}
BENCHMARK(BM_Sortdiralphanum)->Unit(benchmark::kMillisecond);

}  // namespace
