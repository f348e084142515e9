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

#include "bench/benchstart.h"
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

// The program with every menu and an image of the benchmark's own with a
// selection (the harness closes it after).
bool startWithEveryMenu() {
  if (!Startbenchprogram()) return false;
  if (!Leedmenuh || !Astromenuh || !Kestramenuon || !Briscamenuon) return false;
  if (!Newpicwindow("bench", 512, 512)) return false;
  Info->RoiRect = MakeRect(10, 10, 200, 120);
  Info->RoiType = 1;
  Makeregion();
  Info->RoiShowing = true;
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
