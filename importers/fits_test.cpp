#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "display/stackinfo.h"
#include "importers/fits.h"
#include "importers/testing/fitsgen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"
#include "measure/resultstext.h"
#include "platform/navigation/navigation.h"
#include "state/settings.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Fits : public Readertest {
 protected:
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
  // File > Open, the file chosen with Option held: the values scaled in a
  // straight line and calibrated in the file's units. (Option at the menu
  // would open the file as text.)
  void openLinear(const std::string& path, int alerts = 0) {
    gAlerts.clear();
    if (alerts) Notealerts(alerts);
    nav::QueueFileDialogAnswer(path, 0, 0, optionKey);
    Fileitem(2);
    clearQueue();
  }
  void save(const std::string& name, const fitsgen::Bytes& b) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
};

// Reals that are no number are samples without a value (off the detector, a
// masked star): black, no part of the levels, in both tables, with a caution.
TEST_F(Fits, RealsThatAreNoNumberAreMissing) {
  for (const int bitpix : {-32, -64})
    for (bool linear : {true, false}) {
      fitsgen::File f;
      f.bitpix = bitpix;
      f.width = 30;
      f.height = 20;
      // A corner that holds no value, and values far from 0 elsewhere.
      f.value = [](int x, int r) { return x < 4 && r < 3 ? std::nan("") : 5000.0 + 3.0 * x + 7.0 * r; };
      save("nan.fits", fitsgen::Make(f));
      const std::string what = std::to_string(bitpix) + (linear ? " linear" : " logarithmic");
      if (linear) openLinear(Path("nan.fits"), 2);
      else openPath(Path("nan.fits"), 2);
      ASSERT_EQ(Npics, 1) << what;
      ASSERT_EQ(gAlerts.size(), 1u) << what;
      EXPECT_NE(first().find("Some samples of \"nan"), std::string::npos) << what << ": " << first();
      EXPECT_NE(first().find("hold no value"), std::string::npos) << what << ": " << first();
      // The first file row is shown at the bottom.
      int black = 0;
      UInt8 lightest = 255, darkest = 0;
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          const UInt8 v = pixel(Info, x, y);
          if (x < 4 && y >= f.height - 3) {
            black += v == 255;
          } else {
            lightest = std::min(lightest, v);
            darkest = std::max(darkest, v);
          }
        }
      EXPECT_EQ(black, 12) << what;
      EXPECT_EQ(Info->Missingsamples, 12) << what;
      EXPECT_LE(lightest, 2) << what;
      EXPECT_LT(darkest, 255) << what;
      if (linear) {
        EXPECT_EQ(darkest, 254) << what;
        EXPECT_NEAR(lowest(Info), 5000.0 + 3.0 * 4, 0.2) << what << ": the lowest sample that holds a value";
        EXPECT_NEAR(highest(Info), 5000.0 + 3.0 * 29 + 7.0 * 19, 0.2) << what;
      }
      Closeallimagesquietly();
    }
}

// Every sample type, with its values calibrated back to the stored ones by
// BSCALE and BZERO, and the file's first row shown at the bottom (as sky
// viewers show it).
TEST_F(Fits, EveryBitpixOpensCalibratedAndBottomUp) {
  for (const int bitpix : {8, 16, 32, -32, -64}) {
    fitsgen::File f;
    f.bitpix = bitpix;
    f.width = 8;
    f.height = 6;
    f.writeScale = true;
    f.bzero = bitpix == 16 ? 32768 : 10;
    f.bscale = 0.5;
    save("frame.fits", fitsgen::Make(f));
    openLinear(Path("frame.fits"), 2);
    EXPECT_TRUE(gAlerts.empty()) << bitpix << " " << first();
    ASSERT_EQ(Npics, 1) << bitpix << " " << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 28);
    EXPECT_EQ(p->ImageClass, 17);
    ASSERT_EQ(p->ImageWidth, f.width);
    ASSERT_EQ(p->ImageHeight, f.height);
    const double lo = f.bscale * fitsgen::Stored(f, 0, 0) + f.bzero;
    const double hi = f.bscale * fitsgen::Stored(f, f.width - 1, f.height - 1) + f.bzero;
    if (bitpix != 8) {  // bytes use every level, not 1 to 254 only
      EXPECT_NEAR(lowest(p), lo, 1e-3 * std::fabs(hi - lo)) << bitpix;
      EXPECT_NEAR(highest(p), hi, 1e-3 * std::fabs(hi - lo)) << bitpix;
    }
    // The file's first pixel lies bottom left, its last top right.
    EXPECT_NEAR(value(p, 0, f.height - 1), lo, 0.02 * (hi - lo)) << bitpix;
    EXPECT_NEAR(value(p, f.width - 1, 0), hi, 0.02 * (hi - lo)) << bitpix;
    EXPECT_TRUE(logHas("Load FITS")) << bitpix;
    Closeallimagesquietly();
  }
}

// Unsigned 16-bit data are stored shifted by BZERO 32768: values above
// 32767 must not wrap to the bottom of the range.
TEST_F(Fits, UnsignedSixteenBitValuesKeepTheirOrder) {
  fitsgen::File f;
  f.writeScale = true;
  f.bzero = 32768;
  f.width = 8;
  f.height = 2;
  save("u16.fits", fitsgen::Make(f));
  openLinear(Path("u16.fits"));
  ASSERT_EQ(Npics, 1) << first();
  // Stored values run from -300 up through 0: as unsigned numbers 32468 up to 32843.
  EXPECT_NEAR(lowest(Info), 32468, 1);
  EXPECT_NEAR(highest(Info), 32768 - 300 + 15 * 25, 1);
  EXPECT_GT(pixel(Info, 0, 1), pixel(Info, 7, 0));
}

// The default open: the astro gamma's logarithmic table, named in the title
// and in the log.
TEST_F(Fits, TheLogTableNamesItsGamma) {
  fitsgen::File f;
  f.width = 40;
  f.height = 40;
  openBytes("m13.fits", fitsgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->Title.str(), "m13-g2");
  EXPECT_TRUE(logHas("Load FITS g2"));
  EXPECT_EQ(logCount("Load FITS"), 1) << "the open logs the load once";
  EXPECT_EQ(Info->DensityFunction, 10) << "a logarithmic table is not calibrated as a straight line";
}

TEST_F(Fits, HeaderKeysGiveScaleDateAndComment) {
  using fitsgen::Card;
  using fitsgen::Strcard;
  const struct Case {
    std::vector<std::string> cards;
    double scale;
    std::string unit, date, comment;
  } cases[] = {
      {{Card("PLTSCALE", "10"), Card("XPIXELSZ", "9"), Card("YPIXELSZ", "9"), Strcard("DATE", "1999-12-31"),
        Strcard("TELESCOP", "SAAO 1.0m")},
       0.09, "\"", "1999-12-31", "SAAO 1.0m"},
      {{Card("CCDSCALE", "1.5"), Strcard("DATE-OBS", "2010-01-02"), Strcard("UT", "03:04:05"),
        "COMMENT   no apostrophe here", Strcard("TELESCOP", "scope")},
       1.5, "\"", "2010-01-02  03:04:05", "scope"},
      {{Strcard("DATE", "2001-01-01"), Strcard("DATE-OBS", "2001-02-03"), "COMMENT   'dark frame'"},
       1, "", "2001-02-03", "dark frame"},
  };
  for (const Case& c : cases) {
    fitsgen::File f;
    f.cards = c.cards;
    save("keys.fits", fitsgen::Make(f));
    openLinear(Path("keys.fits"));
    ASSERT_EQ(Npics, 1) << first();
    PicInfo* p = Info;
    EXPECT_NEAR(p->ScanStepX, c.scale, 1e-6);
    EXPECT_NEAR(p->ScanStepY, c.scale, 1e-6);
    EXPECT_EQ(p->XYUnit.str(), c.unit);
    EXPECT_EQ(p->SpatiallyCalibrated, !c.unit.empty());
    EXPECT_EQ(p->Instrument.Date.str(), c.date);
    EXPECT_EQ(p->Instrument.Note.str(), c.comment);
    EXPECT_EQ(Commentstr.str(), c.comment);
    Closeallimagesquietly();
  }
}

// Space-telescope files keep their images in extensions behind an empty
// primary unit and, here, a table; the primary unit's keys still count.
TEST_F(Fits, AnEmptyPrimaryUnitOpensTheFirstImageExtension) {
  fitsgen::File f;
  f.inExtension = true;
  f.writeScale = true;
  f.bzero = 32768;
  f.cards = {fitsgen::Strcard("DATE-OBS", "1997-05-01")};
  save("hst.fits", fitsgen::Make(f));
  openLinear(Path("hst.fits"));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->ImageWidth, f.width);
  EXPECT_EQ(Info->Instrument.Date.str(), "1997-05-01");
  EXPECT_NEAR(lowest(Info), 32768 - 300, 1);
  EXPECT_EQ(Fitsheadersize, 4 * 2880) << "primary, table header, table data, image header";
}

// The scaling of an empty primary unit is not the extension's, even with
// INHERIT = T: the values read as stored, and the extension's own scaling
// still applies.
TEST_F(Fits, AnExtensionTakesOnlyItsOwnScaling) {
  for (const bool own : {false, true}) {
    fitsgen::File f;
    f.inExtension = true;
    f.writeScale = own;
    f.bzero = 100;
    f.cards = {fitsgen::Card("BZERO", "32768"), fitsgen::Card("BSCALE", "2"), fitsgen::Card("INHERIT", "T")};
    save("inherit.fits", fitsgen::Make(f));
    openLinear(Path("inherit.fits"));
    ASSERT_EQ(Npics, 1) << first();
    const double shift = own ? 100 : 0;
    EXPECT_NEAR(lowest(Info), fitsgen::Stored(f, 0, 0) + shift, 1) << own;
    EXPECT_NEAR(highest(Info), fitsgen::Stored(f, f.width - 1, f.height - 1) + shift, 1) << own;
    Closeallimagesquietly();
  }
}

TEST_F(Fits, DataOffsetFollowsTheBlockHoldingEnd) {
  for (const auto& [pad, blocks] : std::vector<std::pair<int, int>>{{0, 1}, {30, 1}, {31, 2}, {100, 3}}) {
    fitsgen::File f;
    f.padCards = pad;  // 5 cards and END fill a block with 30 more
    save("blocks.fits", fitsgen::Make(f));
    openLinear(Path("blocks.fits"));
    ASSERT_EQ(Npics, 1) << pad << " " << first();
    EXPECT_EQ(Fitsheadersize, 2880 * blocks) << pad;
    EXPECT_EQ(Fitsheaderlines, 5 + pad + 1) << pad;
    EXPECT_NEAR(lowest(Info), fitsgen::Stored(f, 0, 0), 1) << "the data start after the block with END";
    Closeallimagesquietly();
  }
}

TEST_F(Fits, RefusedFilesSayWhyAndMakeNoWindow) {
  fitsgen::File notT, cube, bitpix, noEnd, cut;
  notT.simple = 'F';
  cube.naxis = 3;
  bitpix.bitpix = 64;
  noEnd.writeEnd = false;
  noEnd.padCards = 30 * 36;  // 20 blocks of cards and no END
  fitsgen::Bytes shortData = fitsgen::Make(cut);
  shortData.resize(2880 + 10);
  // The last digit of NAXIS2 = 52 (card 5, column 30) overwritten: "5" and
  // a byte no header holds, which must not read as a height of 5.
  fitsgen::File tall;
  tall.height = 52;
  fitsgen::Bytes zeroed = fitsgen::Make(tall), high = zeroed;
  zeroed[4 * 80 + 29] = 0;
  high[4 * 80 + 29] = 0xFF;
  // The same of BZERO = 32768 (card 6): its values would shift unseen.
  fitsgen::File shifted;
  shifted.writeScale = true;
  shifted.bzero = 32768;
  fitsgen::Bytes zeroShifted = fitsgen::Make(shifted);
  zeroShifted[5 * 80 + 29] = 0;
  const struct Case {
    fitsgen::Bytes bytes;
    std::string message;
  } cases[] = {
      {fitsgen::Make(notT), "The file \"bad.fits\" does not conform to the FITS standard. The image will not be loaded."},
      {fitsgen::Make(cube), "Orvane does not yet support FITS files containing spectra or 3d data."},
      {fitsgen::Make(bitpix), "Orvane cannot read FITS files with BITPIX 64."},
      {fitsgen::Make(noEnd), "Error reading parameters from file \"bad.fits\"."},
      {fitsgen::Bytes(shortData.begin(), shortData.begin() + 1000), "Error reading parameters from file \"bad.fits\"."},
      {shortData, "File \"bad.fits\" is damaged or not in the expected format: its header describes 5760 bytes, and the file holds 2890"},
      {zeroed, "Error reading parameters from file \"bad.fits\"."},
      {high, "Error reading parameters from file \"bad.fits\"."},
      {zeroShifted, "Error reading parameters from file \"bad.fits\"."},
  };
  for (const Case& c : cases) {
    openBytes("bad.fits", c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.message;
    EXPECT_TRUE(alerted(c.message)) << first();
    Closeallimagesquietly();
  }
}

// A BSCALE of 0, which would make every value BZERO, is refused, in the
// real file and in files of every BITPIX: never read as 1. A BSCALE of 1
// opens as the file without one; a negative one turns the values round.
TEST_F(Fits, AZeroBscaleIsRefused) {
  // The BSCALE card given another value (right-aligned in columns 11 to 30)
  // or another key.
  auto withScale = [](fitsgen::Bytes b, const std::string& value, const std::string& key = "BSCALE  ") {
    for (size_t at = 0; at + 80 <= b.size(); at += 80) {
      if (std::string(b.begin() + long(at), b.begin() + long(at) + 8) != "BSCALE  ") continue;
      const std::string card = key + "= " + std::string(20 - value.size(), ' ') + value;
      std::copy(card.begin(), card.end(), b.begin() + long(at));
      return b;
    }
    return fitsgen::Bytes();
  };
  std::vector<std::pair<std::string, fitsgen::Bytes>> files;
  if (const std::string path = sample("fits_a8280271.fits"); !path.empty()) {
    std::ifstream in(path, std::ios::binary);
    files.push_back({"fits_a8280271.fits", fitsgen::Bytes(std::istreambuf_iterator<char>(in), {})});
  }
  for (const int bitpix : {8, 16, 32, -32}) {
    fitsgen::File f;
    f.bitpix = bitpix;
    f.writeScale = true;
    f.bscale = 1;
    f.bzero = 5;
    files.push_back({"bits" + std::to_string(bitpix) + ".fits", fitsgen::Make(f)});
  }
  for (const auto& [name, bytes] : files) {
    for (const char* zero : {"0", "0.0", "-0E0"}) {
      save(name, withScale(bytes, zero));
      openLinear(Path(name), 2);
      EXPECT_EQ(Npics, 0) << name << " " << zero;
      EXPECT_EQ(first(), "File \"" + name + "\" is damaged or not in the expected format: its header's \"BSCALE\" holds \"" +
                             zero + "\", which is no scale.");
      Closeallimagesquietly();
    }
    // BSCALE 1, and none (the key misspelt): one reading.
    save(name, withScale(bytes, "1"));
    openLinear(Path(name));
    ASSERT_EQ(Npics, 1) << name << ": " << first();
    const std::vector<UInt8> one = pixels(Info);
    const double low = lowest(Info), high = highest(Info);
    Closeallimagesquietly();
    save(name, withScale(bytes, "1", "BSCALX  "));
    openLinear(Path(name));
    ASSERT_EQ(Npics, 1) << name;
    EXPECT_EQ(pixels(Info), one) << name;
    EXPECT_DOUBLE_EQ(lowest(Info), low) << name;
    EXPECT_DOUBLE_EQ(highest(Info), high) << name;
    Closeallimagesquietly();
    // A negative scale is a scale.
    save(name, withScale(bytes, "-1"));
    openLinear(Path(name), 1);
    EXPECT_EQ(Npics, 1) << name;
    EXPECT_EQ(first(), "") << name;
    Closeallimagesquietly();
  }
}

// The header units end the file: bytes inserted or lost, as a text-mode
// transfer leaves them in the data (its values' bytes hold line ends), move
// what follows them, and the file is refused by one message; a file whose
// writer left the last block unpadded opens.
TEST_F(Fits, FilesOfAnotherLengthThanTheirUnitsAreRefused) {
  fitsgen::File f;
  f.width = 30;
  f.height = 20;
  // Values whose big-endian bytes are a line feed, and a return and a line feed.
  f.value = [](int x, int r) { return x == 3 && r == 2 ? 2573.0 : x == 5 && r == 4 ? 3338.0 : 100.0 + x + r; };
  const fitsgen::Bytes made = fitsgen::Make(f);
  const std::vector<uint8_t> plain(made.begin(), made.end());
  std::vector<uint8_t> inserted = plain, unpadded = plain;
  inserted.insert(inserted.begin() + 2880 + 100, 3, 0);
  unpadded.resize(2880 + 30 * 20 * 2);
  const struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool opens;
  } cases[] = {{"line ends made two bytes", transfer::Texttransfer(plain, true), false},
               {"line ends made one byte", transfer::Texttransfer(plain, false), false},
               {"bytes inserted", inserted, false},
               {"the last block unpadded", unpadded, true}};
  for (const Case& c : cases) {
    ASSERT_NE(c.bytes.size(), plain.size()) << c.what;
    save("sent.fits", c.bytes);
    openLinear(Path("sent.fits"), 2);
    EXPECT_EQ(Npics, c.opens ? 1 : 0) << c.what;
    if (!c.opens) {
      EXPECT_TRUE(alerted("is damaged or not in the expected format: its header describes")) << c.what << ": " << first();
    }
    Closeallimagesquietly();
  }
}

// Three single-colour files that differ in one marker letter open as one
// RGB stack, whichever of them is chosen.
TEST_F(Fits, ThreeColourFilesMakeOneRgbStack) {
  for (const char c : {'R', 'G', 'B'}) {
    fitsgen::File f;
    f.width = 40;
    f.height = 40;
    save(std::string("m42") + c + ".fts", fitsgen::Make(f));
  }
  for (const auto& [gamma, title] : std::vector<std::pair<SInt16, std::string>>{{1, "m42-SL"}, {3, "m42-Sg3"}}) {
    AstroGamma = gamma;
    openPath(Path("m42G.fts"));
    ASSERT_EQ(Npics, 1) << first();
    ASSERT_NE(Info->StackInfo, nullptr);
    EXPECT_EQ(Info->StackInfo->nSlices, 3);
    EXPECT_EQ(Info->StackInfo->StackType, 1);
    EXPECT_EQ(Info->Title.str(), title);
    EXPECT_TRUE(logHas("Stack FITS as RGB"));
    Closeallimagesquietly();
  }
  AstroScale = false;
  openPath(Path("m42B.fts"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "m42.fts");
  Closeallimagesquietly();
  // A missing member: the file opens alone.
  std::remove(Path("m42B.fts").c_str());
  openPath(Path("m42R.fts"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->Title.str(), "m42R-g3");
  Closeallimagesquietly();
  // Marker letters in the first two places do not count.
  save("RG.fts", fitsgen::Make(fitsgen::File{}));
  save("GG.fts", fitsgen::Make(fitsgen::File{}));
  save("BG.fts", fitsgen::Make(fitsgen::File{}));
  openPath(Path("RG.fts"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->StackInfo, nullptr);
}

// The real files, against astropy's readings (min and max of the values).
TEST_F(Fits, SamplesMatchTheirPeerReadings) {
  const struct Case {
    const char* name;
    int width, height;
    double min, max;
  } cases[] = {
      {"fits_m13.fits", 300, 300, 109, 3618},
      {"fits_hopper_bitpix8.fits", 128, 128, 1, 255},
      {"fits_a8280271.fits", 536, 520, 187, 1715},
      {"fits_scale.fits", 20, 21, 491.882, 2726.62},
      {"fits_hsi_image_20101016_191218.fits", 64, 64, -0.199742, 1.928},
      {"fits_eit_efz20040301.000010_s.fits", 128, 128, 0, 1991},
      {"fits_aia_171_level1.fits", 128, 128, -1.75, 4212.75},
      {"fits_galsim_testUI.fits", 7, 5, 11, 75},
      {"fits_o4sp040b0_raw.fits", 62, 44, 1487, 1515},
  };
  for (const Case& c : cases) {
    const std::string path = sample(c.name);
    if (path.empty()) GTEST_SKIP() << "no samples";
    openLinear(path, 2);
    ASSERT_EQ(Npics, 1) << c.name << " " << first();
    EXPECT_EQ(Info->ImageWidth, c.width) << c.name;
    EXPECT_EQ(Info->ImageHeight, c.height) << c.name;
    // Bytes are read on levels 1 to 254 here, 32-bit integers near 2^31 in steps of about a count.
    const double tol = std::max(2e-3 * (c.max - c.min), 1.0);
    EXPECT_NEAR(lowest(Info), c.min, tol) << c.name;
    EXPECT_NEAR(highest(Info), c.max, tol) << c.name;
    Closeallimagesquietly();
  }
}

// Unsigned 32-bit values (stored less 2^31, BZERO 2^31) of a small range
// read within half a grey level, opened with the straight-line table: the sample's 7 x
// 5 values, and generated files whose values lie near 0, near 2^31 and
// near 2^32, the file's first row at the bottom.
TEST_F(Fits, UnsignedThirtyTwoBitValuesReadWithinAGreyLevel) {
  for (const double base : {11.0, 2147483000.0, 4294967000.0}) {
    fitsgen::File f;
    f.bitpix = 32;
    f.width = 7;
    f.height = 5;
    f.writeScale = true;
    f.bzero = 2147483648.0;
    f.bscale = 1;
    static double at;
    at = base;
    f.value = [](int x, int r) { return at + 10.0 * x + r - 2147483648.0; };
    save("u32.fits", fitsgen::Make(f));
    openLinear(Path("u32.fits"), 2);
    ASSERT_EQ(Npics, 1) << base;
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x)
        ASSERT_NEAR(value(Info, x, f.height - 1 - r), base + 10.0 * x + r, 0.6 * std::fabs(Info->Coefficients[1]))
            << base << ": " << x << ", " << r;
    Closeallimagesquietly();
  }
  const std::string path = sample("fits_galsim_testUI.fits");
  if (path.empty()) GTEST_SKIP() << "no samples";
  openLinear(path, 2);
  ASSERT_EQ(Npics, 1);
  // The peer's rows: row r holds 11 + r, 21 + r ... 71 + r.
  for (int r = 0; r < 5; ++r)
    for (int x = 0; x < 7; ++x)
      EXPECT_NEAR(value(Info, x, 4 - r), 11 + 10 * x + r, 0.51 * std::fabs(Info->Coefficients[1])) << x << ", " << r;
}

// The pixels of default opens (the astro gamma's logarithmic table) as they
// were recorded: generated frames of 16-bit values, signed and unsigned,
// ramps and skies with stars, at two gammas, and the real samples.
TEST_F(Fits, DefaultOpensKeepTheirPixels) {
  auto hash = [](PicInfo* p) {
    UInt64 h = 1469598103934665603ull;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        h = (h ^ reinterpret_cast<const UInt8*>(p->PixelBase)[size_t(y) * size_t(p->RowBytes) + size_t(x)]) *
            1099511628211ull;
    return h;
  };
  auto sky = [](int x, int r) {
    const int star = (r * 31 + x * 17) % 97 == 0 ? 9000 + (x * 13) % 4000 : 0;
    return double(1200 + r * 3 + x / 2 + (r * 7919 + x * 104729) % 37 + star);
  };
  auto wide = [](int x, int r) { return double(((r * 4099 + x * 613) % 60000) - 30000); };
  struct Case {
    const char* what;
    double (*value)(int, int);
    double bzero;
    SInt16 gamma;
    UInt64 pixels;
    bool big = false;
  };
  const Case cases[] = {
      {"ramp", nullptr, 0, 2, 0x48ba8cac65069f0ull},
      {"ramp unsigned", nullptr, 32768, 2, 0x48ba8cac65069f0ull},
      {"sky", sky, 0, 2, 0xa23a4847d2658135ull},
      {"sky unsigned", sky, 32768, 3, 0x8f1987eb2c072e98ull},
      {"wide", wide, 0, 2, 0xe2df764adec6a5d3ull},
      {"wide g5", wide, 0, 5, 0x909b6bb50b305d63ull},
      {"sky big", sky, 0, 2, 0x9ed6c00d4a3fd3f7ull, true},
      {"sky big unsigned", sky, 32768, 4, 0x6d35bfccb5f9f0f0ull, true},
  };
  for (const Case& c : cases) {
    fitsgen::File f;
    // Frames of more than a megabyte are read in several pieces.
    f.width = c.big ? 1100 : 97;
    f.height = c.big ? 1000 : 61;
    f.value = c.value;
    f.writeScale = c.bzero != 0;
    f.bzero = c.bzero;
    AstroGamma = c.gamma;
    openBytes("frame.fits", fitsgen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what << " " << first();
    EXPECT_EQ(hash(Info), c.pixels) << c.what << std::hex << " 0x" << hash(Info);
    Closeallimagesquietly();
  }
  AstroGamma = 2;
  const struct Sample {
    const char* name;
    UInt64 pixels;
  } samples[] = {{"fits_m13.fits", 0xb5eddc8ed243c6fcull},
                 {"fits_a8280271.fits", 0xff3df3a6eae059bdull},
                 {"fits_eit_efz20040301.000010_s.fits", 0x5425e519ec270332ull}};
  for (const Sample& s : samples) {
    if (!openSample(s.name)) GTEST_SKIP() << "no samples";
    ASSERT_EQ(Npics, 1) << s.name << " " << first();
    EXPECT_EQ(hash(Info), s.pixels) << s.name << std::hex << " 0x" << hash(Info);
    Closeallimagesquietly();
  }
}

// Reals of either width that hold no finite value (infinities, NaN, a mix,
// the first or last sample, a line, nothing finite): black, counted, named in
// one caution; the finite samples keep the whole grey range and their depth
// in the straight-line table, and their levels in the logarithmic one.
TEST_F(Fits, SamplesThatAreNotFiniteAreMissing) {
  for (const int bitpix : {-32, -64})
    for (const nonfinite::Case& c : nonfinite::Cases()) {
      fitsgen::File f;
      f.bitpix = bitpix;
      f.width = 12;
      f.height = 9;
      f.edit = [&](int64_t i, double v) { return c.value(i, f.width, f.height, v); };
      save("damaged.fits", fitsgen::Make(f));
      const std::string what = c.name + " " + std::to_string(bitpix);
      openLinear(Path("damaged.fits"), 3);
      ASSERT_EQ(Npics, 1) << what;
      nonfinite::Expectimage(c, Info, f.width, f.height,
                             [&](int64_t i) { return fitsgen::Stored(f, int(i % f.width), int(i / f.width)); }, gAlerts,
                             what);
      Closeallimagesquietly();
      // In the logarithmic table an infinity is left out as a NaN at its place is.
      auto logarithmic = [&](bool asNaN) {
        fitsgen::File d = f;
        d.edit = [&](int64_t i, double v) {
          const double w = c.value(i, f.width, f.height, v);
          return asNaN && !std::isfinite(w) ? nonfinite::kNaN : w;
        };
        save("log.fits", fitsgen::Make(d));
        openPath(Path("log.fits"), 3);
        const std::vector<UInt8> px = pixels(Info);
        Closeallimagesquietly();
        return px;
      };
      EXPECT_EQ(logarithmic(false), logarithmic(true)) << what << ", logarithmic";
    }
}

}  // namespace
