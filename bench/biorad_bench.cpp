// File > Open of a Bio-Rad PIC file of 32 images of 512 x 512 with
// automatic stacking, whole: identification, header, the 32 imports and
// the stack. Against one read of the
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
#include "importers/headertext/readershared.h"
#include "importers/testing/bioradgen.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

const std::string kDir = "/tmp/orvane_biorad_bench_" + std::to_string(getpid());
const std::string kPath = kDir + "/cells.pic";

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
    AutoStackSPM = true;
    bioradgen::File f;
    f.width = f.height = 512;
    f.images = 32;
    const std::vector<uint8_t> file = bioradgen::Make(f);
    bioradgen::Save(kPath, file);
    bytes = SInt64(file.size());
  }
  ~Program() { std::system(("rm -rf " + kDir).c_str()); }
};

Program& program() {
  static Program p;
  return p;
}

double readOnce(SInt64 bytes) {
  std::vector<char> buf(static_cast<size_t>(bytes));
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = ::open(kPath.c_str(), O_RDONLY);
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

void BM_OpenBiorad512x32(benchmark::State& state) {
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
    if (Npics != 1) state.SkipWithError("the file did not open as one stack");
    closeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * p.bytes);
  if (state.iterations() > 0 && readSeconds > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
}
BENCHMARK(BM_OpenBiorad512x32)->Unit(benchmark::kMillisecond);

void BM_ReadBioradBytes(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) benchmark::DoNotOptimize(readOnce(p.bytes));
  state.SetBytesProcessed(state.iterations() * p.bytes);
}
BENCHMARK(BM_ReadBioradBytes)->Unit(benchmark::kMillisecond);

}  // namespace
