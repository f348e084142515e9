/*
 * Builds small TIFF files byte by byte in memory and checks what reading their first directory
 * leaves in global variables: camera model, date, exposure, JPK parameters, white balance and the
 * log listing. Builder lays out the directories and their data, the fixture's read() saves the
 * bytes under one fixed name and runs Readfirstdirectory on them, and the tests then look at the
 * globals. Those globals outlive a read, so several tests reset values or key flags around the
 * call.
 */
#include "fileio/tiff/tifftags.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "base/keys.h"
#include "fileio/fileioglobals.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffdir.h"
#include "fileio/testing/tiffgen.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// A little-endian file: a main directory with the given entries and the
// data blocks after it (offsets in the entries are absolute).
struct Builder {
  // The header is 8 bytes long and names offset 8 as the first directory, so the first dir() call
  // has to come before other data is appended.
  std::vector<UInt8> b{'I', 'I', 42, 0, 8, 0, 0, 0};
  void u16(UInt32 v) { b.push_back(UInt8(v)); b.push_back(UInt8(v >> 8)); }
  void u32(UInt32 v) { u16(v & 0xFFFF); u16(v >> 16); }
  void put32(size_t at, UInt32 v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = UInt8(v >> (8 * i)); }
  // Appends 2 + 12 * n + 4 bytes at the current end. Callers compute their offsets with the same
  // formula and must have filled b up to the offset they promised.
  void dir(const std::vector<std::array<UInt32, 4>>& entries, UInt32 next = 0) {
    u16(UInt32(entries.size()));
    for (const auto& e : entries) {
      u16(e[0]);
      u16(e[1]);
      u32(e[2]);
      // A single short takes the low two bytes of the value field and the rest is zero. Otherwise
      // e[3] goes in whole, as a number, an offset or up to four bytes of inline text.
      if (e[1] == 3 && e[2] == 1) { u16(e[3]); u16(0); }
      else u32(e[3]);
    }
    u32(next);
  }
};

class TiffTags : public FileioTest {
 protected:
  Tiffdirinfo read(const std::vector<UInt8>& bytes) {
    tiffgen::Save(Path("tags.tif"), bytes);
    Tiffdirinfo d;
    const Tiffread r = Readfirstdirectory(Spec("tags.tif"), d);
    // EXPECT is used here because gtest's fatal ASSERT macros do not compile in a function that
    // returns a value.
    EXPECT_TRUE(r.header);
    EXPECT_TRUE(r.directory);
    return d;
  }
  // A camera file: model, date and an EXIF directory with exposure and ISO.
  std::vector<UInt8> camera(const char* model) {
    Builder w;
    const UInt32 dirAt = 8, n = 7;
    // With 7 entries the data begins at 8 + 2 + 84 + 4 = 98: model at 98, date at 130, EXIF
    // directory at 150, its rational at 180, pixels at 188. The model has 32 bytes including its
    // terminating zero; the resize to dateAt would cut a longer one.
    const UInt32 dataAt = dirAt + 2 + 12 * n + 4;
    const UInt32 modelAt = dataAt, dateAt = modelAt + 32, exifAt = dateAt + 20, ratAt = exifAt + 2 + 12 * 2 + 4,
                 pixAt = ratAt + 8;
    w.dir({{{256, 4, 1, 8}},
           {{257, 4, 1, 8}},
           {{258, 3, 1, 8}},
           {{272, 2, UInt32(std::strlen(model) + 1), modelAt}},
           {{273, 4, 1, pixAt}},
           {{306, 2, 20, dateAt}},
           {{34665, 4, 1, exifAt}}});
    w.b.resize(modelAt, 0);
    for (const char* c = model; *c; ++c) w.b.push_back(UInt8(*c));
    w.b.resize(dateAt, 0);
    for (const char* c = "2026:12:26 14:00:00"; *c; ++c) w.b.push_back(UInt8(*c));
    w.b.resize(exifAt, 0);
    w.dir({{{33434, 5, 1, ratAt}}, {{34855, 3, 1, 400}}});
    // The EXIF directory ends at 150 + 30 = 180, which is ratAt, so the exposure time 1/250
    // follows without padding.
    w.u32(1);
    w.u32(250);
    w.b.resize(pixAt + 64, 7);
    return w.b;
  }
};

TEST_F(TiffTags, CameraModelDateAndExposure) {
  read(camera("NIKON D70"));
  EXPECT_EQ(Nikond, 70);
  EXPECT_EQ(Nikonmodel.str(), "NIKON D70");
  EXPECT_EQ(Dslrdate.str(), "2026:12:26 14:00:00");
  EXPECT_DOUBLE_EQ(Exifexpt, 1.0 / 250);
  EXPECT_EQ(Exifiso, 400);
  const SInt32 nikon = Nikond;
  read(camera("PENTAX K10D"));
  EXPECT_EQ(Pentaxd, 2);
  EXPECT_EQ(Nikond, nikon);  // another maker's text leaves the Nikon values
}

TEST(TiffModels, Codes) {
  EXPECT_EQ(Nikonmodelcode("NIKON D70"), 70);
  EXPECT_EQ(Nikonmodelcode("NIKON D100 "), 100);
  EXPECT_EQ(Nikonmodelcode("NIKON D7500"), 7500);
  EXPECT_EQ(Nikonmodelcode("Canon"), 0);
  EXPECT_EQ(Pentaxmodelcode("PENTAX *ist D "), 1);
  EXPECT_EQ(Pentaxmodelcode("PENTAX K10D"), 2);
  EXPECT_EQ(Pentaxmodelcode("PENTAX K-5"), 3);
  EXPECT_EQ(Pentaxmodelcode("PENTAX Q"), 0);
  EXPECT_EQ(Pentaxmodelcode("Nikon K10D"), 0);
  EXPECT_STREQ(Tiffabbrev(43314), "ImHd");
  EXPECT_STREQ(Tiffabbrev(9999), "?   ");
}

TEST_F(TiffTags, CapsLockListsTheEntriesInTheSessionLog) {
  Makesessionlog();
  Capslockkeywasdown = false;
  // Emptied first, so that the two reads of the same bytes differ only in the Caps Lock flag.
  Logstr = "";
  read(camera("NIKON D70"));
  EXPECT_EQ(Logstr.str(), "");  // nothing listed without Caps Lock
  Capslockkeywasdown = true;
  read(camera("NIKON D70"));
  Capslockkeywasdown = false;
  EXPECT_NE(Logstr.str().find("EXIF end"), std::string::npos) << Logstr.str();
  Closesessionlog();
}

TEST_F(TiffTags, JpkParametersPerImage) {
  // A ".jpk" file: parameters of image 0, then 22 images begun by tag 32848,
  // of which only those up to 20 are kept.
  Builder w;
  // Short texts sit in the value field itself, low byte first: 0x004B504A is stored as 4A 50 4B
  // 00. The zeros at indexes 3, 5 and 8 are offsets, filled in once the number of entries is
  // known.
  std::vector<std::array<UInt32, 4>> e = {{{256, 4, 1, 8}}, {{257, 4, 1, 8}}, {{258, 3, 1, 8}}, {{273, 4, 1, 0}},
                                          {{32768, 2, 4, 0x004B504A}},  // "JPK"
                                          {{32788, 12, 1, 0}},          // a double
                                          {{32896, 3, 1, 7}},
                                          {{32912 + 48, 2, 3, 0x0000786E}},  // channel 1's name "nx"
                                          {{32912 + 48 + 21, 12, 1, 0}}};
  // The names run from 0x41, "A", for image 1 to 0x54, "T", for image 20.
  for (UInt32 k = 1; k <= 22; ++k) e.push_back({{32848, 2, 2, 0x40 + k}});
  // 31 entries put the doubles at 8 + 2 + 372 + 4 = 386 and 394, and the strip at 402.
  const UInt32 n = UInt32(e.size()), doubleAt = 8 + 2 + 12 * n + 4;
  e[3][3] = doubleAt + 16;
  e[5][3] = doubleAt;
  e[8][3] = doubleAt + 8;
  w.dir(e);
  const double a = 2.5e-9, b = -4.0;
  w.b.insert(w.b.end(), reinterpret_cast<const UInt8*>(&a), reinterpret_cast<const UInt8*>(&a) + 8);
  w.b.insert(w.b.end(), reinterpret_cast<const UInt8*>(&b), reinterpret_cast<const UInt8*>(&b) + 8);
  w.b.resize(w.b.size() + 64, 0);
  tiffgen::Save(Path("scan.jpk"), w.b);
  Tiffdirinfo d;
  const Tiffread r = Readfirstdirectory(Spec("scan.jpk"), d);
  ASSERT_TRUE(r.header);
  ASSERT_TRUE(r.directory);
  EXPECT_EQ(Jpkparams[0].t32768.str(), "JPK");
  EXPECT_DOUBLE_EQ(Jpkparams[0].t32788, 2.5e-9);
  EXPECT_EQ(Jpkparams[0].t32896, 7);
  // Channel tags begin at 32912 and advance by 48 a channel, so 32960 is this name and 32981, 21
  // further on, the offset checked next.
  EXPECT_EQ(Jpkparams[0].channel[1].name.str(), "nx");
  EXPECT_DOUBLE_EQ(Jpkparams[0].channel[1].offset, -4.0);
  EXPECT_EQ(Jpkparams[1].t32848.str(), "A");
  EXPECT_EQ(Jpkparams[20].t32848.str(), "T");  // the 20th image; the 21st and 22nd are not kept
  // The counter goes on past the last image whose parameters are kept.
  EXPECT_EQ(Jpkimagenum, 22);
}

TEST_F(TiffTags, WhiteBalanceBesideThePreviewOfANikonD70) {
  // A main directory with the model and a sub-directory whose tag 513 points
  // at the preview; 20 bytes on lie the four white-balance numbers.
  Builder w;
  // The model lies at 86, the sub-directory at 102 and the preview at 132, which puts the
  // white-balance numbers at 152.
  const UInt32 n = 6, modelAt = 8 + 2 + 12 * n + 4, subAt = modelAt + 16, previewAt = subAt + 2 + 12 * 2 + 4;
  w.dir({{{256, 4, 1, 8}}, {{257, 4, 1, 8}}, {{258, 3, 1, 8}}, {{272, 2, 10, modelAt}}, {{273, 4, 1, previewAt}},
         {{330, 4, 1, subAt}}});
  for (const char* c = "NIKON D70"; *c; ++c) w.b.push_back(UInt8(*c));
  w.b.resize(subAt, 0);
  w.dir({{{256, 4, 1, 160}}, {{513, 4, 1, previewAt}}});
  w.b.resize(previewAt + 20, 0);
  // Two ratios in a row: red is 300 / 200 = 1.5 and blue 120 / 100 = 1.2.
  for (UInt32 v : {300u, 200u, 120u, 100u}) w.u16(v);
  w.b.resize(w.b.size() + 64, 0);
  // Cleared so that values left by an earlier read cannot satisfy the checks.
  Nefred = Nefblue = 0;
  read(w.b);
  EXPECT_EQ(Nikond, 70);
  EXPECT_DOUBLE_EQ(Nefred, 1.5);
  EXPECT_DOUBLE_EQ(Nefblue, 1.2);
}

TEST_F(TiffTags, CapsLockAndShiftShowTheStartOfTheListing) {
  Capslockkeywasdown = true;
  ShiftKeyWasDown = true;
  Builder w;
  w.dir({{{256, 4, 1, 8}}, {{257, 4, 1, 8}}}, 0);
  w.b.resize(w.b.size() + 64, 0);
  read(w.b);
  // Too long a listing shows nothing; the kept start stays within 127 characters.
  EXPECT_LE(Tiffsummary.length(), 127);
  // Set by hand, so the text expected from Showtiffsummary does not depend on what the read above
  // listed.
  Tiffsummary = "TIFF   Tag  T  N   Value";
  EXPECT_EQ(Showtiffsummary(4242).str(), "TIFF   Tag  T  N   Value\rNext IFD = 4242");
  ShiftKeyWasDown = false;
  EXPECT_EQ(Showtiffsummary(4242).str(), "");
  Capslockkeywasdown = false;
}

}  // namespace
