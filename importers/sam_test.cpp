#include "importers/sam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/open/channels.h"
#include "importers/testing/readertest.h"
#include "importers/testing/samgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"

namespace {

using readertest::Readertest;
using readertest::gAlerts;

class Sam : public Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    SAMdisplay = 0;
    EnhanceSAMcontrast = SAMcustomLUT = AutoStackSAM = false;
  }
};

TEST_F(Sam, AnImageIsScaledSqueezedToSquarePixelsAndCalibrated) {
  samgen::File f;
  openBytes("scan.sam", samgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // 100 x 80 shown 100 x 60 with square pixels.
  EXPECT_EQ(p->ImageWidth, 100);
  EXPECT_EQ(p->ImageHeight, 60);
  EXPECT_EQ(p->OrvFormat, 4);
  EXPECT_EQ(p->ImageClass, 3);
  EXPECT_NE(p->Title.str().find(" / scan.sam"), std::string::npos);
  EXPECT_EQ(p->Instrument.Date.str(), "7/23/98  9:5");
  EXPECT_FLOAT_EQ(p->Instrument.Bias, 12.5f);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  const double perMicron = 100 * 500.0 / 123 / 1000;
  EXPECT_NEAR(p->XScale, perMicron, 1e-4);
  EXPECT_NEAR(p->YScale, perMicron, 1e-4);
  // Reduced values 1000 + x + 100 y over 1000..8999 widened by a sixteenth;
  // inverted, so the first sample is the brightest pixel value.
  EXPECT_EQ(p->DataMin, 1000);
  EXPECT_EQ(p->DataMax, 1000 + 99 + 7900);
  const double m = (p->DataMax - p->DataMin) / 16;
  auto expected = [&](int x, int y) {
    const double r = 1000 + x + 100 * y;
    return 255 - int(std::floor(1 + (r - (1000 - m)) * 253 / (p->RawMax - p->RawMin) + 0.5));
  };
  EXPECT_EQ(pixel(p, 0, 0), expected(0, 0));
  EXPECT_EQ(pixel(p, 99, 59), expected(99, 78));  // line 59 shows line floor(59 / 0.75) = 78
  EXPECT_TRUE(logHas("Load VG SAM"));
  Getridofwindow(p);

  // The options' colour table and contrast: the table is no grey ramp, and
  // the stretched pixels reach both ends.
  SAMcustomLUT = EnhanceSAMcontrast = true;
  openBytes("scan.sam", samgen::Make(f));
  ASSERT_EQ(Npics, 1);
  p = Info;
  bool grey = true;
  for (int i = 0; i < 256; ++i) grey = grey && p->RedLut[i] == p->GreenLut[i] && p->GreenLut[i] == p->BlueLut[i];
  EXPECT_FALSE(grey);
  EXPECT_EQ(p->ColorTableID, 17);  // "Red-Mag-Blue", the table of command 22
  int lo = 255, hi = 0;
  for (int y = 0; y < p->ImageHeight; ++y)
    for (int x = 0; x < p->ImageWidth; ++x) lo = std::min<int>(lo, pixel(p, x, y)), hi = std::max<int>(hi, pixel(p, x, y));
  EXPECT_LE(lo, 1);
  EXPECT_GE(hi, 254);
}

TEST_F(Sam, NegativeSamplesStayNegativeAndBadFilesAreRefused) {
  samgen::File f;
  f.sample = [](int x, int y) { return int32_t((x + y - 60) * 16384); };
  openBytes("neg.sam", samgen::Make(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->DataMin, -60);
  EXPECT_EQ(Info->DataMax, 99 + 79 - 60);
  Getridofwindow(Info);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string alert;
  };
  samgen::File zero;
  zero.sample = [](int, int) { return 0; };
  samgen::File out;
  out.dirAt = 490;  // the directory's fields past the 500 bytes read
  std::vector<uint8_t> cut = samgen::Make(samgen::File{});
  cut.resize(cut.size() - 4);
  const std::vector<Case> cases = {
      {"all zero", samgen::Make(zero), "This SAM image appears to contain data that Orvane cannot handle. Sorry."},
      {"fields outside the header", samgen::Make(out), "Error reading parameters from file \"bad.sam\"."},
      {"cut short", cut, "File \"bad.sam\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    openBytes("bad.sam", c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.what;
  }
}

TEST_F(Sam, PeakBackgroundAndTheirDifferenceThroughTheSamOptions) {
  samgen::File peak;
  samgen::File bgnd;
  bgnd.sample = peak.sample;  // equal signals: the difference is 128 everywhere
  bingen::Save(Path("PEAK.DTI"), samgen::Make(peak));
  bingen::Save(Path("BGND.DTI"), samgen::Make(bgnd));
  // SEM > SAM Options…: all three images, stacked.
  Str255 title;
  GetMenuItemText(Semmenuh, 11, title);
  ASSERT_EQ(title.str(), "SAM Options\xC9");
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(11);
  dialogdrive::ClickItem(1);
  Domenuitem(Semmenuh, 11);
  EXPECT_EQ(SAMdisplay, 1);
  EXPECT_TRUE(AutoStackSAM);
  openBytes("chosen.sam", samgen::Make(samgen::File{}));
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  Getridofwindow(Info);

  // The difference only.
  SAMdisplay = 2;
  AutoStackSAM = false;
  openBytes("chosen.sam", samgen::Make(samgen::File{}));
  ASSERT_EQ(Npics, 1);
  const std::string folder = std::filesystem::path(dir_).filename().string();
  EXPECT_EQ(Info->Title.str(), (folder + " / Peak-Bgnd").substr(0, 31));
  EXPECT_EQ(pixel(Info, 3, 4), 128);
  EXPECT_EQ(pixel(Info, 90, 50), 128);
  Getridofwindow(Info);

  // A companion missing: its open message, nothing left.
  std::remove(Path("BGND.DTI").c_str());
  openBytes("chosen.sam", samgen::Make(samgen::File{}), 1);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_NE(gAlerts[0].find("BGND.DTI"), std::string::npos);

  // Cancel restores what was changed in the dialog.
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(9);
  dialogdrive::ClickItem(2);
  Domenuitem(Semmenuh, 11);
  EXPECT_EQ(SAMdisplay, 2);
  EXPECT_FALSE(EnhanceSAMcontrast);
}

TEST_F(Sam, ThePreferencesHubOpensTheAcousticAndElectronMicroscopeOptions) {
  VideoStandard = 0;
  SAMdisplay = 0;
  // Option-Command-O, "Acoustic Microscope…" (18): the difference only;
  // "Electron Microscope…" (19): 912 lines; the hub's OK.
  drive::Script("key o cmd option\ndialog click 18\ndialog click 8\ndialog click 1\n"
                "dialog click 19\ndialog click 8\ndialog click 1\ndialog click 1\n");
  Play();
  EXPECT_EQ(SAMdisplay, 2);
  EXPECT_EQ(VideoStandard, 1);
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

TEST_F(Sam, UbmHeightMapsInMillimetres) {
  samgen::Ubm f;
  f.width = 33;  // odd: rows of 64 values in the file
  openBytes("area.pr1", samgen::Makeubm(f), 1);
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->ImageWidth, 33);
  EXPECT_EQ(p->ImageHeight, 30);
  EXPECT_EQ(p->OrvFormat, 19);
  EXPECT_EQ(p->Title.str(), "area.pr1");
  // 0.1 pixels per mm: kept, not truncated to 0.
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_NEAR(p->XScale * (std::string(p->XYUnit.view()) == "mm" ? 1 : 1000), 0.1, 1e-6);
  // Values x + 50 y up to 1482, not inverted: 1 at the first, 254 at the last.
  EXPECT_EQ(pixel(p, 0, 0), 1);
  EXPECT_EQ(pixel(p, 32, 29), 254);
  // Zero samples stay out of the minimum: the range is 1..1482.
  EXPECT_EQ(pixel(p, 10, 10), int(std::floor(1 + 509.0 * 253 / 1481 + 0.5)));
  Getridofwindow(p);

  // Cut short: the message and no window.
  std::vector<uint8_t> cut = samgen::Makeubm(f);
  cut.resize(cut.size() - 8);
  openBytes("cut.pr1", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"cut.pr1\" is damaged or not in the expected format."});
}

}  // namespace
