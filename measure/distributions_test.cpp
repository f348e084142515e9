// Analyze Results on particles found by Analyze Particles: nearest
// neighbours, orientation and the distribution plots.
#include "measure/distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

void choose(SInt16 menu, SInt16 item, bool option = false) {
  Updateallmenus();
  OptionKeyWasDown = option;  // as the click latches it
  Domenucommand((SInt32(menu) << 16) | item);
  OptionKeyWasDown = false;
}

class DistributionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    InvertYCoordinates = false;  // centroids as the image's rows count them
    Mcount = 0;
    UnsavedResults = false;
    Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(3) | Measurementbit(6);
    Updatefitellipse();
    for (Dishisoption& o : Dishisoptions) o = Dishisoption{};
    MinParticleSize = 1;
    MaxParticleSize = 999999;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
  }
  void TearDown() override {
    Mcount = 0;
    UnsavedResults = false;
    Stopprogram();
  }
  // Squares of sides 5, 3 and 1 centred on row 5, found in that order:
  // centroids x = 32, 11 and 0.
  static void squaresAnalysed() {
    ASSERT_TRUE(Newpicwindow("squares", 40, 12));
    PicInfo* p = Info;
    std::memset(p->PixelBase, 0, size_t(p->RowBytes) * 12);
    auto square = [&](SInt32 x0, SInt32 s) {
      for (SInt32 y = 5 - s / 2; y <= 5 + s / 2; ++y)
        for (SInt32 x = x0; x < x0 + s; ++x) p->PixelBase[y * p->RowBytes + x] = char(255);
    };
    square(0, 1);
    square(10, 3);
    square(30, 5);
    Generatevalues();
    dialogdrive::ClickItem(1);
    choose(kAnalyzeMenuID, 2);
    ASSERT_EQ(Mcount, 3);
  }
};

TEST_F(DistributionsTest, NearestNeighboursOrientationAndPlots) {
  squaresAnalysed();
  choose(kOptionsMenuID, 20);  // the session log shows the summary
  ASSERT_NE(SessionLogInfo, nullptr);
  const SInt16 windows = Npics;
  choose(kAnalyzeMenuID, 3, true);
  EXPECT_FLOAT_EQ(User4[1], 21);
  EXPECT_FLOAT_EQ(User4[2], 11);
  EXPECT_FLOAT_EQ(User4[3], 11);
  // Directions from the neighbour: right for the first two, left for the last.
  EXPECT_NEAR(User5[1], 0, 1e-6);
  EXPECT_NEAR(User5[3], 3.1415926535898, 1e-6);
  TEHandle te = SessionLogInfo->hTE;
  const std::string log(*TEGetText(te), size_t((**te).teLength));
  EXPECT_NE(log.find("Analyze Results"), std::string::npos) << log;
  // (21 + 11 + 11) / 3, and the deviation with divisor n.
  EXPECT_NE(log.find("NN dist = 14.333 pixels\r"), std::string::npos) << log;
  EXPECT_NE(log.find("\xB1" "4.714 pixels\r"), std::string::npos) << log;
  EXPECT_NE(log.find("Anisotr =  1.000"), std::string::npos) << log;
  // All along one axis: the largest sum is n, at 0 degrees.
  ASSERT_EQ(Orientationsums.size(), 1800u);
  EXPECT_NEAR(Orientationsums[0], 3.0, 1e-9);
  EXPECT_NE(log.find("NN azim =  0.000\xA1"), std::string::npos) << log;
  // Areas 25, 9 and 1 (range 24): width 2.5 from bin 0, 12 bins.
  EXPECT_EQ(Areadisthistogram.bins, 12);
  EXPECT_EQ(Areadisthistogram.first, 0);
  EXPECT_DOUBLE_EQ(Areadisthistogram.width, 2.5);
  EXPECT_EQ(Areadisthistogram.counts[0], 1);
  EXPECT_EQ(Areadisthistogram.counts[4], 1);
  EXPECT_EQ(Areadisthistogram.counts[10], 1);
  // All heights are equal: no height plot. Size and area get windows.
  EXPECT_EQ(Heightdisthistogram.bins, 0);
  EXPECT_EQ(Npics, windows + 2);
}

TEST_F(DistributionsTest, AutomaticAndFixedBins) {
  Disthistogram h;
  Autobins(12, 95, 30, h);  // range 83: width 5, from 0, 21 bins
  EXPECT_DOUBLE_EQ(h.width, 5);
  EXPECT_EQ(h.first, 0);
  EXPECT_EQ(h.bins, 21);
  Autobins(7, 7, 30, h);
  EXPECT_EQ(h.bins, 0);
  // Fixed bins far beyond the record's counts are counted within them.
  squaresAnalysed();
  Dishisoptions[2].automatic = false;
  Dishisoptions[2].minimum = 0;
  Dishisoptions[2].maximum = 10000;
  Dishisoptions[2].width = 1;
  choose(kAnalyzeMenuID, 3, true);
  EXPECT_LE(Areadisthistogram.bins, 256);
  EXPECT_EQ(Areadisthistogram.counts[9], 1);
  EXPECT_EQ(Areadisthistogram.counts[25], 1);
}

TEST_F(DistributionsTest, ADoubleClickOnADistributionOpensItsOptionsAndOkPlotsAgain) {
  squaresAnalysed();
  PicInfo* source = Info;
  choose(kAnalyzeMenuID, 3, true);
  // The area distribution is the front window.
  PicInfo* area = Info;
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* q = Getinfoforwin(Picwindow[i]);
    if (q->Title.view().find("Area") != std::string_view::npos) area = q;
  }
  ASSERT_EQ(area->DistHistNumber, 2);
  SelectWindow(area->Wptr);
  Info = area;
  Play();
  Rect r;
  GetWindowBounds(area->Wptr, kWindowContentRgn, &r);
  // Fixed bins of width 5 from 0 to 30: the bins follow the width.
  Info = source;
  drive::Wait(GetDblTime() + 1);
  drive::DoubleClick(SInt16(r.left + 40), SInt16(r.top + 40));
  dialogdrive::ClickItem(8);
  dialogdrive::TypeInItem(15, "5");
  dialogdrive::TypeInItem(14, "30");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_FALSE(Dishisoptions[2].automatic);
  EXPECT_EQ(Dishisoptions[2].maximum, 30);
  EXPECT_DOUBLE_EQ(Dishisoptions[2].width, 5);
  EXPECT_EQ(Dishisoptions[2].bins, 6);
  EXPECT_DOUBLE_EQ(Areadisthistogram.width, 5);
  EXPECT_EQ(Areadisthistogram.first, 0);
  EXPECT_EQ(Areadisthistogram.bins, 8);  // round(30 / 5) + 1 - 0 + 1
  EXPECT_EQ(Areadisthistogram.counts[5], 1);  // the area 25

  // Cancel puts every setting back; 300 bins are cut to 250 while typing.
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  const Dishisoption before = Dishisoptions[1];
  drive::Wait(GetDblTime() + 1);
  Info->DistHistNumber = 1;
  drive::Click(SInt16(r.left + 40), SInt16(r.top + 40), optionKey);
  dialogdrive::TypeInItem(16, "300");
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(std::memcmp(&before, &Dishisoptions[1], sizeof before), 0);
}

TEST_F(DistributionsTest, ADistributionPlotExportsItsBins) {
  squaresAnalysed();
  choose(kAnalyzeMenuID, 3, true);
  PicInfo* area = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* q = Getinfoforwin(Picwindow[i]);
    if (q->Title.view().find("Area") != std::string_view::npos) area = q;
  }
  ASSERT_NE(area, nullptr);
  SelectWindow(area->Wptr);
  Info = area;
  Play();
  const std::string path = ::testing::TempDir() + "orvane-area-distribution.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 9);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\rType: Area Distribution\r"), std::string::npos) << text;
  // Twelve bins of 2.5 from 0: the areas 1, 9 and 25 in bins 0, 4 and 10.
  std::vector<std::pair<double, double>> rows;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line, '\r');) {
    double x, n;
    if (std::sscanf(line.c_str(), "%lf\t%lf", &x, &n) == 2) rows.emplace_back(x, n);
  }
  ASSERT_EQ(rows.size(), 12u) << text;
  EXPECT_DOUBLE_EQ(rows[4].first, 10.0);
  EXPECT_DOUBLE_EQ(rows[4].second, 1.0);
  EXPECT_DOUBLE_EQ(rows[10].second, 1.0);
  EXPECT_DOUBLE_EQ(rows[1].second, 0.0);
  std::remove(path.c_str());
}

TEST_F(DistributionsTest, FewerThanThreeRowsDoNothing) {
  squaresAnalysed();
  Mcount = 2;
  User4[1] = 77;
  choose(kAnalyzeMenuID, 3, true);
  EXPECT_FLOAT_EQ(User4[1], 77);
}

}  // namespace
