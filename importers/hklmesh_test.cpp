#include <gtest/gtest.h>

#include "display/closing.h"
#include "base/prompts.h"
#include "importers/hklmesh.h"
#include "importers/testing/hklmeshgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Hklmesh : public Readertest {
 protected:
  // File > Open of the text, answering the scan-number prompt with scan
  // (empty: the default as offered).
  void openScan(const std::string& text, const std::string& scan, int alerts = 0) {
    if (!scan.empty()) dialogdrive::TypeInItem(kNumberDialogField, scan);
    dialogdrive::ClickItem(1);
    openBytes("run3.spec", text, alerts);
  }
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Hklmesh, AMeshScanBecomesAnImageInReciprocalLatticeUnits) {
  hklgen::Scan a, b, c;
  a.number = 10;
  b.number = 12;
  // Scan 7 is the file's last: its data end with the file.
  const std::string text = hklgen::File({a, b, c});
  // An instrument image open before: the scan takes nothing of it.
  PicInfo* before = Newimage(20, 20);
  before->OrvFormat = 9;
  before->isSPM = true;
  before->Instrument.VersionText = "5.12";
  openScan(text, "7");
  ASSERT_EQ(Npics, 2) << first();
  EXPECT_EQ(Info->Instrument.VersionText.str(), "");
  EXPECT_FALSE(Info->isSPM);
  Getridofwindow(before);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "Scan #7");
  ASSERT_EQ(p->ImageWidth, 21);
  ASSERT_EQ(p->ImageHeight, 11);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_NEAR(p->XScale, 100, 1e-3);
  EXPECT_NEAR(p->YScale, 50, 1e-3);
  EXPECT_EQ(p->OrvFormat, 16);
  EXPECT_EQ(p->DensityFunction, 10);
  EXPECT_EQ(p->XYUnit.str(), "rlu");
  EXPECT_EQ(p->Instrument.Note.str(), "Scan #7    H = 1.9 to 2.1, K = 0.9 to 1.1");
  // Point i has the value (10 + i) x 100; the greatest is 255, and the
  // first line of points is the bottom line.
  const int m = (10 + 230) * 100;
  EXPECT_EQ(pixel(p, 0, 10), 1000 * 255 / m);
  EXPECT_EQ(pixel(p, 20, 0), 255);
  EXPECT_EQ(pixel(p, 5, 8), (10 + 2 * 21 + 5) * 100 * 255 / m);
  EXPECT_EQ(Specscannumber, 7);
  Closeallimagesquietly();
  // The prompt offers the scan asked for last; scan 10 is found whole, not
  // as the start of another number.
  openScan(text, "");
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->Title.str(), "Scan #7");
  Closeallimagesquietly();
  openScan(text, "1", 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Scan #1 not found in SPEC data file \"run3.spec\".")) << first();
}

TEST_F(Hklmesh, LinesEndedByCarriageReturnsReadAlike) {
  hklgen::Scan s;
  openScan(hklgen::File({s}, "\r"), "7");
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->ImageHeight, 11);
  Closeallimagesquietly();
  openScan(hklgen::File({s}, "\r\n"), "7");
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->ImageHeight, 11);
}

TEST_F(Hklmesh, CountsAndInterruptedMeshes) {
  // An interrupted mesh of 21 x 11 points that stopped after 150 shows its
  // seven complete lines.
  hklgen::Scan cut;
  cut.points = 150;
  hklgen::Scan next;
  next.number = 8;
  openScan(hklgen::File({cut, next}), "7");
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(Info->ImageWidth, 21);
  EXPECT_EQ(Info->ImageHeight, 7);
  Closeallimagesquietly();
  // Monitor 1,000 and detector 250 give 25,000; a count above 32,767 stays
  // positive; a monitor of 0 gives 0.
  hklgen::Scan counts;
  counts.nx = 2;
  counts.ny = 1;
  counts.detector = [](int i) { return i == 0 ? 250.0 : i == 1 ? 40000.0 : 500.0; };
  openScan(hklgen::File({counts}), "7");
  ASSERT_EQ(Npics, 1) << first();
  // Points 0, 1, 2 on the bottom line: 25,000, 4,000,000 (the greatest), 50,000.
  EXPECT_EQ(pixel(Info, 0, 1), 25000LL * 255 / 4000000);
  EXPECT_EQ(pixel(Info, 1, 1), 255);
  EXPECT_EQ(pixel(Info, 2, 1), 50000LL * 255 / 4000000);
  Closeallimagesquietly();
  hklgen::Scan zero;
  zero.monitor = 0;
  openScan(hklgen::File({zero}), "7");
  ASSERT_EQ(Npics, 1) << first();
  EXPECT_EQ(pixel(Info, 3, 3), 0);
}

TEST_F(Hklmesh, RefusedScansSayWhyAndMakeNoWindow) {
  hklgen::Scan ascan;
  ascan.kind = "ascan";
  openScan(hklgen::File({ascan}), "7", 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Scan #7 is not an hklmesh scan.")) << first();
  hklgen::Scan s;
  std::string nolabels = hklgen::File({s});
  nolabels = nolabels.substr(0, nolabels.find("#L"));
  openScan(nolabels, "7", 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading data in Scan #7 of SPEC data file \"run3.spec\".")) << first();
  hklgen::Scan wide;
  wide.nx = 20000;
  openScan(hklgen::File({wide}), "7", 2);
  EXPECT_EQ(Npics, 0);
  // Cancelling the prompt opens nothing and says nothing.
  gAlerts.clear();
  dialogdrive::ClickItem(2);
  openBytes("run3.spec", hklgen::File({s}));
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(gAlerts.empty()) << first();
}

}  // namespace
