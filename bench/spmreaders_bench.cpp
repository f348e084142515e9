// File > Open of a typical file of each of these scanning-probe formats,
// whole: identification, header, imports with their rescaling,
// calibration and windows. Against one read of the file's bytes; the
// counter read_ratio is the open's time over the read's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/closing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/open.h"
#include "importers/testing/agilentgen.h"
#include "importers/testing/molecgen.h"
#include "importers/testing/nanoscope2gen.h"
#include "importers/testing/nanonisgen.h"
#include "importers/testing/nanosurfgen.h"
#include "importers/testing/nanotecgen.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

const std::string kDir = "/tmp/orvane_spmreaders_bench_" + std::to_string(getpid());

struct Program {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1400, 1100);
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
  }
  ~Program() { std::system(("rm -rf " + kDir).c_str()); }
};

Program& program() {
  static Program p;
  return p;
}

std::string save(const std::string& name, const std::vector<uint8_t>& bytes) {
  program();
  const std::string path = kDir + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

double readOnce(const std::string& path, SInt64 bytes) {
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

void runOpen(benchmark::State& state, const std::string& path, SInt64 bytes, SInt16 images) {
  FSSpec spec;
  FSSpecFromPath(path, &spec);
  double readTotal = 0;
  for (int i = 0; i < 20; ++i) readTotal += readOnce(path, bytes);
  const double readSeconds = readTotal / 20;
  double openTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Doopen(spec);
    openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (Npics != images) state.SkipWithError("the file did not open as the images it holds");
    closeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  if (state.iterations() > 0 && readSeconds > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
}

// 512 x 512 reals, two channels with their backward scans: four images.
void BM_OpenNanonis512TwoChannelsBothDirections(benchmark::State& state) {
  nanonisgen::File f;
  f.width = f.height = 512;
  f.step = 1e-12;
  f.wave = 1e5;
  const std::vector<uint8_t> bytes = nanonisgen::Make(f);
  const std::string path = save("scan.sxm", bytes);
  BackScanNanonis = true;
  runOpen(state, path, SInt64(bytes.size()), 4);
  BackScanNanonis = false;
}
BENCHMARK(BM_OpenNanonis512TwoChannelsBothDirections)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, two channels in both directions: four images.
void BM_OpenNanosurf512FourChannels(benchmark::State& state) {
  nanosurfgen::File f;
  f.width = f.height = 512;
  f.bits = 16;
  const std::vector<uint8_t> bytes = nanosurfgen::Make(f);
  const std::string path = save("scan.nid", bytes);
  runOpen(state, path, SInt64(bytes.size()), 4);
}
BENCHMARK(BM_OpenNanosurf512FourChannels)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, one image.
void BM_OpenNanotec512(benchmark::State& state) {
  nanotecgen::File f;
  f.width = f.height = 512;
  f.step = 1;
  const std::vector<uint8_t> bytes = nanotecgen::Make(f);
  const std::string path = save("scan.top", bytes);
  runOpen(state, path, SInt64(bytes.size()), 1);
}
BENCHMARK(BM_OpenNanotec512)->Unit(benchmark::kMillisecond);

// 512 x 512 32-bit samples, two buffers.
void BM_OpenAgilent512TwoBuffers(benchmark::State& state) {
  agilentgen::File f;
  f.width = f.height = 512;
  f.wave = 2e6;
  const std::vector<uint8_t> bytes = agilentgen::Make(f);
  const std::string path = save("scan.mi", bytes);
  runOpen(state, path, SInt64(bytes.size()), 2);
}
BENCHMARK(BM_OpenAgilent512TwoBuffers)->Unit(benchmark::kMillisecond);

// 512 x 512 16-bit samples, two buffers.
void BM_OpenMolecularImaging512TwoBuffers(benchmark::State& state) {
  molecgen::File f;
  f.width = f.height = 512;
  f.wave = 3000;
  const std::vector<uint8_t> bytes = molecgen::Make(f);
  const std::string path = save("scan.stp", bytes);
  runOpen(state, path, SInt64(bytes.size()), 2);
}
BENCHMARK(BM_OpenMolecularImaging512TwoBuffers)->Unit(benchmark::kMillisecond);

// 512 x 512 NanoScope II image.
void BM_OpenNanoscope2_512(benchmark::State& state) {
  nanoscope2gen::File f;
  f.n = 512;
  f.wave = 3000;
  const std::vector<uint8_t> bytes = nanoscope2gen::Make(f);
  const std::string path = save("scan.nsp", bytes);
  runOpen(state, path, SInt64(bytes.size()), 1);
}
BENCHMARK(BM_OpenNanoscope2_512)->Unit(benchmark::kMillisecond);

}  // namespace
