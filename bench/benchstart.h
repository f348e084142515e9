// Start-up of the program for benchmarks that need its menus: headless, with
// every module menu on the bar (the four markers in a data folder of the
// run's own) and the default settings.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/harness.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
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

// The program as this function starts it, whatever ran before: its own
// headless front end, its own data and preferences folders with the four
// module markers, every module menu on the bar, the buffers of the settings.
// Every call checks again, and starts the program afresh when a benchmark
// started it its own way (another front end, another folder, the module
// menus off the bar) or ended by an exception (bench/harness.h). False when
// start-up did not give the module menus.
inline bool Startbenchprogram() {
  static HeadlessFrontEnd frontEnd(1280, 1024);
  static const auto dir = std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(getpid()));
  static const bool made = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    std::filesystem::create_directories(dir / "data" / "orvane");
    std::filesystem::create_directories(dir / "config");
    return true;
  }();
  (void)made;
  static bool ours = false;
  const bool menus = Filemenuh && Leedmenuh && Leedivmenuon && Astromenuh && Astromenuon && Kestramenuh && Kestramenuon &&
                     Briscamenuh && Briscamenuon;
  const char* data = std::getenv("XDG_DATA_HOME");
  const bool folder = data && std::string(data) == (dir / "data").string();
  if (!ours || !menus || !folder || CurrentFrontEnd() != &frontEnd || benchharness::Programuntrusted) {
    SetFrontEnd(&frontEnd);
    frontEnd.clear();
    // A benchmark that ended by an exception may have left a dialog open,
    // which would stand in front of every later command.
    if (benchharness::Programuntrusted)
      for (int guard = 0; guard < 64; ++guard) {
        DialogPtr d = dlg::FrontDialog();
        if (!d) break;
        DisposeDialog(d);
      }
    benchharness::Programuntrusted = false;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
      std::ofstream(dir / "data" / "orvane" / m).flush();
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Startup();
    ours = true;
  }
  // A benchmark that shrank the undo and clipboard buffers to its own image
  // leaves later commands at the caution about their size, which waits for a
  // click: the buffers of the settings come back.
  if (!Undobuf || !Clipbuf || Undobufsize < BufferSize || Clipbufsize < BufferSize) Allocatebuffers();
  return Leedmenuh && Leedivmenuon && Astromenuon && Kestramenuon && Briscamenuon;
}
