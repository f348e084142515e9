#include "importers/rhksm4.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/readertest.h"
#include "importers/testing/rhksm4gen.h"
#include "measure/calibration.h"
#include "shell/menubar.h"
#include "shell/dispatch.h"
#include "text/textwindows.h"

namespace {

class Rhksm4 : public readertest::Readerdefaultstest {
 protected:
  void open(const std::string& name, const sm4gen::File& f) { openBytes(name, sm4gen::Make(f)); }
  // Parameters > Dump All Parameters, and the lines of the window it made.
  static std::vector<std::string> dumpLines() {
    const Textinforec* before = TextInfo;
    Updateallmenus();
    Domenuitem(Spmparamsh, 2);
    if (!TextInfo || TextInfo == before) return {};
    return textlines(TextInfo);
  }
};

sm4gen::Page spectrum() {
  sm4gen::Page p;
  p.dataType = 1;
  p.pageType = 38;
  p.width = 801;
  p.height = 2;
  p.label = "Current";
  p.xunit = "V";
  p.zunit = "A";
  return p;
}

// Two image pages of different sizes, one of each sign of the scales: the
// sizes, scales, units, titles and the place of the first and last sample.
TEST_F(Rhksm4, ImagePagesOpenCalibratedAndTurnedAsTheirScalesSay) {
  sm4gen::File f;
  sm4gen::Page a;  // X scale negative: mirrored; Y scale negative: as stored
  a.zscale = 1e-10f;
  sm4gen::Page b;
  b.width = 6;
  b.height = 9;
  b.xscale = 5e-10f;
  b.yscale = 5e-10f;  // Y scale positive: upside down
  b.zscale = -2e-12f;  // Z negative: the look-up table inverted
  b.label = "Current";
  b.zunit = "A";
  b.period = 1.4e-6f;
  f.pages = {a, b};
  open("scan.sm4", f);
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 2u);

  PicInfo* p = ims[0];
  EXPECT_EQ(p->Title.str(), "scan.sm4 #1");
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->OrvFormat, 68);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_NEAR(p->ScanStepX, 0.2, 1e-6);
  EXPECT_NEAR(p->ScanStepY, 0.3, 1e-6) << "lines as far apart as the Y scale says";
  EXPECT_NEAR(p->ScanSizeX, 2.4, 1e-5);
  EXPECT_NEAR(p->ScanSizeY, 1.5, 1e-5);
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_EQ(p->HeightLabel.str(), "Topography");
  EXPECT_EQ(p->Instrument.VersionText.str(), "5.00");
  EXPECT_EQ(p->Instrument.TimePerPoint, 4);
  EXPECT_NEAR(p->Instrument.Bias, 0.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  EXPECT_EQ(pixel(p, 11, 0), 254) << "the first sample, mirrored to the right";
  EXPECT_EQ(pixel(p, 0, 4), 1) << "the last sample, mirrored to the left";
  Info = p;
  Generatevalues();
  // Heights are counts times the Z scale plus the Z offset: 0.1 nm a count.
  const double low = a.base * 0.1 + 0.5, high = sm4gen::Sample(a, 11, 4) * 0.1 + 0.5;
  const double step = std::fabs(p->Coefficients[1]);
  EXPECT_NEAR(Cvalue[254], low, step);
  EXPECT_NEAR(Cvalue[1], high, step);

  p = ims[1];
  EXPECT_EQ(p->Title.str(), "scan.sm4 #2");
  EXPECT_EQ(p->ImageWidth, 6);
  EXPECT_EQ(p->ImageHeight, 9);
  // Currents of 1e-10 A read in pA.
  EXPECT_EQ(p->ZUnit.str(), "pA");
  EXPECT_EQ(p->Instrument.TimePerPoint, 1);
  // Upside down, not mirrored; the inverted table shows the first sample as 1.
  EXPECT_EQ(pixel(p, 0, 8), 1);
  EXPECT_EQ(pixel(p, 5, 0), 254);
  Info = p;
  Generatevalues();
  EXPECT_NEAR(std::fabs(Cvalue[254] - Cvalue[1]) * 1e-12, (sm4gen::Sample(b, 5, 8) - b.base) * 2e-12,
              std::fabs(p->Coefficients[1]) * 1e-12);
  EXPECT_TRUE(logHas("Load RHK XPMPro"));
  EXPECT_EQ(Infoformatname(p).str(), "RHK Technology XPMPro v5.00");
}

// A spectra page first: the image takes page 2's offset, size and scales,
// and as the only image the file's name alone. The channel choice counts
// image pages: a declined first image logs "Skip Image#1", and automatic
// stacking still takes every image made and brings it on screen.
TEST_F(Rhksm4, SpectraAndDeclinedPagesLeaveNoGapInTheImages) {
  sm4gen::File f;
  sm4gen::Page img;
  img.width = 7;
  img.height = 4;
  f.pages = {spectrum(), img};
  open("mixed.sm4", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "mixed.sm4");
  EXPECT_EQ(Info->ImageWidth, 7);
  EXPECT_EQ(pixel(Info, 6, 0), 254);
  Closeallimagesquietly();

  MultiImage[0] = 12;  // the second channel only
  AutoStackSPM = true;
  sm4gen::Page other = img;
  other.base = 500;
  f.pages = {spectrum(), img, spectrum(), other, img};
  open("three.sm4", f);
  EXPECT_TRUE(logHas("Skip Image#1"));
  EXPECT_TRUE(logHas("Skip Image#3"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "three.sm4");
  EXPECT_TRUE(onscreen(Info)) << "the one image of the file comes home";
  Closeallimagesquietly();

  MultiImage[0] = 1;
  f.pages = {spectrum(), img, other};
  open("stack.sm4", f);
  ASSERT_GE(Npics, 1);
  PicInfo* first = images()[0];
  ASSERT_NE(first->StackInfo, nullptr) << "two image pages after a spectra page make a stack";
  EXPECT_EQ(first->StackInfo->nSlices, 2);
  EXPECT_TRUE(onscreen(first));
}

TEST_F(Rhksm4, VersionsAndPageHeaderLengthsGiveTheirMessages) {
  struct Case {
    const char* signature;
    int headerLength;
    std::vector<std::string> alerts;
  } cases[] = {
      {"STiMage 005.004 1", 180, {}},
      {"STiMage 004.994 1", 180,
       {"The version number of RHK image file \"v.sm4\" is v4.99. Some parameters may not be read correctly."}},
      {"STiMage 006.004 1", 100,
       {"The version number of RHK image file \"v.sm4\" is v6.00. Some parameters may not be read correctly."}},
      {"STiMage 005.004 1", 256, {}},
      {"STiMage 005.004 1", 96,
       {"Error reading page from RHK SM4 file header. Some parameters may not be read correctly."}},
      {"STiMage 005.004 1", 260,
       {"Error reading page from RHK SM4 file header. Some parameters may not be read correctly."}},
  };
  for (const Case& c : cases) {
    sm4gen::File f;
    f.signature = c.signature;
    f.pages[0].headerLength = c.headerLength;
    alerts().clear();
    Notealerts(int(c.alerts.size()));
    open("v.sm4", f);
    EXPECT_EQ(alerts(), c.alerts) << c.signature << " " << c.headerLength;
    EXPECT_EQ(Npics, 1) << "the page is still read";
    Closeallimagesquietly();
  }
}

TEST_F(Rhksm4, StringsAreCutAndCounted) {
  sm4gen::File f;
  f.pages[0].label = std::string(40, 'L');
  f.pages[0].stringCount = 5;  // no unit strings: nothing is converted
  open("s.sm4", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->HeightLabel.str(), std::string(15, 'L'));
  EXPECT_EQ(Info->XYUnit.str(), "");
  EXPECT_NEAR(Info->ScanStepX, 2e-10, 1e-15);
}

TEST_F(Rhksm4, DamagedFilesGetAMessageAndNoHalfMadeWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> alerts;
    int images;
  };
  auto edited = [](auto change) {
    sm4gen::File f;
    sm4gen::Page two;
    f.pages.push_back(two);
    change(f);
    return sm4gen::Make(f);
  };
  const std::string wrong = "Error reading page from RHK SM4 file header.";
  std::vector<uint8_t> cut = edited([](sm4gen::File&) {});
  cut.resize(cut.size() - 40);  // inside the last page's samples
  std::vector<uint8_t> tiny(100, 0);
  const std::vector<Case> cases = {
      {"wrong index object", edited([](sm4gen::File& f) { f.firstObjectId = 7; }), {wrong}, 0},
      {"wrong array object", edited([](sm4gen::File& f) { f.arrayObjectId = 3; }), {wrong}, 0},
      {"too short for a header",
       tiny,
       {"The version number of RHK image file \"bad.sm4\" is v-53.28. Some parameters may not be read correctly.",
        wrong},
       0},
      {"page header record wrong", edited([](sm4gen::File& f) { f.pages[0].headerId = 5; }), {wrong}, 1},
      {"text record wrong", edited([](sm4gen::File& f) { f.pages[1].textId = 11; }), {wrong}, 1},
      {"data cut short", cut, {"File \"bad.sm4\" is damaged or not in the expected format."}, 1},
      {"size out of range", edited([](sm4gen::File& f) { f.pages[1].width = 1; }),
       {"Error reading image size from file \"bad.sm4\"."}, 1},
      {"more pages than the table",
       edited([](sm4gen::File& f) { f.pageCountOverride = 40; }),
       {"RHK SM4 file \"bad.sm4\" has 40 pages; the first 32 are read.", wrong},
       -1},
  };
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(int(c.alerts.size()) + 30);
    openBytes("bad.sm4", c.bytes);
    if (c.images >= 0) {
      EXPECT_EQ(Npics, c.images) << c.what;
      EXPECT_EQ(alerts(), c.alerts) << c.what;
    } else {
      // The entries past the two pages hold no sound records: each is
      // reported and left out, and the two pages still open.
      EXPECT_EQ(Npics, 2) << c.what;
      ASSERT_GE(alerts().size(), 2u) << c.what;
      EXPECT_EQ(alerts().front(), c.alerts.front()) << c.what;
      EXPECT_EQ(alerts().back(), c.alerts.back()) << c.what;
    }
    Closeallimagesquietly();
    clearQueue();
  }
}

// A file cut inside its page headers is one message: none of its pages
// read, or the caution that it ends early beside the images before the cut.
TEST_F(Rhksm4, AFileCutInItsPagesIsReportedOnce) {
  sm4gen::File f;
  for (int i = 0; i < 5; ++i) f.pages.push_back(sm4gen::Page{});
  const std::vector<uint8_t> whole = sm4gen::Make(f);
  std::vector<uint8_t> tiny = whole;
  tiny.resize(1024);
  alerts().clear();
  Notealerts(3);
  openBytes("cut.sm4", tiny);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{"File \"cut.sm4\" is damaged or not in the expected format."});
  clearQueue();
  // Cut just after the second page's samples: two images and one caution.
  Notealerts(1);
  openBytes("all.sm4", whole);
  ASSERT_EQ(Npics, 6);
  Closeallimagesquietly();
  std::vector<uint8_t> two = whole;
  two.resize(size_t(Rhkpages[3].Header.Offset) + 50);
  alerts().clear();
  Notealerts(3);
  openBytes("two.sm4", two);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(alerts(), std::vector<std::string>{"File \"two.sm4\" ends early: 2 of its images could be read."});
  Closeallimagesquietly();
  clearQueue();

  // Cut inside its header, where the page index lies (146 bytes of a real
  // file, of a file of ours): one message, whatever the pages it names.
  std::vector<std::vector<uint8_t>> heads = {std::vector<uint8_t>(whole.begin(), whole.begin() + 146)};
  const std::string real = sample("rhk_V_map1_0080.sm4");
  if (!real.empty()) {
    std::ifstream in(real, std::ios::binary);
    std::vector<uint8_t> b(146);
    in.read(reinterpret_cast<char*>(b.data()), 146);
    heads.push_back(b);
  }
  for (const auto& head : heads) {
    alerts().clear();
    Notealerts(12);
    openBytes("head.sm4", head);
    clearQueue();
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(alerts().size(), 1u) << (alerts().empty() ? "" : alerts()[0] + " ... " + alerts().back());
    Closeallimagesquietly();
  }
}

// Dump All Parameters lists the front image's own file, even when another
// file was opened after it.
TEST_F(Rhksm4, TheDumpListsThePagesOfTheFrontImagesFile) {
  sm4gen::File f;
  sm4gen::Page p;
  p.width = 512;
  p.xscale = 1.953125e-10f;
  sm4gen::Page q = spectrum();
  q.width = 256;
  q.pageType = 9;
  q.zunit = "nm";
  q.zscale = 0.25f;
  q.zoffset = -1.5f;
  f.pages = {p, q};
  open("dump.sm4", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* image = Info;
  open("other.sm4", sm4gen::File{});
  ASSERT_EQ(Npics, 2);
  SelectWindow(image->Wptr);
  Info = image;
  const std::vector<std::string> lines = dumpLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(TextInfo->Title.str(), "dump.sm4 parameters");
  EXPECT_FALSE(TextInfo->Changed);
  EXPECT_FALSE(SOK);
  EXPECT_EQ(Npics, 2) << "a dump makes no image";
  const std::string rule(32, '\xD1');
  const std::vector<std::string> page1 = {"",
                                          rule,
                                          "",
                                          "Page Number  = 1",
                                          "PageDataType = 0",
                                          "PageSrcType  = 0",
                                          "",
                                          "PageType = 1 = Topography",
                                          "",
                                          "Width    = 512  = 100 nm",
                                          "Height   = 5  = 1 nm",
                                          "",
                                          "MinZval  = -20000",
                                          "MaxZval  = -2087",
                                          "",
                                          "X Scale  =  0.19531 E-9",
                                          "Y Scale  = -0.30000 E-9",
                                          "Z Scale  =  0.00100 E-9",
                                          "",
                                          "X Offset =  0.01000 E-6",
                                          "Y Offset =  0.02000 E-6",
                                          "Z Offset =  0.50000 E-9",
                                          "",
                                          "Period   =    4 \xB5s",
                                          "Bias     =  0.50000 V",
                                          "Current  =  0.20000 nA",
                                          "Angle    =  30\xA1",
                                          "",
                                          "X Unit   = m",
                                          "Z Unit   = m"};
  ASSERT_GE(lines.size(), 1 + 2 * page1.size() + 2);
  EXPECT_EQ(lines[0], "dump.sm4");
  for (size_t i = 0; i < page1.size(); ++i) EXPECT_EQ(lines[1 + i], page1[i]) << "line " << i + 1;
  const size_t q0 = 1 + page1.size();
  EXPECT_EQ(lines[q0 + 7], "PageType = 9");
  EXPECT_EQ(lines[q0 + 9], "Width    = 256");
  EXPECT_EQ(lines[q0 + 17], "Z Scale  =  0.25000");
  EXPECT_EQ(lines[q0 + 21], "Z Offset = -1.50000");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), rule);
}

// The real files hold spectra pages only: each is reported, no window is
// made, and the dump (of a chosen file, as no image is open) lists them
// with the sizes the peer reads.
TEST_F(Rhksm4, TheSpectraSamplesAreReportedAndDumped) {
  struct Sample {
    const char* file;
    int pages, points, curves;
    std::vector<std::string> labels;
  } samples[] = {
      {"rhk_V_map1_0080.sm4", 7, 801, 2, {"Z h: ZPI1 Outpu", "dF", "PLL: Lockin 2 P", "PLL Amplitude", "PLL Drive", "qPlus", "Current"}},
      {"rhk_test_iv.SM4", 5, 299, 5, {"DC Current ", std::string("Conductance\0" "2", 13), "THz Current ", "Pump Induced ", "Current "}},
  };
  for (const Sample& s : samples) {
    const std::string path = sample(s.file);
    if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
    MultiFails = 0;
    alerts().clear();
    Notealerts(1);
    AnswerNextFileDialog(path);
    Fileitem(2);
    EXPECT_EQ(Npics, 0) << s.file;
    EXPECT_EQ(alerts(), std::vector<std::string>{"No images loaded from file \"" + std::string(s.file) + "\"."});
    EXPECT_EQ(Rhkpagecount, s.pages);
    for (int k = 1; k <= s.pages; ++k) {
      EXPECT_EQ(Rhkpages[k].Datatype, 1) << s.file << " page " << k;
      EXPECT_EQ(Rhkpages[k].Width, s.points);
      EXPECT_EQ(Rhkpages[k].Height, s.curves);
      EXPECT_EQ(Rhkpages[k].Xunit.str(), "V");
      EXPECT_EQ(Rhkpages[k].Label.str(), s.labels[size_t(k - 1)]);
    }
    AnswerNextFileDialog(path);
    const std::vector<std::string> lines = dumpLines();
    ASSERT_FALSE(lines.empty()) << s.file;
    EXPECT_EQ(lines[0], s.file);
    int pages = 0, widths = 0;
    for (const std::string& l : lines) {
      if (l.rfind("Page Number  = ", 0) == 0) ++pages;
      if (l == "Width    = " + std::to_string(s.points)) ++widths;
    }
    EXPECT_EQ(pages, s.pages);
    EXPECT_EQ(widths, s.pages);
    EXPECT_EQ(lines[11], "Height   = " + std::to_string(s.curves));
  }
}

}  // namespace
