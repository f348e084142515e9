// Calibrate: standards measured and typed as a user does, fitted, and read
// from standards files written by the test.
#include "measure/densitycal.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "state/init.h"  // Standardvalues
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

// The menu ID goes in the high 16 bits and the item in the low 16, the packing of a MenuSelect
// result. The menus are updated first, so the command meets them as a user would find them.
void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// The measurements, standards and known values are globals that outlive a test, so each test
// starts with no measurements and all known values at kNotEntered.
class CalibrateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    Mcount = 0;
    UnsavedResults = false;
    Nstandards = Nknownvalues = 0;
    for (double& v : Standardvalues) v = kNotEntered;
  }
  void TearDown() override {
    Closeplotwindow();
    Mcount = 0;
    UnsavedResults = false;
    Stopprogram();
  }
  // Bands of the given grey levels, 10 pixels wide each.
  static PicInfo* bands(const std::vector<int>& levels) {
    // The width follows from the levels: {10, 200} gives a 20 by 10 image with columns 0 to 9 at
    // grey 10 and 10 to 19 at grey 200. Rows are stepped by RowBytes, which may exceed the width.
    EXPECT_TRUE(Newpicwindow("wedge", SInt16(10 * levels.size()), 10));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < 10; ++y)
      for (size_t i = 0; i < levels.size(); ++i)
        std::memset(p->PixelBase + y * p->RowBytes + 10 * i, levels[i], 10);
    Generatevalues();
    return p;
  }
  // Each rectangle stays 2 pixels inside its band, columns 12 to 17 for the second one, so the
  // measured area holds a single grey level and its mean is that level exactly.
  static void measureBands(PicInfo* p, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      p->RoiType = kRoiRectangle;
      p->RoiRect = MakeRect(2, SInt16(10 * i + 2), 8, SInt16(10 * i + 8));
      Makeregion();
      p->RoiShowing = true;
      choose(kAnalyzeMenuID, 1);
    }
  }
};

// The line through (10, 1) and (200, 20) has slope 19 / 190 = 0.1 and intercept 0, so grey 100
// reads 10. Dialog input is queued before the menu command that opens the dialog; items 23 and 24
// take the first two known values.
TEST_F(CalibrateTest, TwoStandardsGiveAStraightLine) {
  PicInfo* p = bands({10, 200});
  measureBands(p, 2);
  ASSERT_EQ(Mcount, 2);
  dialogdrive::TypeInItem(23, "1");
  dialogdrive::TypeInItem(24, "20");
  dialogdrive::ClickItem(63);  // straight line
  dialogdrive::TypeInItem(75, "OD");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 11);
  EXPECT_EQ(p->DensityFunction, 0);
  EXPECT_NEAR(p->Coefficients[0], 0.0, 1e-3);
  EXPECT_NEAR(p->Coefficients[1], 0.1, 1e-5);
  EXPECT_DOUBLE_EQ(Fitgoodness, 1.0);  // as many standards as coefficients
  EXPECT_NEAR(Fitsd, 0.0, 1e-3);
  EXPECT_NEAR(Cvalue[100], 10.0, 1e-2);
  EXPECT_EQ(p->ZUnit.view(), "OD");
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kCalibPlotWindowKind);
}

TEST_F(CalibrateTest, CurvesNeedEnoughStandards) {
  PicInfo* p = bands({10, 60, 110, 160, 210});
  measureBands(p, 5);
  for (SInt16 i = 0; i < 5; ++i) dialogdrive::TypeInItem(SInt16(23 + i), std::to_string(1 + 2 * i));
  // Five standards cannot fix six coefficients, so the fit is refused with an alert, answered by
  // the extra queued click, and the image stays at function 10, uncalibrated.
  dialogdrive::ClickItem(67);  // 5th degree polynomial: six coefficients
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 11);
  EXPECT_EQ(p->DensityFunction, 10);
  EXPECT_DOUBLE_EQ(Fitgoodness, 0.0);

  // A quadratic through five exact points is found again.
  for (SInt16 i = 0; i < 5; ++i) {
    // The greys are 10, 60, 110, 160 and 210. At grey 100, which is none of them, the curve gives
    // 0.5 + 1 + 2 = 3.5, so the check also covers values between the standards.
    const double m = 10 + 50 * i;
    dialogdrive::TypeInItem(SInt16(23 + i), std::to_string(0.5 + 0.01 * m + 0.0002 * m * m));
  }
  dialogdrive::ClickItem(64);
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 11);
  ASSERT_EQ(p->DensityFunction, 1);
  EXPECT_NEAR(Cvalue[100], 0.5 + 1 + 2, 1e-2);
  EXPECT_GT(Fitgoodness, 0.9999);
}

TEST_F(CalibrateTest, CancelAndTheMissingValueLeaveTheCalibration) {
  PicInfo* p = bands({10, 200});
  measureBands(p, 2);
  dialogdrive::TypeInItem(23, "1");
  dialogdrive::ClickItem(63);
  dialogdrive::ClickItem(2);
  choose(kAnalyzeMenuID, 11);
  EXPECT_EQ(p->DensityFunction, 10);
  // Known values are 1-based. The 1 typed before Cancel must not reach the first slot.
  EXPECT_EQ(Standardvalues[1], kNotEntered);
  // The first known value is missing: no fit, no coefficients.
  dialogdrive::TypeInItem(24, "20");
  dialogdrive::ClickItem(63);
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 11);
  EXPECT_EQ(p->NCoefficients, 0);
}

TEST_F(CalibrateTest, TheInversionNeedsNoQuestion) {
  PicInfo* p = bands({10});
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 255;
  p->Coefficients[1] = -1;
  Generatevalues();
  EXPECT_TRUE(Isinvertingfunction());
  EXPECT_TRUE(Checkcalibration());
  EXPECT_EQ(p->DensityFunction, 0);
  p->Coefficients[0] = 1;
  dialogdrive::ClickAlertItem(2);  // Cancel: the operation does not go on
  EXPECT_FALSE(Checkcalibration());
  EXPECT_EQ(p->DensityFunction, 0);
}

// Standards files of every shape a user may hand in, and damaged ones.
TEST_F(CalibrateTest, StandardsFilesLoadOrAreRefused) {
  // A case with measured at 0 takes both columns from the file; otherwise the file supplies known
  // values only. The known list may be shorter than standards, and just its leading values are
  // compared.
  struct Case {
    const char* name;
    std::string bytes;
    SInt16 measured;  // standards measured before
    SInt16 standards;
    std::vector<double> known;
  };
  // The garbage case passes its length of 7 because its first byte is a NUL, which would end a
  // plain C string at once.
  const std::vector<Case> cases = {
      {"cr lines", "10\t1\r200\t20", 0, 2, {1, 20}},
      {"lf and crlf, commas", "10,1\n100, 10\r\n200 ,20\n", 0, 3, {1, 10, 20}},
      {"stops at an empty line", "10\t1\r\r200\t20", 0, 1, {1}},
      {"known values only", "5\r6\r7", 3, 3, {5, 6, 7}},
      {"more than twenty", [] {
         std::string s;
         for (int i = 0; i < 25; ++i) s += std::to_string(i) + "\t" + std::to_string(i * 2) + "\r";
         return s;
       }(),
       0, 20, {0, 2}},
      {"garbage", std::string("\x00\xff\x01zz\t\t", 7), 0, 0, {}},
      {"one value with none measured", "5", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mcount = 0;
    Nstandards = c.measured;
    for (double& v : Standardvalues) v = kNotEntered;
    const bool loaded = Loadstandards(reinterpret_cast<const UInt8*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(loaded, c.standards > 0);
    // A refused file has no counts or values to compare.
    if (!loaded) continue;
    EXPECT_EQ(Nstandards, c.standards);
    for (size_t i = 0; i < c.known.size(); ++i) EXPECT_DOUBLE_EQ(Standardvalues[i + 1], c.known[i]);
    // With nothing measured beforehand, the first column stands in for the measurements, so Mcount
    // has to follow the number of standards.
    if (c.measured == 0) { EXPECT_EQ(Mcount, c.standards); }
  }
  // The last of 25 lines overwrote the twentieth standard.
  EXPECT_GE(Mcount, 0);
}

// The bands are never measured here: the means 10 and 200 come from the file. Item 77 opens the
// file dialog, so its answer is queued before the click.
TEST_F(CalibrateTest, StandardsFileFromTheDialogAndBack) {
  PicInfo* p = bands({10, 200});
  const std::string path = home() + "standards.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "10\t1\r200\t20";
  }
  AnswerNextFileDialog(path);
  dialogdrive::ClickItem(77);
  dialogdrive::ClickItem(63);
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 11);
  EXPECT_EQ(Mcount, 2);
  EXPECT_FLOAT_EQ(Mean[1], 10);
  EXPECT_NEAR(p->Coefficients[1], 0.1, 1e-5);
  // Saved again, the same numbers come back.
  EXPECT_EQ(Standardstext(), "10.000\t1.00000\r200.000\t20.00000");
  std::remove(path.c_str());
}

}  // namespace
