// Exporting a 2048 x 2048 8-bit image as text (File > Export, " Text"),
// against writing as many bytes through a file that replaces the old one.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/benchfiles.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/export/textexport.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "display/records.h"

namespace {

constexpr int kSide = 2048;
const std::string kPath = "/tmp/orvane_export_bench_" + std::to_string(getpid()) + ".txt";
const std::string kPlainPath = kPath + ".bytes";

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* p = Makebenchimage(kSide, [](int x, int y) { return char((x * 7 + y * 13) & 0xFF); });
  return p;
}

FSSpec specOf(const std::string& path) { return Benchspec(path); }

SInt64 exportedSize() {
  struct stat st;
  return stat(kPath.c_str(), &st) == 0 ? SInt64(st.st_size) : 0;
}

void BM_ExportAsText(benchmark::State& state) {
  PicInfo* p = bigImage();
  const FSSpec s = specOf(kPath);
  for (auto _ : state) {
    Info = p;
    Exportastext(s);
  }
  state.SetBytesProcessed(state.iterations() * exportedSize());
}
BENCHMARK(BM_ExportAsText)->Unit(benchmark::kMillisecond);

// The yardstick: as many bytes as the export wrote, into a new file that
// replaces the old one.
void BM_WriteSameBytesToANewFile(benchmark::State& state) {
  PicInfo* p = bigImage();
  Info = p;
  const FSSpec exported = specOf(kPath);
  Exportastext(exported);
  std::vector<char> bytes(size_t(exportedSize()), '1');
  const FSSpec s = specOf(kPlainPath);
  FSpCreate(&s, FOUR_CHAR("ttxt"), FOUR_CHAR("TEXT"), smSystemScript);
  for (auto _ : state) Writereplacing(s, FOUR_CHAR("ttxt"), FOUR_CHAR("TEXT"), bytes);
  state.SetBytesProcessed(state.iterations() * SInt64(bytes.size()));
  unlink(kPath.c_str());
  unlink(kPlainPath.c_str());
}
BENCHMARK(BM_WriteSameBytesToANewFile)->Unit(benchmark::kMillisecond);

}  // namespace
