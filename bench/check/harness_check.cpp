// Benchmarks that show what the harness of the benchmark program does, run by
// cmake/bench_harness_test.cmake: one that fails by an exception in mid-run
// (a script that names a menu item no menu has) is an error row and the run
// goes on; one that starts the program its own way (another front end,
// another data folder, no module menus) leaves the next one the program it
// needs; a reader benchmark's program opens its images clear of the floating
// windows after another benchmark's screen; the report honours the output
// flags.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "bench/benchstart.h"
#include "bench/readerbench.h"
#include "display/newwindow.h"
#include "display/undo.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

void BM_Harnessstarts(benchmark::State& state) {
  for (auto _ : state)
    if (!Startbenchprogram()) return state.SkipWithError("no module menus");
}
BENCHMARK(BM_Harnessstarts)->Iterations(1);

// A script line the program cannot play: the front end throws while the
// benchmark's loop runs.
void BM_Harnessfails(benchmark::State& state) {
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  auto* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd());
  if (!fe) return state.SkipWithError("no headless front end");
  for (auto _ : state) {
    fe->setScript(ParseScript("menu Brisca > No Such Analysis...\n"));
    while (fe->pending() > 0) Mainlooppass();
  }
}
BENCHMARK(BM_Harnessfails)->Iterations(1);

// The program started another way, as the reader benchmarks start it: a
// screen of its own that goes away, a data folder without the markers, the
// standard menus alone.
void BM_Harnessotherstart(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_harness_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  {
    auto screen = std::make_unique<HeadlessFrontEnd>(800, 600);
    SetFrontEnd(screen.get());
    for (auto _ : state) {
      PrefsFSpec = FSSpec{};
      Setdefaultsettings();
      Savesettings();
      Init();
      InitMenus();
      Setupmenus();
    }
    SetFrontEnd(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Harnessotherstart)->Iterations(1);

// After both: the program of Startbenchprogram again, every module menu on
// the bar and in the menu list.
void BM_Harnessafter(benchmark::State& state) {
  for (auto _ : state) {
    if (!Startbenchprogram()) return state.SkipWithError("no module menus after the other start");
    if (!GetMenuHandle(kBriscaMenuID) || !GetMenuHandle(kLeedMenuID) || !GetMenuHandle(kAstroMenuID) ||
        !GetMenuHandle(kKestraMenuID))
      return state.SkipWithError("a module menu is missing");
    if (!dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd())) return state.SkipWithError("no headless front end");
  }
}
BENCHMARK(BM_Harnessafter)->Iterations(1);

// A screen of a benchmark's own, of another size, while the program's
// floating windows are open: a message drawn in the Info window lands on the
// new screen (the old one is freed), and the screen stays made until
// another benchmark takes the program.
void BM_Harnessownscreen(benchmark::State& state) {
  static int screen = 0;
  for (auto _ : state) {
    if (!Benchscreen(screen, 1024, 768)) return state.SkipWithError("the screen was not made");
    Showmessage("on the new screen");
    if (!Newpicwindow("own screen", 64, 64)) return state.SkipWithError("no window on it");
    if (Benchscreen(screen, 1024, 768)) return state.SkipWithError("the screen was made twice");
  }
}
BENCHMARK(BM_Harnessownscreen)->Iterations(1);

// The program of Startbenchprogram again after it, with its image records
// and menus: a window it makes, a message in its Info window, a menu the
// event script finds.
void BM_Harnessafterscreen(benchmark::State& state) {
  for (auto _ : state) {
    if (!Startbenchprogram()) return state.SkipWithError("no module menus after the screen");
    if (Npics != 0) return state.SkipWithError("the other benchmark's window is left");
    if (!Newpicwindow("after", 64, 64) || !Newpicwindow("after 2", 64, 64)) return state.SkipWithError("no window");
    Showmessage("after the screen");
    auto* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd());
    if (!fe) return state.SkipWithError("no headless front end");
    fe->setScript(ParseScript("menu Windows > Tile\n"));
    while (fe->pending() > 0) Mainlooppass();
  }
}
BENCHMARK(BM_Harnessafterscreen)->Iterations(1);

// A benchmark that leaves what it made: an image and a text window, a
// setting of its own, a selection copy of its own lent to the program (gone
// with the benchmark), an undo size it claimed, a front end of its own.
HeadlessFrontEnd* gLeftScreen = nullptr;
Ptr gLent = nullptr;

void BM_Harnessleaves(benchmark::State& state) {
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  for (auto _ : state) {
    if (!Newpicwindow("left", 64, 64)) return state.SkipWithError("no window");
    Makenewtextwindow("left notes", 200, 120);
    AutoLoadSTS = !AutoLoadSTS;
    std::vector<char> lent(size_t(2) * size_t(BufferSize));
    Undoroibuf = gLent = lent.data();
    Undoroibufsize = SInt32(lent.size());
    Undobufsize = 2 * BufferSize;
    static HeadlessFrontEnd own(800, 600);
    gLeftScreen = &own;
    SetFrontEnd(&own);
  }
}
BENCHMARK(BM_Harnessleaves)->Iterations(1);

// The next one finds none of it: no window, the default setting, buffers
// the program made of the settings' size, the program's front end.
void BM_Harnessfindsnone(benchmark::State& state) {
  const bool sts = AutoLoadSTS;
  Setdefaultsettings();
  const bool defaultSts = AutoLoadSTS;
  AutoLoadSTS = sts;
  for (auto _ : state) {
    if (Npics != 0) return state.SkipWithError("the image of the benchmark before is left");
    if (Ntextwindows > 1) return state.SkipWithError("the text window of the benchmark before is left");
    if (sts != defaultSts) return state.SkipWithError("the setting of the benchmark before is left");
    if (CurrentFrontEnd() == gLeftScreen) return state.SkipWithError("the front end of the benchmark before is in use");
    if (Undobufsize != BufferSize || Undoroibufsize != BufferSize || !Undoroibuf || Undoroibuf == gLent ||
        GetPtrSize(Undobuf) < Size(Undobufsize))
      return state.SkipWithError("the buffers are not the program's own of the settings' size");
    if (!Startbenchprogram()) return state.SkipWithError("no program after it");
    if (!Newpicwindow("after leaving", 64, 64)) return state.SkipWithError("no window after it");
  }
}
BENCHMARK(BM_Harnessfindsnone)->Iterations(1);

// The reader benchmarks' program (bench/readerbench.h), started once and
// resumed by each: an image it opens lies clear of the floating windows, so
// that the mouse over the image finds the image's window.
Readerbench& reader() {
  static Readerbench p("reader.raw", std::vector<uint8_t>(64, 0));
  return p;
}

const char* imageUnderMouse() {
  reader().resume();
  if (!Newpicwindow("reader's", 64, 64)) return "no window in the reader's program";
  Rect content;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &content);
  WindowPtr w = nullptr;
  const SInt16 part = FindWindow(MakePoint(SInt16(content.top + 20), SInt16(content.left + 20)), &w);
  return w == Info->Wptr && part == inContent ? nullptr : "another window lies over the reader's image";
}

void BM_Harnessreader(benchmark::State& state) {
  for (auto _ : state)
    if (const char* why = imageUnderMouse()) return state.SkipWithError(why);
}
BENCHMARK(BM_Harnessreader)->Iterations(1);

// Start-up shows the floating windows; a screen of a benchmark's own opens
// images at its left edge, where the LUT window stands.
void BM_Harnessscreenoverfloating(benchmark::State& state) {
  static int screen = 0;
  for (auto _ : state) {
    if (!Startbenchprogram()) return state.SkipWithError("no program");
    if (!Benchscreen(screen)) return state.SkipWithError("the screen was not made");
    if (!Newpicwindow("own screen", 64, 64)) return state.SkipWithError("no window on it");
  }
}
BENCHMARK(BM_Harnessscreenoverfloating)->Iterations(1);

void BM_Harnessreaderagain(benchmark::State& state) {
  for (auto _ : state)
    if (const char* why = imageUnderMouse()) return state.SkipWithError(why);
}
BENCHMARK(BM_Harnessreaderagain)->Iterations(1);

}  // namespace
