// Saving and opening a 4096 x 4096 8-bit image as the program's own TIFF,
// against one write (and one read) of the same bytes through the file layer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "bench/benchfiles.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/tiff/tiffwriter.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "text/logcontext.h"
#include "display/records.h"

namespace {

constexpr int kSide = 4096;
const std::string kPath = "/tmp/orvane_fileio_bench_" + std::to_string(getpid()) + ".tif";
const std::string kPlainPath = kPath + ".bytes";

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* p = Makebenchimage(kSide, [](int x, int y) { return char((x ^ y) & 0xFF); });
  return p;
}

FSSpec specOf(const std::string& path) { return Benchspec(path); }

// The image's bytes behind a 768-byte header, and the plain file they go to.
std::vector<char> plainBytes(const PicInfo* p) {
  std::vector<char> bytes(768 + size_t(kSide) * kSide);
  std::memcpy(bytes.data() + 768, p->PixelBase, size_t(kSide) * kSide);
  return bytes;
}

FSSpec plainFile() {
  FSSpec s = specOf(kPlainPath);
  FSpCreate(&s, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript);
  return s;
}

// The image saved once as the program's own TIFF at kPath.
FSSpec savedTiff(PicInfo* p) {
  Info = p;
  const FSSpec s = specOf(kPath);
  Writetifffile(s, 0, 0, false);
  return s;
}

void BM_SaveOwnTiff(benchmark::State& state) {
  PicInfo* p = bigImage();
  const FSSpec s = specOf(kPath);
  for (auto _ : state) {
    Info = p;
    if (!Writetifffile(s, 0, 0, false)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide);
}
BENCHMARK(BM_SaveOwnTiff)->Unit(benchmark::kMillisecond);

// The yardstick: one write of as many bytes into an existing file.
void BM_WriteSameBytes(benchmark::State& state) {
  const std::vector<char> bytes = plainBytes(bigImage());
  FSSpec s = plainFile();
  for (auto _ : state) {
    SInt16 ref = 0;
    FSpOpenDF(&s, fsWrPerm, &ref);
    SInt32 n = SInt32(bytes.size());
    FSWrite(ref, &n, bytes.data());
    SetEOF(ref, n);
    FSClose(ref);
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide);
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

// The same write into a new file that replaces the old one, as a save that
// keeps the old file until the new one is complete must do.
void BM_WriteSameBytesToANewFile(benchmark::State& state) {
  const std::vector<char> bytes = plainBytes(bigImage());
  const FSSpec s = plainFile();
  for (auto _ : state) Writereplacing(s, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), bytes);
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide);
}
BENCHMARK(BM_WriteSameBytesToANewFile)->Unit(benchmark::kMillisecond);

void BM_OpenOwnTiff(benchmark::State& state) {
  PicInfo* p = bigImage();
  const FSSpec s = savedTiff(p);
  for (auto _ : state) {
    Info = p;
    FileSpec = s;
    Whattoopen = 2;
    if (!Openfile(s)) state.SkipWithError("open failed");
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide);
}
BENCHMARK(BM_OpenOwnTiff)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State& state) {
  PicInfo* p = bigImage();
  const FSSpec s = savedTiff(p);
  std::vector<char> bytes(768 + size_t(kSide) * kSide);
  for (auto _ : state) {
    SInt16 ref = 0;
    FSpOpenDF(&s, fsRdPerm, &ref);
    SInt32 n = SInt32(bytes.size());
    FSRead(ref, &n, bytes.data());
    FSClose(ref);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kSide) * kSide);
  unlink(kPath.c_str());
  unlink(kPlainPath.c_str());
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
