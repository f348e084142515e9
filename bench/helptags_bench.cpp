// Installing the help tags of every menu, as start-up does once after the
// menus are built, with every module menu on the bar (the four markers in
// the data folder). Start-up has a budget of 2 ms for it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/benchstart.h"
#include "helptags/helptags.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"

namespace {


void BM_SetupMenuHelpTags(benchmark::State& state) {
  if (!Startbenchprogram()) {
    state.SkipWithError("start-up did not give every menu");
    return;
  }
  for (auto _ : state) Setupmenuhelptags();
}
BENCHMARK(BM_SetupMenuHelpTags)->Unit(benchmark::kMicrosecond);

}  // namespace
