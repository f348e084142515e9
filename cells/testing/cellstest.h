// What the cell-analysis tests share: the program started with the Brisca
// menu on the bar as its marker file puts it there, images made from a
// function of (x, y), and a folder of their own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct PicInfo;

namespace cellstest {

// The data folder of this test program, where the menu markers live.
std::filesystem::path Datafolder();
// A fresh folder for one test, removed when the test passes.
std::filesystem::path Folder(const std::string& name);
// Writes the marker that puts the Brisca menu on the bar, then starts the program.
void Startwithcellsmenu(std::string_view answers = {});
// A new image window whose pixel (x, y) is f(x, y).
PicInfo* Newimage(SInt16 w, SInt16 h, const char* title, const std::function<UInt8(SInt32, SInt32)>& f);
// An 8-bit TIFF file of the given pixels function.
void Writetiff(const std::filesystem::path& path, SInt32 w, SInt32 h, const std::function<UInt8(SInt32, SInt32)>& f);
// The session log's lines written since Collectlog (which opens the log).
void Collectlog();
std::vector<std::string> Loglines();
// Chooses menu item (menu id, item) as the menu would, with the modifiers latched.
void Choose(SInt16 menu, SInt16 item, bool option = false, bool shift = false);
// The event-script lines of a folder run chosen from the Brisca menu (item
// as the menu shows it): the load and save folders chosen, the lines of
// `options`, then OK.
std::string Folderrunscript(const std::string& item, const std::filesystem::path& load,
                            const std::filesystem::path& save, const std::string& options = "");

// A line of lines holds text.
bool Has(const std::vector<std::string>& lines, const std::string& text);
// A second opinion in Python: code written to script and run with args (a
// file's path, quoted by the caller); what it printed, or false where it
// failed.
bool Runpython(const std::filesystem::path& script, const std::string& code, const std::string& args,
               std::string& printed);
// Hexagonal cells 16 pixels apart: interiors near 70, borders 2 pixels wide at 200.
UInt8 Mosaic(SInt32 x, SInt32 y);

// The state the menu's tests start from: the program started with the menu
// on the bar and the built-in settings, which are set back at the end (and
// saved where `savesettings` is set, for the tests that restart); the scale
// of the bacteria runs forgotten.
class Cellstest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool savesettings = false;
};

}  // namespace cellstest
