// The interactive threshold: keys and clicks move, reset, accept or veto,
// and the adjustment is logged with its percentage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/cellrun.h"
#include "cells/histotools.h"
#include "cells/testing/cellstest.h"
#include "cells/useradjust.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogram.h"
#include "shell/settings.h"
#include "measure/results.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

class Useradjusttest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Setdefaultsettings();
    cellstest::Newimage(64, 48, "cells", [](SInt32 x, SInt32) -> UInt8 { return UInt8(x * 4); });
    cellstest::Collectlog();
    DoingBRISCA = true;
    DoingPCA = false;
    Userveto = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    DoingBRISCA = DoingPCA = false;
    Setdefaultsettings();
    Stopprogram();
  }
};

TEST_F(Useradjusttest, ArrowsMoveTheThresholdAndReturnAcceptsIt) {
  Useradjthrcell = true;
  Pmacellbkgd = 20;
  drive::Script("key down\nkey down\nkey down\nkey up\nkey return\n");
  EXPECT_EQ(Useradjust(100, 20, 1), 102);
  EXPECT_EQ(Slicestart, 102);
  EXPECT_FALSE(Userveto);
  EXPECT_TRUE(DoingBRISCA);
  // Only the cell switch on: the group opens and closes around the line.
  const std::vector<std::string> log = cellstest::Loglines();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[1].find("ThC = 100 \xD0> 102 =  21%"), std::string::npos) << log[1];
}

TEST_F(Useradjusttest, ResetVetoAndEscape) {
  drive::Script("key down\nkey down\nkey r\nkey v\n");
  EXPECT_EQ(Useradjust(80, 50, 2), 80) << "r gives back the starting level";
  EXPECT_TRUE(Userveto);
  EXPECT_EQ(Sliceend, 255);
  Userveto = false;
  drive::Script("key up\nkey escape\n");
  EXPECT_EQ(Useradjust(80, 50, 2), 79);
  EXPECT_FALSE(Userveto);
}

TEST_F(Useradjusttest, AClickInTheImageEndsTheAdjustment) {
  ASSERT_NE(Info->Wptr, nullptr);
  drive::Script("key down\n");
  Play();
  Rect frame{};
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &frame);
  drive::Script("key down\n");
  drive::Click(SInt16(frame.left + 5), SInt16(frame.top + 5));
  EXPECT_EQ(Useradjust(60, 50, 3), 61);
}

// The percentages: the nucleus line of the particulate-matter analysis and
// the parasite count's cell line measured from the histogram's peak.
TEST_F(Useradjusttest, ThePercentageOfEachAnalysis) {
  EXPECT_EQ(Adjustpercent(120, 50, 2, 132), 55);
  Pmacellbkgd = 120;
  EXPECT_EQ(Adjustpercent(120, 50, 1, 130), 0) << "a level at the background has no percentage";
  DoingPCA = true;
  Histomaxbin = 40;
  Histolastbin = 200;
  EXPECT_EQ(Adjustpercent(80, 0, 1, 80), 25);
  Pcacellbkgd = 30;
  EXPECT_EQ(Adjustpercent(130, 40, 3, 80), 20);
  // Cell and particle switches: the cell line leaves the group open for the particle line.
  DoingPCA = false;
  Useradjthrcell = Useradjthrptcl = true;
  drive::Script("key return\n");
  Useradjust(100, 20, 1);
  drive::Script("key return\n");
  Useradjust(100, 20, 3);
  const std::vector<std::string> log = cellstest::Loglines();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].find("Th"), std::string::npos) << "the opening line";
  EXPECT_NE(log[1].find("ThC = "), std::string::npos);
  EXPECT_NE(log[2].find("ThP = "), std::string::npos);
}

}  // namespace
