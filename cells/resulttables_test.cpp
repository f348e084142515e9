// The text of the result tables: pads, bars, text histograms and mean ± sd
// cells, and the windows and selections the analyses keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/cellrun.h"
#include "cells/resulttables.h"
#include "cells/testing/cellstest.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

std::string s(const Str255& t) { return t.str(); }

TEST(Resulttables, BarsAndMeanSdCells) {
  EXPECT_EQ(s(Titlehistobar(100)), "+" + std::string(20, '-') + "\xA5");
  // 2.4 / 5 is 0.48 and rounds to 0, which leaves the bullet alone.
  EXPECT_EQ(s(Titlehistobar(2.4)), "+\xA5");
  EXPECT_EQ(s(Titlehistobar(-12.5)), "+---\xA5");
  // 500 / 5 asks for 100 hyphens, but the bar stops at 64.
  EXPECT_EQ(s(Titlehistobar(500)), "+" + std::string(64, '-') + "\xA5");
  DoingPCA = false;
  // An sd of 0.6 selects halves: 24.68 rounds to 25 and gives 12.5, 1.2 rounds to 1 and gives 0.5.
  EXPECT_EQ(s(Displayavgstddev(12.34, 0.6)), "12.5 \xB1 0.5 %");
  // The mean is padded to three characters, the whole-number sd is not.
  EXPECT_EQ(s(Displayavgstddev(12.34, 2.3)), " 12 \xB1 2 %");
  EXPECT_EQ(s(Displayavgstddev(3.21, 0.2)), "3.2 \xB1 0.2 %");
  EXPECT_EQ(s(Tempstr), "3.2 \xB1 0.2 %");
  DoingPCA = true;
  EXPECT_EQ(s(Displayavgstddev(3.21, 0.2)), "3.2 \xB1 0.2");
  DoingPCA = false;
}

TEST(Resulttables, TheTextHistogramHasFivePerCentRows) {
  DoingPCA = false;
  // Element 0 is a filler. The 0 and the -3 are skipped, and 497.5 / 5 rounds to 100, one past the
  // last bin, so only three values are counted.
  const double v[] = {0, 2.4, 2.6, 7.5, 0, -3, 497.5};
  const std::string text = Histoinslogtext(v, 6);
  std::vector<std::string> lines;
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1) lines.push_back(text.substr(a, b - a));
  // A lone plus, a rule, 21 rows for 0 to 100 in fives, and the closing rule.
  ASSERT_EQ(lines.size(), 1u + 1 + 21 + 1);
  EXPECT_EQ(lines[0], "+");
  EXPECT_EQ(lines[1], "+     " + std::string(21, '\xD1'));
  EXPECT_EQ(lines[2], "+  0%|-\xA5" + std::string(19, ' ') + "|") << "2.4 rounds into 0 %";
  EXPECT_EQ(lines[3], "+    |-\xA5" + std::string(19, ' ') + "|") << "2.6 into 5 %";
  EXPECT_EQ(lines[4], "+ 10%|-\xA5" + std::string(19, ' ') + "|") << "7.5 into 10 %";
  EXPECT_EQ(lines[22], "+100%|\xA5" + std::string(20, ' ') + "|");
  for (size_t k = 2; k < 23; ++k) EXPECT_EQ(lines[k].size(), 6u + 20 + 2);
  EXPECT_EQ(lines.back(), lines[1]);
  // The parasite count extends the table to its highest value and drops the sign.
  DoingPCA = true;
  // 150 falls in bin 30, past the usual last row 20, so the table grows to that row.
  const double p[] = {0, 150};
  const std::string pca = Histoinslogtext(p, 1);
  EXPECT_NE(pca.find("+150 |-\xA5"), std::string::npos);
  EXPECT_EQ(pca.find('%'), std::string::npos);
  DoingPCA = false;
}

class Resultwindows : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

TEST_F(Resultwindows, PadsFitsAndNamedSelections) {
  ASSERT_TRUE(Newpicwindow("cell12", 40, 30));
  // The title has six characters: 10 - 6 + 1 gives five blanks, while a longest name of 3 gives -2
  // and so no blank.
  Longestfilename = 10;
  EXPECT_EQ(s(Titlepadspaces()), "     ");
  Longestfilename = 3;
  EXPECT_EQ(s(Titlepadspaces()), "");
  Cellsfolderspec[2].name = "Day2";
  Longestfoldername = 6;
  EXPECT_EQ(s(Folderpadspaces(2)), "   ");

  RgnHandle r = NewRgn();
  // The order is top, left, bottom, right, hence the left of 6 and bottom of 15 expected below.
  Rect box{5, 6, 15, 26};
  RectRgn(r, &box);
  Saveroirgn(r, 3, "Cell");
  // Disposed before the checks, so they see only the copy that Saveroirgn made.
  DisposeRgn(r);
  EXPECT_EQ(Info->RoiType, 7);
  EXPECT_EQ(Info->RoiRect.left, 6);
  EXPECT_EQ(Info->RoiRect.bottom, 15);
  Str255 text;
  GetMenuItemText(Saveroih, 3, text);
  EXPECT_EQ(text.str(), "3  Cell");
  GetMenuItemText(Restoreroih, 3, text);
  EXPECT_EQ(text.str(), "3  Cell");

  Info->Changes = true;
  Keepwindow(false, 1);
  EXPECT_FALSE(Info->Changes) << "a kept result closes without a question";
}

}  // namespace
