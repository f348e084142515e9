// The processing record: the frame number of a camera file, the record a
// calibration or a processed image gets, its trip through the own TIFF
// file (read back by the TIFF library as a second reader), and the history
// listing chosen from the Astro menu.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/astro.h"
#include "astro/procrecord.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/tiff/tiffwriter.h"
#include "platform/files/files.h"
#include "platform/menus/menus.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/closing.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

FSSpec specOf(const std::string& path) {
  FSSpec s;
  FSSpecFromPath(path, &s);
  return s;
}

std::string logText() {
  if (!SessionLogInfo || !SessionLogInfo->hTE) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  return h && *h ? std::string(*h, size_t((**SessionLogInfo->hTE).teLength)) : std::string();
}

std::vector<std::string> entries(const PicInfo* p) {
  std::vector<std::string> e;
  for (const Str31& s : p->AstroProcData) e.push_back(s.str());
  return e;
}

void frames(SInt32 lights, SInt32 darks, SInt32 flats) {
  Numlightsloaded = lights;
  Numdarksloaded = darks;
  Numflatsloaded = flats;
  for (SInt32 i = 1; i <= kAstroListMax; ++i) {
    Astroidstr[i] = Str31(std::string("0").append(std::to_string(100 + i)).append(" 30s 2026:12:27"));
    Darkidstr[i] = Str31(std::string("0").append(std::to_string(200 + i)).append(" 60s"));
    Flatidstr[i] = Str31(std::string("0").append(std::to_string(300 + i)).append(" 2.5s"));
    Astroexplist[i] = 30;
    Darkexplist[i] = 60;
    Flatexplist[i] = 2.5;
  }
  Avgdarkexpt = 60;
  Avgflatexpt = 2.5;
  Dslrwidth = 6016;
  Dslrheight = 4016;
}

TEST(AstroRecord, FrameNumberOfACameraFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"IMG_0042.PEF", "0042"}, {"DSC_1234.NEF", "1234"}, {"A.NEF", "0000"}, {"ABC.NEF", "0000"},
      {"NOPOINT", "0000"},      {"ABCD.NEF", "ABCD"},     {"ABCDE.NEF", "BCDE"}, {"", "0000"}};
  for (auto [name, num] : cases) EXPECT_EQ(Getastrofilenum(name).str(), num) << name;
  const double list[] = {0, 10, 20, 60};
  EXPECT_DOUBLE_EQ(Averageexposure(list, 3), 30);
  EXPECT_EQ(Averageexposure(list, 0), 0) << "no frames: no division by zero";
}

class AstroRecordProgram : public ::testing::Test {
 protected:
  // With the Astro menu on the bar (its marker in the data folder).
  void SetUp() override {
    ASSERT_FALSE(astrotest::Placemarker().empty());
    Startprogram();
    frames(0, 0, 0);
  }
  void TearDown() override { Stopprogram(); }
  static bool historyEnabled() {
    Updateallmenus();
    return Astromenuh && IsMenuItemEnabled(Astromenuh, 13);
  }
};

TEST_F(AstroRecordProgram, DarksOnlyRecordAndItsComment) {
  ASSERT_TRUE(Newpicwindow("0042-0046-Darks", 64, 48));
  EXPECT_FALSE(historyEnabled()) << "a new image has no record";
  frames(0, 5, 3);
  Fillastroprocdata(1);
  const auto e = entries(Info);
  ASSERT_EQ(e.size(), 11u);
  EXPECT_EQ(Astroprocdatasize(Info), 440);
  EXPECT_EQ(e[1], "0042-0046-Darks");
  EXPECT_EQ(e[2], "6016x4016");
  EXPECT_EQ(e[3], "L  - x -");
  EXPECT_EQ(e[4], "D  5 x  60s");
  EXPECT_EQ(e[5], "F  - x -") << "kind 1 lists no flats even when some are loaded";
  EXPECT_EQ(e[6], "D0201 60s");
  EXPECT_EQ(e[10], "D0205 60s");
  const std::string c = Info->FileComment.str();
  EXPECT_LE(c.size(), 255u);
  EXPECT_NE(c.find(" / 0042-0046-Darks / 6016x4016  \rL  - x - / D  5 x  60s / F  - x -"), std::string::npos) << c;
  EXPECT_TRUE(Info->CommentIsCaption);
  EXPECT_TRUE(historyEnabled());

  // Every frame of a full run: the record stops at its 128 entries, the
  // summaries still count every frame.
  frames(100, 20, 20);
  Fillastroprocdata(0);
  const auto full = entries(Info);
  ASSERT_EQ(full.size(), size_t(kAstroListMax));
  EXPECT_EQ(full[3], "L100 x  30s");
  EXPECT_EQ(full[4], "D 20 x  60s");
  EXPECT_EQ(full[5], "F 20 x 2.5s");
  EXPECT_EQ(full[106], "D0201 60s");
  EXPECT_EQ(full[125], "D0220 60s");
  EXPECT_EQ(full[126], "F0301 2.5s");
  EXPECT_EQ(full[127], "F0302 2.5s");
}

// The stored record as another program writes it: the description tag of
// a little-endian TIFF, written by the TIFF library.
void foreignTiff(const std::string& path, const std::string& description) {
  TIFF* t = TIFFOpen(path.c_str(), "wl");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
  if (!description.empty()) TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
  std::vector<UInt8> row(16, 100);
  for (UInt32 y = 0; y < 8; ++y) TIFFWriteScanline(t, row.data(), y, 0);
  TIFFClose(t);
}

TEST_F(AstroRecordProgram, SavedWithTheImageReadBackAndListed) {
  ASSERT_TRUE(Newpicwindow("M42", 40, 30));
  frames(3, 2, 2);
  std::filesystem::create_directories(home() + "night");
  FileSpec = specOf(home() + "night/DSC_0101.NEF");
  Fillastroprocdata(0);
  const auto written = entries(Info);
  ASSERT_EQ(written.size(), 13u);
  const std::string path = home() + "m42-record.tif";
  Saveaswhat = 0;
  ASSERT_TRUE(Writetifffile(specOf(path), 30, 40, false));

  // A second reader finds the description and the pixels where they belong.
  {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    UInt32 w = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    EXPECT_EQ(w, 40u);
    std::vector<UInt8> row(40);
    EXPECT_EQ(TIFFReadScanline(t, row.data(), 29, 0), 1);
    TIFFClose(t);
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  std::vector<UInt8> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  // Entry 270 of the first directory, read by hand: 13 entries of 40 bytes
  // after the pixels and the colour map.
  SInt32 at = -1;
  const SInt32 n = bytes[8] | bytes[9] << 8;
  for (SInt32 i = 0; i < n; ++i)
    if ((bytes[10 + 12 * i] | bytes[11 + 12 * i] << 8) == 270) at = 10 + 12 * i;
  ASSERT_GE(at, 0);
  auto u32 = [&](size_t k) { return UInt32(bytes[k] | bytes[k + 1] << 8 | bytes[k + 2] << 16 | UInt32(bytes[k + 3]) << 24); };
  EXPECT_EQ(u32(size_t(at) + 4), 520u);
  const UInt32 off = u32(size_t(at) + 8);
  EXPECT_GE(off, 768u + 1200u) << "after the pixels (and the colour map)";
  ASSERT_EQ(bytes.size(), size_t(off) + 520u);
  EXPECT_EQ(u32(off), 31u);
  EXPECT_EQ(u32(off + 4), UInt32(written[0].size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[off + 40 + 8]), 3), "M42");

  // A copy opened while the image with the record is in front.
  const std::string copy = home() + "m42-copy.tif";
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(Doopen(specOf(copy)));
  EXPECT_EQ(entries(Info), written);
  EXPECT_EQ(written[0], "night");
  EXPECT_NE(Info->FileComment.str().find("night / M42 / 6016x4016"), std::string::npos);
  ASSERT_TRUE(historyEnabled());
  ASSERT_TRUE(ChooseMenuItem("Astro > Show Astro History"));
  Play();
  const std::string log = logText();
  const size_t start = log.find("Show Astro History");
  ASSERT_NE(start, std::string::npos) << log;
  // Continuation lines stand indented under the event line.
  std::string want;
  for (const char* line : {"", "night", "M42", "6016x4016", "", "L  3 x  30s", "D  2 x  60s", "F  2 x 2.5s", "",
                           "L0101 30s 2026:12:27", "L0102 30s 2026:12:27", "L0103 30s 2026:12:27", "",
                           "D0201 60s", "D0202 60s", "", "F0301 2.5s", "F0302 2.5s", ""})
    want.append("\r").append(10, ' ').append(line);
  EXPECT_NE(log.find(want, start), std::string::npos) << log.substr(start);

  // Files without a record of their own: none, a plain description of
  // another program, and a description whose count runs past the file.
  const std::string none = home() + "none.tif", plain = home() + "plain.tif";
  foreignTiff(none, "");
  foreignTiff(plain, std::string(80, 'x'));
  for (const std::string& p : {none, plain}) {
    ASSERT_TRUE(Doopen(specOf(p))) << p;
    EXPECT_TRUE(Info->AstroProcData.empty()) << p;
    EXPECT_FALSE(historyEnabled()) << p;
  }
  std::vector<UInt8> damaged = bytes;
  damaged[size_t(at) + 4] = 0x40;  // 5,184 bytes: more than a record holds
  std::FILE* d = std::fopen((home() + "long.tif").c_str(), "wb");
  std::fwrite(damaged.data(), 1, damaged.size(), d);
  std::fclose(d);
  damaged[size_t(at) + 4] = 0x10;  // 528 bytes: past the end of the file
  damaged[size_t(at) + 5] = 0x02;
  d = std::fopen((home() + "past.tif").c_str(), "wb");
  std::fwrite(damaged.data(), 1, damaged.size(), d);
  std::fclose(d);
  for (const char* name : {"long.tif", "past.tif"}) {
    ASSERT_TRUE(Doopen(specOf(home() + name))) << name;
    EXPECT_TRUE(Info->AstroProcData.empty()) << name;
  }
}

}  // namespace
