/*
 * Checks how imported images get their spatial and height calibration, and the helpers around
 * that: the levelling suffix in titles, tilt and normal from three clicks, and line-end faults in
 * headers. The calibration tests make a small image, fill in the fields a reader would set, call
 * one routine and look at the image record and at Cvalue, the height of each grey level. Settings,
 * clicks and the option key are globals, so tests set what they depend on and the fixture clears
 * the flags they share. Input for the dialog is queued before the routine that opens it is called.
 */
#include "fileio/import/importcalib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/keys.h"
#include "display/picinfo.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/corruption.h"
#include "state/settings.h"

namespace {

// Switches the compensation flags off around each test, since a flag left on by one would carry
// over into the next.
class Importcalib : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = ReCompensating = false;
    Clicklutvalue = 0;
  }
  void TearDown() override {
    XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
    // With the option key down Setzscale skips its dialog, so a leftover would make the dialog
    // test ignore its queued input.
    OptionKeyWasDown = false;
    FileioTest::TearDown();
  }
  // An image as a reader leaves it before its calibration.
  PicInfo* imported(SInt32 rawMin, SInt32 rawMax, single zscale, SInt32 format = 9) {
    // The pixel sizes differ, 2 by 1, so that a mix-up of the x and y scales shows. RawDataDepth 3
    // stands for raw data deep enough to be compensated, in contrast to the depth 0 row of the
    // title test.
    PicInfo* p = Newimage(8, 6, "scan.001");
    p->PictureType = 4;
    p->RawDataDepth = 3;
    p->RawMin = rawMin;
    p->RawMax = rawMax;
    p->ZScaleFactor = zscale;
    p->OrvFormat = format;
    p->XYUnit = "nm";
    p->ScanStepX = 2;
    p->ScanStepY = 1;
    return p;
  }
};

// The raw range 353 - 100 = 253 at 0.01 per unit gives slope -0.01 and intercept 2.54, so grey 254
// reads 0 and grey 1 reads 2.53. An added offset of 5 lifts both ends. A click on 127 adds 127 *
// -0.01 to the intercept, leaving 1.27, and grey 127 reads 0.
TEST_F(Importcalib, TheZCalibrationCountsFromTheLowestRawValue) {
  struct Case {
    SInt32 format;
    single offset;
    SInt32 click;
    double at254, at1;
  } cases[] = {
      {9, 5, 0, 0.0, 2.53},      // NanoScope: the offset is not added
      {60, 5, 0, 5.0, 7.53},     // Nanonis gives an absolute level
      {9, 0, 127, -1.27, 1.26},  // the clicked value becomes zero
  };
  // Format 60 adds its offset only while this setting is off; it is switched on again after the
  // loop.
  SetZeroNanonis = false;
  for (const Case& c : cases) {
    PicInfo* p = imported(100, 353, 0.01f, c.format);
    p->ZOffset = c.offset;
    Clicklutvalue = c.click;
    Doxyzcalib();
    EXPECT_NEAR(p->Coefficients[1], -0.01, 1e-8);
    EXPECT_NEAR(Cvalue[254], c.at254, 1e-6) << c.format;
    EXPECT_NEAR(Cvalue[1], c.at1, 1e-6) << c.format;
    if (c.click) { EXPECT_NEAR(Cvalue[127], 0.0, 1e-6); }
    // The clicked value is used up by one calibration, so the next image does not inherit it.
    EXPECT_EQ(Clicklutvalue, 0);
    // Despite its name this field receives the raw range, whereas ZOffset holds the offset.
    EXPECT_EQ(p->ZOffsetValue, 253);
    // A width of 2 gives 1 / 2 = 0.5, the aspect is 1 / 2 = 0.5, and the y scale is 0.5 / 0.5 = 1.
    EXPECT_NEAR(p->XScale, 0.5, 1e-12);
    EXPECT_NEAR(p->PixelAspectRatio, 0.5, 1e-12);
    EXPECT_NEAR(p->YScale, 1.0, 1e-12);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_FALSE(p->Changes);
  }
  SetZeroNanonis = true;
}

TEST_F(Importcalib, OtherCalibrationsAndSetZScaleWithoutTheDialog) {
  PicInfo* p = imported(0, 253, 0.5f);
  // A pixel width of 0 counts as no size at all: the scale falls back to 1 and the image stays
  // uncalibrated in XY.
  p->ScanStepX = 0;
  Doxycalib();
  EXPECT_FALSE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XScale, 1.0);
  EXPECT_EQ(p->DensityFunction, 10);

  Donocalib();
  EXPECT_TRUE(p->XYUnit.empty());
  EXPECT_EQ(p->ZScaleFactor, 0.0f);

  Dozonlycalib();
  EXPECT_EQ(p->DensityFunction, 0);
  // Height calibration alone uses intercept 0 and slope 1, so a grey level reads as itself.
  EXPECT_DOUBLE_EQ(Cvalue[77], 77.0);

  // Makes Setzscale take the three globals below as they stand instead of asking for them.
  OptionKeyWasDown = true;
  Setblack = 0;
  Setwhite = 100;
  Setunits = "nm";
  Setzscale();
  EXPECT_NEAR(p->Coefficients[1], -100.0 / 253, 1e-9);
  // White belongs to grey 1, not grey 0, so the intercept lies one step of 100 / 253 above it.
  EXPECT_NEAR(p->Coefficients[0], 100 + 100.0 / 253, 1e-9);
  EXPECT_NEAR(Cvalue[1], 100.0, 1e-6);
  EXPECT_NEAR(Cvalue[254], 0.0, 1e-6);
  EXPECT_EQ(p->ZUnit.str(), "nm");
}

TEST_F(Importcalib, SetZScaleMovesTheZeroToBlack) {
  PicInfo* p = imported(0, 253, 1);
  Doxyzcalib();
  dialogdrive::TypeInItem(9, "20");
  dialogdrive::TypeInItem(10, "120");
  dialogdrive::TypeInItem(11, "pm");
  // Item 12 shifts both levels by black: 20 and 120 become 0 and 100, keeping their difference.
  // Item 1 then accepts.
  dialogdrive::ClickItem(12);
  dialogdrive::ClickItem(1);
  Setzscale();
  EXPECT_FLOAT_EQ(Setblack, 0.0f);
  EXPECT_FLOAT_EQ(Setwhite, 100.0f);
  EXPECT_NEAR(Cvalue[1], 100.0, 1e-6);
  EXPECT_NEAR(Cvalue[254], 0.0, 1e-6);
  EXPECT_EQ(p->ZUnit.str(), "pm");

  // Cancel keeps the calibration.
  dialogdrive::TypeInItem(9, "7");
  // Item 2 returns before any coefficient is touched, so the typed 7 has no effect.
  dialogdrive::ClickItem(2);
  Setzscale();
  EXPECT_NEAR(Cvalue[254], 0.0, 1e-6);
}

// The suffix goes before the file's own suffix. With tilt and quadratic both on, the quadratic one
// names the title.
TEST_F(Importcalib, TheCompensationGoesIntoTheTitle) {
  struct Case {
    bool tilt, quad, line, recomp;
    SInt16 order;
    SInt32 depth;
    const char* title;
    SInt32 type;
  } cases[] = {
      {false, false, true, false, 2, 3, "scan-L2.001", 5},
      {true, false, false, true, 1, 3, "scan-ST.001", 2},
      {true, true, false, false, 1, 3, "scan-Q.001", 3},
      {false, false, true, false, 2, 0, "scan.001", 0},  // 8-bit raw data are never compensated
  };
  ShowCompSuffix = true;
  for (const Case& c : cases) {
    XYtiltCompensation = c.tilt;
    QuadraticBgndSub = c.quad;
    LineByLineFit = c.line;
    ReCompensating = c.recomp;
    LineFitOrder = c.order;
    PicInfo* p = imported(0, 253, 1);
    p->RawDataDepth = c.depth;
    Setcomptype();
    EXPECT_EQ(p->Title.str(), c.title);
    EXPECT_EQ(p->CompType, c.type);
  }
  // The fixture's TearDown restores neither of these two.
  ReCompensating = false;
  LineFitOrder = 1;
}

// From the first click the height rises 20 over 10 pixels in h and 50 over 10 in v, hence tilts of
// 2 and 5.
TEST_F(Importcalib, TiltAndNormalOfThreeClicks) {
  auto click = [](int i, SInt16 h, SInt16 v, SInt32 z) {
    Click[i].h = h;
    Click[i].v = v;
    Click[i].value = z;
  };
  click(1, 0, 0, 3);
  click(2, 10, 0, 23);
  click(3, 0, 10, 53);
  double tx = 0, ty = 0;
  Calctiltfromclicks(tx, ty);
  EXPECT_NEAR(tx, 2.0, 1e-12);
  EXPECT_NEAR(ty, 5.0, 1e-12);
  // All three points now lie on v = 0 and span no plane; the determinant is 0 and both tilts come
  // back as 0.
  click(3, 20, 0, 43);
  Calctiltfromclicks(tx, ty);
  EXPECT_EQ(tx, 0.0);
  EXPECT_EQ(ty, 0.0);

  Newimage(8, 8);
  // The factor is used by its absolute value, so a negative one does not mirror the surface.
  Click[1].heightFactor = -1;
  click(1, 0, 0, 0);
  click(2, 0, 10, 0);  // turning this way gives a downward normal first
  // The edges (0, 10, 0) and (10, 0, 0) have the cross product (0, 0, -100), which is flipped to
  // point up and scaled to length 1.
  click(3, 10, 10, 0);
  single x, y, z;
  Surfnormfromclicks(x, y, z);
  EXPECT_NEAR(x, 0.0f, 1e-6);
  EXPECT_NEAR(y, 0.0f, 1e-6);
  EXPECT_NEAR(z, 1.0f, 1e-6);
}

// The flag says whether CR LF is expected: the same text with bare CRs is fault 4 with it and none
// without it.
TEST(Linends, TheFirstLineEndFindingCounts) {
  struct Case {
    std::string text;
    bool crlf;
    SInt16 fault;
  } cases[] = {
      {"\\*File list\r\n\\Version: 5\r\n", true, 0},
      {"\\*File list\r\n\r\n\\Version: 5\r\n", true, 0},  // an empty line after a good one
      {"\\*File list\n\r\\Version\n\r", true, 1},
      {"\\*File list\n\n", true, 2},
      {"\\*File list\r\r", true, 3},
      {"\\*File list\r\\Version\r", true, 4},
      {"\\*File list\r\\Version\r", false, 0},
      {std::string(40, 'x') + "\n\r", true, 0},  // beyond the bytes looked at
  };
  for (const Case& c : cases)
    EXPECT_EQ(Linendfault(reinterpret_cast<const UInt8*>(c.text.data()), SInt32(c.text.size()), c.crlf), c.fault)
        << c.text;
}

}  // namespace

namespace {

// The title suffix of a levelling taken off again, wherever it was put.
TEST(Compensationsuffix, RemovedWhereItWasPut) {
  // The type decides which suffix may go: type 1 takes off -T, while type 3 leaves the same ending
  // alone.
  struct Case {
    const char* title;
    SInt32 type;
    const char* stem;
  };
  const Case cases[] = {
      {"di-5-T.di #2", 1, "di-5.di #2"},         // before the file's suffix, a channel number after it
      {"scan-SQ.sxm", 4, "scan.sxm"},
      {"aarhus_stm-mul-a.mul #4-L2", 5, "aarhus_stm-mul-a.mul #4"},  // no file suffix near the end
      {"image-SL0.tif", 6, "image.tif"},
      {"scans-3pt", 7, "scans"},
      {"scan-T.di", 3, "scan-T.di"},            // another type's suffix stays
      {"scan.di", 1, "scan.di"},                // none there
      {"Tilt-T-T.tif", 1, "Tilt-T.tif"},         // only the last one
      {"a-very-long-title-cut-at-31.di", 1, "a-very-long-title-cut-at-31.di"},  // too long to have had one
  };
  for (const Case& c : cases) EXPECT_EQ(Removecompsuffix(Str255(c.title), c.type).str(), c.stem) << c.title;
}

}  // namespace
