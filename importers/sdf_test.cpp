#include <gtest/gtest.h>

#include "fileio/import/import.h"
#include "fileio/import/importparams.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/damages.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sdfgen.h"
#include "importers/testing/transfer.h"

namespace {

using readertest::Readertest;
using readertest::gAlerts;

class Sdf : public Readertest {};

// The place and calibrated value of the numbers: the first is the top
// left pixel and the lowest, the last the bottom right one; heights in nm
// count from the lowest number.
void expectHeights(Sdf& t, const sdfgen::File& f, PicInfo* p, double nmPerNumber, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  EXPECT_EQ(t.pixel(p, 0, 0), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, f.height - 1), 1) << what;
  const double want = (sdfgen::Value(f, f.width - 1, f.height - 1) - sdfgen::Value(f, 0, 0)) * nmPerNumber;
  EXPECT_NEAR(t.span(p), want, 1e-4 * std::fabs(want)) << what;
  const int x = f.width - 2, y = f.height / 2;
  const double at = (sdfgen::Value(f, x, y) - sdfgen::Value(f, 0, 0)) * nmPerNumber;
  EXPECT_NEAR(t.value(p, x, y), at, std::fabs(Info->Coefficients[1]) * 1.01) << what;
}

TEST_F(Sdf, IntegerAndRealNumbersGiveTheirHeights) {
  struct Case {
    const char* what;
    bool reals;
    double step, first;
    const char* eol;
    int width, height;
  } cases[] = {
      // Small integers: each number is one Zscale (1 nm) of height.
      {"integers, CR LF", false, 3, -20, "\r\n", 7, 4},
      {"integers, LF, tall", false, 5, 0, "\n", 3, 9},
      {"integers beyond 16 bits", false, 40000, -2000000, "\r", 9, 3},
      {"reals, LF", true, 0.00125, 0.95, "\n", 7, 4},
      {"reals, CR LF, wide", true, -2.5e-3, 1.0, "\r\n", 12, 3},
  };
  for (const Case& c : cases) {
    sdfgen::File f;
    f.reals = c.reals;
    f.step = c.step;
    f.first = c.first;
    f.eol = c.eol;
    f.width = c.width;
    f.height = c.height;
    f.zscale = "1.0E-9";
    openBytes("surface.sdf", sdfgen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what;
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 45);
    EXPECT_EQ(p->Title.str(), "surface.sdf");
    EXPECT_EQ(p->ZUnit.str().empty(), false) << c.what;
    // The Z unit may be normalised (pm to mm): compare in nm.
    const std::string u = p->ZUnit.str();
    const double per = u == "nm" ? 1.0 : u == "pm" ? 1000.0 : u == "\xB5m" ? 1e-3 : u == "mm" ? 1e-6 : 0;
    ASSERT_NE(per, 0) << u;
    if (c.step < 0) {
      // Falling numbers: the first is the highest.
      EXPECT_EQ(pixel(p, 0, 0), 1) << c.what;
      EXPECT_NEAR(span(p), -c.step * (c.width * c.height - 1) * per, 1e-4 * per) << c.what;
    } else {
      expectHeights(*this, f, p, per, c.what);
    }
    Closeallimagesquietly();
  }
}

TEST_F(Sdf, TheHeaderKeysFillTheRecord) {
  sdfgen::File f;
  f.version = "1.0";
  f.width = 512;
  f.height = 2;
  f.xscale = "1.0E-9";
  f.extraKeys = "ImageAngleX = 15\r\nImageBias = 0.5\r\nImageSpeed = 0.0002\r\nImageScanTime = 12.06.2012 10:35:12\r\n";
  openBytes("keys.sdf", sdfgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Instrument.VersionText.str(), "1.0");
  EXPECT_EQ(Infoformatname(p).str(), "Surface Data File v1.0");
  EXPECT_NEAR(p->ScanStepX, 1.0, 1e-6);
  EXPECT_NEAR(p->ScanStepY, 2.0, 1e-6);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_NEAR(p->ScanSizeX, 512, 1e-3);
  EXPECT_NEAR(p->Instrument.Rotation, 15, 1e-6);
  EXPECT_NEAR(p->Instrument.Bias, 0.5, 1e-6);
  EXPECT_EQ(p->Instrument.TimePerPoint, 200);
  EXPECT_EQ(p->Instrument.Date.str(), "12.06.2012 10:35");
  // The trailer's comment, in the last bytes of the file, without its quotes.
  EXPECT_EQ(p->Instrument.Note.str(), "two gold terraces");
  EXPECT_TRUE(p->isSPM);
  EXPECT_EQ(p->ImageClass, 2);
}

TEST_F(Sdf, TheDataBeginAfterTheLineThatEndsTheHeader) {
  // A "*" in a value and the "*" lines after the data do not count.
  sdfgen::File f;
  f.extraKeys = "Note = a*b\r\n";
  openBytes("star.sdf", sdfgen::Make(f));
  ASSERT_EQ(Npics, 1);
  expectHeights(*this, f, Info, 1.0, "star in a value");
}

TEST_F(Sdf, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  sdfgen::File f;
  sdfgen::File big = f;
  big.extraKeys = std::string(600, 'x') + "\r\n";
  sdfgen::File few = f;
  few.numbers = 20;
  sdfgen::File noSize = f;
  noSize.width = 0;
  // A file of a few hundred bytes that names 16,000 x 16,000 points.
  sdfgen::File huge = f;
  huge.width = huge.height = 16000;
  huge.numbers = 3;
  std::string notSdf = sdfgen::Make(f);
  notSdf[4] = '_';  // aISO_1.0
  // A zero byte inside the first number ("-2.0", zero, "0000E+01"): one
  // number more, and every height after it a place late.
  sdfgen::File reals = f;
  reals.reals = true;
  std::string zeroed = sdfgen::Make(reals);
  zeroed[zeroed.find("*\r\n") + 3 + 4] = '\0';
  std::vector<Case> cases = {
      {"header beyond 512 bytes", sdfgen::Make(big), "The file \"bad.sdf\" has a header that is much larger than expected."},
      {"fewer numbers than points", sdfgen::Make(few),
       "File \"bad.sdf\" is damaged or not in the expected format: its header gives NumPoints = 7 and NumProfiles = 4 "
       "(28 points), and its data hold 20 numbers."},
      {"no points", sdfgen::Make(noSize), "Error reading image size from file \"bad.sdf\"."},
      {"more points than the file holds", sdfgen::Make(huge), "File \"bad.sdf\" is damaged or not in the expected format."},
      {"not aISO", notSdf, "The file \"bad.sdf\" is not an SDF image file."},
      {"a zero byte among the numbers", zeroed, "File \"bad.sdf\" is damaged or not in the expected format."},
  };
  // Scales and sizes that hold no number: damage, never the stand-in 808080.
  for (const char* key : {"Xscale", "Zscale", "NumPoints"})
    for (const char* text : {"abc", " "}) {
      std::string bad = sdfgen::Make(f);
      const size_t at = bad.find(std::string(key) + " = ") + std::strlen(key) + 3;
      bad.replace(at, bad.find("\r\n", at) - at, text);
      cases.push_back({key, bad, "is damaged or not in the expected format: its header's"});
    }
  for (const Case& c : cases) {
    openBytes("bad.sdf", c.text, 2);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
}

// The counts and scales the heights are read by, each one less, one more,
// misspelt or 0, a number lost or added, and text-mode transfers, in the
// real file and in files of integers and of reals: each is refused with a
// message, or opens as the intact file does. NumPoints one less no longer
// opens a narrower image with numbers left over.
TEST_F(Sdf, CountsAndScalesThatDoNotFitAreRefused) {
  std::vector<std::pair<std::string, damages::Bytes>> files;
  if (const std::string path = sample("sdf-1.sdf"); !path.empty()) files.push_back({"sdf-1.sdf", damages::Load(path)});
  for (const bool reals : {false, true}) {
    sdfgen::File f;
    f.reals = reals;
    f.eol = reals ? "\n" : "\r\n";
    const std::string t = sdfgen::Make(f);
    files.push_back({reals ? "reals.sdf" : "integers.sdf", damages::Bytes(t.begin(), t.end())});
  }
  for (const auto& [name, bytes] : files) {
    openBytes(name, bytes);
    ASSERT_EQ(Npics, 1) << name;
    const std::vector<damages::Seen> intact = damages::Windows();
    Closeallimagesquietly();
    std::vector<damages::Damaged> cases =
        damages::Keydamages(bytes, {"NumPoints", "NumProfiles", "Xscale", "Yscale", "Zscale"});
    for (const char* key : {"Xscale = ", "Yscale = ", "Zscale = "})
      cases.push_back({std::string(key) + "0", damages::Withvalue(bytes, key, "0")});
    // The numbers begin after the header's "*" line: the first lost, or one more.
    const size_t star = damages::Find(bytes, "\n*") + 2;
    const size_t data = star + (bytes[star] == '\r' ? 2 : 1);
    ASSERT_TRUE(std::isdigit(bytes[data]) || bytes[data] == '-') << name;
    const size_t second = damages::Find(bytes, " ", data) + 1;
    cases.push_back({"a number lost", damages::Erased(bytes, data, second - data)});
    damages::Bytes more = bytes;
    more.insert(more.begin() + long(data), {'7', ' '});
    cases.push_back({"a number more", more});
    for (const bool crlf : {true, false})
      if (damages::Bytes t = transfer::Texttransfer(bytes, crlf); t != bytes)
        cases.push_back({crlf ? "LF made CR LF" : "CR LF made LF", t});
    for (const damages::Damaged& c : cases) {
      openBytes(name, c.bytes, 2);
      EXPECT_EQ(damages::Verdict(intact), "") << name << ", " << c.what;
      Closeallimagesquietly();
    }
  }
  std::string fewer = sdfgen::Make(sdfgen::File{});
  fewer.replace(fewer.find("NumPoints = 7"), 13, "NumPoints = 6");
  openBytes("fewer.sdf", fewer, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"fewer.sdf\" is damaged or not in the expected format: its header gives NumPoints = 6 "
                      "and NumProfiles = 4 (24 points), and its data hold 28 numbers."))
      << (gAlerts.empty() ? "" : gAlerts[0]);
}

// Zeros over a line end, as a damaged file holds them: the key after them
// still reads, and the caution says the header is damaged.
TEST_F(Sdf, ZerosInTheHeaderAreCautioned) {
  for (const char* key : {"DataType", "Xscale"}) {
    std::string text = sdfgen::Make(sdfgen::File{});
    text.replace(text.find(std::string("\r\n") + key), 2, std::string(2, '\0'));
    openBytes("zeros.sdf", text, 2);
    ASSERT_EQ(Npics, 1) << key;
    EXPECT_NEAR(Info->ScanStepX, 1.0, 1e-6) << key;
    EXPECT_EQ(gAlerts, std::vector<std::string>{"The header of file \"zeros.sdf\" holds bytes that no text holds: the "
                                                "file may be damaged, and some parameters may be wrong."})
        << key;
    Closeallimagesquietly();
  }
}

// A Z scale that overflows (1.0E99 m a number, or 1.0E30 m, which is
// 1.0E39 nm, beyond what a scale holds) or is written as no number (NaN,
// -Infinity), as a damaged header holds it: the
// image opens with its pixel size but no heights, and the caution names
// the file.
TEST_F(Sdf, AZScaleThatOverflowsLeavesTheImageUncalibratedInZ) {
  for (const char* zscale : {"1.0E99", "-1.0E99", "1.0E30", "NaN", "-Infinity"}) {
    SCOPED_TRACE(zscale);
    sdfgen::File f;
    f.zscale = zscale;
    openBytes("zinf.sdf", sdfgen::Make(f), 2);
    ASSERT_EQ(Npics, 1);
    PicInfo* p = Info;
    EXPECT_EQ(gAlerts, std::vector<std::string>{"The Z scale in the header of file \"zinf.sdf\" is too large or no "
                                                "number: the file may be damaged. The image is not calibrated in Z."});
    EXPECT_EQ(p->ZUnit.str(), "");
    EXPECT_EQ(p->DensityFunction, 10);
    EXPECT_EQ(p->ZScaleFactor, 0.0f);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_NEAR(p->ScanStepX, 1.0, 1e-6);
    // The heights as grey levels: the lowest number darkest, as intact.
    EXPECT_EQ(pixel(p, 0, 0), 254);
    EXPECT_EQ(pixel(p, f.width - 1, f.height - 1), 1);
    Closeallimagesquietly();
  }
  // Opened again, the file says it again.
  sdfgen::File f;
  f.zscale = "1.0E99";
  openBytes("zinf.sdf", sdfgen::Make(f), 2);
  EXPECT_EQ(gAlerts.size(), 1u);
}

TEST(Textvalues, BlanksTabsReturnsAndLineFeedsEndNumbers) {
  const std::string t = "1.5\t-2 3e2\n7\r\n x 8";
  double row[6] = {};
  SInt32 numbers = 0;
  const size_t used = Readtextvalues(t.data(), t.size(), 6, row, numbers);
  EXPECT_EQ(used, t.size());
  EXPECT_EQ(numbers, 5);  // "x" is no number
  const double want[] = {1.5, -2, 300, 7, 0, 8};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], want[i]) << i;
}

// The real file, ISO 25178-71 style: 7 x 4 reals, 1 µm apart, Zscale 1 µm.
TEST_F(Sdf, TheSampleOpensWithItsHeights) {
  const std::string path = sample("sdf-1.sdf");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(path);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->ImageWidth, 7);
  EXPECT_EQ(p->ImageHeight, 4);
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_NEAR(p->ScanSizeX, 7, 1e-4);
  EXPECT_NEAR(p->ScanSizeY, 4, 1e-4);
  EXPECT_EQ(p->ZUnit.str(), "nm");
  // 0.94907 to 1.00000 µm.
  EXPECT_NEAR(span(p), 50.93, 0.2);
  EXPECT_EQ(pixel(p, 0, 0), 1) << "1.00000 is the highest number";
  EXPECT_EQ(pixel(p, 5, 3), 254) << "0.94907 is the lowest";
  EXPECT_NEAR(value(p, 1, 0), 1000 * (0.99874 - 0.94907), 0.3);
  EXPECT_EQ(Infoformatname(p).str(), "Surface Data File v1.0");
}

}  // namespace
