// Runs a fuzz target's entry point over files, without libFuzzer: every input
// that once crashed a target is kept under fuzz/regressions/<target>/ and is
// replayed by this driver in the ordinary test build.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static bool runFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", p.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

int main(int argc, char** argv) {
  // The empty input is always tried: every target must take it.
  LLVMFuzzerTestOneInput(nullptr, 0);
  int count = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::recursive_directory_iterator(arg, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) ok = runFile(f) && ok, ++count;
    } else if (fs::exists(arg, ec)) {
      ok = runFile(arg) && ok;
      ++count;
    }
  }
  std::printf("replayed %d input(s)\n", count);
  return ok ? 0 : 1;
}
