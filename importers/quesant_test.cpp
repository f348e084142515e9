/*
 * Generates small Quesant files, opens them through the fixture and checks the record that Info
 * points to, the pixels and the alerts. Each test changes a few fields of the generator's default
 * file to steer the reader into one branch: the kind of image, the calibration, or a damaged
 * directory.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/quesantgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Quesant : public Readertest {
 protected:
  // Printed when a check fails, so that the report shows the first message the reader gave.
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

// Either word alone can select a calibrated class; the last row sets neither and must stay at 99
// without calibration.
TEST_F(Quesant, TheModeWordsTellTheKindOfImage) {
  struct Case {
    int16_t t, f;
    SInt16 imageClass;
    bool calibrated;
  } cases[] = {{10, 0, 2, true}, {0, 6, 4, true}, {0, 11, 4, true}, {0, 0, 99, false}};
  for (const Case& c : cases) {
    quesantgen::File f;
    f.modeT = c.t;
    f.modeF = c.f;
    openBytes("scan.q", quesantgen::Make(f));
    ASSERT_EQ(Npics, 1) << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 34);
    EXPECT_EQ(p->ImageClass, c.imageClass) << c.t << " " << c.f;
    EXPECT_EQ(p->ImageWidth, 12);
    EXPECT_EQ(p->ImageHeight, 12);
    EXPECT_EQ(p->SpatiallyCalibrated, c.calibrated) << c.t << " " << c.f;
    EXPECT_EQ(p->DensityFunction == 0, c.calibrated) << c.t << " " << c.f;
    // Closed before the next row, which expects exactly one open image again.
    Closeallimagesquietly();
  }
}

TEST_F(Quesant, AForceImageOpensInMicrometres) {
  quesantgen::File f;
  f.rate = 200;
  openBytes("scan.q", quesantgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->Instrument.VersionNumber, 12);
  EXPECT_EQ(p->Instrument.VersionText.str(), "1.2");
  EXPECT_EQ(Infoformatname(p).str(), "Quesant Instruments v1.2");
  EXPECT_EQ(p->Instrument.Note.str(), "grating, 10 um pitch");
  EXPECT_EQ(p->Instrument.Date.str(), "03 Mar 14:25:10");
  EXPECT_NEAR(p->Instrument.ScanRate, 200, 1e-9);
  EXPECT_EQ(p->Instrument.TimePerPoint, 417);  // 1e6 / (12 x 200) µs, rounded
  EXPECT_NEAR(p->Instrument.Current, 1, 1e-6);
  // 10 µm over 12 pixels (the open may show it in another unit).
  EXPECT_NEAR(double(p->ImageWidth) / p->XScale, p->XYUnit.str() == "nm" ? 10000 : 10, 1e-3) << p->XYUnit.str();
  // The corner with the larger sample gets the smaller pixel value: heights are shown inverted,
  // from 254 down to 1.
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 11, 11), 1);
  // The difference between the corner samples at 0.0005 µm per count. The tolerance is relative, a
  // thousandth of the height.
  const double want = (quesantgen::Sample(f, 11, 11) - quesantgen::Sample(f, 0, 0)) * 0.0005;  // µm
  const double unit = p->ZUnit.str() == "nm" ? 1000 : 1;
  EXPECT_NEAR(span(p) / unit, want, 1e-3 * want) << p->ZUnit.str();
}

TEST_F(Quesant, DamagedDirectories) {
  // The configuration must lie beyond the image size: 2 x 12 x 12 = 288.
  quesantgen::File atSize;
  atSize.imageAt = 100;
  // Directly behind the pixels the configuration would stand at 100 + 2 + 288 = 390; the shift of
  // -102 brings it to 288, which equals the image size and so just fails the test for lying beyond
  // it.
  atSize.configShift = -(100 + 2);  // the configuration at 288
  openBytes("scan.q", quesantgen::Make(atSize), 2);
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_TRUE(alerted("The header of image file \"scan.q\" is corrupt. The image will not be calibrated correctly."))
      << first();
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  Closeallimagesquietly();
  quesantgen::File low;
  // One below the lowest image offset that the reader accepts.
  low.imageAt = 99;
  openBytes("scan.q", quesantgen::Make(low), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("The header of image file \"scan.q\" is corrupt. The image will not be loaded.")) << first();
  bingen::Bytes cut = quesantgen::Make(quesantgen::File{});
  // The directory, in the first 72 bytes, survives the cut, so the refusal comes from the later
  // check that the pixels lie inside the file.
  cut.resize(500);
  openBytes("scan.q", cut, 3);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"scan.q\" is damaged or not in the expected format.")) << first();
  // Without a date or further description the description has no end.
  quesantgen::File bare;
  bare.withDate = bare.withDesc = false;
  openBytes("scan.q", quesantgen::Make(bare));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->Instrument.Note.str(), "");
}

}  // namespace
