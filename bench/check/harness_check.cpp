// Benchmarks that show what the harness of the benchmark program does, run by
// cmake/bench_harness_test.cmake: one that fails by an exception in mid-run
// (a script that names a menu item no menu has) is an error row and the run
// goes on; one that starts the program its own way (another front end,
// another data folder, no module menus) leaves the next one the program it
// needs; the report honours the output flags.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchstart.h"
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

}  // namespace
