// The TIFF reader as File > Open runs it, on any bytes: header, directories,
// the private header, the colour map, the footer and the pixels.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/closing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/files/files.h"
#include "platform/events/events.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "text/logcontext.h"

namespace {

struct Program {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1280, 1024);
  std::string path = "/tmp/orvane_tiff_fuzz_" + std::to_string(getpid()) + ".tif";
  Program() {
    SetFrontEnd(screen.get());
    // A preferences file of the built-in settings, so start-up asks nothing.
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
  }
  ~Program() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  {
    std::ofstream out(program.path, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  FSSpec spec;
  if (FSSpecFromPath(program.path, &spec) != noErr) return 0;
  // Every message is answered with Return, as a person would dismiss it.
  static const std::vector<ScriptAction> answers = ParseScript(
      "key return\nkey return\nkey return\nkey return\nkey return\nkey return\nkey return\nkey return\n");
  program.screen->setScript(answers);
  FileSpec = spec;
  Whattoopen = 2;
  try {
    Openfile(spec);
  } catch (const ScriptExhausted&) {
  }
  while (Npics > 0) {
    const SInt16 before = Npics;
    Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    if (Npics == before) break;
  }
  Info = NoInfo;
  program.screen->clear();
  FlushEvents(everyEvent, 0);
  return 0;
}
