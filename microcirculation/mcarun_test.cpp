// The run frame: report columns, elapsed times, class means, the set-up of a
// video and the placing of work windows.
#include <gtest/gtest.h>

#include <cmath>

#include "cells/cellrun.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/newwindow.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/testing/mcatest.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// Checks the run frame through the globals it shares with the analysis steps. The plain Mcaformat
// tests need no running program and call the formatters and the class mean directly. The tests on
// this fixture start the program, because they need real windows, and its tear-down lowers the
// batch and quiet flags so that a test that stops halfway does not pass them on to the next.
class Mcarun : public ::testing::Test {
 protected:
  void SetUp() override { mcatest::Start(); }
  void TearDown() override {
    Doingmcabatch = false;
    ORVwindow = SuppressLog = Suppressmessages = false;
    drive::Headless().clear();
    Stopprogram();
  }
};

// The table covers padding, a number wider than its column, halves that round up, and -1 and -999,
// which give the same dash.
TEST(Mcaformat, ReportColumnsAndElapsedTimes) {
  struct Case {
    Str255 (*f)(double);
    double x;
    const char* text;
  } cases[] = {
      {Value41, 12.34, "12.3"}, {Value41, 5, " 5.0"},   {Value41, 1234.5, "1234.5"}, {Value41, -1, "  - "},
      {Value40, 0, "   0"},     {Value40, 2.5, "   3"}, {Value50, 7, "    7\t"},     {Value50, -999, "   - \t"},
      {Value51, 3.25, "  3.3\t"}, {Value51, -1, "   - \t"}, {Valpcorblank, 87.6, "  88%\t"},
      {Valpcorblank, -1, "   - \t"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.f(c.x).str(), c.text) << c.x;
  EXPECT_EQ(Dhmtext(59).str(), "0h 0m");
  EXPECT_EQ(Dhmtext(2 * 3600 + 5 * 60).str(), "2h 5m");
  EXPECT_EQ(Dhmtext(25 * 3600 + 3 * 60).str(), "1d 1h 3m");
  EXPECT_EQ(Dhmtext(40 * 86400).str(), "40d 0h 0m");
}

TEST(Mcaformat, ClassMeansLeaveOutTheLimitAndUseTheMixedSpeedMean) {
  // The vessel table is a global, so values left by other tests have to go first.
  for (Vesselrec& v : Vessel) v = Vesselrec{};
  auto vessel = [](SInt16 i, double diameter, double speed, bool flow = true) {
    Vessel[size_t(i)].Accepted = true;
    Vessel[size_t(i)].HasFlow = flow;
    Vessel[size_t(i)].Diameter = diameter;
    Vessel[size_t(i)].MeanSpeed = speed;
  };
  vessel(1, 8, 0);
  vessel(2, 12, 3);
  vessel(3, 20, 100);  // exactly 20 µm: not below 20
  // Small enough for each class but without flow, so it must never be counted.
  vessel(4, 5, 50, false);
  Numvessels = 4;
  double mean = 0, sd = 0;
  SInt16 n = 0;
  Calcmeanforvessels(1, 20, mean, sd, n);
  EXPECT_EQ(n, 2);
  // Vessels 1 and 2 count, with speeds 0 and 3: the arithmetic mean is 1.5, the logarithmic one
  // exp(ln 4 / 2) = 2, and halfway between lies 1.75.
  EXPECT_NEAR(mean, 1.75, 1e-12);
  EXPECT_NEAR(sd, std::sqrt((1.75 * 1.75 + 1.25 * 1.25) / 2), 1e-12);
  Calcmeanforvessels(0, 99, mean, sd, n);
  EXPECT_EQ(n, 3);
  // Below 99 the 20 µm vessel counts too: (8 + 12 + 20) / 3.
  EXPECT_NEAR(mean, 40.0 / 3, 1e-12);
  Calcmeanforvessels(0, 5, mean, sd, n);
  EXPECT_EQ(n, 0);
  // With no vessel counted, mean and deviation keep their starting value, which the report columns
  // show as a dash.
  EXPECT_EQ(mean, -999);
  EXPECT_EQ(sd, -999);
  // A count beyond the table reads only the table.
  Numvessels = 30000;
  Calcmeanforvessels(0, 99, mean, sd, n);
  EXPECT_EQ(n, 3);
  Numvessels = 0;
}

TEST_F(Mcarun, PreambleClearsTheVesselsAndPostambleLiftsTheQuiet) {
  Vessel[7].Diameter = 12;
  Vessel[7].Accepted = true;
  Vessel[7].PerfusionClass = 3;
  Vessel[7].FlowScore = 2;
  Avd20 = 5;
  // Any non-nil pointer will do here; the test only needs to see it dropped.
  Mcavessinfo = Info;
  Mcapreamble();
  EXPECT_EQ(Vessel[7].Diameter, 0);
  EXPECT_FALSE(Vessel[7].Accepted);
  EXPECT_EQ(Vessel[7].PerfusionClass, -1);
  EXPECT_EQ(Vessel[7].FlowScore, 2) << "kept for the reports";
  EXPECT_EQ(Avd20, -1);
  EXPECT_EQ(Mcavessinfo, nullptr);
  EXPECT_TRUE(ORVwindow && SuppressLog && Suppressmessages);
  // The preamble does not clear this pointer. With it nil as well, the postamble has no image to
  // raise or save and only lowers the flags.
  Mcavideoinfo = nullptr;
  Mcapostamble();
  EXPECT_FALSE(ORVwindow || SuppressLog || Suppressmessages);
}

TEST_F(Mcarun, WorkWindowsStaggerUntilTheLogMoves) {
  Movesessionlog();
  ASSERT_NE(SessionLogInfo, nullptr);
  EXPECT_EQ(SessionLogInfo->Width, 420);
  EXPECT_EQ(SessionLogInfo->Height, 576);
  for (SInt16 k = 1; k <= 3; ++k) {
    ASSERT_TRUE(Newpicwindow("work", 64, 64));
    Movetostaggerpos();
    Rect r{};
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    // The offset grows by the same step per window: 22, 44, 66.
    EXPECT_EQ(Mcastaggeroffset(), 22 * k);
  }
  Movesessionlog();
  EXPECT_EQ(Mcastaggeroffset(), 0);
  Doingmcabatch = true;
  Movetostaggerpos();
  EXPECT_EQ(Mcastaggeroffset(), 0) << "a batch does not stagger";
}

TEST_F(Mcarun, BorderFillAndOutlineFollowTheSavedSelection) {
  ASSERT_TRUE(Newpicwindow("frame", 40, 30));
  PicInfo* p = Info;
  p->RoiType = kRoiRectangle;
  // Rect lists top, left, bottom, right, so the selection covers rows 5 to 24 and columns 10 to
  // 29.
  p->RoiRect = Rect{5, 10, 25, 30};
  Makeregion();
  p->RoiShowing = true;
  // The slot has to be filled before Killroi removes the selection from the image.
  Savetoroiarray(1);
  Killroi();
  Clearinvalidborder(255, 1);
  auto at = [&](SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); };
  // These five points straddle the edges: columns 9 and 30 and row 25 are just outside and
  // painted, while (10, 5) and (29, 24) are corner pixels inside and stay 0.
  EXPECT_EQ(at(9, 10), 255);
  EXPECT_EQ(at(10, 5), 0);
  EXPECT_EQ(at(29, 24), 0);
  EXPECT_EQ(at(30, 24), 255);
  EXPECT_EQ(at(20, 25), 255);
  EXPECT_EQ(ForegroundIndex, 255);
  // A value other than 0 and 255 tells the outline from the frame and the border already painted.
  ForegroundIndex = 77;
  Drawroiarray(1);
  EXPECT_EQ(at(10, 12), 77);
  // Five columns in from the left edge, all four neighbours are inside, so the outline leaves this
  // pixel alone.
  EXPECT_EQ(at(15, 12), 0);
  EXPECT_EQ(p->RoiType, kRoiNone);
  ForegroundIndex = 255;
}

}  // namespace
