// The calibration data files and the arithmetic of the calibration images:
// summaries read back, a dark file written and read again, damaged files
// refused without touching the arrays, the rounding of averages and the
// scales of the calibration images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "astro/astro.h"
#include "astro/calibfiles.h"
#include "base/strings.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

FSSpec specOf(const std::string& path) {
  FSSpec s;
  FSSpecFromPath(path, &s);
  return s;
}

TEST(CalibFiles, SummariesReadBack) {
  struct Case {
    const char* summary;
    SInt32 count;
    double exposure;
  } cases[] = {{"D  5 x  60s", 5, 60},   {"D  5 x  5ms", 5, 0.005}, {"F 12 x 10ms", 12, 0.010},
               {"F  3 x 2.5s", 3, 2.5},  {"D128 x 120s", 128, 120}, {"D  - x -", 0, 0},
               {"D", 0, 0},              {"", 0, 0}};
  for (const Case& c : cases) {
    SInt32 n = -1;
    double t = -1;
    Readframesummary(c.summary, n, t);
    EXPECT_EQ(n, c.count) << c.summary;
    EXPECT_NEAR(t, c.exposure, 1e-12) << c.summary;
  }
}

TEST(CalibFiles, ArithmeticOfTheCalibrationImages) {
  EXPECT_EQ(Averagesum(1005, 10), 101) << "100.5 rounds up";
  EXPECT_EQ(Averagesum(-1005, 10), -101);
  EXPECT_EQ(Averagesum(7, 0), 0) << "no frames: no division";
  EXPECT_EQ(Darkimagescale(300), 4);
  EXPECT_EQ(Darkimagescale(30), 1);
  EXPECT_EQ(Darkimagescale(2000), 10);
  EXPECT_EQ(Flatimagescale(1000, 1200), 1) << "a narrow flat still has a step";
  EXPECT_EQ(Flatimagescale(1000, 1000), 1);
  EXPECT_EQ(Flatimagescale(1000, 3400), 10);
}

TEST(CalibFiles, DarkFileWrittenReadAndDamagedCopiesRefused) {
  Startprogram();
  ASSERT_TRUE(Newpicwindow("0042-0046-Darks", 32, 32));
  Numlightsloaded = Numflatsloaded = 0;
  Numdarksloaded = 5;
  for (SInt32 i = 1; i <= 5; ++i) {
    Darkidstr[i] = Str31("004" + std::to_string(1 + i) + "  60s 2026:12:27 21:0" + std::to_string(i));
    Darkexplist[i] = 60;
  }
  Avgdarkexpt = 60;
  Dslrwidth = 6016;
  Dslrheight = 4016;
  Fillastroprocdata(1);
  const std::vector<UInt8> record = Packastroprocdata(Info);
  auto block = std::make_unique<SInt16[]>(size_t(kMosaicElements));
  for (SInt64 i = 0; i < kMosaicElements; i += 4099) block[size_t(i)] = SInt16(i % 3000 - 500);
  const std::string path = home() + "0042-0046-Darks.data";
  // Every row, as files of earlier versions hold them.
  ASSERT_TRUE(Writecalibfile(specOf(path), "-Darks", FOUR_CHAR("Dark"), block.get(), kMosaicRows, record));
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  ASSERT_EQ(SInt64(in.tellg()), kCalibBlockBytes + 440);

  auto back = std::make_unique<SInt16[]>(size_t(kMosaicElements));
  Calibrecord r;
  ASSERT_TRUE(Readcalibfile(specOf(path), 0, back.get(), r));
  EXPECT_EQ(std::memcmp(back.get(), block.get(), size_t(kCalibBlockBytes)), 0);
  EXPECT_EQ(r.count, 5);
  EXPECT_DOUBLE_EQ(r.exposure, 60);
  ASSERT_EQ(r.ids.size(), 5u);
  EXPECT_EQ(r.ids[4].str(), "0046  60s 2026:12:27 21:05");
  EXPECT_EQ(r.width, 6016);
  EXPECT_EQ(r.height, 4016);
  EXPECT_EQ(r.record, record);

  // The record part of a file is read into a buffer of 128 entries: a
  // longer tail, a tail of another shape and a file shorter than the
  // arrays are refused, and the arrays keep what they held.
  auto damage = [&](const std::string& name, auto change) {
    std::vector<char> bytes(size_t(kCalibBlockBytes) + record.size());
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    change(bytes);
    std::ofstream(home() + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return specOf(home() + name);
  };
  const FSSpec damaged[] = {
      damage("long-Darks.data", [](std::vector<char>& b) { b.resize(size_t(kCalibBlockBytes) + 5160, 0); }),
      damage("text-Darks.data", [](std::vector<char>& b) { std::fill(b.end() - 440, b.end(), 'x'); }),
      damage("short-Darks.data", [](std::vector<char>& b) { b.resize(1000); }),
      damage("bare-Darks.data", [](std::vector<char>& b) { b.resize(size_t(kCalibBlockBytes)); })};
  for (const FSSpec& s : damaged) {
    back[0] = 1234;
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(Readcalibfile(s, 0, back.get(), r)) << Natostr(s.name).str();
    EXPECT_EQ(GetParamText(0).str(), "Error reading CCD pixel values from data file.");
    EXPECT_EQ(back[0], 1234) << Natostr(s.name).str();
    EXPECT_EQ(r.count, 0);
  }
  // A summary that claims more frames than the record lists.
  std::vector<UInt8> claims = record;
  claims[4 * 40 + 8 + 2] = '9';  // "D 95 x  60s"
  ASSERT_TRUE(Parsecalibrecord(claims.data(), SInt32(claims.size()), 0, r));
  EXPECT_EQ(r.count, 5);

  // A frame of 3008 x 64 takes its 64 rows: read back, the rows after them
  // are 0; a file that lost a row of its frame is refused.
  Dslrwidth = 3008;
  Dslrheight = 64;
  Fillastroprocdata(1);
  const std::vector<UInt8> small = Packastroprocdata(Info);
  const std::string smallpath = home() + "0042-0046-small-Darks.data";
  ASSERT_TRUE(Writecalibfile(specOf(smallpath), "-Darks", FOUR_CHAR("Dark"), block.get(), 64, small));
  ASSERT_EQ(SInt64(std::filesystem::file_size(smallpath)), 64 * kCalibRowBytes + SInt64(small.size()));
  std::fill(back.get(), back.get() + kMosaicElements, SInt16(77));
  ASSERT_TRUE(Readcalibfile(specOf(smallpath), 0, back.get(), r));
  EXPECT_EQ(std::memcmp(back.get(), block.get(), size_t(64 * kCalibRowBytes)), 0);
  EXPECT_TRUE(std::all_of(back.get() + 64 * kMosaicCols, back.get() + kMosaicElements, [](SInt16 v) { return v == 0; }));
  EXPECT_EQ(r.height, 64);
  {
    std::vector<char> bytes(size_t(64 * kCalibRowBytes) + small.size());
    std::ifstream(smallpath, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(kCalibRowBytes));
    std::ofstream(home() + "cut-Darks.data", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  back[0] = 1234;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Readcalibfile(specOf(home() + "cut-Darks.data"), 0, back.get(), r));
  EXPECT_EQ(back[0], 1234);
  Stopprogram();
  // Five blocks of 121 MB each: not left behind in the test's home.
  for (const char* name : {"0042-0046-Darks.data", "long-Darks.data", "text-Darks.data", "short-Darks.data",
                           "bare-Darks.data", "0042-0046-small-Darks.data", "cut-Darks.data"})
    std::remove((home() + name).c_str());
}

}  // namespace
