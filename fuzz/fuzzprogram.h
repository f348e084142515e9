// The program as a fuzz target needs it: a headless screen, start-up's
// settings and menus, made once for all inputs; a scratch file for the
// input; every alert answered at once with its default (drawing alerts took
// most of each input's time) and other dialogs with Return; and the windows
// a run made closed again.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/events/events.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "text/textwindows.h"

struct Fuzzprogram {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1280, 1024);
  std::string path;
  explicit Fuzzprogram(const std::string& suffix)
      : path("/tmp/orvane_fuzz_" + std::to_string(getpid()) + suffix) {
    SetFrontEnd(screen.get());
    // A preferences file of the built-in settings, so start-up asks nothing.
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    SetAlertsAnsweredAtOnce(true);
  }
  ~Fuzzprogram() { unlink(path.c_str()); }
  // Writes the bytes to the scratch file; false when it has no FSSpec.
  bool write(const uint8_t* data, size_t size, FSSpec& spec) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static const std::vector<ScriptAction> answers = ParseScript(
        "key return\nkey return\nkey return\nkey return\nkey return\nkey return\nkey return\nkey return\n");
    screen->setScript(answers);
    return FSSpecFromPath(path, &spec) == noErr;
  }
  void reset() {
    while (Npics > 0) {
      const SInt16 before = Npics;
      Getridofwindow(Getinfoforwin(Picwindow[Npics]));
      if (Npics == before) break;
    }
    Info = NoInfo;
    while (Ntextwindows > 0) {
      const SInt16 before = Ntextwindows;
      if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
      Closetextwindow(Textwindow[Ntextwindows]);
      if (Ntextwindows == before) break;
    }
    screen->clear();
    FlushEvents(everyEvent, 0);
  }
};
