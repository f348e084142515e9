// File > Open of every real sample file beside the source tree (when
// present), found in the folder at run time: each as a user's first open has
// it (start-up's settings, levelling included; alerts given their default at
// once), whatever it opens as (images, stacks, curves), beside one read of
// its bytes (BM_ReadSample, and the open's counter read_ratio). The files
// stay where they are, so that a reader finds the files it reads beside them.
// Files that open nothing (refused with a message, or not a format read) are
// reported as skipped with the reason.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/readerbench.h"
#include "importers/testing/samplesdir.h"

namespace {

// The bytes the readers' program starts from; each sample is then opened
// from the samples folder itself.
Readerbench& program() { return Readerbench::programWith("start.bin", std::vector<uint8_t>(16, 0), true); }

void Opensample(benchmark::State& state, const std::string& path) {
  Readerbench& p = program();
  if (!p.useFile(path)) {
    state.SkipWithError("the sample is not there");
    return;
  }
  p.runAnything(state);
}

void Readsample(benchmark::State& state, const std::string& path) {
  Readerbench& p = program();
  if (!p.useFile(path)) {
    state.SkipWithError("the sample is not there");
    return;
  }
  p.read(state);
}

bool Registersamples() {
  const std::string dir = Samplesdir();
  if (dir.empty()) return false;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "README.md" || name == "peer-readings.txt") continue;
    const std::string path = dir + name;
    benchmark::RegisterBenchmark(("BM_OpenSample/" + name).c_str(), Opensample, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ReadSample/" + name).c_str(), Readsample, path)->Unit(benchmark::kMillisecond);
  }
  return true;
}

[[maybe_unused]] const bool kRegistered = Registersamples();

}  // namespace
