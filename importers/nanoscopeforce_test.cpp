#include <gtest/gtest.h>

#include "importers/testing/forcegen.h"
#include "importers/testing/readertest.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "state/settings.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Nanoforce : public Readertest {
 protected:
  void TearDown() override {
    DispApproachFC = DispRetractFC = true;
    Readertest::TearDown();
  }
};

// New form: Z scale 0.0005 V a count (kept in V: not below 0.00001); old form: 2^-15 x 10 x 100 / 50.
TEST_F(Nanoforce, CurvesOfBothFormsOpenAsCalibratedPlots) {
  struct Case {
    int version;
    double perCount;
    const char* zunit;
  } cases[] = {{512, 0.0005, ""}, {423, 10.0 * 100 / 50 / 32768, ""}};
  for (const Case& c : cases) {
    forcegen::File f;
    f.version = c.version;
    f.curves = 2;
    DispRetractFC = true;
    DispApproachFC = false;
    openBytes("curve.001", forcegen::Make(f), 4);
    for (auto& a : gAlerts) ADD_FAILURE() << a;
    ASSERT_EQ(Npics, 2) << c.version;
    PicInfo* p = Info;
    EXPECT_EQ(p->ImageClass, 12);
    EXPECT_EQ(p->OrvFormat, 9);
    EXPECT_EQ(p->Instrument.VersionNumber, c.version);
    if (*c.zunit) EXPECT_EQ(p->ZUnit.str(), c.zunit);
    ASSERT_EQ(Plotcount, 64);
    // The last curve shown: the retract half of curve 2.
    for (int i : {0, 63}) EXPECT_NEAR(Plotdata[size_t(i)], (200 + i) * c.perCount, 1e-4 * (200 + i) * c.perCount) << i;
    const Linescanrec& r = Linescandata[Linescandatanum];
    EXPECT_EQ(r.Count, 64);
    EXPECT_FALSE(r.Twocurves);
    Closeallimagesquietly();
  }
}

TEST_F(Nanoforce, BothHalvesGoToTheRingApproachAlone) {
  forcegen::File f;
  openBytes("both.001", forcegen::Make(f), 4);
  ASSERT_EQ(Npics, 1);
  const Linescanrec& r = Linescandata[Linescandatanum];
  ASSERT_TRUE(r.Twocurves);
  EXPECT_NEAR(r.Y[5], (100 + 5) * 0.0005, 1e-6) << "retract is the main curve";
  EXPECT_NEAR(r.Y2[5], (100 + 64 + 5) * 0.0005, 1e-6) << "approach the second";
  Closeallimagesquietly();
  DispApproachFC = DispRetractFC = false;
  openBytes("approach.001", forcegen::Make(f), 4);
  EXPECT_NEAR(Plotdata[0], (100 + 64) * 0.0005, 1e-6);
}

TEST_F(Nanoforce, DamagedFilesSayWhyAndShowNoStaleCurve) {
  forcegen::File f;
  std::vector<uint8_t> b = forcegen::Make(f);
  b[5] = 'X';  // the line no longer names a force file list
  openBytes("bad.001", b, 2);
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_EQ(gAlerts[0], "The header of file \"bad.001\" is corrupt. The force curve will not be loaded.");
  EXPECT_EQ(Npics, 0);
  f.samples = 2049;
  openBytes("big.001", forcegen::Make(f), 4);
  EXPECT_EQ(Npics, 0);
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_EQ(gAlerts.back(), "The force curve data read from file \"big.001\" exceeds the limit of 8192 bytes. "
                            "The data will not be loaded.");
  f = forcegen::File();
  f.truncate = true;
  openBytes("short.001", forcegen::Make(f), 4);
  EXPECT_EQ(Npics, 0);
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_EQ(gAlerts.back(), "Error reading force curve data from file \"short.001\".");
}

TEST_F(Nanoforce, SampleFileOpensBothCurves) {
  const std::string path = sample("nanoscope_forcecurve_TAP525.001");
  if (path.empty()) GTEST_SKIP() << "no samples";
  openPath(path, 6);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(Info->ImageClass, 12);
  EXPECT_EQ(Plotcount, 512);
}

}  // namespace
