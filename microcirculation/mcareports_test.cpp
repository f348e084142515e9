// The report of a long batch keeps every row in its file past what its
// window can hold, and two saves within one minute keep two files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "microcirculation/mcareports.h"
#include "microcirculation/mcarun.h"
#include "platform/files/files.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

// Feeds one report by hand, with no video analysed: the folder, the video file and the batch
// counters are set first, then the 20 µm report is created, filled with 600 rows and saved twice
// in a row. The text window and the saved files are then checked separately, because only the
// files must hold the whole text.
TEST(Mcareports, LongReportsAndSavesWithinAMinute) {
  cellstest::Startwithcellsmenu();
  const fs::path dir = cellstest::Folder("reports");
  ASSERT_EQ(FSSpecFromPath(dir.string(), &Cellsfolderspec[0]), noErr);
  FSSpecFromPath((dir / "clip.tif").string(), &Mcavideofspec);
  Numvideosinbatch = 600;
  Videosdoneinprevfolders = 0;
  Videoindexinthisfolder = 1;
  Createmcareport(20, 6);
  for (int i = 0; i < 600; ++i) Addvideorow(20);
  const Textinforec* t = Textinfoof(Mcareportlog20);
  ASSERT_NE(t, nullptr);
  // TextEdit keeps its text length in a signed 16-bit field, so 32767 characters is the most the
  // window can hold.
  EXPECT_LE((**t->hTE).teLength, 32767);
  Savemcareport(20);
  Savemcareport(20);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("MCA-d20-")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 2u);
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    size_t rows = 0;
    // The file name serves as the mark of a row, so its occurrences count the rows.
    for (size_t at = text.find("clip.tif"); at != std::string::npos; at = text.find("clip.tif", at + 1)) ++rows;
    EXPECT_EQ(rows, 600u) << f;
  }
  Stopprogram();
}
