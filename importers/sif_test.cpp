/*
 * Opens generated SIF files through the shared reader fixture and compares the image record,
 * pixels and height span with figures worked out from the generator's settings. Expected spans are
 * sample differences times the height of one raw step, so generator and reader must agree on the
 * trailer's layout. The last test checks that refused files raise a message and leave no image
 * open.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sifgen.h"
#include "spm/spmservices.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Sif : public Readertest {
 protected:
  // The reader consults this global for each file, so it is cleared even after a failed ASSERT;
  // left on, it would turn the heights of later tests into volts.
  void TearDown() override {
    SIFdisplayAsV = false;
    Readertest::TearDown();
  }
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Sif, ATunnellingImageOpensInAngstrom) {
  sifgen::File f;
  openBytes("scan.sif", sifgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 55);
  EXPECT_EQ(p->ImageClass, 2);
  ASSERT_EQ(p->ImageWidth, 12);
  ASSERT_EQ(p->ImageHeight, 5);
  // Only the leading digit of the version text counts: "2." gives 2 * 100.
  EXPECT_EQ(p->Instrument.VersionNumber, 200);
  EXPECT_EQ(p->Instrument.VersionText.str(), "2.1.0");
  EXPECT_EQ(Infoformatname(p).str(), "NanoMagnetics Instruments v2.1.0");
  // Day 36,524.5 is 30 December 1999 at noon.
  EXPECT_EQ(p->Instrument.Date.str(), "30/12/99  12:00");
  EXPECT_EQ(p->Instrument.TimePerPoint, 3);  // 2.5 rounded away from zero
  EXPECT_NEAR(p->Instrument.Rotation, 15, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 0.2, 1e-6);
  EXPECT_NEAR(p->Instrument.Bias, -1.5, 1e-6);
  EXPECT_NEAR(p->ScanStepX, 100, 1e-3);
  EXPECT_NEAR(p->ScanStepY, 100, 1e-3);
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 11, 4), 1);
  const double want = (sifgen::Sample(f, 11, 4) - sifgen::Sample(f, 0, 0)) * sifgen::Perstep(f);  // Å
  // The import may choose another prefix: 1 Å is 0.1 nm or 100 pm.
  const double perA = p->ZUnit.str() == "nm" ? 0.1 : p->ZUnit.str() == "pm" ? 100 : 1;
  EXPECT_NEAR(span(p) / perA, want, 1e-3 * want) << p->ZUnit.str();
}

TEST_F(Sif, TheModesGiveTheKindUnitAndScale) {
  // Z mode 1 replaces the image mode's unit by nA, while Z modes 2 and 3 let it stand.
  struct Case {
    const char* what;
    int32_t imageMode;
    int16_t zmode;
    SInt16 imageClass;
    const char* unit;
  } cases[] = {{"Hall probe, current", 2, 1, 9, "nA"}, {"Hall probe, volts", 1, 2, 9, "Gauss"},
               {"force in volts", 4, 3, 4, "V"},        {"frequency", 7, 2, 4, "Hz"}};
  for (const Case& c : cases) {
    sifgen::File f;
    f.imageMode = c.imageMode;
    f.zmode = c.zmode;
    openBytes("scan.sif", sifgen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what << first();
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageClass, c.imageClass) << c.what;
    // The open may show a smaller or larger prefix of the unit.
    EXPECT_NE(p->ZUnit.str().find(c.unit[0] == 'n' ? "A" : c.unit), std::string::npos) << c.what << p->ZUnit.str();
    Closeallimagesquietly();
  }
  // Every image in volts: one raw step is 1 / 3,276.8 / D volts.
  SIFdisplayAsV = true;
  sifgen::File f;
  f.zmode = 1;
  openBytes("scan.sif", sifgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  // The factor is 1 / 3,276.8 / 10, for a divisor D of 10.
  const double want = (sifgen::Sample(f, 11, 4) - sifgen::Sample(f, 0, 0)) * 0.000030517578125;
  const std::string u = Info->ZUnit.str();
  const double perV = u == "mV" ? 1000 : u == "\xB5V" ? 1e6 : 1;
  EXPECT_NEAR(span(Info) / perV, want, 1e-3 * want) << u;
}

TEST_F(Sif, RefusedFilesSayWhyAndMakeNoWindow) {
  sifgen::File bare;
  bare.trailer = false;
  openBytes("bad.sif", sifgen::Make(bare), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.sif\" is damaged or not in the expected format.")) << first();
  // The size check comes before the trailer check, hence a different message.
  sifgen::File one;
  one.height = 1;
  openBytes("bad.sif", sifgen::Make(one), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"bad.sif\".")) << first();
}

}  // namespace
