/*
 * Builds small TopoMetrix scans in memory, opens them through the fixture's openBytes and checks
 * what the reader leaves behind: the window count Npics, the record Info and the messages in
 * gAlerts. The tests take the older layout, the version 5 layout, odd preamble values and refused
 * files in turn. They change single fields of topogen::File before topogen::Make turns it into
 * bytes, so other expected values rest on the generator's defaults. expectPlaces ties the image to
 * the samples by asking the same generator for them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/topometrixgen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

// Adds nothing to Readertest but the suite's name; expectPlaces, a free function, reaches pixel,
// span and value through it.
class Topometrix : public Readertest {};

// Rows are stored top line first; the lowest sample is the top left pixel.
// base: the calibrated value of that lowest sample.
void expectPlaces(Topometrix& t, const topogen::File& f, PicInfo* p, double base, const char* what) {
  // A failed ASSERT leaves this function but not the calling test. It stops here because the
  // corner positions below are computed from the sizes just checked.
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  // The 8-bit image runs against the heights: the lowest sample shows as 254 and the highest, at
  // the bottom right, as 1.
  EXPECT_EQ(t.pixel(p, 0, 0), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, f.height - 1), 1) << what;
  const double span = (topogen::Sample(f, f.width - 1, f.height - 1) - topogen::Sample(f, 0, 0)) * f.zstep;
  EXPECT_NEAR(t.span(p), span, 1e-3 * span) << what;
  EXPECT_NEAR(t.value(p, 0, 0), base, 1e-3 * span) << what;
}

// The files are named as the instrument names them (".tfr"), which also
// names Omicron SCALA scans: the TopoMetrix preamble decides.
TEST_F(Topometrix, TheOlderLayoutOpensWithItsSingleRealsAndSwappedUnits) {
  topogen::File f;
  openBytes("old.tfr", topogen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 10);
  EXPECT_EQ(p->ImageClass, 4);
  EXPECT_EQ(p->Instrument.VersionText.str(), "4.00");
  // The number is a hundred times the version in the text: "4.00" gives 400, and "X1.0" further
  // down gives 100.
  EXPECT_EQ(p->Instrument.VersionNumber, 400);
  EXPECT_EQ(Infoformatname(p).str(), "TopoMetrix  v4.00");
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_NEAR(p->ScanSizeX, 2.4, 1e-6);
  EXPECT_NEAR(p->ScanStepY, 0.3, 1e-6);
  EXPECT_NEAR(p->PixelAspectRatio, 1.5, 1e-6);
  EXPECT_EQ(p->Instrument.Rotation, -999);
  EXPECT_EQ(p->Instrument.Bias, 0);
  EXPECT_EQ(p->Instrument.Current, 0);
  EXPECT_EQ(p->Instrument.Date.str(), "12/06/05  10:35");
  EXPECT_EQ(p->Instrument.Note.str(), "gold terraces");
  // The zero offset is the factor times the lowest raw value: absolute heights.
  expectPlaces(*this, f, p, 0.25 * 1000, "older");
}

TEST_F(Topometrix, VersionFiveReadsDoublesAndTheKindOfScan) {
  // "AFM guided STM" names both techniques and must come out as 2, the class of STM, so a reader
  // that settled on AFM first would fail here with 4.
  struct Case {
    const char* kind;
    SInt16 imageClass;
  } cases[] = {{"STM Topography", 2}, {"AFM Contact", 4}, {"SNOM Transmission", 6}, {"AFM guided STM", 2}, {"LFM", 4}};
  for (const Case& c : cases) {
    topogen::File f;
    f.v5 = true;
    f.kind = c.kind;
    f.width = 16;
    f.height = 6;
    openBytes("new.tfr", topogen::Make(f));
    ASSERT_EQ(Npics, 1) << c.kind;
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageClass, c.imageClass) << c.kind;
    EXPECT_EQ(p->Instrument.OperatingMode.str(), c.kind);
    EXPECT_EQ(p->Instrument.VersionNumber, 500);
    EXPECT_EQ(p->Instrument.DataType.str(), "Topo");
    EXPECT_NEAR(p->Instrument.Bias, -0.5, 1e-6);
    EXPECT_NEAR(p->Instrument.Current, 0.8, 1e-6);
    EXPECT_EQ(p->Instrument.TimePerPoint, 24);
    // The expected angle is half a radian turned into degrees: 0.5 * 180 / pi is about 28.65.
    EXPECT_NEAR(p->Instrument.Rotation, 0.5 * 180 / M_PI, 1e-4);
    EXPECT_EQ(p->Instrument.Date.str(), "6/5/05  10:35AM");
    EXPECT_NEAR(p->ScanSizeX, 2.4, 1e-6);
    EXPECT_EQ(p->XYUnit.str(), "\xB5m");
    EXPECT_EQ(p->ZUnit.str(), "nm");
    expectPlaces(*this, f, p, 100, c.kind);
    // Open images stay counted in Npics, so without this the next pass would find two and stop at
    // its ASSERT.
    Closeallimagesquietly();
  }
}

TEST_F(Topometrix, PreambleEdgesAreReadAsTheLayoutSays) {
  // Any other version character is the older layout.
  topogen::File odd;
  odd.version = "X1.0";
  odd.date = "12/06/05/10:35";  // no blank: kept as it is
  odd.comment = std::string(80, 'c');  // cut after byte 99
  odd.zunit = "A";
  openBytes("odd.tfr", topogen::Make(odd), 1);
  // The caution is a message, not a refusal: the window is still made, as the next line demands.
  EXPECT_EQ(gAlerts.size(), 1u);  // the version caution of the identification
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Instrument.VersionText.str(), "X1.0");
  EXPECT_EQ(Info->Instrument.VersionNumber, 100);  // the number in the text
  EXPECT_EQ(Info->Instrument.Date.str(), "12/06/05/10:35");
  // Of the 80 characters 67 come back; with byte 99 as the last one kept, the text starts at byte
  // 33.
  EXPECT_EQ(Info->Instrument.Note.str(), std::string(67, 'c'));
  // A plain "A" stays the letter and is not turned into the ångström sign.
  EXPECT_EQ(Info->ZUnit.str(), "A");
  EXPECT_NEAR(Info->ScanSizeX, 2.4, 1e-6);
}

TEST_F(Topometrix, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    bingen::Bytes bytes;
    const char* alert;
  };
  // Makes a file that differs from a good one in the given change alone, so the message can be put
  // down to that change.
  auto with = [](auto change) {
    topogen::File f;
    change(f);
    return topogen::Make(f);
  };
  bingen::Bytes cut = topogen::Make(topogen::File{});
  // The header still promises the whole image, but the last 10 bytes of the data are gone.
  cut.resize(cut.size() - 10);
  const std::vector<Case> cases = {
      {"offset not a number", with([](topogen::File& f) { f.offsetText = "ab12"; }),
       "File \"bad.tfr\" is damaged or not in the expected format."},
      {"one pixel wide", with([](topogen::File& f) { f.width = 1; }), "Error reading image size from file \"bad.tfr\"."},
      {"cut short", cut, "File \"bad.tfr\" is damaged or not in the expected format."},
      {"header only", bingen::Bytes(cut.begin(), cut.begin() + 300), "Error reading image size from file \"bad.tfr\"."},
  };
  for (const Case& c : cases) {
    openBytes("bad.tfr", c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.what;
    // Comparing the whole list also proves that no second message follows, and that gAlerts holds
    // nothing from the pass before.
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.what;
  }
}

}  // namespace
