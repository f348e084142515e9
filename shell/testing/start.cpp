#include "shell/testing/start.h"

#include "base/messages.h"
#include "plots/plotwindow.h"
#include "measure/results.h"
#include "process/pastecontrol.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/testing/images.h"
#include "base/infowindow.h"
#include "display/lut.h"
#include "display/selections.h"
#include "display/undo.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/scrap/scrap.h"
#include "shell/menubar.h"
#include "shell/floating.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/shell.h"
#include "text/textwindows.h"

void Usetestprefs() {
  static std::string dir;
  if (!dir.empty()) return;
  const char* base = std::getenv("XDG_CONFIG_HOME");
  dir = std::string(base && *base ? base : "/tmp") + "/run-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  // The program's own first run makes the file, its message answered.
  PrefsFSpec = FSSpec{};
  drive::Reset();
  dialogdrive::ClickAlertItem(1);
  Init();
  drive::Reset();
}

void Startshell() {
  drive::Reset();
  Usetestprefs();
  Init();
  // A test that starts the shell again gets fresh menus; the earlier ones go.
  Forallmenuhandles([](MenuHandle* m) {
    DisposeMenu(*m);
    *m = nullptr;
  });
  InitMenus();
  Setupmenus();
  Setuporvmenus();
}

void Startprogram(std::string_view answers) {
  drive::Reset();
  if (!answers.empty()) drive::Script(answers);
  Usetestprefs();
  ClearCurrentScrap();  // nothing left on the system clipboard by an earlier test
  Startup();
}

void Stopprogram() {
  Closeallimagesquietly();
  Closepastecontrol();
  while (Ntextwindows > 0) {
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
  Closeplotwindow();  // the one plot window outlives its image
  // A new run starts with an empty table that asks nothing before it is cleared.
  Mcount = Mcount2 = 0;
  UnsavedResults = false;
  Releasebuffers();
  Undowarninggiven = false;  // a run's caution about undo is its own
  for (WindowPtr* w : {&Toolwindow, &Lutwindow, &Mapwindow, &Infowindow}) {
    if (*w) DisposeWindow(*w);
    *w = nullptr;
  }
  GrayMapReady = false;  // its window is gone, as before the first start
  // The menus are the loaded resources themselves, with the texts the last
  // update gave them: the next start loads them afresh.
  Forallmenuhandles([](MenuHandle* m) {
    DisposeMenu(*m);
    *m = nullptr;
  });
  ClearMenuBar();
  Finished = false;
}

void Play() {
  while (drive::Headless().pending() > 0 || EventPending(everyEvent)) Mainlooppass();
}

void Idlepass() {
  const UInt32 n = Idlepasses;
  for (int i = 0; i < 1000 && Idlepasses == n; ++i) {
    if (drive::Headless().pending() == 0 && !EventPending(everyEvent)) drive::Wait(1);
    Mainlooppass();
  }
}

bool Clickclosebox(WindowPtr w) {
  if (!w) return false;
  Rect r;
  GetWindowBounds(w, kWindowStructureRgn, &r);
  for (SInt16 v = r.top; v < r.top + 24; ++v)
    for (SInt16 h = r.left; h < r.left + 40; ++h) {
      WindowPtr hit = nullptr;
      if (FindWindow(Point{v, h}, &hit) == inGoAway && hit == w) {
        drive::Click(h, v);
        return true;
      }
    }
  return false;
}
