// File > Open of a typical file of each of these scanning-probe formats,
// whole: identification, header, imports with their rescaling, the
// calibration and the windows. Against one read of the file's bytes; the
// counter read_ratio is the open's time over the read's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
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
#include "importers/testing/asylumgen.h"
#include "importers/testing/burleighgen.h"
#include "importers/testing/dmegen.h"
#include "importers/testing/hysitrongen.h"
#include "importers/testing/klockegen.h"
#include "importers/testing/nanonicsgen.h"
#include "importers/testing/sdfgen.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

const std::string kDir = "/tmp/orvane_spmreaders2_bench_" + std::to_string(getpid());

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

template <typename Bytes>
std::string save(const std::string& name, const Bytes& bytes) {
  program();
  const std::string path = kDir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

double readOnce(const std::string& path, std::vector<char>& buf) {
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool ok = fd >= 0 && ::read(fd, buf.data(), buf.size()) == ssize_t(buf.size());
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

void openWhole(benchmark::State& state, const std::string& path, SInt16 images) {
  FSSpec spec;
  FSSpecFromPath(path, &spec);
  struct stat st {};
  stat(path.c_str(), &st);
  std::vector<char> buf(static_cast<size_t>(st.st_size));
  double readTotal = 0;
  for (int i = 0; i < 20; ++i) readTotal += readOnce(path, buf);
  const double readSeconds = readTotal / 20;
  double openTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Doopen(spec);
    openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (Npics != images) state.SkipWithError("the file did not open as expected");
    closeAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(st.st_size));
  if (state.iterations() > 0 && readSeconds > 0)
    state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
}

// 512 x 512, four layers (height and amplitude, trace and retrace).
void BM_OpenAsylum512FourLayers(benchmark::State& state) {
  asygen::File f;
  f.width = f.height = 512;
  f.labels = {"HeightTrace", "HeightRetrace", "AmplitudeTrace", "AmplitudeRetrace"};
  f.hill = true;
  static const std::string path = save("scan.ibw", asygen::Make(f));
  openWhole(state, path, 4);
}
BENCHMARK(BM_OpenAsylum512FourLayers)->Unit(benchmark::kMillisecond);

// 512 x 512 heights written as reals in text.
void BM_OpenSdf512Reals(benchmark::State& state) {
  sdfgen::File f;
  f.width = f.height = 512;
  f.reals = true;
  f.step = 1e-6;
  f.first = 0.5;
  f.eol = "\n";
  f.hill = true;
  static const std::string path = save("surface.sdf", sdfgen::Make(f));
  openWhole(state, path, 1);
}
BENCHMARK(BM_OpenSdf512Reals)->Unit(benchmark::kMillisecond);

// 512 x 512 of 16 bits in two byte planes.
void BM_OpenKlocke512(benchmark::State& state) {
  klogen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 1;
  static const std::string path = save("scan.kl", klogen::Make(f));
  openWhole(state, path, 1);
}
BENCHMARK(BM_OpenKlocke512)->Unit(benchmark::kMillisecond);

// 512 x 512 reals behind a 16-bit text header.
void BM_OpenHysitron512(benchmark::State& state) {
  hysgen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 0.01;
  static const std::string path = save("scan.bcrf", hysgen::Make(f));
  openWhole(state, path, 1);
}
BENCHMARK(BM_OpenHysitron512)->Unit(benchmark::kMillisecond);

// 512 x 512, the newer layout.
void BM_OpenBurleigh512(benchmark::State& state) {
  burgen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.scanY = 1200;
  f.valueStep = 1;
  static const std::string path = save("scan.stm", burgen::Make(f));
  openWhole(state, path, 1);
}
BENCHMARK(BM_OpenBurleigh512)->Unit(benchmark::kMillisecond);

// 512 x 512 with its 512 Z codes.
void BM_OpenDme512(benchmark::State& state) {
  dmegen::File f;
  f.hill = true;
  f.width = f.height = 512;
  f.valueStep = 1;
  static const std::string path = save("scan.dme", dmegen::Make(f));
  openWhole(state, path, 1);
}
BENCHMARK(BM_OpenDme512)->Unit(benchmark::kMillisecond);

// Four blocks of 256 x 256: height, current, amplitude, phase.
void BM_OpenNanonics256FourBlocks(benchmark::State& state) {
  nangen::File f;
  f.hill = true;
  f.width = f.height = 256;
  f.valueStep = 1;
  nangen::Block b;
  f.blocks.assign(4, b);
  f.blocks[1].code = 0;
  f.blocks[2].code = 4098;
  f.blocks[3].code = 4099;
  static const std::string path = save("scan.nan", nangen::Make(f));
  openWhole(state, path, 4);
}
BENCHMARK(BM_OpenNanonics256FourBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
