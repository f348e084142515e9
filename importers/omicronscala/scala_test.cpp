/*
 * Writes generated scans into the test's folder, opens them through the File menu with prepared
 * dialog answers, and checks the image, calibration, spectra and alerts that come out. The results
 * are read from globals such as Npics, Info and gAlerts, so cases that share a test close their
 * images before the next one starts. The fixture sets the pairing options and the loading of
 * spectra to known values, and the tests change them where a case needs it. The last test looks at
 * file names alone and opens nothing.
 */
#include "importers/omicronscala/scala.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "fileio/info/getinfo.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/scalagen.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "plots/spectra.h"
#include "state/settings.h"

namespace {

using namespace scalagen;

using readertest::gAlerts;

class Scala : public readertest::Readertest {
 protected:
  // With both pairing options off, opening "scan.tf0" gives a single image even though its partner
  // may lie beside it. AutoLoadSTS is on, so spectra named in the parameter file load without
  // further steps.
  void SetUp() override {
    Readertest::SetUp();
    OmFwdOpensBack = OmBackOpensFwd = false;
    AutoLoadSTS = true;
  }
  // The options are globals and would carry over into the tests of other readers.
  void TearDown() override {
    OmFwdOpensBack = OmBackOpensFwd = false;
    Readertest::TearDown();
  }
  // File > Open of one file of a scan written into the test's folder; the
  // alerts it shows are answered and kept.
  void open(const Scan& s, const std::string& file, int alerts = 3) {
    Write(dir_, s);
    openPath(Path(file), alerts);
  }
};

TEST_F(Scala, AScanOpensCalibratedFromItsParameterFile) {
  // The setting moves the zero of the height scale and nothing else that is checked here, so both
  // passes share the expectations except for Cvalue[254].
  for (bool zero : {true, false}) {
    SetZeroOmSCALA = zero;
    Scan s;
    open(s, "scan.tf0");
    ASSERT_EQ(Npics, 1);
    // The text after << is evaluated just when the check fails, so gAlerts[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
    const PicInfo* p = Info;
    // Non-square, stored bottom line first.
    EXPECT_EQ(p->ImageWidth, 40);
    EXPECT_EQ(p->ImageHeight, 30);
    // Low samples get high pixel values: the lowest sample shows as 254 and the highest as 1.
    EXPECT_EQ(pixel(p, 0, 29), 254) << "the first sample is the bottom left pixel";
    EXPECT_EQ(pixel(p, 39, 0), 1) << "the last sample is the top right pixel";
    EXPECT_EQ(p->RawMin, Sample(s, 0, 0, 0));
    EXPECT_EQ(p->RawMax, Sample(s, 0, 39, 29));
    EXPECT_EQ(p->OrvFormat, 7);
    EXPECT_EQ(p->XYUnit.str(), "nm");
    // The scale is in pixels per nm: at 7.5 nm a pixel, the 40 columns span 300 nm.
    EXPECT_NEAR(p->XScale, 1 / 7.5, 1e-9);
    EXPECT_EQ(p->ZUnit.str(), "nm");
    EXPECT_NEAR(p->ZScaleFactor, 0.005, 1e-9);
    // Heights: the span of the samples, from 0 or from the instrument's level.
    EXPECT_NEAR(Cvalue[1] - Cvalue[254], (p->RawMax - p->RawMin) * 0.005, 1e-6);
    // The same mapping as in Readomscalaparams. Raw values from -32767 cover 65533 counts and
    // 327.665 nm, which is 0.005 nm a count, so raw 0 lies at 0 nm.
    const double lowest = -163.835 + (p->RawMin + 32767.0) / 65533.0 * (163.83 + 163.835);
    EXPECT_NEAR(Cvalue[254], zero ? 0.0 : lowest, 1e-3) << "SetZeroOmSCALA " << zero;
    EXPECT_EQ(p->Instrument.Date.str(), "11.07.00  19:08");
    EXPECT_EQ(p->Instrument.Note.str(), "tester / gold on mica");
    EXPECT_EQ(p->Instrument.VersionText.str(), "2.2");
    // The version is stored without its letter, so the name shows a single "v".
    EXPECT_EQ(Infoformatname(p).str(), "Omicron SCALA v2.2");
    EXPECT_NEAR(p->Instrument.Bias, 0.8, 1e-6);
    EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
    EXPECT_FALSE(p->hasSTS || p->hasSPS);
    Closeallimagesquietly();
  }
  // A date with a two-digit year reads the same.
  Scan s;
  // The space comes after eight characters here and not ten, which takes the other branch of
  // dateText: the year stays and the space is doubled.
  s.date = "11.07.00 19:08";
  open(s, "scan.tf0");
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Instrument.Date.str(), "11.07.00  19:08");
}

TEST_F(Scala, ForwardAndBackwardScansPairInOneStackWhenTheOptionsSay) {
  struct Case {
    bool fwdOpensBack, backOpensFwd;
    const char* file;
    bool partner;
    // In order: each option with its own direction gives a pair; an option for the other direction
    // gives one image; a missing partner gives one image without an alert; both options off give
    // one image.
    int slices;
  } cases[] = {{true, false, "scan.tf0", true, 2},  {false, true, "scan.tb0", true, 2},
               {true, false, "scan.tb0", true, 1},  {false, true, "scan.tb0", false, 1},
               {false, false, "scan.tf0", true, 1}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.file) + (c.fwdOpensBack ? " fwd-opens-back" : "") +
                             (c.backOpensFwd ? " back-opens-fwd" : "") + (c.partner ? "" : " alone");
    // Files left by the case before would give the "alone" case a partner.
    std::filesystem::remove(Path("scan.tf0"));
    std::filesystem::remove(Path("scan.tb0"));
    OmFwdOpensBack = c.fwdOpensBack;
    OmBackOpensFwd = c.backOpensFwd;
    Scan s;
    // Only the backward channel is written, so the forward file that the option asks for does not
    // exist.
    if (!c.partner) s.channels = {Channel{".tb0", "Z", "Backward"}};
    open(s, c.file);
    ASSERT_EQ(Npics, 1) << what;
    const PicInfo* p = Info;
    // A single image has no StackInfo and counts as one slice.
    const int slices = p->StackInfo ? p->StackInfo->nSlices : 1;
    EXPECT_EQ(slices, c.slices) << what;
    if (slices == 2) {
      // The forward scan is the first slice: its samples are the lower ones.
      Selectslice(1);
      // This holds for "scan.tb0" as well: opened from the backward file, the pair still begins
      // with the forward scan.
      EXPECT_EQ(Info->RawMin, Sample(s, 0, 0, 0)) << what;
    }
    EXPECT_TRUE(gAlerts.empty()) << what << ": " << gAlerts[0];
    Closeallimagesquietly();
  }
}

TEST_F(Scala, FilesThatCannotBeReadGetTheirMessage) {
  struct Case {
    std::string what;
    std::function<void(Scan&)> change;
    // Runs between writing and opening, which is why this test goes through the steps itself and
    // does not call open().
    std::function<void(const std::string&)> after;  // damage done to the written files
    std::string message;
    int images;
  } cases[] = {
      {"no parameter file", nullptr, [](const std::string& d) { std::filesystem::remove(d + "/scan.par"); }, "scan.par", 0},
      {"no marker on line 3", [](Scan& s) { s.marker = false; }, nullptr, "is corrupt. The image file \"scan.tf0\"", 0},
      {"a size out of range", [](Scan& s) { s.width = 1; }, nullptr, "", 0},
      {"an empty data file", nullptr, [](const std::string& d) { std::ofstream(d + "/scan.tf0", std::ios::trunc); }, "is empty.", 0},
      {"a data file the parameters do not name",
       [](Scan& s) { s.channels = {Channel{".tf1", "I", "Forward"}}; },
       [](const std::string& d) { std::filesystem::copy_file(d + "/scan.tf1", d + "/scan.tf0"); },
       "filename not found in parameter file", 1},
      {"a parameter file over 256 KB", nullptr,
       [](const std::string& d) { std::ofstream(d + "/scan.par", std::ios::app) << std::string(270000, ';'); },
       "is larger than the 256 Kb buffer", 0},
  };
  for (Case& c : cases) {
    // Each case starts with an empty folder, so damage done for one does not reach the next.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Scan s;
    if (c.change) c.change(s);
    Write(dir_, s);
    if (c.after) c.after(dir_);
    gAlerts.clear();
    Notealerts(3);
    AnswerNextFileDialog(Path("scan.tf0"));
    Fileitem(2);
    drive::Headless().clear();
    EXPECT_EQ(Npics, c.images) << c.what;
    EXPECT_FALSE(gAlerts.empty()) << c.what;
    // An empty message means that some alert must appear, whatever its words.
    if (!c.message.empty()) {
      EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
    }
    // The one case that keeps its image: the pixels are imported before the parameter text is
    // searched for the file's name, so just the heights are lost.
    if (c.images == 1) { EXPECT_EQ(Info->DensityFunction, 10) << c.what << ": no height calibration"; }
    Closeallimagesquietly();
  }
}

TEST_F(Scala, GridSpectraLoadIntoTheImageAndPointSpectraIntoTheSharedRecords) {
  Scan s;
  s.grid = true;
  open(s, "scan.tf0");
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
  PicInfo* p = Info;
  ASSERT_TRUE(p->hasSTS && p->STSloaded && p->Sts);
  // A grid of 4 by 3 with 8 points makes 12 spectra and, at two bytes a value, a file of 192
  // bytes.
  EXPECT_EQ(p->Sts->gridx, 4);
  EXPECT_EQ(p->Sts->gridy, 3);
  EXPECT_EQ(p->Sts->points, 8);
  // Current per count: a physical range of 20 spread over 65535 counts.
  EXPECT_NEAR(p->Sts->currentstep, 20.0 / 65535, 1e-9);
  // The pixel at the top right lies on the last grid point of the top grid line.
  ASSERT_TRUE(Getpixelsts(p, 0, 39, 0));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Stsspec.s[k], Gridvalue(3, 2, k)) << k;
  // The bottom left pixel: the file's first spectrum.
  ASSERT_TRUE(Getpixelsts(p, 29, 0, 0));
  EXPECT_EQ(Stsspec.s[7], Gridvalue(0, 0, 7));
  Closeallimagesquietly();

  // One value too many: the image without spectra.
  Write(dir_, s);
  // Two more bytes are one more value, 194 instead of 192, and the loader wants the exact size.
  std::ofstream(Path("scan.sf0"), std::ios::app) << "xx";
  gAlerts.clear();
  Notealerts(2);
  AnswerNextFileDialog(Path("scan.tf0"));
  Fileitem(2);
  drive::Headless().clear();
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(alerted("is greater than expected.")) << (gAlerts.empty() ? "" : gAlerts[0]);
  // The image stays open; losing the spectra does not undo the import.
  EXPECT_FALSE(Info->STSloaded);
  Closeallimagesquietly();

  // Too many points: nothing loaded.
  s.stsPoints = 2049;
  open(s, "scan.tf0");
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(alerted("data points (max = 2048)")) << (gAlerts.empty() ? "" : gAlerts[0]);
  EXPECT_FALSE(Info->STSloaded);
  Closeallimagesquietly();

  // Point spectra: positions in pixels, samples from 1, the points marked.
  std::filesystem::remove(Path("scan.sf0"));
  // Without a grid in its parameter file, the scan leads the reader to look for point spectra.
  Scan sp;
  sp.points = true;
  sp.nPoints = 3;
  open(sp, "scan.tf0");
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
  EXPECT_TRUE(Info->hasSPS && Info->SPSloaded);
  ASSERT_EQ(Numspsspectra, 3);
  for (int i = 1; i <= 3; ++i) {
    // At 7.5 nm a pixel the points lie at columns 10, 20 and 30.
    EXPECT_EQ(Spscoords[i].h, std::lround(75.0 * i / 7.5)) << i;
    // Heights count from the bottom edge, so the 30 lines give rows 26, 22 and 18.
    EXPECT_EQ(Spscoords[i].v, 30 - std::lround(30.0 * i / 7.5)) << i;
    for (int m = 1; m <= 8; ++m) EXPECT_EQ(Spsspec[size_t(i)].s[m], Pointvalue(i, m)) << i << " " << m;
  }
  EXPECT_EQ(Info->RoiType, 7);
  // Slot 8 is the one Markspspoints saves the marked region to.
  EXPECT_EQ(Roiarray[8].name.str(), "8  SPS Coords");
  Closeallimagesquietly();

  // No spectra wanted: the flags from the parameters, no file read.
  AutoLoadSTS = false;
  open(sp, "scan.tf0");
  // hasSPS comes from the parameter text, which is read whatever AutoLoadSTS says; SPSloaded is
  // set by the loader, which is not called.
  EXPECT_TRUE(Info->hasSPS);
  EXPECT_FALSE(Info->SPSloaded);
}

TEST_F(Scala, TheBrowsersNameTest) {
  struct Case {
    const char* name;
    bool is, zero, forward;
  } cases[] = {{"a.tf0", true, true, true}, {"a.TB1", true, false, false}, {"a.Tfx", true, false, true},
               {"a.sf0", false, false, false}, {"a.cs0", false, false, false}, {"tf0", false, false, false}};
  for (const Case& c : cases) {
    FSSpec f;
    // No file is written under these names; the test judges the name alone.
    FSSpecFromPath(Path(c.name), &f);
    bool zero = false, forward = false;
    EXPECT_EQ(Hasomscalasuffix(f, zero, forward), c.is) << c.name;
    // A refused name leaves zero and forward as they were, so they are compared for accepted names
    // only.
    if (c.is) {
      EXPECT_EQ(zero, c.zero) << c.name;
      EXPECT_EQ(forward, c.forward) << c.name;
    }
  }
}

}  // namespace
