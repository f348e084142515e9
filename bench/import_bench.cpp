// File > Import of a 4096 x 4096 16-bit raw file with auto-scale and of a
// 2048 x 2048 32-bit real one, each against one read of the same bytes;
// File > Open of the 16-bit values as an LZW TIFF (decoded, then scaled);
// and the import of a 1024 x 1024 text table of reals between commas, the
// same under a heading, and of decimal commas between semicolons.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/import/textimport.h"
#include "fileio/open/open.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "text/logcontext.h"

namespace {

// The process id in each name keeps two runs going at the same time from writing over or removing
// each other's files.
const std::string kPath16 = "/tmp/orvane_import_bench16_" + std::to_string(getpid()) + ".raw";
const std::string kPath32 = "/tmp/orvane_import_bench32_" + std::to_string(getpid()) + ".raw";
const std::string kPathLzw = "/tmp/orvane_import_benchlzw_" + std::to_string(getpid()) + ".tif";
const std::string kPathCsv = "/tmp/orvane_import_benchcsv_" + std::to_string(getpid()) + ".csv";
const std::string kPathHeaded = "/tmp/orvane_import_benchhead_" + std::to_string(getpid()) + ".csv";
const std::string kPathDecimal = "/tmp/orvane_import_benchdec_" + std::to_string(getpid()) + ".csv";

// The files go when the run ends (a benchmark function runs several times).
struct Cleanup {
  // Runs at program exit. The path strings are defined above gCleanup in the same file, so they
  // are destroyed after it and are still valid here. A path that was never written, as when a
  // filter leaves these benchmarks out, just makes unlink fail, and the result is ignored.
  ~Cleanup() {
    unlink(kPath16.c_str());
    unlink(kPath32.c_str());
    unlink(kPathLzw.c_str());
    unlink(kPathCsv.c_str());
    unlink(kPathHeaded.c_str());
    unlink(kPathDecimal.c_str());
  }
} gCleanup;

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// Every loop below calls this before its timed part. The screen and the warning setting are seen
// to on each call; the static initialiser writes the six files on the first call only, however
// often the library repeats a benchmark function.
void ready() {
  Benchscreen(gScreen);
  Nobenchundowarning();
  static bool done = [] {
    std::ofstream a(kPath16, std::ios::binary);
    TIFF* t = TIFFOpen(kPathLzw.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4096);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4096);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor stores differences between neighbours. Along a row these are 7 except where
    // the pattern wraps, so LZW finds long repeats.
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<UInt16> row(4096);
    for (int y = 0; y < 4096; ++y) {
      for (int x = 0; x < 4096; ++x) {
        // The mask keeps values between 1000 and 17383: x = 4095, y = 0 gives 28665, masked to
        // 12281, stored as 13281.
        const UInt16 v = UInt16(1000 + ((x * 7 + y * 3) & 0x3FFF));
        // The raw file gets the low byte first on any host, while libtiff takes the same value in
        // the host's own order.
        a.put(char(v & 0xFF)).put(char(v >> 8));
        row[size_t(x)] = v;
      }
      TIFFWriteScanline(t, row.data(), UInt32(y), 0);
    }
    TIFFClose(t);
    std::ofstream b(kPath32, std::ios::binary);
    for (int y = 0; y < 2048; ++y)
      for (int x = 0; x < 2048; ++x) {
        // No value is further than 1e-9 from zero, so a plain cast to an integer would turn the
        // whole image into zeros.
        const float f = std::sin(x * 0.01f) * std::cos(y * 0.013f) * 1e-9f;
        b.write(reinterpret_cast<const char*>(&f), 4);
      }
    std::ofstream c(kPathCsv, std::ios::binary), h(kPathHeaded, std::ios::binary), d(kPathDecimal, std::ios::binary);
    for (int x = 0; x < 1024; ++x) {
      h << "c" << x << (x < 1023 ? "," : "\r\n");
      d << "Channel " << x << (x < 1023 ? ";" : "\r\n");
    }
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) {
        const int v = (x * 7 + y * 3) % 1000;
        // For x = 1, y = 1, v is 10: this file and the headed one get 0.10, the third gets 0,10.
        c << v / 100 << "." << v % 100 << (x < 1023 ? "," : "\r\n");
        h << v / 100 << "." << v % 100 << (x < 1023 ? "," : "\r\n");
        d << v / 100 << "," << v % 100 << (x < 1023 ? ";" : "\r\n");
      }
    // The streams flush and close as the lambda returns, so the files are complete before a loop
    // reads them.
    return true;
  }();
  (void)done;
}

FSSpec specOf(const std::string& path) {
  FSSpec s;
  FSSpecFromPath(path, &s);
  return s;
}

void importLoop(benchmark::State& state, const std::string& path, SInt32 side, SInt32 depth, bool real) {
  ready();
  const FSSpec s = specOf(path);
  for (auto _ : state) {
    Importcontext ctx;
    ctx.WhatToImport = kImportCustom;
    ctx.ImportCustomWidth = ctx.ImportCustomHeight = side;
    ctx.ImportCustomDepth = depth;
    ctx.ORV32isReal = real;
    if (!Importfile(s, ctx)) state.SkipWithError("import failed");
    // Closing is left out of the time, and doing it on each pass keeps the images from piling up
    // in memory.
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
}

// The bytes argument must not exceed the file's size, or the read comes back short and is reported
// as an error. The buffer is allocated once, outside the timing; open and close are timed with the
// read.
void readLoop(benchmark::State& state, const std::string& path, SInt64 bytes) {
  ready();
  std::vector<char> buf(static_cast<size_t>(bytes));
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, buf.data(), buf.size()) != ssize_t(bytes)) state.SkipWithError("short read");
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
}

void BM_Import16bitAutoscale(benchmark::State& state) { importLoop(state, kPath16, 4096, kDepth16Unsigned, false); }
BENCHMARK(BM_Import16bitAutoscale)->Unit(benchmark::kMillisecond);
void BM_Read16bitBytes(benchmark::State& state) { readLoop(state, kPath16, SInt64(4096) * 4096 * 2); }
BENCHMARK(BM_Read16bitBytes)->Unit(benchmark::kMillisecond);
void BM_Import32bitReal(benchmark::State& state) { importLoop(state, kPath32, 2048, kDepth32, true); }
BENCHMARK(BM_Import32bitReal)->Unit(benchmark::kMillisecond);
void BM_Read32bitBytes(benchmark::State& state) { readLoop(state, kPath32, SInt64(2048) * 2048 * 4); }
BENCHMARK(BM_Read32bitBytes)->Unit(benchmark::kMillisecond);

void BM_OpenLzw16bitTiff(benchmark::State& state) {
  ready();
  const FSSpec s = specOf(kPathLzw);
  for (auto _ : state) {
    // Both globals are set on every pass, so no pass depends on what the open before it left
    // there.
    FileSpec = s;
    Whattoopen = 2;
    if (!Openfile(s)) state.SkipWithError("open failed");
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLzw16bitTiff)->Unit(benchmark::kMillisecond);

void textLoop(benchmark::State& state, const std::string& path) {
  ready();
  const FSSpec s = specOf(path);
  for (auto _ : state) {
    Importcontext ctx;
    ctx.WhatToImport = kImportText;
    // Info is looked at only after a successful import. The size also checks the parsing: a
    // heading taken as data would make 1025 rows, and splitting at decimal commas as well as
    // semicolons would make 2048 columns.
    if (!Importtextfile(s, ctx) || Info->ImageWidth != 1024 || Info->ImageHeight != 1024) {
      state.SkipWithError("import failed");
      // SkipWithError does not leave a range-based loop by itself; the break does, before the
      // window is closed as if the import had worked.
      break;
    }
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
}

void BM_ImportTextTable(benchmark::State& state) { textLoop(state, kPathCsv); }
BENCHMARK(BM_ImportTextTable)->Unit(benchmark::kMillisecond);
// The data rows are the same bytes as in the plain table, so the two times differ by the handling
// of the heading line.
void BM_ImportTextHeadedTable(benchmark::State& state) { textLoop(state, kPathHeaded); }
BENCHMARK(BM_ImportTextHeadedTable)->Unit(benchmark::kMillisecond);
void BM_ImportTextDecimalCommas(benchmark::State& state) { textLoop(state, kPathDecimal); }
BENCHMARK(BM_ImportTextDecimalCommas)->Unit(benchmark::kMillisecond);

}  // namespace
