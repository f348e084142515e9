// What the reader benchmarks share: the program as start-up leaves it on a
// headless screen, a file written once into a folder of the run's own, one
// read of its bytes to compare with, and the windows of an open closed again.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell/closing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/open.h"
#include "measure/compensation.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

struct Readerbench {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1400, 1100);
  std::string dir, path;
  SInt64 bytes = 0;
  // keepLevelling: time the open with start-up's load-time compensation in
  // force, as a user's first open has it, instead of the raw open.
  Readerbench(const std::string& name, const std::vector<uint8_t>& file, bool keepLevelling = false)
      : dir("/tmp/orvane_reader_bench_" + std::to_string(getpid())), path(dir + "/" + name) {
    mkdir(dir.c_str(), 0755);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    SetFrontEnd(screen.get());
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    Undobufsize = 1 << 30;  // no undo-size warning in a timed loop
    // The synthetic samples are planes that the load-time levelling would
    // flatten (and warn about): the raw open is timed.
    if (!keepLevelling) XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bytes = SInt64(file.size());
  }
  ~Readerbench() { std::system(("rm -rf " + dir).c_str()); }
  // One program for a whole run of several files: the first call starts it,
  // each later file is written into its folder in turn.
  // keepLevelling as for the constructor, taken from the first call.
  static Readerbench& programWith(const std::string& name, const std::vector<uint8_t>& file,
                                  bool keepLevelling = false) {
    static Readerbench p(name, file, keepLevelling);
    if (p.path != p.dir + "/" + name) p.use(name, file);
    return p;
  }
  // The file the next open and read take: written into the folder as name.
  void use(const std::string& name, const std::vector<uint8_t>& file) {
    path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bytes = SInt64(file.size());
  }

  double readOnce() const {
    std::vector<char> buf(static_cast<size_t>(bytes));
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool ok = fd >= 0 && ::read(fd, buf.data(), buf.size()) == ssize_t(bytes);
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buf.data());
    return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : 0;
  }
  static void closeAll() {
    while (Npics > 0) {
      const SInt16 before = Npics;
      Getridofwindow(Getinfoforwin(Picwindow[Npics]));
      if (Npics == before) break;
    }
    Info = NoInfo;
  }
  // One read of the file's bytes, the measure the open is set against.
  void read(benchmark::State& state) const {
    for (auto _ : state) benchmark::DoNotOptimize(readOnce());
    state.SetBytesProcessed(state.iterations() * bytes);
  }
  // File > Open of the file whole, timed against one read of its bytes
  // (the counter read_ratio); windows: the images the open must leave (-1:
  // at least one).
  void run(benchmark::State& state, SInt16 windows) {
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    double readTotal = 0;
    for (int i = 0; i < 20; ++i) readTotal += readOnce();
    const double readSeconds = readTotal / 20;
    double openTotal = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      Doopen(spec);
      openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.PauseTiming();
      if (windows >= 0 ? Npics != windows : Npics < 1) state.SkipWithError("the file did not open as expected");
      closeAll();
      state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    if (state.iterations() > 0 && readSeconds > 0)
      state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
  }
};
