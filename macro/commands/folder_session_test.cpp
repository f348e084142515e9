// A whole run from an event script: a macro loaded from the Macros menu opens
// every scan of a folder, selects and measures a region in each, draws a
// label into it, saves it as a TIFF under a new name and writes a summary
// into a text window; the originals stay as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/pixels.h"
#include "fileio/testing/tiffgen.h"
#include "state/macro.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "macro/testing/macroruns.h"

namespace fs = std::filesystem;

namespace {

std::vector<UInt8> bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
}

std::string program(const std::string& dir) {
  return "function inked: integer;\n"
         "var x, y, c: integer;\n"
         "begin c := 0;\n"
         "  for y := 0 to 23 do for x := 0 to 31 do if getpixel(x, y) = 255 then c := c + 1;\n"
         "  inked := c end;\n"
         "macro 'Label Folder [l]';\n"
         "var i, n, size: integer; dir, t: string;\n"
         "begin\n"
         "  dir := '" + dir + "/';\n"
         "  n := 0;\n"
         "  for i := 1 to 9 do begin\n"
         "    getfileinfo(concat(dir, 'scan', i:1, '.tif'), t, size);\n"
         "    if size >= 0 then begin\n"
         "      open(dir, 'scan', i:1, '.tif');\n"
         "      makeroi(0, 0, 8, 4);\n"
         "      measure;\n"
         "      n := n + 1;\n"
         "      ruser1[n] := rmean[rcount];\n"
         "      killroi;\n"
         "      setforegroun(255); settext('no background');\n"
         "      moveto(2, 14); drawtext('S', i:1);\n"
         "      ruser2[n] := inked;\n"
         "      saveas(dir, 'out/labelled', i:1, '.tif');\n"
         "      close;\n"
         "      open(dir, 'out/labelled', i:1, '.tif');\n"
         "      ruser3[n] := inked;\n"
         "      close\n"
         "    end\n"
         "  end;\n"
         "  newtextwindo('Summary', 300, 200);\n"
         "  writeln(n:1, ' scans');\n"
         "  for i := 1 to n do\n"
         "    writeln('scan ', i:1, ' mean ', ruser1[i]:1:2, ' labelled ', ruser2[i] > 0:1:0, ' kept ',\n"
         "            ruser3[i] = ruser2[i]:1:0)\n"
         "end;\n";
}

TEST(MacroFolderSession, OpensMeasuresLabelsAndSavesEveryScanOfAFolder) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const fs::path dir = fs::temp_directory_path() / ("orvane-folder-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  // Three scans of 32 x 24 with a known top-left block, and a file that is no scan.
  double expectedMean[4] = {};
  for (int k = 1; k <= 3; ++k) {
    tiffgen::Plain p;
    p.width = 32;
    p.height = 24;
    p.pixels.assign(32 * 24, UInt8(10 * k));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) p.pixels[size_t(y * 32 + x)] = UInt8(20 * k + x);
    // Zero-is-black files are held inverted, as the program shows them.
    expectedMean[k] = 255 - (20 * k + 3.5);
    const std::vector<UInt8> file = tiffgen::Make(p);
    std::ofstream(dir / ("scan" + std::to_string(k) + ".tif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  std::ofstream(dir / "notes.txt") << "not a scan\n";
  std::vector<std::vector<UInt8>> originals;
  for (int k = 1; k <= 3; ++k) originals.push_back(bytes(dir / ("scan" + std::to_string(k) + ".tif")));
  const fs::path macros = dir / "label.txt";
  std::ofstream(macros, std::ios::binary) << program(dir.string());

  const std::string summary = Runmacrofile(macros, "Label Folder [l]");

  char expected[200];
  std::snprintf(expected, sizeof expected,
                "3 scans\nscan 1 mean %.2f labelled 1 kept 1\nscan 2 mean %.2f labelled 1 kept 1\n"
                "scan 3 mean %.2f labelled 1 kept 1\n",
                expectedMean[1], expectedMean[2], expectedMean[3]);
  EXPECT_EQ(summary, expected);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(bytes(dir / ("scan" + std::to_string(k) + ".tif")), originals[size_t(k - 1)]) << k;
    const fs::path out = dir / "out" / ("labelled" + std::to_string(k) + ".tif");
    EXPECT_TRUE(fs::exists(out)) << out;
  }
  // Nothing else was written beside the scans.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 5u);  // three scans, the notes, the macros
  fs::remove_all(dir);
}

}  // namespace
