// Analyze Particles on more particles than the results table has rows: the
// count, the Results window and the saved table say how many particles have
// no row; at and below the table's size nothing is said. Grids of squares of
// several sizes and spacings, in rows and in columns, driven from the menus.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/ports.h"
#include "base/infowindow.h"
#include "base/testing/infoshown.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "measure/testing/textrows.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

class ParticleRows : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

TEST_F(ParticleRows, ParticlesBeyondTheTableAreSaidInTheCountAndTheTable) {
  ASSERT_EQ(MaxMeasLong, 2048);  // start-up's table
  const struct {
    int n, side, gap;
    bool columns;  // the grid laid out column by column
  } kCases[] = {{100, 3, 2, false}, {2048, 2, 2, false}, {2049, 3, 1, true}, {3000, 2, 2, false}, {3000, 3, 3, true}};
  int k = 0;
  for (const auto& c : kCases) {
    const std::string what = std::to_string(c.n) + " particles";
    const int pitch = c.side + c.gap, across = 60;
    const int down = (c.n + across - 1) / across;
    const int w = (c.columns ? down : across) * pitch + c.gap, h = (c.columns ? across : down) * pitch + c.gap;
    ASSERT_TRUE(Newpicwindow("grid", SInt16(w), SInt16(h)));
    PicInfo* p = Info;
    for (int i = 0; i < c.n; ++i) {
      const int a = i % across, b = i / across;
      const int x0 = c.gap + (c.columns ? b : a) * pitch, y0 = c.gap + (c.columns ? a : b) * pitch;
      for (int y = y0; y < y0 + c.side; ++y)
        for (int x = x0; x < x0 + c.side; ++x) p->PixelBase[y * p->RowBytes + x] = char(255);
    }
    Generatevalues();
    const std::string saved = ::testing::TempDir() + "/rows-" + std::to_string(k++) + ".txt";
    std::remove(saved.c_str());
    // The table emptied first (a question about unsaved rows answered), then the particles.
    drive::Script(std::string(Mcount > 0 ? "menu Analyze > Reset Counter\n" : "") +
                  (Mcount > 0 && UnsavedResults ? "alert click 1\n" : "") +
                  "menu Analyze > Analyze Particles...\ndialog click 1\n");
    Play();
    const int rows = std::min(c.n, 2048), rowless = c.n - rows;
    std::string count = "Count = " + std::to_string(c.n);
    if (rowless > 0) count.append("\r").append(std::to_string(rowless)).append(" have no row: the table holds 2048");
    EXPECT_TRUE(Infowindowshows(Str255(count))) << what << ": the Info window shows " << count;
    // The table shown and saved.
    drive::Script("menu Analyze > Show Results\nfile " + saved + "\nmenu File > Save As...\n");
    Play();
    EXPECT_EQ(Mcount, rows) << what;
    EXPECT_EQ(Rowsleftout, rowless) << what;
    const std::string note = std::to_string(rowless) + " particles of the last analysis have no row";
    const std::string file = Filetext(saved);
    if (rowless > 0) {
      EXPECT_EQ(file.find(note), 0u) << what << "\n" << file.substr(0, 200);
    } else {
      EXPECT_EQ(file.find("have no row"), std::string::npos) << what;
    }
    // Every row the table holds is in the file, numbered 1 to Mcount.
    int numbered = 0, last = 0;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
      const size_t dot = line.find(".\t");
      if (dot == std::string::npos || dot == 0 || line.find_first_not_of(" 0123456789") != dot) continue;
      ++numbered;
      last = std::stoi(line.substr(0, dot));
    }
    EXPECT_EQ(numbered, rows) << what;
    EXPECT_EQ(last, rows) << what;
    Closeallimagesquietly();
  }
}

}  // namespace
