// Start-up of the program for benchmarks that need its menus: once per run,
// headless, with every module menu on the bar (the four markers in a data
// folder of the run's own) and the default settings.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "display/displayglobals.h"
#include "display/selection.h"
#include "display/undo.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"

// True once start-up has run with the LEED menu on the bar. Every call
// checks again: a benchmark that started the program its own way may have
// left the module menus off the bar or named another data folder.
inline bool Startbenchprogram() {
  static const bool started = [] {
    static const auto dir = std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    std::filesystem::create_directories(dir / "data" / "orvane");
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
      std::ofstream(dir / "data" / "orvane" / m).flush();
    // Another benchmark of this program may have started it already.
    if (Filemenuh) return true;
    static HeadlessFrontEnd frontEnd(1280, 1024);
    SetFrontEnd(&frontEnd);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Startup();
    return true;
  }();
  if (!started) return false;
  // A benchmark that shrank the undo and clipboard buffers to its own image
  // leaves later commands at the caution about their size, which waits for a
  // click: the buffers of the settings come back.
  if (!Undobuf || !Clipbuf || Undobufsize < BufferSize || Clipbufsize < BufferSize) Allocatebuffers();
  if (!Leedmenuh || !Leedivmenuon) {
    // The markers go where the running program looks, the menus on the bar.
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker}) Createmenumarker(Str255(m));
    Setuporvmenus();
  }
  return Leedmenuh != nullptr && Leedivmenuon;
}
