// Runs a fuzz target's entry point over files, without libFuzzer: every input
// that once crashed a target is kept under fuzz/regressions/<target>/ and is
// replayed by this driver in the ordinary test build. All targets are linked
// into this one program; the first argument names the target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/replay.h"

namespace fs = std::filesystem;

static bool runFile(const ReplayTarget& target, const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", p.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target.run(bytes.data(), bytes.size());
  return true;
}

int main(int argc, char** argv) {
  const ReplayTarget* target = nullptr;
  for (const ReplayTarget* t = ReplayTargets; argc > 1 && t->name; ++t)
    if (std::strcmp(t->name, argv[1]) == 0) target = t;
  if (!target) {
    std::fprintf(stderr, "usage: replay TARGET [FILE or FOLDER]...; the targets:");
    for (const ReplayTarget* t = ReplayTargets; t->name; ++t) std::fprintf(stderr, " %s", t->name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  // The empty input is always tried: every target must take it.
  target->run(nullptr, 0);
  int count = 0;
  bool ok = true;
  for (int i = 2; i < argc; ++i) {
    const fs::path arg(argv[i]);
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::recursive_directory_iterator(arg, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) ok = runFile(*target, f) && ok, ++count;
    } else if (fs::exists(arg, ec)) {
      ok = runFile(*target, arg) && ok;
      ++count;
    }
  }
  std::printf("replayed %d input(s)\n", count);
  return ok ? 0 : 1;
}
