#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/records.h"
#include "importers/testing/forcegen.h"
#include "platform/windows/windows.h"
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
    if (*c.zunit) { EXPECT_EQ(p->ZUnit.str(), c.zunit); }
    ASSERT_EQ(Plotcount, 64);
    // The last curve shown: the retract half of curve 2.
    for (int i : {0, 63}) EXPECT_NEAR(Plotdata[size_t(i)], (200 + i) * c.perCount, 1e-4 * (200 + i) * c.perCount) << i;
    const Linescanrec& r = Linescandata[Linescandatanum];
    EXPECT_EQ(r.Count, 64);
    EXPECT_FALSE(r.Twocurves);
    Closeallimagesquietly();
  }
}

// Newer files: the ramp channel's own size gives the x axis, in the unit
// of the Z sensitivity; a height sensor's curve takes the sensitivity its
// Z scale line names; their data type "AFM" is a force curve's.
TEST_F(Nanoforce, NewerFilesTakeTheirRampAndTheNamedSensitivity) {
  forcegen::File f;
  f.version = 815;
  f.curves = 2;
  f.channel = "ZSensor";
  f.dataType = "AFM";
  f.zscaleSens = "ZsensSens";
  f.extraFileKeys = "\\@Sens. ZsensSens: V 960.0 nm/V\r\n";
  f.rampSize = 4.0;
  DispRetractFC = true;
  DispApproachFC = false;
  openBytes("sensor.001", forcegen::Make(f), 4);
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  ASSERT_EQ(Npics, 2);
  PicInfo* p = Info;
  EXPECT_EQ(p->XYUnit.str(), "nm");
  const Linescanrec& r = Linescandata[Linescandatanum];
  ASSERT_EQ(r.X.size(), 64u);
  EXPECT_EQ(r.Xunit.str(), "nm");
  // 20 nm/V over the 4 V ramp, not over the 10 V scan size.
  EXPECT_NEAR(r.X.back() - r.X.front(), 80.0 * 63 / 64, 0.02 * 80) << r.X.front() << " " << r.X.back();
  EXPECT_EQ(p->ZUnit.str(), "nm");
  for (int i : {0, 63}) EXPECT_NEAR(Plotdata[size_t(i)], (200 + i) * 0.0005 * 960, 1e-3 * (200 + i)) << i;
  Closeallimagesquietly();
}

// The caution names the curve and what its data type is; the types force
// curves are written with pass without one.
TEST_F(Nanoforce, OnlyAnUnknownDataTypeIsCautionedAndSaysWhichAndWhat) {
  struct Case {
    const char* type;
    const char* caution;  // empty: none
  } cases[] = {
      {"FORCE", ""},
      {"AFM", ""},
      {"SCPAFM", ""},
      {"STM", ""},
      {"IMAGE", "Curve 1 of line scan file \"t.001\" has the data type \"IMAGE\", not one of a force curve (FORCE, "
                "SCPAFM, AFM or STM): its values may be scaled wrongly. Proceed with caution."},
      {"", "Curve 1 of line scan file \"t.001\" gives no data type, not one of a force curve (FORCE, SCPAFM, AFM or "
           "STM): its values may be scaled wrongly. Proceed with caution."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    forcegen::File f;
    f.version = 815;
    f.dataType = c.type;
    openBytes("t.001", forcegen::Make(f), 4);
    ASSERT_EQ(Npics, 1);
    if (*c.caution) {
      ASSERT_EQ(gAlerts.size(), 1u);
      EXPECT_EQ(gAlerts[0], c.caution);
    } else {
      for (auto& a : gAlerts) ADD_FAILURE() << a;
    }
    Closeallimagesquietly();
  }
}

// A file's curves each named by channel and unit after the file's name (the
// channel first where both do not fit, as in the sample above); the
// deflection curve comes in front wherever it stands in the file.
TEST_F(Nanoforce, TheDeflectionCurveComesInFrontNamedByChannelAndUnit) {
  forcegen::File f;
  f.version = 815;
  f.curves = 3;
  f.channels = {{"ZSensor", "Height Sensor"}, {"DeflectionError", "Deflection Error"}, {"ZSensor", "Height Sensor"}};
  f.zscaleSens = "ZsensSens";
  f.extraFileKeys = "\\@Sens. ZsensSens: V 960.0 nm/V\r\n";
  openBytes("f.001", forcegen::Make(f), 4);
  ASSERT_EQ(Npics, 3);
  EXPECT_EQ(Info->Title.str(), "f.001 Deflection Error (nm)");
  EXPECT_EQ(Getinfoforwin(FrontNonFloatingWindow()), Info);
  EXPECT_EQ(Getinfoforwin(Picwindow[1])->Title.str(), "f.001 Height Sensor (nm)");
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
  // "Data type: AFM" in both sections, as newer files write a force curve: no caution.
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  // Each plot named by its channel and unit; the deflection curve in front,
  // not the height sensor's ramp.
  std::vector<std::string> titles;
  for (SInt16 i = 1; i <= Npics; ++i) titles.push_back(Getinfoforwin(Picwindow[i])->Title.str());
  EXPECT_EQ(titles, (std::vector<std::string>{"Deflection Error (nm) nanoscope", "Height Sensor (nm) nanoscope_fo"}));
  EXPECT_EQ(Info->Title.str(), "Deflection Error (nm) nanoscope");
  EXPECT_EQ(Getinfoforwin(FrontNonFloatingWindow()), Info);
  // The x axis: 35.88 nm/V over the 16.72 V ramp of the Z sweep, 600 nm.
  const Linescanrec& r = Linescandata[Linescandatanum];
  ASSERT_EQ(r.X.size(), 512u);
  EXPECT_EQ(r.Xunit.str(), "nm");
  EXPECT_NEAR(r.X.back() - r.X.front(), 600.0 * 511 / 512, 6.0);
  // The height sensor's curves in nm by its own sensitivity (960 nm/V): the
  // peer's F-Z curves run over 592 nm and 562 nm of it (the peer names the
  // file's first half the approach, this reader the retract).
  ASSERT_TRUE(r.Twocurves);
  const auto span = [](const std::vector<single>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  EXPECT_NEAR(span(r.Y), 592.3, 0.005 * 592.3);
  EXPECT_NEAR(span(r.Y2), 561.7, 0.005 * 561.7);
}

}  // namespace
