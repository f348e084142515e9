// The folder-stepping functions of macros, run from a loaded macro as a
// person would: the folder's path and count, the next, previous and first
// image file of the folder of the image in front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/testing/tiffgen.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "macro/testing/macroruns.h"

namespace fs = std::filesystem;

namespace {

// scan1.tif to scan3.tif, small plain TIFFs, in dir.
void writescans(const fs::path& dir) {
  tiffgen::Plain p;
  p.width = 16;
  p.height = 12;
  const std::vector<UInt8> file = tiffgen::Make(p);
  for (int k = 1; k <= 3; ++k)
    std::ofstream(dir / ("scan" + std::to_string(k) + ".tif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

TEST(MacroStepping, ListsTheFolderAndOpensItsFilesInTurn) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const fs::path dir = fs::temp_directory_path() / ("orvane-stepping-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  writescans(dir);
  std::ofstream(dir / "notes.txt") << "not a scan\n";
  const fs::path macros = dir / "step.txt";
  std::ofstream(macros, std::ios::binary)
      << "macro 'Step Folder [s]';\n"
         "var n, k, first, prev: integer; path, t: string;\n"
         "begin\n"
         "  open('" + (dir / "scan1.tif").string() + "');\n"
         "  path := getfolderinf('tiff', n);\n"
         "  k := 1;\n"
         "  while opennextfile('tiff') do k := k + 1;\n"
         "  t := windowtitle;\n"
         "  first := openfirstfil('all');\n"
         "  prev := openprevfile('tiff');\n"
         "  newtextwindo('Summary', 300, 200);\n"
         "  writeln(n:1, ' files, ', k:1, ' opened, last ', t, ', first ', first:1, ', before it ', prev:1);\n"
         "  writeln(path)\n"
         "end;\n";
  const std::string summary = Runmacrofile(macros, "Step Folder [s]");
  EXPECT_EQ(summary, "3 files, 3 opened, last scan3.tif, first 1, before it 0\n" + dir.string() + "/\n");
  fs::remove_all(dir);
}

// The paths a macro is given name the folder as the system does, so that a
// name appended to them opens a file there (a folder whose name has a letter
// beyond ASCII too).
TEST(MacroStepping, APathTheMacroIsGivenOpensTheFilesBesideIt) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const fs::path dir = fs::temp_directory_path() / ("orvane-paths-" + std::to_string(getpid())) / "Messungen f\xC3\xBCr Ann";
  fs::remove_all(dir.parent_path());
  fs::create_directories(dir);
  writescans(dir);
  const fs::path macros = dir.parent_path() / "paths.txt";
  std::ofstream(macros, std::ios::binary)
      << "macro 'Beside [b]';\n"
         "var n: integer; folder, listed, a, b: string;\n"
         "begin\n"
         "  open('" + (dir / "scan1.tif").string() + "');\n"
         "  folder := getpath('window');\n"
         "  open(concat(folder, 'scan2.tif'));\n"
         "  a := windowtitle;\n"
         "  listed := getfolderinf('tiff', n);\n"
         "  open(concat(listed, 'scan3.tif'));\n"
         "  b := windowtitle;\n"
         "  newtextwindo('Summary', 300, 200);\n"
         "  writeln(a, ' ', b, ' ', (folder = listed):1)\n"
         "end;\n";
  EXPECT_EQ(Runmacrofile(macros, "Beside [b]"), "scan2.tif scan3.tif 1\n");
  fs::remove_all(dir.parent_path());
}

}  // namespace
