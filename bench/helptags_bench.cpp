// Installing the help tags of every menu, as start-up does once after the
// menus are built, with every module menu on the bar (the four markers in
// the data folder). Start-up has a budget of 2 ms for it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "helptags/helptags.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"

namespace {

bool startedWithEveryMenu() {
  // Another benchmark of this program may have run start-up already.
  if (Filemenuh) return Leedmenuh != nullptr;
  static HeadlessFrontEnd frontEnd(1280, 1024);
  SetFrontEnd(&frontEnd);
  static const auto dir = std::filesystem::temp_directory_path() / ("orvane_tagbench_" + std::to_string(getpid()));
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
  return Leedmenuh != nullptr && Leedivmenuon;
}

void BM_SetupMenuHelpTags(benchmark::State& state) {
  if (!startedWithEveryMenu()) {
    state.SkipWithError("start-up did not give every menu");
    return;
  }
  for (auto _ : state) Setupmenuhelptags();
}
BENCHMARK(BM_SetupMenuHelpTags)->Unit(benchmark::kMicrosecond);

}  // namespace
