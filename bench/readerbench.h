// What the reader benchmarks share: the program as start-up leaves it on a
// headless screen, a file written once into a folder of the run's own, one
// read of its bytes to compare with, and the windows of an open closed again.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/open/open.h"
#include "fileio/import/compensation.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "display/drawing.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "base/keys.h"
#include "bench/benchstart.h"
#include "shell/shell.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

struct Readerbench {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1400, 1100);
  std::string dir, path;
  SInt64 bytes = 0;
  bool keepLevelling = false;
  // Where this record's start-up opens image windows: beside the floating
  // windows, which a start-up of another benchmark may have shown.
  SInt16 picLeft = 0, picTop = 0, picBaseLeft = 0, picBaseTop = 0;
  // Settings of the benchmark's own (automatic stacking, say), made again
  // before each run: another benchmark's start-up gives the defaults back.
  void (*settings)() = nullptr;
  // keepLevelling: time the open with start-up's load-time compensation in
  // force, as a user's first open has it, instead of the raw open.
  Readerbench(const std::string& name, const std::vector<uint8_t>& file, bool keepLevelling = false)
      : dir("/tmp/orvane_reader_bench_" + std::to_string(getpid())), path(dir + "/" + name), keepLevelling(keepLevelling) {
    mkdir(dir.c_str(), 0755);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    SetFrontEnd(screen.get());
    // The preferences go into this run's folder, whatever an earlier
    // benchmark's start-up named: a start without them asks a person.
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    Nobenchundowarning();
    picLeft = Picleft, picTop = Pictop, picBaseLeft = Picbaseleft, picBaseTop = Picbasetop;
    // The synthetic samples are planes that the load-time levelling would
    // flatten (and warn about): the raw open is timed.
    if (!keepLevelling) XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bytes = SInt64(file.size());
  }
  ~Readerbench() {
    // The screen goes with this record: the program must not draw on it after.
    if (CurrentFrontEnd() == screen.get()) SetFrontEnd(nullptr);
    std::system(("rm -rf " + dir).c_str());
  }
  // One program for a whole run of several files: the first call starts it,
  // each later file is written into its folder in turn.
  // keepLevelling as for the constructor, each call its own.
  static Readerbench& programWith(const std::string& name, const std::vector<uint8_t>& file,
                                  bool keepLevelling = false) {
    static Readerbench p(name, file, keepLevelling);
    p.keepLevelling = keepLevelling;
    if (p.path != p.dir + "/" + name) p.use(name, file);
    return p;
  }
  // The file the next open and read take: written into the folder as name.
  void use(const std::string& name, const std::vector<uint8_t>& file) {
    path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bytes = SInt64(file.size());
  }

  // The file the next open and read take, where it lies (a real sample, with
  // the files its reader finds beside it); false when it is not there.
  bool useFile(const std::string& where) {
    struct stat st;
    if (::stat(where.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    path = where;
    bytes = SInt64(st.st_size);
    return true;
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
  // This record's screen, placement of image windows and load-time levelling
  // again, whatever a benchmark run in between set (another front end, a
  // screen of its own that opens images at its left edge, under the LUT
  // window, start-up's defaults): the windows it left are closed on the
  // screen they were made on first.
  // `extra`: settings of one benchmark's own, made after the record's.
  void resume(void (*extra)() = nullptr) {
    Closebenchwindows();
    if (CurrentFrontEnd() != screen.get()) SetFrontEnd(screen.get());
    Picleft = picLeft, Pictop = picTop, Picbaseleft = picBaseLeft, Picbasetop = picBaseTop;
    // The settings of this record's start-up, not those another benchmark
    // set (another reader's automatic stacking, say), then its own.
    Setdefaultsettings();
    if (!keepLevelling) XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    Nobenchundowarning();
    if (settings) settings();
    if (extra) extra();
  }
  // File > Open of the file as it is, whatever it opens as (images, curves,
  // text), each alert given its default at once; false, with the reason in
  // the state, when nothing opened or the open waited for a person (no keys
  // are queued: a reader that polls for a key to stop would take one).
  bool runAnything(benchmark::State& state) {
    FSSpec spec;
    if (FSSpecFromPath(path, &spec) != noErr) {
      state.SkipWithError("no file spec");
      return false;
    }
    resume();
    SetAlertsAnsweredAtOnce(true);
    static const std::vector<ScriptAction> answers;  // none
    auto openOnce = [&]() -> int {
      screen->setScript(answers);
      try {
        // As File > Open hands its choice on: readers read FileSpec.
        FileSpec = spec;
        SOK = Doopen(FileSpec);
      } catch (const ScriptExhausted&) {
        screen->clear();
        return -1;
      }
      screen->clear();
      FlushEvents(everyEvent, 0);
      return 0;
    };
    Closebenchwindows();
    if (openOnce() < 0) {
      Closebenchwindows();
      SetAlertsAnsweredAtOnce(false);
      state.SkipWithError("the open waits for a person");
      return false;
    }
    if (Closebenchwindows() == 0) {
      SetAlertsAnsweredAtOnce(false);
      state.SkipWithError("nothing opened (refused with a message, or not a format read)");
      return false;
    }
    double readTotal = 0;
    for (int i = 0; i < 20; ++i) readTotal += readOnce();
    const double readSeconds = readTotal / 20;
    double openTotal = 0, fastest = HUGE_VAL;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      openOnce();
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      openTotal += took;
      fastest = std::min(fastest, took);
      state.PauseTiming();
      Closebenchwindows();
      state.ResumeTiming();
    }
    SetAlertsAnsweredAtOnce(false);
    state.SetBytesProcessed(state.iterations() * bytes);
    if (state.iterations() > 0 && readSeconds > 0) {
      state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
      // The fastest single open, as a loaded machine's least disturbed one.
      state.counters["fastest_ms"] = fastest * 1e3;
    }
    return true;
  }
  // One read of the file's bytes, the measure the open is set against.
  void read(benchmark::State& state) const {
    for (auto _ : state) benchmark::DoNotOptimize(readOnce());
    state.SetBytesProcessed(state.iterations() * bytes);
  }
  // File > Open of the file whole, timed against one read of its bytes
  // (the counter read_ratio); windows: the images the open must leave (-1:
  // at least one).
  void run(benchmark::State& state, SInt16 windows, void (*extra)() = nullptr) {
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    double readTotal = 0;
    for (int i = 0; i < 20; ++i) readTotal += readOnce();
    const double readSeconds = readTotal / 20;
    double openTotal = 0;
    // The windows an earlier benchmark left would count as this open's.
    resume(extra);
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      Doopen(spec);
      openTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.PauseTiming();
      const bool expected = windows >= 0 ? Npics == windows : Npics >= 1;
      Closebenchimages();
      if (!expected) {
        state.SkipWithError("the file did not open as expected");
        break;
      }
      state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    if (state.iterations() > 0 && readSeconds > 0)
      state.counters["read_ratio"] = openTotal / double(state.iterations()) / readSeconds;
  }
};
