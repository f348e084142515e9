// Plot Profile on images whose values are known, its plot window and the
// export of the plot's values, chosen from the menus as a user does.
#include "measure/profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/closing.h"
#include "base/keys.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "measure/plotexport.h"
#include "measure/testing/textrows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/scrap/scrap.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Updateeditmenu();
  Domenucommand((SInt32(menu) << 16) | item);
}

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

class ProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    Linewidth = 1;
    InvertPlots = false;
    AutoscalePlots = true;
  }
  void TearDown() override {
    Closeplotwindow();
    Linewidth = 1;
    Stopprogram();
  }
  // 20 x 10, value 10 x in column x.
  static PicInfo* ramp() {
    EXPECT_TRUE(Newpicwindow("ramp", 20, 10));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < 10; ++y)
      for (SInt32 x = 0; x < 20; ++x) p->PixelBase[y * p->RowBytes + x] = char(10 * x);
    Generatevalues();
    return p;
  }
  static void select(PicInfo* p, SInt32 kind, Rect r) {
    p->RoiType = kind;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
  static void line(PicInfo* p, double x1, double y1, double x2, double y2) {
    p->RoiType = kRoiStraightLine;
    p->LineX1 = x1;
    p->LineY1 = y1;
    p->LineX2 = x2;
    p->LineY2 = y2;
    Makeregion();
    p->RoiShowing = true;
  }
};

TEST_F(ProfilesTest, RectangleAveragesColumnsOrWithOptionRows) {
  PicInfo* p = ramp();
  select(p, kRoiRectangle, MakeRect(3, 2, 7, 12));  // 10 x 4
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10);
  EXPECT_EQ(Plotavg, 4);
  EXPECT_EQ(Plotangle, 0);
  for (SInt32 j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(Plotdata[size_t(j)], 10.0f * (2 + j));
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kPlotWindowKind);
  EXPECT_DOUBLE_EQ(Actualplotmin, 20);
  EXPECT_DOUBLE_EQ(Actualplotmax, 110);

  // Command-Option-K: the rows, each the mean of its 10 columns.
  SelectWindow(p->Wptr);
  drive::Script("key k cmd option\n");
  Play();
  ASSERT_EQ(Plotcount, 4);
  EXPECT_EQ(Plotangle, 270);
  for (SInt32 j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(Plotdata[size_t(j)], 65.0f);
}

TEST_F(ProfilesTest, LineProfilesFollowTheLineAndItsWidth) {
  PicInfo* p = ramp();
  line(p, 2, 5, 12, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 11);
  for (SInt32 i = 0; i <= 10; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 10.0 * (2 + i), 1e-4);
  // A vertical line in column 4 (value 40) three pixels wide averages
  // columns 3, 4 and 5: still 40.
  Linewidth = 3;
  line(p, 4, 1, 4, 8);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 8);
  for (SInt32 i = 0; i < 8; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 40.0, 1e-4);
  // A density calibration shows calibrated values.
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 1;
  p->Coefficients[1] = 0.5;
  Generatevalues();
  Linewidth = 1;
  line(p, 2, 5, 4, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 3);
  EXPECT_NEAR(Plotdata[0], 1 + 0.5 * 20, 1e-4);
  EXPECT_NEAR(Plotdata[2], 1 + 0.5 * 40, 1e-4);
}

TEST_F(ProfilesTest, RefusalsLeaveThePlotAlone) {
  PicInfo* p = ramp();
  Plotcount = 0;
  select(p, kRoiOval, MakeRect(2, 2, 8, 12));
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotcount, 0);
  EXPECT_EQ(Plotwindow, nullptr);
  line(p, 3, 3, 3, 3);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotcount, 0);
}

TEST_F(ProfilesTest, PlotValuesExportAsColumnsToFileAndClipboard) {
  PicInfo* p = ramp();
  p->FileComment = "Not found";
  line(p, 0, 2, 3, 2);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 4);
  ASSERT_EQ(FrontNonFloatingWindow(), Plotwindow);
  const SInt16 keptPrecx = Precx, keptPrecz = Precz;
  const std::string path = home() + "profile-export.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 9);
  const std::string text = Filetext(path);
  const std::string x0 = "      0." + std::string(size_t(Precx + 2), '0');
  EXPECT_EQ(text.substr(0, 6), "File: ");
  EXPECT_NE(text.find("\rType: Profile Plot\r"), std::string::npos) << text;
  EXPECT_NE(text.find("\rComm: \xD0\r\r"), std::string::npos) << text;
  EXPECT_NE(text.find("      pixels\t       value\r\r"), std::string::npos) << text;
  EXPECT_NE(text.find("\r" + x0 + "\t"), std::string::npos) << text;
  // Four data lines of two numbers.
  const auto rows = Numberrows(text);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(rows[i].first, double(i));
    EXPECT_DOUBLE_EQ(rows[i].second, 10.0 * double(i));
  }
  EXPECT_EQ(Precx, keptPrecx);
  EXPECT_EQ(Precz, keptPrecz);

  // Without tabs the columns still line up; the clipboard gets the same lines.
  ExTabColumns = false;
  choose(kEditMenuID, 5);
  Play();
  ExTabColumns = true;
  ScrapRef scrap = nullptr;
  Size n = 0;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  ASSERT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n), noErr);
  std::string clip(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, clip.data());
  // The value column right-aligned in 12 places, with the start-up's Z precision.
  const std::string z0 = "0." + std::string(size_t(Precz + 2), '0');
  EXPECT_NE(clip.find(x0 + std::string(12 - z0.size(), ' ') + z0), std::string::npos) << clip;
  std::remove(path.c_str());
}

TEST_F(ProfilesTest, TheHistogramExportsItsCountsToFileAndClipboard) {
  PicInfo* p = ramp();  // two hundred pixels, ten of each value 0, 10, ... 190
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  ASSERT_EQ(FrontNonFloatingWindow(), Histowindow);
  const std::string path = home() + "histogram-export.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 9);
  const std::string text = Filetext(path);
  // 256 counts, one a line, no header: 255 line ends (a text file on disk ends its lines with LF).
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 255) << text;
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
  ASSERT_EQ(lines.size(), 256u);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(lines[size_t(v)], (v % 10 == 0 && v < 200) ? "10" : "0") << v;

  // Copy puts the same counts on the clipboard.
  choose(kEditMenuID, 5);
  Play();
  ScrapRef scrap = nullptr;
  Size n = 0;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  ASSERT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n), noErr);
  std::string clip(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, clip.data());
  std::replace(clip.begin(), clip.end(), '\r', '\n');
  EXPECT_EQ(clip, text);
  Closeawindow(Histowindow);
  (void)p;
  std::remove(path.c_str());
}

}  // namespace
