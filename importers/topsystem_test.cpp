/*
 * Opens generated TOPSystem 2 and TOPSystem 3 scans and checks the record, the note, the units and
 * the height scale the shared reader derives from them. The two formats differ in how the scale is
 * stored: version 2 gives integer terms for a formula, version 3 gives end values whose difference
 * is spread over the range of the data. Tests change fields of topsgen::File, open the bytes with
 * openBytes and read Info, Commentstr and gAlerts. Images are closed between opens within a test,
 * since Npics counts those still open.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/topsystemgen.h"
#include "measure/resultstext.h"
#include "measure/units.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Topsystem : public Readertest {};

// Rows are stored bottom-up: the first sample is the bottom left pixel.
void expectPlaces(Topsystem& t, const topsgen::File& f, PicInfo* p, double span, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  // The lowest sample shows as 254 and the highest, at the top right, as 1; an image left
  // unflipped would have them in the wrong corners.
  EXPECT_EQ(t.pixel(p, 0, f.height - 1), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, 0), 1) << what;
  // The open may show large heights in a larger unit: compared in Å.
  const double toAngstrom = p->ZUnit.view() == "pA" ? 1.0 : 1e8 / Unitfactor(Str255(p->ZUnit));
  // 1e8 is the number of ångströms in a centimetre: a unit with a factor of 1e7 to the centimetre,
  // such as nm, multiplies the span by 10. A current in pA is no length and is compared as it
  // stands.
  EXPECT_NEAR(t.span(p) * toAngstrom, span, 1e-3 * span) << what;
}

// The span in raw steps, from the first sample to the last; times the height per step it gives the
// calibrated span.
double rawSpan(const topsgen::File& f) { return topsgen::Sample(f, f.width - 1, f.height - 1) - topsgen::Sample(f, 0, 0); }

TEST_F(Topsystem, TopsystemTwoCalibratesFromItsHeightScaleTerms) {
  struct Case {
    int kind;
    const char* zunit;
  } cases[] = {{0, "\x81"}, {1, "pA"}};
  for (const Case& c : cases) {
    topsgen::File f;
    f.kind = c.kind;
    // Kept small on purpose of the unit check below: with large heights the open may choose a
    // larger unit than the file's.
    f.zrange = 0.5;
    openBytes("scan.tp2", topsgen::Make(f));
    ASSERT_EQ(Npics, 1);
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 6);
    EXPECT_EQ(p->ImageClass, 2);
    EXPECT_EQ(Infoformatname(p).str(), "WA Technology TOPSystem 2");
    EXPECT_EQ(p->XYUnit.str(), "\x81");
    EXPECT_EQ(p->ZUnit.str(), c.zunit);
    EXPECT_NEAR(p->ScanSizeX, 600, 1e-3);
    EXPECT_NEAR(p->ScanStepY, 50, 1e-3);
    // The file holds bias and current as whole thousandths, so 1250 is read as 1.25 and 500 as
    // 0.5.
    EXPECT_NEAR(p->Instrument.Bias, 1.25, 1e-6);
    EXPECT_NEAR(p->Instrument.Current, 0.5, 1e-6);
    // The year is taken modulo 100 and printed without a leading zero, so 2005 shows as 5; of the
    // parts, the minute alone is padded to two digits.
    EXPECT_EQ(p->Instrument.Date.str(), "3/7/5  9:07");
    EXPECT_EQ(p->Instrument.Note.str(), "step edges");
    EXPECT_EQ(Commentstr.str(), "scan.tp2\rstep edges");
    // Z range x (a - b) / (c - d)^2 per raw step: 0.5 x 8 / 16.
    expectPlaces(*this, f, p, rawSpan(f) * 0.25, "TOPSystem 2");
    Closeallimagesquietly();
  }
}

TEST_F(Topsystem, TopsystemTwoEdges) {
  // Another kind of data keeps the unit the new image had.
  topsgen::File other;
  other.kind = 2;
  openBytes("other.tp2", topsgen::Make(other));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ZUnit.str(), NoInfo->ZUnit.str());
  Closeallimagesquietly();

  // Data that span the whole 16 bits were processed after the scan.
  topsgen::File full;
  // The reader warns when the data range is exactly 65535, the distance from -32768 to 32767.
  full.extremes = true;
  full.comment = "";
  openBytes("full.tp2", topsgen::Make(full), 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The image \"full.tp2\" has been post-processed by WA Technology software. "
                                              "The Z calibration may not be correct."});
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Instrument.Note.str(), "");
  // The warning does not stop the calibration. A step of 25 is what the formula gives for a Z
  // range of 50 with the terms 8 / 16 used above.
  expectPlaces(*this, full, Info, 65535.0 * 25, "extremes");
  Closeallimagesquietly();

  // A length byte past the 32 characters of the block reads those 32.
  topsgen::File longer;
  longer.comment = std::string(40, 'x');
  longer.lengthByte = 40;
  openBytes("long.tp2", topsgen::Make(longer));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Instrument.Note.str(), std::string(32, 'x'));
  Closeallimagesquietly();

  // No scan size: kept, uncalibrated, and said.
  topsgen::File nosize;
  // One zero side is enough: the reader reports it before dividing by the pixel counts, drops the
  // calibration and still finishes the image.
  nosize.scanX = 0;
  openBytes("nosize.tp2", topsgen::Make(nosize), 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Error reading STM parameters from file \"nosize.tp2\".\r\rImage scale cannot "
                                              "be determined."});
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(pixel(Info, 0, nosize.height - 1), 254);  // turned the right way round all the same
}

TEST_F(Topsystem, TopsystemThreeTakesItsRangesAsDifferences) {
  topsgen::File f;
  f.tops3 = true;
  f.width = 20;
  f.height = 7;
  // The length 8 is needed because the string would otherwise end at the first zero byte. The
  // reader drops bytes below 32, here two zeros, a return and a line feed, which leaves "abcd".
  f.comment = std::string("ab\0\0c\rd\n", 8);
  openBytes("scan.tp3", topsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 20);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(p->XYUnit.str(), "\x81");
  EXPECT_EQ(p->ZUnit.str(), "\x81");
  EXPECT_NEAR(p->ScanSizeX, 600, 1e-3);
  EXPECT_NEAR(p->ScanSizeY, 250, 1e-3);
  // The rate is an integer division by 100 that cuts towards zero, so a stored value from -299 to
  // -200 gives -2.
  EXPECT_NEAR(p->Instrument.ScanRate, -2, 1e-9);
  EXPECT_EQ(p->Instrument.Bias, 0);
  EXPECT_EQ(p->Instrument.Note.str(), "abcd");
  EXPECT_EQ(p->Instrument.Date.str(), "3/7/5  9:07");
  // The step is the Z range divided by the data range, so the span over all the data comes back as
  // 80 whatever the samples are.
  expectPlaces(*this, f, p, 80, "TOPSystem 3");  // z1 - z0 over the data
}

TEST_F(Topsystem, DamagedFilesGetAMessageAndNoWindow) {
  for (const bool tops3 : {false, true}) {
    const char* name = tops3 ? "bad.tp3" : "bad.tp2";
    topsgen::File wide;
    wide.tops3 = tops3;
    // 20000 still fits in 16 bits, so the reader's narrowing leaves it unchanged and the size
    // check is what refuses it.
    wide.width = 20000;
    wide.height = 2;
    openBytes(name, topsgen::Make(wide), 1);
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(gAlerts, std::vector<std::string>{std::string("Error reading image size from file \"") + name + "\"."});
    topsgen::File cut;
    cut.tops3 = tops3;
    bingen::Bytes b = topsgen::Make(cut);
    // Two bytes are one sample: the smallest shortfall in whole pixels must already be refused,
    // before a window is made.
    b.resize(b.size() - 2);
    openBytes(name, b, 1);
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(gAlerts, std::vector<std::string>{std::string("File \"") + name + "\" is damaged or not in the expected format."});
  }
}

}  // namespace
