/*
 * Gives the cell-analysis tests their surroundings: a started program with its menu marker in
 * place, images and TIFF files painted from a function of (x, y), scratch folders, and readers for
 * the session log. A fixture's SetUp writes the marker before the program starts, and its TearDown
 * drops pending events and restores the defaults before stopping it. Folders are noted in a shared
 * list that a test listener empties as each test ends. Log reading depends on a mark, so the log
 * has to be collected before the action whose lines are wanted.
 */
#include "cells/testing/cellstest.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "base/keys.h"
#include "cells/bacteriarun.h"
#include "platform/frontend/testing/driver.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/testing/tiffgen.h"
#include "shell/dispatch.h"
#include "shell/specialmenus.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "platform/textedit/textedit.h"

namespace fs = std::filesystem;

namespace cellstest {

// XDG_DATA_HOME wins when it is set; otherwise HOME must be, since a path cannot be built from a
// null pointer.
fs::path Datafolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  return fs::path(xdg ? xdg : std::getenv("HOME")) / "orvane";
}

namespace {

// The folders the running test made: a test that passes leaves none of them
// (the videos and images they hold run to hundreds of megabytes); one that
// fails keeps them for a look.
std::vector<fs::path>& made() {
  static std::vector<fs::path> folders;
  return folders;
}

// OnTestEnd comes after the fixture's TearDown, so the program has stopped by the time its folders
// go. The list is cleared after a failure too, or the next passing test would delete the folders
// kept for a look.
class Removemade : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (!info.result()->Failed())
      for (const fs::path& dir : made()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
      }
    made().clear();
  }
};

// The constant exists for its initialiser, which registers the listener before main runs. The
// listener list takes ownership of the object, so nothing here deletes it.
const bool listening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Removemade);
  return true;
}();

}  // namespace

// Asking twice for one name within a test empties the folder the first call returned. A failed
// removal is ignored through ec, while a failed creation throws.
fs::path Folder(const std::string& name) {
  const fs::path dir = fs::path(std::getenv("HOME")) / "cells" / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  made().push_back(dir);
  return dir;
}

void Startwithcellsmenu(std::string_view answers) {
  fs::create_directories(Datafolder());
  // The temporary stream closes at the end of this statement, so the empty marker is on disk
  // before Startprogram looks for it.
  std::ofstream(Datafolder() / kCellsMarker).flush();
  Startprogram(answers);
}

// The new window becomes Info, which is what gets painted and returned. Rows are stepped by
// RowBytes and not by w, because a row may be padded.
PicInfo* Newimage(SInt16 w, SInt16 h, const char* title, const std::function<UInt8(SInt32, SInt32)>& f) {
  if (!Newpicwindow(title, w, h)) return nullptr;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) Info->PixelBase[SInt64(y) * Info->RowBytes + x] = char(f(x, y));
  return Info;
}

void Writetiff(const fs::path& path, SInt32 w, SInt32 h, const std::function<UInt8(SInt32, SInt32)>& f) {
  tiffgen::Plain p;
  p.width = w;
  p.height = h;
  p.pixels.resize(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) p.pixels[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {
size_t gLogMark = 0;
// The text record is reached through handles, hence the double dereferences, and its length comes
// from teLength because the text carries no terminating zero.
std::string logText() {
  const Textinforec* t = SessionLogInfo;
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}
}  // namespace

void Collectlog() {
  if (!SessionLogInfo) Makesessionlog();
  // Marked after the log is opened, so anything written by the opening itself is left out.
  gLogMark = logText().size();
}

std::vector<std::string> Loglines() {
  const std::string text = logText();
  std::vector<std::string> out;
  std::string line;
  // The min keeps the start inside the text if the log has become shorter since the mark. Blank
  // lines are kept and an unfinished last line counts: "a\r\rb" gives "a", "" and "b".
  for (size_t i = std::min(gLogMark, text.size()); i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

void Choose(SInt16 menu, SInt16 item, bool option, bool shift) {
  OptionKeyWasDown = option;
  ShiftKeyWasDown = shift;
  // Menu id in the high word, item in the low one: menu 5, item 3 is passed as 0x00050003.
  Domenucommand((SInt32(menu) << 16) | item);
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool Runpython(const fs::path& script, const std::string& code, const std::string& args, std::string& printed) {
  std::ofstream(script) << code;
  const fs::path out = fs::path(script).replace_extension(".txt");
  const std::string cmd = "/usr/bin/python3 " + script.string() + " " + args + " > " + out.string() + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  printed = Slurp(out);
  return true;
}

// Compares the distances to the nearest and second nearest centres of a grid whose odd rows are
// shifted by half a cell. On the line joining two centres the difference changes by 2 for each
// pixel moved, so a limit of 2 gives a border one pixel to either side. At (8, 0) both distances
// are 8, giving 200; at (1, 0) they are 1 and 15, giving 70 + 7 % 5 = 72.
UInt8 Mosaic(SInt32 x, SInt32 y) {
  const double s = 16, h = s * std::sqrt(3.0) / 2;
  double best = 1e9, second = 1e9;
  const SInt32 row0 = SInt32(y / h);
  for (SInt32 r = row0 - 1; r <= row0 + 2; ++r)
    for (SInt32 c = SInt32(x / s) - 1; c <= SInt32(x / s) + 2; ++c) {
      const double cx = c * s + (r % 2 ? s / 2 : 0), cy = r * h;
      const double d = std::hypot(x - cx, y - cy);
      if (d < best) {
        second = best;
        best = d;
      } else if (d < second) {
        second = d;
      }
    }
  return second - best < 2.0 ? 200 : UInt8(70 + (x * 7 + y * 13) % 5);
}

void Cellstest::SetUp() {
  Startwithcellsmenu();
  Setdefaultsettings();
}

void Cellstest::TearDown() {
  drive::Headless().clear();
  // The defaults go back before the save, so the settings file never keeps the values a test
  // chose.
  Setdefaultsettings();
  if (savesettings) Savesettings();
  BMCpixPerMicron = 0;
  Stopprogram();
}

}  // namespace cellstest

namespace cellstest {

// Each line in options must end with a newline, since the closing click is appended directly to
// it.
std::string Folderrunscript(const std::string& item, const std::filesystem::path& load,
                            const std::filesystem::path& save, const std::string& options) {
  return "menu Brisca > " + item + "\ndialog click 31\nfile " + load.string() + "\ndialog click 37\nfile " +
         save.string() + "\n" + options + "dialog click 1\n";
}

}  // namespace cellstest
