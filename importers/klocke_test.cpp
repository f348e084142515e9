/*
 * Tests the Klocke importer from file bytes to finished picture. Each test alters a synthetic
 * klogen file, opens it through the fixture, then inspects the window count, the picture in Info
 * or the alerts. Together they cover 16-bit scaling, the separate 8-bit calibration, and files
 * refused before a window exists.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/klockegen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Klocke : public Readertest {};

// The file stores its rows bottom-up: the first sample is the bottom left
// pixel, the last the top right one.
TEST_F(Klocke, SixteenBitHeightsAndVoltagesOpenAtTheirScale) {
  // A positive zcal multiplies the z scale, 0.25 × 0.1 = 0.025 nm per count; zero or a negative
  // value is left out of the product, leaving 0.1 V.
  struct Case {
    const char* what;
    double zcal;
    const char* unit;
    double perCount;
  } cases[] = {{"height", 0.25, "nm", 0.25 * 0.1}, {"voltage", 0, "V", 0.1}, {"negative factor", -1, "V", 0.1}};
  for (const Case& c : cases) {
    klogen::File f;
    f.zcal = c.zcal;
    openBytes("scan.kl", klogen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what;
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 36);
    EXPECT_EQ(p->ImageClass, 2);
    EXPECT_TRUE(p->isSPM);
    EXPECT_EQ(p->ZUnit.str(), c.unit) << c.what;
    EXPECT_EQ(p->XYUnit.str(), "nm");
    EXPECT_NEAR(p->ScanStepX, 3.0, 1e-5);
    EXPECT_NEAR(p->ScanStepY, 3.0, 1e-5);
    // Size is pixel count times step: 12 × 3 = 36 across and 5 × 3 = 15 down.
    EXPECT_NEAR(p->ScanSizeX, 36.0, 1e-4);
    EXPECT_NEAR(p->ScanSizeY, 15.0, 1e-4);
    EXPECT_NEAR(p->Instrument.Bias, -0.2, 1e-5);
    EXPECT_NEAR(p->Instrument.Setpoint, 0.8, 1e-5);
    EXPECT_EQ(p->Instrument.Rotation, -999);
    EXPECT_EQ(pixel(p, 0, f.height - 1), 254) << c.what;
    EXPECT_EQ(pixel(p, f.width - 1, 0), 1) << c.what;
    // The first sample is the lowest and the last the highest, so their difference is the whole
    // calibrated span. The tolerance is relative because the scales differ fourfold between cases.
    const double want = (klogen::Sample(f, f.width - 1, f.height - 1) - klogen::Sample(f, 0, 0)) * c.perCount;
    EXPECT_NEAR(span(p), want, 1e-4 * want) << c.what;
    EXPECT_EQ(Infoformatname(p).str(), "Klocke Atomikro");
    // The next case expects exactly one open image, so this one has to go first.
    Closeallimagesquietly();
  }
}

TEST_F(Klocke, EightBitDataAreCalibratedDirectlyAndShownInverted) {
  klogen::File f;
  // The importer treats every data type except 1 as 8-bit.
  f.dataType = 0;
  f.valueStep = 2;
  openBytes("eight.kl", klogen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_FALSE(p->isSPM);
  // For 8-bit data the importer sets this range itself, whatever the samples hold.
  EXPECT_EQ(p->RawMax - p->RawMin, 65535);
  // 65,535 / 253 × the Z scale (0.025 nm) per grey level, in µm once the
  // units are normalised; the inverted table turns the slope round.
  EXPECT_EQ(p->ZUnit.str(), "\xB5m");
  // That is about 259.03 × 0.025 = 6.476 nm, or 0.006476 µm, per grey level.
  EXPECT_NEAR(std::fabs(p->Coefficients[1]), 65535.0 / 253 * 0.025 / 1000, 1e-9);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_NEAR(p->ScanSizeX, 36.0, 1e-4);
}

TEST_F(Klocke, RefusedFilesGetTheirMessageAndNoWindow) {
  struct Case {
    const char* what;
    bingen::Bytes bytes;
    const char* message;
  };
  // Starts from the default file, so a case states only what it changes.
  auto make = [](auto change) {
    klogen::File f;
    change(f);
    return klogen::Make(f);
  };
  bingen::Bytes shortFile = klogen::Make(klogen::File{});
  // The parameter record starts at byte 17,459, so only 41 of its 128 bytes remain.
  shortFile.resize(17500);
  bingen::Bytes cut = klogen::Make(klogen::File{});
  // Both header blocks stay whole here, so the refusal comes from the check that the pixels lie in
  // the file.
  cut.resize(cut.size() - 10);
  const std::vector<Case> cases = {
      {"record mark", make([](klogen::File& f) { f.mark = 0x84; }), "Error reading PHYSDAT record from \"bad.kl\"."},
      {"file too short", shortFile, "Error reading PHYSDAT record from \"bad.kl\"."},
      // 65,537 wide: its low half is 1.
      {"width beyond 16 bits", make([](klogen::File& f) { f.width = 65537; }),
       "Error reading image size from file \"bad.kl\"."},
      {"width of 32,768", make([](klogen::File& f) { f.width = 32768; f.height = 2; }),
       "Error reading image size from file \"bad.kl\"."},
      {"pixels cut short", cut, "File \"bad.kl\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    openBytes("bad.kl", c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.what;
    // On a mismatch the first alert is printed, with a guard for the case that none was raised.
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
}

}  // namespace
