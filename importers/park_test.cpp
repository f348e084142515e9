/*
 * Builds Park files in memory with parkgen, opens them and compares size, orientation, scale and
 * header fields with what the generator was given. The Parklif tests cover the HFS-LIF files
 * (format 14) and the Parkhdf tests the HDF files (format 11); expectLif and expectHdf hold the
 * pixel comparisons for each kind. Many tests walk a table of cases in which one file differs from
 * the default in a few fields. They close the images after each case, because every case expects a
 * count of its own.
 */
#include <gtest/gtest.h>

#include "base/textservices.h"
#include "display/stackinfo.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/parkgen.h"
#include "importers/testing/readertest.h"
#include "measure/units.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Parklif : public Readertest {};
// Kept apart from Parklif although it adds nothing, so that the two formats report as separate
// suites and each helper takes only its own fixture.
class Parkhdf : public Readertest {};

// Heights compared in Å, whatever unit the open chose to show them in.
double inAngstrom(PicInfo* p, double v) { return v * 1e8 / Unitfactor(Str255(p->ZUnit)); }

// HFS-LIF rows are stored top line first.
void expectLif(Parklif& t, const parkgen::Lif& f, int image, PicInfo* p, const char* what) {
  // The ASSERT lines leave only this helper when they fail; the calling test goes on with its next
  // statement.
  const int n = parkgen::Lifsize(f);
  ASSERT_EQ(p->ImageWidth, n) << what;
  ASSERT_EQ(p->ImageHeight, n) << what;
  // The smallest sample shows as 254 and the largest as 1. With the first line on top they belong
  // in the top left and bottom right corners, so a flipped image fails here.
  EXPECT_EQ(t.pixel(p, 0, 0), 254) << what;
  EXPECT_EQ(t.pixel(p, n - 1, n - 1), 1) << what;
  // The step between the extreme samples is turned into Å with the file's own scale fields, and
  // the tolerance is a thousandth of the result, so it fits large and small spans alike.
  const double span = (parkgen::Sample(f, image, n - 1, n - 1) - parkgen::Sample(f, image, 0, 0)) * f.w2 / f.w1 / 200;
  EXPECT_NEAR(inAngstrom(p, t.span(p)), span, 1e-3 * span) << what;
}

TEST_F(Parklif, ASingleImageOpensCalibrated) {
  parkgen::Lif f;
  openBytes("gold.lif", parkgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "gold.lif");
  EXPECT_EQ(p->OrvFormat, 14);
  EXPECT_EQ(p->ImageClass, 4);
  EXPECT_EQ(Infoformatname(p).str(), "Park Scientific Instruments (HFS-LIF)");
  EXPECT_EQ(p->Instrument.DataType.str(), "SFM");
  EXPECT_EQ(p->Instrument.ImageData.str(), "Z");
  EXPECT_EQ(p->Instrument.Note.str(), "D:\\LIF / gold.lif");
  EXPECT_EQ(p->Instrument.TimePerPoint, 150);
  EXPECT_NEAR(p->Instrument.Bias, 0.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Value, 0.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 1.2, 1e-6);
  EXPECT_EQ(p->Instrument.Rotation, -999);
  // The date expected is that of the file itself, cut to the 31 characters the field can hold.
  EXPECT_EQ(p->Instrument.Date.str(), Getfiledate().str().substr(0, 31));
  EXPECT_EQ(p->XYUnit.str(), "\x81");
  // The 128 pixels cover 5000 Å, so a step is 39.0625 Å.
  EXPECT_NEAR(p->ScanStepX, 5000.0 / 128, 1e-3);
  expectLif(*this, f, 0, p, "single");
}

// The reader has to find the header fields although a length word may sit up to two places early
// or late. A walk that went wrong would show in the channel name, the note or the time per point,
// which are compared in every case.
TEST_F(Parklif, HeaderFieldsAreFoundWhereTheWalkPutsThem) {
  struct Case {
    const char* what;
    parkgen::Lif f;
    SInt16 imageClass;
    const char* zunit;
    double value;
  };
  // Starts from the default file and applies one case's change, so that whatever a case leaves out
  // keeps its default.
  auto with = [](auto change) {
    parkgen::Lif f;
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      {"first double out of range", with([](parkgen::Lif& f) { f.n0AtEight = true; f.n0 = 2.345; }), 4, "\x81", 0.5},
      {"length word two early", with([](parkgen::Lif& f) { f.shift = -2; f.channel = "A-B"; }), 4, "\x81", 0.5},
      {"length word one late", with([](parkgen::Lif& f) { f.shift = 1; f.channel = "I tip"; }), 4, "nA", 0.5},
      {"length word two late", with([](parkgen::Lif& f) { f.shift = 2; f.channel = "zpiezo"; f.datatype = "STM"; }), 2, "?",
       0.5},
      {"tiny bias", with([](parkgen::Lif& f) { f.v1 = 0.00000002; }), 4, "\x81", 20.0},
      {"negative bias", with([](parkgen::Lif& f) { f.v1 = -1.0; }), 4, "\x81", -1e9},
      {"256 square", with([](parkgen::Lif& f) { f.sizeCode = 2; }), 4, "\x81", 0.5},
  };
  for (const Case& c : cases) {
    openBytes("walk.lif", parkgen::Make(c.f));
    ASSERT_EQ(Npics, 1) << c.what;
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageClass, c.imageClass) << c.what;
    EXPECT_EQ(p->Instrument.ImageData.str(), c.f.channel) << c.what;
    // The tolerance follows the size of the value: 5e-7 for 0.5, but 1000 for -1e9. The tiny and
    // the negative bias both come out multiplied by 1e9, 2e-8 as 20 and -1 as -1e9.
    EXPECT_NEAR(p->Instrument.Value, c.value, 1e-6 * std::abs(c.value)) << c.what;
    EXPECT_EQ(p->Instrument.TimePerPoint, SInt16(std::lround(c.f.n0 * 100))) << c.what;
    // A height unit is compared by name only when it is not Å, since the open may show Å heights
    // in another length unit. Those go through expectLif, which converts them; nA and ? have no
    // length to convert.
    if (std::string(c.zunit) != "\x81") { EXPECT_EQ(p->ZUnit.str(), c.zunit) << c.what; }
    EXPECT_EQ(p->Instrument.Note.str(), "D:\\LIF / gold.lif") << c.what;
    if (std::string(c.zunit) == "\x81") expectLif(*this, c.f, 0, p, c.what);
    Closeallimagesquietly();
  }
}

// Opens the same pair three ways: as two windows, as one stack, and with the second image alone.
TEST_F(Parklif, APairOpensAtBothBiasesAndStacks) {
  parkgen::Lif f;
  f.sizeCode = 4;
  openBytes("pair.lif", parkgen::Make(f));
  ASSERT_EQ(Npics, 2);
  const std::vector<PicInfo*> ims = images();
  EXPECT_EQ(ims[0]->Title.str(), "pair.lif V=0.50");
  EXPECT_EQ(ims[1]->Title.str(), "pair.lif V=-1.25");
  EXPECT_NEAR(ims[1]->Instrument.Bias, -1.25, 1e-6);
  expectLif(*this, f, 0, ims[0], "first");
  expectLif(*this, f, 1, ims[1], "second");
  Closeallimagesquietly();

  AutoStackSPM = true;
  openBytes("pair.lif", parkgen::Make(f));
  // Stacking turns the two images into slices of one window, so the count is 1 and not 2.
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 2);
  Closeallimagesquietly();

  // Only the second image chosen: it alone, at its own bias, and no stack
  // of something left from before.
  MultiImage[0] = 12;
  openBytes("pair.lif", parkgen::Make(f));
  ASSERT_EQ(Npics, 1);
  // Automatic stacking is still on here, yet a single image must stay a plain image.
  EXPECT_EQ(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->Title.str(), "pair.lif V=-1.25");
  expectLif(*this, f, 1, Info, "second alone");
  // The number is that of the page in the file, not of the slot in the list.
  EXPECT_TRUE(logHas("Skip Image#1"));
}

TEST_F(Parklif, DamagedFilesGetAMessageAndNoWindow) {
  parkgen::Lif code;
  code.sizeCode = 7;
  bingen::Bytes cut = parkgen::Make(parkgen::Lif{});
  // Two bytes are one sample, so the file falls short by the least possible amount.
  cut.resize(cut.size() - 2);
  parkgen::Lif pair;
  pair.sizeCode = 4;
  bingen::Bytes half = parkgen::Make(pair);
  // Only the end of the pair is missing, 16384 bytes. Still no window may appear, not even for the
  // first image.
  half.resize(half.size() - 128 * 128);
  bingen::Bytes header = parkgen::Make(parkgen::Lif{});
  header.resize(820);
  const std::vector<std::pair<bingen::Bytes, std::string>> cases = {
      {parkgen::Make(code), "Error reading image size from file \"bad.lif\"."},
      {cut, "File \"bad.lif\" is damaged or not in the expected format."},
      {half, "File \"bad.lif\" is damaged or not in the expected format."},
      {header, "File \"bad.lif\" is damaged or not in the expected format."},
  };
  for (const auto& [bytes, alert] : cases) {
    openBytes("bad.lif", bytes, 1);
    EXPECT_EQ(Npics, 0) << alert;
    // Comparing the whole list also fails on a second alert, so each damaged file must give one
    // message and no more.
    EXPECT_EQ(gAlerts, std::vector<std::string>{alert});
  }
}

// HDF rows are stored bottom line first.
void expectHdf(Parkhdf& t, const parkgen::Hdf& f, PicInfo* p, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  EXPECT_EQ(t.pixel(p, 0, f.height - 1), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, 0), 1) << what;
  const double span = (parkgen::Sample(f, f.width - 1, f.height - 1) - parkgen::Sample(f, 0, 0)) * double(f.zstep);
  // No conversion of units is needed, as the span is expected in the unit the file names, zstep
  // for each count.
  EXPECT_NEAR(t.span(p), span, 1e-3 * span) << what;
}

TEST_F(Parkhdf, TheFieldsBesideTheLandmarksAreRead) {
  parkgen::Hdf f;
  openBytes("scan12a.hdf", parkgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 11);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(Infoformatname(p).str(), "Park Scientific Instruments (HDF v3.3)");
  EXPECT_EQ(p->Instrument.ImageData.str(), "Topography");
  EXPECT_EQ(p->Instrument.Note.str(), "abcdefgh.hdf");
  // The scan number is the file's name up to its digits: scan12a gives scan12.
  EXPECT_EQ(p->Instrument.ScanNumber.str(), "scan12");
  EXPECT_NEAR(p->Instrument.Rotation, 15, 1e-6);
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_NEAR(p->ScanSizeX, 2.4, 1e-6);
  EXPECT_NEAR(p->ScanStepY, 0.2, 1e-6);
  expectHdf(*this, f, p, "plain");
}

// Each case moves or removes a landmark and names the fallback. A file name without digits takes
// the scan number from the hdf name in the header, park.hdf giving abcdefgh, and without such a
// name it becomes 0. With no source name in the path, the note is the opened file's own name.
TEST_F(Parkhdf, LandmarkEdges) {
  struct Case {
    const char* what;
    parkgen::Hdf f;
    const char* name;
    const char* label;
    const char* note;
    const char* id;
    const char* xy;
    const char* z;
  };
  auto with = [](auto change) {
    parkgen::Hdf f;
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      // The label's zero byte at 63 and the run at 64: no label, the anchor at 74.
      {"empty label", with([](parkgen::Hdf& f) { f.labelZero = 63; f.label = ""; }), "park.hdf", "", "abcdefgh.hdf",
       "abcdefgh", "\xB5m", "nm"},
      {"odd anchor", with([](parkgen::Hdf& f) { f.labelZero = 71; f.xy = "nm"; f.other = "nm"; f.z = "um"; }), "p.hdf",
       "Topography", "abcdefgh.hdf", "abcdefgh", "nm", "\xB5m"},
      {"no hdf in the header", with([](parkgen::Hdf& f) { f.source = "scan.xyz"; }), "nodigits.hdf", "Topography",
       "scan.xyz", "0", "\xB5m", "nm"},
      {"path ends twice", with([](parkgen::Hdf& f) { f.pathEndsTwice = true; }), "a1.hdf", "Topography", "", "a1",
       "\xB5m", "nm"},
      {"no path", with([](parkgen::Hdf& f) { f.path = "D:\\DATA\\"; }), "b2.hdf", "Topography", "b2.hdf", "b2", "\xB5m",
       "nm"},
  };
  for (const Case& c : cases) {
    openBytes(c.name, parkgen::Make(c.f));
    ASSERT_EQ(Npics, 1) << c.what;
    PicInfo* p = Info;
    EXPECT_EQ(p->Instrument.ImageData.str(), c.label) << c.what;
    EXPECT_EQ(p->Instrument.Note.str(), c.note) << c.what;
    EXPECT_EQ(p->Instrument.ScanNumber.str(), c.id) << c.what;
    EXPECT_EQ(p->XYUnit.str(), c.xy) << c.what;
    // The unit um of the file must come out with the micro sign, while the heights keep their
    // numbers.
    EXPECT_EQ(p->ZUnit.str(), c.z) << c.what;
    // The pixels are compared in every case too, so a landmark that misleads the reader about size
    // or scale shows even when the texts are right.
    expectHdf(*this, c.f, p, c.what);
    Closeallimagesquietly();
  }
}

TEST_F(Parkhdf, RefusedAndDamagedFilesSayWhy) {
  parkgen::Hdf late;
  late.signatureAt = 58;  // does not fit in the 64 bytes searched
  parkgen::Hdf norun;
  norun.noRun = true;
  parkgen::Hdf narrow;
  // A width of 1 is refused as a size error, before the length of the data matters.
  narrow.width = 1;
  bingen::Bytes cut = parkgen::Make(parkgen::Hdf{});
  cut.resize(cut.size() - 2);
  const std::vector<std::pair<bingen::Bytes, std::string>> cases = {
      {parkgen::Make(late), "The header of image file \"bad.hdf\" is corrupt. The image will not be loaded."},
      {parkgen::Make(norun),
       "The header of image file \"bad.hdf\" does not contain the information expected. The image will not be loaded."},
      {parkgen::Make(narrow), "Error reading image size from file \"bad.hdf\"."},
      {cut, "File \"bad.hdf\" is damaged or not in the expected format."},
  };
  for (const auto& [bytes, alert] : cases) {
    openBytes("bad.hdf", bytes, 1);
    EXPECT_EQ(Npics, 0) << alert;
    EXPECT_EQ(gAlerts, std::vector<std::string>{alert});
  }

  // No units: said, and the image still made with blank units.
  parkgen::Hdf nounits;
  // Unlike the files above, this one is not refused: missing units cost a message, and the image
  // opens all the same.
  nounits.units = false;
  openBytes("nounits.hdf", parkgen::Make(nounits), 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Units for xyz axes not found in header of image file \"nounits.hdf\"."});
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->XYUnit.str(), " ");
}

}  // namespace
