/*
 * Builds Noran Vantage files as byte vectors, opens them through the reader, and checks either the
 * resulting window or the refusal. Files start from the generator's defaults and are altered by
 * key, pointer or raw byte, which tries the reader's rules for finding values one at a time. A
 * test that opens several good files closes each image before the next, so that Npics stays 1.
 */
#include "importers/noran.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/testing/images.h"
#include "importers/testing/norangen.h"
#include "importers/testing/readertest.h"

namespace {

class Noran : public readertest::Readerdefaultstest {
 protected:
  void open(const std::string& name, const norangen::File& f) { openBytes(name, norangen::Make(f)); }
};

TEST_F(Noran, AVantageFileOpensInvertedAndCalibratedInMicrometres) {
  norangen::File f;
  f.pixelSize = 0.5;  // a scan of 6 um: the open keeps micrometres
  open("sem.van", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "sem.van");
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->OrvFormat, 26);
  EXPECT_EQ(p->ImageClass, 1);
  EXPECT_FALSE(p->isSPM);
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_TRUE(p->SpatiallyCalibrated);
  // The scale is in pixels per micrometre: 1 / 0.5 = 2. The aspect ratio of 1.5 makes the Y step
  // 0.5 * 1.5 = 0.75.
  EXPECT_NEAR(p->XScale, 2.0, 1e-6);
  EXPECT_NEAR(p->PixelAspectRatio, 1.5, 1e-6);
  EXPECT_NEAR(p->ScanSizeX, 6.0, 1e-5);
  EXPECT_NEAR(p->ScanSizeY, 5 * 0.75, 1e-5);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) ASSERT_EQ(pixel(p, x, y), 255 - norangen::Byte(f, x, y)) << x << "," << y;
  EXPECT_TRUE(onscreen(p));
  EXPECT_TRUE(logHas("Apply LUT"));
  EXPECT_TRUE(logHas("Load Noran Vantage"));
}

TEST_F(Noran, KeysAreFoundWhereTheRulesSay) {
  // A key given twice: the later one's value.
  norangen::File twice;
  twice.keys.push_back({"xlen", 400, 700});
  norangen::File later = twice;
  later.width = 7;  // written at both pointers; the later pointer's value
  std::vector<uint8_t> b = norangen::Make(later);
  // Without this edit both pointers could lead to 7, and the test could not tell which occurrence
  // the reader used.
  b[600] = 30;  // the first occurrence's value differs
  b[601] = 0;
  openBytes("twice.van", b);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageWidth, 7);
  Closeallimagesquietly();

  // No pixel size: uncalibrated, the sizes 0; no aspect: square pixels.
  norangen::File bare;
  bare.keys = {{"xlen", 100, 600}, {"ylen", 120, 610}};
  open("bare.van", bare);
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  Closeallimagesquietly();
  norangen::File square;
  // With the aspect key gone, realOf gives 0 and so the Y step is 0 too; the image must still
  // calibrate, with a ratio of 1.
  square.keys.pop_back();
  open("square.van", square);
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(Info->SpatiallyCalibrated);
  EXPECT_NEAR(Info->PixelAspectRatio, 1.0, 1e-9);
}

TEST_F(Noran, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* alert;
  };
  auto edited = [](auto change) {
    norangen::File f;
    change(f);
    return norangen::Make(f);
  };
  std::vector<uint8_t> shortFile = norangen::Make(norangen::File{});
  // Less than the 4,096 bytes the reader asks for, so the header read itself fails.
  shortFile.resize(3000);
  // The key search covers offsets 0 to 999, so a key at 1000 is missed; a pointer of 5000 fails
  // because 5000 + 2 exceeds 4096. Either way the dimension reads as 0 and the size check refuses
  // it.
  const std::vector<Case> cases = {
      {"shorter than the header", shortFile, "Error reading parameters from file \"bad.van\"."},
      {"width key past the key area", edited([](norangen::File& f) { f.keys[0].at = 1000; }),
       "Error reading image size from file \"bad.van\"."},
      {"pointer outside the header", edited([](norangen::File& f) { f.keys[1].pointer = 5000; }),
       "Error reading image size from file \"bad.van\"."},
      {"negative data offset", edited([](norangen::File& f) { f.dataOffset = -32000; }),
       "File \"bad.van\" is damaged or not in the expected format."},
      {"data past the end", edited([](norangen::File& f) { f.dataOffset = 32000; }),
       "File \"bad.van\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    // 5,000 bytes still hold the whole header, so the refusal comes from the data offset of 32000
    // and not from the header read.
    if (std::string(c.what) == "data past the end") bytes.resize(5000);
    alerts().clear();
    Notealerts(1);
    openBytes("bad.van", bytes);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert}) << c.what;
    clearQueue();
  }
}

}  // namespace
