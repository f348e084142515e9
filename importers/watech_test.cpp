/*
 * Each test has watechgen build a file's bytes from a set of header values, opens them through the
 * fixture, and checks the image in Info, the count of open images and the recorded alerts. Tests
 * that open several files close the images in between, so that Npics counts only the latest one.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/watechgen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Watech : public Readertest {
 protected:
  // Streamed into assertions so that a failure shows what the reader complained about; the empty
  // test keeps index 0 valid.
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Watech, ATopographyImageOpensWithItsInstrumentScale) {
  watechgen::File f;
  openBytes("scan.wa", watechgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 5);
  EXPECT_EQ(p->ImageClass, 2);
  ASSERT_EQ(p->ImageWidth, 12);
  ASSERT_EQ(p->ImageHeight, 6);
  EXPECT_EQ(p->Instrument.VersionText.str(), "3.20");
  EXPECT_EQ(Infoformatname(p).str(), "WA Technology  v3.20");
  // Minutes are padded to two digits and the hour is not; the year keeps its last two digits.
  EXPECT_EQ(p->Instrument.Date.str(), "5/23/98  5:05");
  EXPECT_EQ(p->Instrument.TimePerPoint, 100);
  EXPECT_NEAR(p->Instrument.Bias, 0.25, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 1.5, 1e-6);
  EXPECT_EQ(p->Instrument.Note.str(), "gold on mica");
  EXPECT_NEAR(p->ZOffset, 0, 1e-9);
  EXPECT_FALSE(p->Changes);
  // 1,000 Å square, and the height scale from the gains.
  const double perA = p->XYUnit.str() == "nm" ? 0.1 : 1;
  // XScale is pixels per unit, so width over XScale is the scan width; dividing by perA turns 100
  // nm into 1,000 Å.
  EXPECT_NEAR(p->ImageWidth / p->XScale / perA, watechgen::Scansizex(f), 1e-3) << p->XYUnit.str();
  const double zrange = 255 * f.heightGain / 32768 * f.fsdhvz * f.piezoZ / f.adcGain;
  // The calibration may pick another unit for the height, so the span is brought back to Å: 1 Å is
  // 0.1 nm or 100 pm.
  const double zPerA = p->ZUnit.str() == "nm" ? 0.1 : p->ZUnit.str() == "pm" ? 100 : 1;
  // The format's look-up table is inverted: the span runs the other way.
  EXPECT_NEAR(std::fabs(span(p)) / zPerA, zrange, 1e-3 * zrange) << p->ZUnit.str();
}

TEST_F(Watech, ACurrentImageHasItsOffsetAndAnUnknownKindNoScale) {
  watechgen::File f;
  f.kind = 1;
  openBytes("cur.wa", watechgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  // Raw minimum 20, fsddac 10, adcGain 4 and headAmp 50 give about 0.00305.
  EXPECT_NEAR(Info->ZOffset, 20 / 32768.0 * 10 / 4 * 100 / 50, 1e-9);
  // Looks only for the ampere letter, so a change of prefix passes.
  EXPECT_NE(Info->ZUnit.str().find("A"), std::string::npos) << Info->ZUnit.str();
  Closeallimagesquietly();
  watechgen::File odd;
  odd.kind = 7;
  openBytes("odd.wa", watechgen::Make(odd), 1);
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_TRUE(alerted("This does not appear to be a topographic or current image. The Z scale calibration cannot be "
                      "determined."))
      << first();
  // An unknown kind leaves the height range at 0, yet the image opens.
  EXPECT_NEAR(Info->ZScaleFactor, 0, 1e-12);
}

TEST_F(Watech, PixelsThatAreNotSquareAreStretched) {
  // In turn: inside the 0.0001 tolerance; just outside it, where 6 * 1.0002 still rounds to 6
  // lines; aspect 0.5, doubling the width; aspect 2, doubling the height.
  struct Case {
    double y1;
    int width, height;
  } cases[] = {{1024 * 1.00005, 12, 6}, {1024 * 1.0002 * 1.0, 12, 6}, {512, 24, 6}, {2048, 12, 12}};
  for (const Case& c : cases) {
    watechgen::File f;
    f.y1 = c.y1 * 6 / 12;  // the y window over 6 lines, the x window over 12
    openBytes("scan.wa", watechgen::Make(f));
    ASSERT_EQ(Npics, 1) << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageWidth, c.width) << c.y1;
    EXPECT_EQ(p->ImageHeight, c.height) << c.y1;
    EXPECT_EQ(p->OrvFormat, 5);
    if (c.width != 12 || c.height != 6) { EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-6) << c.y1; }
    if (c.width == 24) {
      // Each pixel of the file became two side by side.
      EXPECT_EQ(pixel(p, 0, 2), pixel(p, 1, 2));
      EXPECT_EQ(pixel(p, 22, 2), pixel(p, 23, 2));
      // Guards against a uniform row, which would pass the two pair checks without proving any
      // stretch.
      EXPECT_NE(pixel(p, 0, 2), pixel(p, 23, 2));
    }
    EXPECT_FALSE(p->Changes);
    Closeallimagesquietly();
  }
}

TEST_F(Watech, NoScanWindowLeavesTheImageUncalibrated) {
  watechgen::File f;
  // An empty x window makes ScanSizeX 0, the case in which the reader gives up calibrating but
  // keeps the image.
  f.x1 = f.x0;
  openBytes("flat.wa", watechgen::Make(f), 1);
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_TRUE(alerted("Error reading STM parameters from file \"flat.wa\".\r\rImage scale cannot be determined."))
      << first();
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  Closeallimagesquietly();
  bingen::Bytes cut = watechgen::Make(watechgen::File{});
  // The header is whole but the pixels are not: 800 bytes against the 840 needed, so no image
  // opens.
  cut.resize(800);
  openBytes("cut.wa", cut, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.wa\" is damaged or not in the expected format.")) << first();
}

}  // namespace
