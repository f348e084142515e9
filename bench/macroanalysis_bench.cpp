// A macro that smooths, thresholds and measures 100 images of 512 x 512,
// run through the Macros menu's routine, against the same menu routines
// called one after another for the same images: what the interpreter adds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "macro/files.h"
#include "state/macro.h"
#include "macro/run.h"
#include "measure/results.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "process/processmenu.h"
#include "process/pointops.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "display/stackservices.h"

namespace {

constexpr int kImages = 100;
constexpr int kSide = 512;

struct Program {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1280, 1024);
  std::string prefs = "/tmp/orvane_macroanalysis_bench_prefs_" + std::to_string(getpid());
  std::string path = "/tmp/orvane_macroanalysis_bench_" + std::to_string(getpid()) + ".txt";
  bool ready = false;
  int made = 0;  // the start count it was made at (bench/harness.h)
  // The program with its images and macro, made again whenever another
  // benchmark has taken the program since (another front end, another
  // start, its images closed).
  bool current() const {
    return made == benchharness::Programstarts && CurrentFrontEnd() == screen.get() && Npics == kImages &&
           Nmacros == 1;
  }
  void make() {
    ready = false;
    Closebenchwindows();
    SetFrontEnd(screen.get());
    setenv("XDG_CONFIG_HOME", prefs.c_str(), 1);
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    UndoMax = 1;
    BufferSize = kSide * kSide;
    Allocatebuffers();
    Allocatearrays();
    for (int i = 0; i < kImages; ++i) {
      if (!Newpicwindow(("img" + std::to_string(i)).c_str(), kSide, kSide)) return;
      for (SInt32 y = 0; y < kSide; ++y)
        for (SInt32 x = 0; x < kSide; ++x)
          Info->PixelBase[y * Info->RowBytes + x] = char(((x * 7 + y * 13 + i * 31) ^ (x * y)) & 0xFF);
    }
    std::ofstream(path, std::ios::binary)
        << "macro 'Analyse';\nvar i: integer;\nbegin\n  resetcounter;\n"
           "  for i := 1 to " + std::to_string(kImages) + " do begin\n"
           "    choosepic(i); smooth; autothreshol; measure\n  end\nend;\n";
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    Loadmacrosfromfile(spec);
    ready = Npics == kImages && Nmacros == 1;
    made = ++benchharness::Programstarts;
  }
  ~Program() {
    std::remove(path.c_str());
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }
};

Program& program() {
  static Program p;
  if (!p.current()) p.make();
  return p;
}

// The menus' routines for each image: the picture made current as choosepic
// makes it, then Process > Smooth, the automatic threshold, Analyze > Measure.
void BM_CommandsThemselves(benchmark::State& state) {
  Program& p = program();
  if (!p.ready) {
    state.SkipWithError("no images");
    return;
  }
  for (auto _ : state) {
    // Analyze > Reset without the question about unsaved results.
    UnsavedResults = false;
    Resetcounter();
    for (SInt16 n = 1; n <= kImages; ++n) {
      Stopdigitizing();
      Disabledensityslice();
      Info = Getinfoforwin(Picwindow[n]);
      Doprocessitem(Menu::Process::Smooth);
      Autothreshold();
      Measure();
    }
  }
  if (Mcount != kImages) state.SkipWithError("not every image was measured");
}
BENCHMARK(BM_CommandsThemselves)->Unit(benchmark::kMillisecond);

void BM_MacroOfTheSameCommands(benchmark::State& state) {
  Program& p = program();
  if (!p.ready) {
    state.SkipWithError("no images");
    return;
  }
  for (auto _ : state) Runmacro(1);
  if (Mcount != kImages) state.SkipWithError("not every image was measured");
}
BENCHMARK(BM_MacroOfTheSameCommands)->Unit(benchmark::kMillisecond);

}  // namespace
