// File > Open of a 512 x 512 16-bit two-channel NanoScope III file, whole:
// identification, header lines and keys, both imports with their
// rescaling, the calibration and the two windows. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/closing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/open.h"
#include "importers/testing/nanoscopegen.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

const std::string kDir = "/tmp/orvane_nanoscope_bench_" + std::to_string(getpid());
const std::string kPath = kDir + "/scan.001";

struct Program {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1400, 1100);
  SInt64 bytes = 0;
  Program() {
    mkdir(kDir.c_str(), 0755);
    setenv("XDG_CONFIG_HOME", kDir.c_str(), 1);
    setenv("XDG_DATA_HOME", kDir.c_str(), 1);
    SetFrontEnd(screen.get());
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    Undobufsize = 1 << 30;  // no undo-size warning in a timed loop
    nsgen::File f;
    f.width = f.height = 512;
    f.valueStep = 1;
    nsgen::Channel defl;
    defl.kind = defl.label = "Deflection";
    f.channels.push_back(defl);
    const std::vector<uint8_t> file = nsgen::Make(f);
    nsgen::Save(kPath, file);
    bytes = SInt64(file.size());
  }
  ~Program() { std::system(("rm -rf " + kDir).c_str()); }
};

Program& program() {
  static Program p;
  return p;
}

double readOnce(SInt64 bytes, const std::string& path = kPath) {
  std::vector<char> buf(static_cast<size_t>(bytes));
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool ok = fd >= 0 && ::read(fd, buf.data(), buf.size()) == ssize_t(bytes);
  if (fd >= 0) ::close(fd);
  benchmark::DoNotOptimize(buf.data());
  return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : 0;
}

void closeAll() {
  while (Npics > 0) {
    const SInt16 before = Npics;
    Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    if (Npics == before) break;
  }
  Info = NoInfo;
}

void BM_OpenNanoscope512TwoChannels(benchmark::State& state) {
  Program& p = program();
  FSSpec spec;
  FSSpecFromPath(kPath, &spec);
  double readTotal = 0;
  for (int i = 0; i < 20; ++i) readTotal += readOnce(p.bytes);
  const double readSeconds = readTotal / 20;
  double openTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Doopen(spec);
    openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (Npics != 2) state.SkipWithError("the file did not open as two images");
    closeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * p.bytes);
  if (state.iterations() > 0 && readSeconds > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
}
BENCHMARK(BM_OpenNanoscope512TwoChannels)->Unit(benchmark::kMillisecond);

void BM_ReadNanoscopeBytes(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) benchmark::DoNotOptimize(readOnce(p.bytes));
  state.SetBytesProcessed(state.iterations() * p.bytes);
}
BENCHMARK(BM_ReadNanoscopeBytes)->Unit(benchmark::kMillisecond);

// The real image files of the format beside the source tree (when present),
// each opened as a user's first open has it (start-up's settings, levelling
// included), against one read of its bytes. (The force-curve sample stops at
// an alert, which a timed loop cannot answer.)
const char* const kSamples[] = {"di-1.di", "di-2.di", "di-4.di", "di-5.di", "nanoscope_old_bruker.002"};

void BM_OpenNanoscopeSample(benchmark::State& state) {
  program();
  const char* name = kSamples[state.range(0)];
  const std::string path = std::string(ORVANE_SOURCE_DIR) + "/../shared/samples/" + name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    state.SkipWithError("no samples beside the source tree");
    return;
  }
  state.SetLabel(name);
  FSSpec spec;
  FSSpecFromPath(path, &spec);
  double readTotal = 0;
  for (int i = 0; i < 20; ++i) readTotal += readOnce(st.st_size, path);
  const double readSeconds = readTotal / 20;
  double openTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Doopen(spec);
    openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (Npics < 1) state.SkipWithError("the file did not open");
    closeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(st.st_size));
  if (state.iterations() > 0 && readSeconds > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
}
BENCHMARK(BM_OpenNanoscopeSample)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
