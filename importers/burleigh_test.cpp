/*
 * Builds small scan files in memory, opens them through the reader and checks the calibration,
 * pixels and alerts that result. The generator's version value picks the layout, so one file
 * description serves the header, trailer and unknown-version cases; the last test checks files
 * that must leave no window.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/burleighgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Burleigh : public Readertest {};

// The generated samples rise from the first to the last, so the first pixel must be 254 and the
// last 1. The Z span is compared with the sample difference times perCount, within a thousandth.
void expectPlaces(Burleigh& t, const burgen::File& f, PicInfo* p, double perCount, const char* what) {
  EXPECT_EQ(t.pixel(p, 0, 0), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, f.height - 1), 1) << what;
  const double want = (burgen::Sample(f, f.width - 1, f.height - 1) - burgen::Sample(f, 0, 0)) * perCount;
  EXPECT_NEAR(t.span(p), want, 1e-3 * want) << what;
}

TEST_F(Burleigh, TheNewerLayoutTakesItsParametersFromTheHeader) {
  burgen::File f;  // 3.1
  f.scanY = 500;
  openBytes("scan.stm", burgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 3);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(p->Instrument.VersionNumber, 310);
  EXPECT_EQ(p->Instrument.VersionText.str(), "3.10");
  EXPECT_EQ(p->XYUnit.str(), "\x81");
  EXPECT_EQ(p->ZUnit.str(), "\x81");
  EXPECT_NEAR(p->ScanSizeX, 1200, 1e-3);
  // The scan height of 500 set above is spread over 5 lines.
  EXPECT_NEAR(p->ScanStepY, 100, 1e-3);
  EXPECT_NEAR(p->Instrument.Bias, 250, 1e-3);
  EXPECT_NEAR(p->Instrument.Value, 0.25, 1e-6);
  EXPECT_EQ(p->Instrument.TimePerPoint, 150);
  EXPECT_EQ(p->Instrument.Note.str(), "scan.stm");
  EXPECT_EQ(Infoformatname(p).str(), "Burleigh  v3.10");
  expectPlaces(*this, f, p, 2000.0 / 4 / 4096, "3.1");
}

TEST_F(Burleigh, TheOlderLayoutTakesItsParametersFromTheTrailer) {
  burgen::File f;
  f.version = 2.1f;
  f.unitCode = 0;
  openBytes("old.stm", burgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Instrument.VersionText.str(), "2.10");
  EXPECT_EQ(p->ZUnit.str(), "pA");
  // Scan-size code 4 divides by 50; -32,768 reads as 32,768.
  EXPECT_NEAR(p->ScanSizeX, 24, 1e-4);
  EXPECT_NEAR(p->ScanSizeY, 32768.0 / 50, 1e-3);
  EXPECT_NEAR(p->Instrument.Bias, 0.25, 1e-6);
  // The Z range over the gain spans the data.
  EXPECT_NEAR(span(p), 2000.0 / 4, 0.5);
}

TEST_F(Burleigh, AnUnknownVersionWarnsAndLoadsUncalibrated) {
  burgen::File f;
  f.version = 2.6f;
  openBytes("odd.stm", burgen::Make(f), 2);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The version of the Burleigh STM image \"odd.stm\" was not recognised.\r"
                                              "The image may not load correctly."});
  EXPECT_EQ(Info->DensityFunction, 10);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  // Pixels are still imported, from the same offset of 8 as in the older layout.
  EXPECT_EQ(pixel(Info, 0, 0), 254);
}

TEST_F(Burleigh, RefusedFilesGetTheirMessageAndNoWindow) {
  burgen::File wide;
  // One pixel across fails the size check, before anything is imported.
  wide.width = 1;
  openBytes("bad.stm", burgen::Make(wide), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"bad.stm\"."));
  bingen::Bytes cut = burgen::Make(burgen::File{});
  // The header is still whole, but only 40 bytes follow offset 260, where this layout's pixels
  // start, too few for the image.
  cut.resize(300);
  openBytes("bad.stm", cut, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.stm\" is damaged or not in the expected format."));
}

}  // namespace
