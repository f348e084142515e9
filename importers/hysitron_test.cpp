/*
 * Builds small files in memory, opens them through the fixture and compares the resulting record
 * and pixels with what the generator's samples and settings predict. One test covers sound files,
 * one refused files and one files with values that are not finite. An opened image is closed
 * before the next file is read, so the count of open images must be 1 each time.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/hysitrongen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Hysitron : public Readertest {};

TEST_F(Hysitron, TheRealsOpenAtTheirHeights) {
  struct Case {
    const char* what;
    int width, height;
    const char* xunit;
    double bit2nm;
  } cases[] = {{"12 x 5", 12, 5, " nm", 0.5}, {"5 x 12, unit without a blank", 5, 12, "nm", 2.0}};
  for (const Case& c : cases) {
    hysgen::File f;
    f.width = c.width;
    f.height = c.height;
    // The lengths are multiples of the pixel counts: 12 pixels over 24 units must give a step of
    // 2, and 5 lines over 15 units a step of 3.
    f.xlength = 2.0 * c.width;
    f.ylength = 3.0 * c.height;
    f.xunit = c.xunit;
    f.bit2nm = c.bit2nm;
    openBytes("scan.bcrf", hysgen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what;
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 73);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_EQ(p->XYUnit.str(), "nm") << c.what;
    EXPECT_EQ(p->ZUnit.str(), "nm") << c.what;
    EXPECT_NEAR(p->ScanStepX, 2.0, 1e-5);
    EXPECT_NEAR(p->ScanStepY, 3.0, 1e-5);
    EXPECT_EQ(p->Instrument.VersionText.str(), "9.2.12.3");
    // The file's first row is the top row.
    EXPECT_EQ(pixel(p, 0, 0), 254) << c.what;
    EXPECT_EQ(pixel(p, f.width - 1, f.height - 1), 1) << c.what;
    // The first sample is the lowest (grey 254) and the last the highest (grey 1), so their
    // difference times bit2nm is the whole span.
    const double want = (hysgen::Sample(f, f.width - 1, f.height - 1) - hysgen::Sample(f, 0, 0)) * c.bit2nm;
    EXPECT_NEAR(span(p), want, 1e-3 * want) << c.what;
    const double at = (hysgen::Sample(f, 2, 1) - hysgen::Sample(f, 0, 0)) * c.bit2nm;
    // Grey levels quantise the heights, so a value may be off by one level's height, with one per
    // cent to spare.
    EXPECT_NEAR(value(p, 2, 1), at, std::fabs(p->Coefficients[1]) * 1.01) << c.what;
    EXPECT_EQ(Infoformatname(p).str(), "Hysitron TriboScan");
    Closeallimagesquietly();
  }
}

TEST_F(Hysitron, RefusedFilesGetTheirMessageAndNoWindow) {
  hysgen::File none;
  none.width = 1;
  hysgen::File far;
  far.headerChars = 1024;
  bingen::Bytes farBytes = hysgen::Make(far);
  // Eight bytes are two 32-bit reals: the header stays whole, but the image runs past the end of
  // the file.
  farBytes.resize(farBytes.size() - 8);
  openBytes("bad.bcrf", hysgen::Make(none), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"bad.bcrf\"."));
  openBytes("bad.bcrf", farBytes, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.bcrf\" is damaged or not in the expected format."));
}

// Reals that hold no finite value (infinities, NaN, a mix, the first or last
// sample, a line, nothing finite): black, counted, named in one caution; the
// finite samples keep the whole grey range and their heights.
TEST_F(Hysitron, SamplesThatAreNotFiniteAreMissing) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    hysgen::File f;
    f.width = 10;
    f.height = 7;
    f.edit = [&](int64_t i, double v) { return c.value(i, f.width, f.height, v); };
    openBytes("damaged.bcrf", hysgen::Make(f), 3);
    ASSERT_EQ(Npics, 1) << c.name;
    nonfinite::Expectimage(
        c, Info, f.width, f.height,
        [&](int64_t i) { return hysgen::Sample(f, int(i % f.width), int(i / f.width)) * f.bit2nm * 1e-9; }, gAlerts,
        c.name);
    Closeallimagesquietly();
  }
}

}  // namespace
