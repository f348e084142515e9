// The menu update that runs on every click in the menu bar and every Command
// key, with every menu present (the four module markers in the data folder)
// and an image with a selection in front: Updateallmenus, as the mouse-down
// dispatch calls it before MenuSelect.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "shell/dispatch.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"

namespace {

bool startWithEveryMenu() {
  static bool started = false;
  if (started) return true;
  static HeadlessFrontEnd frontEnd(1280, 1024);
  SetFrontEnd(&frontEnd);
  static const auto dir = std::filesystem::temp_directory_path() / ("orvane_menubench_" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  std::filesystem::create_directories(dir / "data" / "orvane");
  for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
    std::ofstream(dir / "data" / "orvane" / m).flush();
  PrefsFSpec = FSSpec{};
  Setdefaultsettings();
  Savesettings();
  Startup();
  if (!Leedmenuh || !Astromenuh || !Kestramenuon || !Briscamenuon) return false;
  if (!Newpicwindow("bench", 512, 512)) return false;
  Info->RoiRect = MakeRect(10, 10, 200, 120);
  Info->RoiType = 1;
  Makeregion();
  Info->RoiShowing = true;
  started = true;
  return true;
}

void BM_UpdateAllMenusEveryMenuPresent(benchmark::State& state) {
  if (!startWithEveryMenu()) {
    state.SkipWithError("start-up did not give every menu");
    return;
  }
  for (auto _ : state) Updateallmenus();
}
BENCHMARK(BM_UpdateAllMenusEveryMenuPresent)->Unit(benchmark::kMicrosecond);

// The same with Option and Control latched: the texts switch and the extra
// items come and go on alternate runs.
void BM_UpdateAllMenusWithModifiers(benchmark::State& state) {
  if (!startWithEveryMenu()) {
    state.SkipWithError("start-up did not give every menu");
    return;
  }
  bool held = false;
  for (auto _ : state) {
    held = !held;
    OptionKeyWasDown = held;
    Controlkeywasdown = held;
    Updateallmenus();
  }
  OptionKeyWasDown = Controlkeywasdown = false;
}
BENCHMARK(BM_UpdateAllMenusWithModifiers)->Unit(benchmark::kMicrosecond);

}  // namespace
