/*
 * Opens SPMLab files built by spmlabgen and compares the window with the generator's own samples,
 * or the alert with the expected text. Each test changes a few fields of a default 12 by 5 height
 * image, so a failure points at that field. Checks on lengths and heights first allow for the unit
 * the open chose, and images are closed before the next file is opened.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/spmlabgen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Spmlab : public Readertest {
 protected:
  // Added to failed checks, so that the log shows why a file was refused.
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Spmlab, AHeightImageOpensInMicrometres) {
  spmlabgen::File f;
  openBytes("scan.spm", spmlabgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_TRUE(gAlerts.empty()) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 64);
  EXPECT_EQ(p->ImageClass, 4);
  ASSERT_EQ(p->ImageWidth, 12);
  ASSERT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->Instrument.VersionText.str(), "1.5");
  EXPECT_EQ(Infoformatname(p).str(), "Veeco SPMLab v1.5");
  EXPECT_EQ(p->Instrument.OperatingMode.str(), "Contact");
  EXPECT_EQ(p->HeightLabel.str(), "Height");
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  EXPECT_NEAR(p->Instrument.Setpoint, 1.5, 1e-6);
  EXPECT_EQ(p->Instrument.Date.str(), "03 Mar 08  14:25");
  EXPECT_EQ(p->Instrument.Note.str(), "scan.spm");
  // Square pixels of the x size: 4 µm over 12 pixels, in whatever unit
  // the open chose.
  const double perUm = p->XYUnit.str() == "nm" ? 1000 : 1;
  // XScale is pixels per unit: 3 per micrometre gives 12 / 3 = 4, and 0.003 per nm gives 4000 /
  // 1000 = 4.
  EXPECT_NEAR(p->ImageWidth / p->XScale / perUm, 4.0, 1e-4) << p->XYUnit.str();
  EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-9);
  // Rows are stored bottom-up: the first sample, the lowest, is the bottom
  // left pixel.
  EXPECT_EQ(pixel(p, 0, 4), 254);
  EXPECT_EQ(pixel(p, 11, 0), 1);
  // 0.004 micrometres a count. Differences are compared, so a constant height offset has no
  // effect.
  const double want = (spmlabgen::Sample(f, 11, 4) - spmlabgen::Sample(f, 0, 0)) * 0.004;
  const double zPerUm = p->ZUnit.str() == "nm" ? 1000 : 1;
  EXPECT_NEAR((value(p, 11, 0) - value(p, 0, 4)) / zPerUm, want, 0.01 * want) << p->ZUnit.str();
  EXPECT_NEAR((value(p, 5, 2) - value(p, 0, 4)) / zPerUm, (spmlabgen::Sample(f, 5, 2) - spmlabgen::Sample(f, 0, 0)) * 0.004,
              0.01 * want);
}

TEST_F(Spmlab, VersionsChannelsAndSizes) {
  // A later version is named and loads; 255.5 pixels round to 256.
  spmlabgen::File two;
  // The lowest version that draws the caution; it is printed with two decimals whatever the
  // header's form.
  two.version = "2";
  openBytes("two.spm", spmlabgen::Make(two), 1);
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_TRUE(alerted("The version number of SPMLab image file \"two.spm\" is v2.00. Some parameters may not be read "
                      "correctly."))
      << first();
  Closeallimagesquietly();
  spmlabgen::File half;
  // Halves round away from zero. The data is written 256 wide, so cutting down to 255 would
  // misplace each later row.
  half.resolutionX = "255.5";
  half.width = 256;
  openBytes("half.spm", spmlabgen::Make(half));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->ImageWidth, 256);
  Closeallimagesquietly();
  spmlabgen::File current;
  current.dataName = "Current";
  openBytes("cur.spm", spmlabgen::Make(current));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->HeightLabel.str(), "Current");
  EXPECT_TRUE(Info->ZUnit.str() == "nA" || Info->ZUnit.str() == "pA") << Info->ZUnit.str();
  Closeallimagesquietly();
  spmlabgen::File norange;
  // The missing range is read as 0: the image still opens, only without a length scale.
  norange.withRangeX = false;
  openBytes("nr.spm", spmlabgen::Make(norange));
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_FALSE(Info->SpatiallyCalibrated);
}

TEST_F(Spmlab, RefusedFilesSayWhyAndMakeNoWindow) {
  spmlabgen::File other;
  other.secondLine = "Creator=Other";
  openBytes("bad.spm", spmlabgen::Make(other), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("The header of image file \"bad.spm\" is corrupt. The image will not be loaded.")) << first();
  spmlabgen::File far;
  far.dataOffset = 1024;
  bingen::Bytes cut = spmlabgen::Make(far);
  // Data from byte 1024 needs 12 * 5 * 4 = 240 bytes, and 76 are left, so the header is accepted
  // and the length check refuses the file.
  cut.resize(1100);
  openBytes("bad.spm", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.spm\" is damaged or not in the expected format.")) << first();
}

// Reals that hold no finite value (infinities, NaN, a mix, the first or last
// sample, a line, nothing finite): black, counted, named in one caution; the
// finite samples keep the whole grey range and their heights.
TEST_F(Spmlab, SamplesThatAreNotFiniteAreMissing) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    spmlabgen::File f;
    // The edit holds references to f and c, so the bytes have to be made within this pass of the
    // loop.
    f.edit = [&](int64_t i, double v) { return c.value(i, f.width, f.height, v); };
    openBytes("damaged.spm", spmlabgen::Make(f), 3);
    ASSERT_EQ(Npics, 1) << c.name << ": " << first();
    // The expected heights are in metres: count times transfer in micrometres times 1e-6. The
    // index runs in file order; at width 12, sample 17 is column 5 of row 1.
    nonfinite::Expectimage(
        c, Info, f.width, f.height,
        [&](int64_t i) { return spmlabgen::Sample(f, int(i % f.width), int(i / f.width)) * f.transfer * 1e-6; },
        gAlerts, c.name);
    // Keeps the count of one image true for the next case.
    Closeallimagesquietly();
  }
}

}  // namespace
