#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "importers/sbig.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sbiggen.h"
#include "measure/resultstext.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Sbig : public Readertest {
 protected:
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
  // Open with Option held as the file opens: no logarithmic table, the
  // counts calibrated in electrons.
  void openLinear(const std::string& name, const sbiggen::Bytes& b, int alerts = 0) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ScriptAction hold, release;
    hold.kind = ScriptAction::Move;
    hold.where = Point{600, 600};
    hold.modifiers = optionKey;
    release.kind = ScriptAction::Release;
    drive::Headless().queue(hold);
    Idlepass();
    openPath(Path(name), alerts);
    drive::Headless().queue(release);
    Idlepass();
    clearQueue();
  }
};

// Plain and compressed rows give the same image; the values are unsigned
// and calibrated in electrons (2.3 per count) from their own level.
TEST_F(Sbig, PlainAndCompressedRowsOpenAlike) {
  for (const bool compressed : {false, true}) {
    sbiggen::File f;
    f.compressed = compressed;
    openLinear("m51.st7", sbiggen::Make(f));
    ASSERT_EQ(Npics, 1) << compressed << " " << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 31);
    EXPECT_EQ(p->ImageClass, 20);
    ASSERT_EQ(p->ImageWidth, f.width);
    ASSERT_EQ(p->ImageHeight, f.height);
    EXPECT_EQ(p->ZUnit.str(), "e");
    const double lo = 2.3 * sbiggen::Sample(f, 0, 0), hi = 2.3 * sbiggen::Sample(f, 3, f.height - 1);  // the step at x = 3
    EXPECT_NEAR(lowest(p), lo, 1e-3 * lo);
    EXPECT_NEAR(highest(p), hi, 1e-3 * hi);
    EXPECT_EQ(pixel(p, 0, 0), 254) << "rows from the top";
    EXPECT_TRUE(gAlerts.empty()) << first();
    EXPECT_TRUE(logHas(compressed ? "Load SBIG" : "Load SBIG Unc"));
    Closeallimagesquietly();
  }
}

TEST_F(Sbig, HeaderGivesScaleExposureDateAndNote) {
  sbiggen::File f;
  openBytes("m51.st7", sbiggen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_NEAR(p->ScanStepX, 0.009 / 508 * 206265, 1e-4);
  EXPECT_EQ(p->XYUnit.str(), "\"");
  EXPECT_EQ(p->Instrument.Value, 10.0f) << "1050 hundredths: 10 whole seconds";
  EXPECT_EQ(p->Instrument.Date.str(), "31/12/99  23:59");
  EXPECT_EQ(p->Instrument.Note.str(), "ST-7 M51 field");
  EXPECT_EQ(Commentstr.str(), "ST-7 M51 field");
  // The default open: the logarithmic table, in the title and the log.
  EXPECT_EQ(p->Title.str(), "m51.st7 g=2");
  EXPECT_TRUE(logHas("Load SBIG Unc Log LUT"));
  EXPECT_EQ(logCount("Load SBIG"), 1);
  Closeallimagesquietly();

  // No focal length: no angular scale, and no division by it.
  f.lines = {"Focal_length = 0", "X_pixel_size = 0.009"};
  openBytes("flat.st7", sbiggen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(Info->XYUnit.str(), "");
  EXPECT_EQ(Info->ScanStepX, 1.0f);
}

// The row layout of the format's description: length 7, first sample
// 1,000, +2, -2, then 10,000 written out; a length of 8 for 4 samples is a
// plain row; a length longer than its decoding, or a file cut short, is a
// decompression error, and the next row starts where the length says.
TEST_F(Sbig, CompressedRowsFollowTheirStoredLengths) {
  sbiggen::File f;
  f.width = 4;
  f.height = 3;
  f.compressed = true;
  auto file = [&](const std::vector<std::vector<uint8_t>>& rows) {
    sbiggen::Bytes b = sbiggen::Header(f);
    for (const auto& r : rows) b.insert(b.end(), r.begin(), r.end());
    return b;
  };
  const std::vector<uint8_t> sample = {0x07, 0, 0xE8, 0x03, 0x02, 0xFE, 0x80, 0x10, 0x27};
  const std::vector<uint8_t> plain = {0x08, 0, 0xE8, 0x03, 0xEA, 0x03, 0xE8, 0x03, 0x10, 0x27};
  const std::vector<uint8_t> longer = {0x09, 0, 0xE8, 0x03, 0x02, 0xFE, 0x80, 0x10, 0x27, 0x55, 0x55};
  const struct Case {
    sbiggen::Bytes bytes;
    bool error;
  } cases[] = {
      {file({sample, plain, sample}), false},
      {file({sample, longer, sample}), true},
      {[&] {
         sbiggen::Bytes b = file({sample, sample, sample});
         b.resize(b.size() - 4);
         return b;
       }(),
       true},
  };
  for (const Case& c : cases) {
    openLinear("rows.st7", c.bytes, c.error ? 1 : 0);
    ASSERT_EQ(Npics, 1) << first();
    EXPECT_EQ(alerted("Error decompressing SBIG image data in \"rows.st7\"."), c.error);
    // Each row that decoded whole reads 1000, 1002, 1000, 10000.
    for (int r : {0, 1}) {
      EXPECT_NEAR(value(Info, 0, r), 2300, 50) << r;
      EXPECT_NEAR(value(Info, 3, r), 23000, 50) << r;
    }
    Closeallimagesquietly();
  }
}

// A second program's reading of the same file (netpbm's sbigtopgm, when it
// is installed): its counts are the generator's, and the image's values are
// 2.3 electrons a count of them, within a grey level. Plain rows only: that
// program decodes compressed rows otherwise than the format's description
// (the description's row 1,000, +2, -2 reads 1,000, 1,002, 998 there).
TEST_F(Sbig, AgreesWithASecondReader) {
  if (std::system("command -v sbigtopgm >/dev/null 2>&1") != 0) GTEST_SKIP() << "sbigtopgm is not installed";
  for (const bool compressed : {false}) {
    sbiggen::File f;
    f.width = 40;
    f.height = 30;
    f.compressed = compressed;
    // Small steps and large ones, over the whole 16-bit range.
    unsigned seed = 7;
    int v = 30000;
    for (int i = 0; i < f.width * f.height; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int r = int((seed >> 8) % 3000);
      v = std::clamp(v + (r % 3 == 0 ? r * 20 - 30000 : r % 200 - 100), 0, 65535);
      f.samples.push_back(v);
    }
    const sbiggen::Bytes bytes = sbiggen::Make(f);
    std::ofstream(Path("second.st7"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string pgm = Path("second.pgm");
    ASSERT_EQ(std::system(("sbigtopgm '" + Path("second.st7") + "' > '" + pgm + "' 2>/dev/null").c_str()), 0);
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(w, f.width);
    ASSERT_EQ(h, f.height);
    ASSERT_GT(maxval, 255);
    std::vector<int> counts;
    for (int i = 0; i < w * h; ++i) {
      const int hi = in.get(), lo = in.get();
      counts.push_back(hi << 8 | lo);
    }
    ASSERT_TRUE(in.good());
    EXPECT_EQ(counts, f.samples) << "the generator's file as the second reader sees it";
    openLinear("second.st7", bytes);
    ASSERT_EQ(Npics, 1) << first();
    const double step = (highest(Info) - lowest(Info)) / 253;
    const int least = *std::min_element(counts.begin(), counts.end());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_NEAR(value(Info, x, y) - lowest(Info), 2.3 * (counts[size_t(y * w + x)] - least), 1.01 * step)
            << compressed << " at " << x << "," << y;
    Closeallimagesquietly();
  }
}

TEST_F(Sbig, RefusedFilesSayWhyAndMakeNoWindow) {
  sbiggen::File noSize;
  noSize.writeSize = false;
  sbiggen::Bytes cutHeader = sbiggen::Make(sbiggen::File{});
  cutHeader.resize(1000);
  sbiggen::Bytes cutData = sbiggen::Make(sbiggen::File{});
  cutData.resize(2048 + 10);
  const struct Case {
    sbiggen::Bytes bytes;
    std::string message;
  } cases[] = {
      {cutHeader, "Error reading parameters from file \"bad.st7\"."},
      {sbiggen::Make(noSize), "bad.st7"},
      {cutData, "File \"bad.st7\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    openBytes("bad.st7", c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.message;
    EXPECT_TRUE(alerted(c.message)) << first();
    Closeallimagesquietly();
  }
}

}  // namespace
