#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/rhksm2gen.h"
#include "plots/linescans.h"
#include "plots/spectra.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Rhksm2 : public Readertest {
 protected:
  void open(const std::string& name, const sm2gen::File& f, int alerts = 4) {
    Closeallimagesquietly();
    openBytes(name, sm2gen::Make(f), alerts);
  }
  static bool onscreen(const PicInfo* p) {
    Rect r;
    if (!p->Wptr || GetWindowBounds(p->Wptr, kWindowContentRgn, &r) != noErr) return false;
    return r.left > -1000 && r.top > -1000;
  }
};

sm2gen::Page spectra() {
  sm2gen::Page p;
  p.kind = 3;
  p.pageType = 16;
  p.width = 20;
  p.height = 3;
  return p;
}

// Two image pages of different sizes, depths and directions: sizes,
// scales, units, titles with their direction marks, parameters and the
// place of the first and last sample.
TEST_F(Rhksm2, ImagePagesOpenCalibratedTurnedAndMarked) {
  sm2gen::File f;
  sm2gen::Page a;  // 16-bit, x scale negative: mirrored; y scale negative: as stored
  sm2gen::Page b;
  b.dataType = 3;  // 8-bit
  b.width = 6;
  b.height = 9;
  b.base = 10;
  b.step = 2;
  b.xscale = "5e-10";
  b.yscale = "5e-10";  // lines stored bottom up
  b.zunit = "A";
  b.zscale = "1e-10";
  b.direction = 0;
  f.pages = {a, b};
  open("scan.sm2", f);
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 2u);
  PicInfo* p = ims[0];
  EXPECT_EQ(p->Title.str(), "scan.sm2 #1 >>>");
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->OrvFormat, 18);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_NEAR(p->ScanStepX, 0.2, 1e-6);
  EXPECT_NEAR(p->ScanStepY, 0.2, 1e-6) << "the y scale gives no pixel size";
  EXPECT_NEAR(p->ScanSizeY, 1.0, 1e-5);
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_EQ(p->Instrument.VersionText.str(), "3.10");
  EXPECT_EQ(p->Instrument.Date.str(), "01/02/03  12:34");
  EXPECT_EQ(p->Instrument.Note.str(), "a scan");
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 0.2, 1e-6);
  EXPECT_NEAR(p->Instrument.Bias, 0.5, 1e-6);
  EXPECT_EQ(p->Instrument.TimePerPoint, 4);
  EXPECT_EQ(pixel(p, 11, 0), 254) << "the first sample, mirrored to the right";
  EXPECT_EQ(pixel(p, 0, 4), 1);
  // Heights are counts times the z scale plus the z offset (0.5 nm).
  EXPECT_NEAR(value(p, 11, 0), (a.base * 0.1 + 0.5), 0.2);
  EXPECT_NEAR(value(p, 0, 4), sm2gen::Sample(a, 11, 4) * 0.1 + 0.5, 0.2);
  EXPECT_EQ(Infoformatname(p).str(), "RHK SPM-32 v3.10");

  p = ims[1];
  EXPECT_EQ(p->Title.str(), "scan.sm2 #2 <<<");
  EXPECT_EQ(p->ImageWidth, 6);
  EXPECT_EQ(p->ImageHeight, 9);
  EXPECT_EQ(p->ZUnit.str(), "nA");
  // Bytes are not rescaled: the highest is the lowest pixel value.
  EXPECT_EQ(pixel(p, 0, 8), 255 - b.base) << "upside down, not mirrored";
  EXPECT_EQ(pixel(p, 5, 0), 255 - sm2gen::Sample(b, 5, 8));
  EXPECT_NEAR(value(p, 0, 8), b.base * 0.1 + 0.5, 1e-3);
  EXPECT_NEAR(value(p, 5, 0), sm2gen::Sample(b, 5, 8) * 0.1 + 0.5, 1e-3);
  EXPECT_TRUE(logHas("Load RHK SM2"));
}

TEST_F(Rhksm2, OneImageTakesTheFileNameAndOldVersionsWarnOnce) {
  sm2gen::File f;
  f.pages[0].version = "2.5";
  f.pages.push_back(spectra());
  f.pages.back().version = "2.5";
  open("old.sm2", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "old.sm2");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The version number of RHK image file \"old.sm2\" is v2.50. Some "
                                              "parameters may not be read correctly."});
  EXPECT_EQ(Numspspoints, 20);
  EXPECT_EQ(Numspsspectra, 3);

  f = sm2gen::File{};
  f.pages[0].dataOffset = 520;
  open("offset.sm2", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The parameter Data Offset = 520\ris not what was expected (512).\r"
                                              "The image may not load correctly."});
  EXPECT_EQ(pixel(Info, 11, 0), 254) << "the data are read where the offset says";
}

// A spectra page and a declined page leave no gap in the images: the
// stacking takes every image made and every image ends on screen.
TEST_F(Rhksm2, SpectraAndDeclinedPagesLeaveNoGapInTheImages) {
  sm2gen::File f;
  sm2gen::Page other;
  other.base = 500;
  other.direction = 0;
  f.pages = {sm2gen::Page{}, spectra(), other};
  AutoStackSPM = true;
  open("stack.sm2", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* s = images()[0];
  ASSERT_NE(s->StackInfo, nullptr) << "two image pages around a spectra page make a stack";
  EXPECT_EQ(s->StackInfo->nSlices, 2);
  EXPECT_TRUE(onscreen(s));

  MultiImage[0] = 13;  // the third page only
  open("three.sm2", f);
  EXPECT_TRUE(logHas("Skip Image#1"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "three.sm2");
  EXPECT_EQ(Orvstackinfoptr[1], Info);
  EXPECT_TRUE(onscreen(Info));

  // An image page after a line page is not stacked, yet comes on screen.
  MultiImage[0] = 1;
  sm2gen::Page line;
  line.kind = 1;
  line.dataType = 0;
  line.height = 1;
  f.pages = {sm2gen::Page{}, line, other};
  open("mixed.sm2", f);
  int made = 0;
  for (PicInfo* p : images()) {
    EXPECT_EQ(p->StackInfo, nullptr) << p->Title.str();
    EXPECT_TRUE(onscreen(p)) << p->Title.str();
    made += p->ImageClass == 2;
  }
  EXPECT_EQ(made, 2);
}

// Pages the reader cannot show, or whose data lie outside the file: a
// message, and no window of the pages after it.
TEST_F(Rhksm2, RefusedPagesGetTheirMessage) {
  struct Case {
    const char* what;
    sm2gen::File file;
    size_t cut;
    std::string alert;
  };
  sm2gen::File reals;
  reals.pages[0].dataType = 0;
  sm2gen::File lines8;
  lines8.pages[0].kind = 1;
  lines8.pages[0].dataType = 3;
  sm2gen::File sts;
  sts.pages = {spectra()};
  sts.pages[0].pageType = 2;
  sm2gen::File big;
  big.pages[0].width = 20000;
  big.pages[0].dataSizeOverride = 0;
  const Case cases[] = {
      {"real image", reals, 0,
       "The image data in the file \"bad.sm2\" are 32-bit real numbers. Orvane cannot yet handle such a file."},
      {"8-bit lines", lines8, 0,
       "The image data in the file \"bad.sm2\" are 8-bit integers. Orvane cannot yet handle such a file."},
      {"spectra", sts, 0,
       "The STS data in the file \"bad.sm2\" do not have the 'interactive spectra' page type. "},
      {"cut short", sm2gen::File{}, 600, "File \"bad.sm2\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    bingen::Bytes bytes = sm2gen::Make(c.file);
    if (c.cut) bytes.resize(c.cut);
    Closeallimagesquietly();
    openBytes("bad.sm2", bytes, 4);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.alert)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
  open("big.sm2", big);
  EXPECT_EQ(Npics, 0);
  EXPECT_FALSE(gAlerts.empty());
}

// A page of three lines: three plot windows, each of its own line.
TEST_F(Rhksm2, LinePagesBecomePlotWindows) {
  sm2gen::File f;
  sm2gen::Page l;
  l.kind = 1;
  l.dataType = 1;
  l.width = 40;
  l.height = 3;
  l.xunit = "m";
  l.xscale = "-5e-10";
  l.zunit = "A";
  l.zscale = "1e-19";  // 1e-10 nA a count: raised by 1e12, in zA
  f.pages = {l};
  open("lines.sm2", f);
  ASSERT_EQ(Npics, 3);
  for (int k = 1; k <= 3; ++k) {
    PicInfo* p = Orvscaninfoptr[k];
    ASSERT_TRUE(p && p != NoInfo);
    EXPECT_EQ(p->Title.str(), "lines.sm2 #1 " + std::to_string(k));
    EXPECT_EQ(p->ImageClass, 14);
    EXPECT_EQ(p->OrvFormat, 18);
    EXPECT_EQ(p->XYUnit.str(), "nm");
    EXPECT_EQ(p->ZUnit.str(), "zA");
  }
  // The ring keeps the three lines, the last one last.
  const Linescanrec& r = Linescandata[Linescandatanum];
  ASSERT_EQ(r.Count, 40);
  EXPECT_NEAR(r.Y[0], sm2gen::Sample(l, 0, 2) * 100.0, 1e-3);
  EXPECT_NEAR(r.Y[39], sm2gen::Sample(l, 39, 2) * 100.0, 1e-3);
  EXPECT_TRUE(logHas("Load RHK SM2"));

  // One line of an I-V curve (x in V, z in A): class 11, kept in its slot.
  l.height = 1;
  l.xunit = "V";
  l.xscale = "0.01";
  l.zscale = "1e-12";
  f.pages = {l};
  open("iv.sm2", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "iv.sm2 #1");
  EXPECT_EQ(Info->ImageClass, 11);
  EXPECT_EQ(Info->ZUnit.str(), "nA");
  int drawn = 0;
  for (int y = 0; y < Info->ImageHeight; ++y)
    for (int x = 0; x < Info->ImageWidth; ++x) drawn += pixel(Info, x, y) != 0;
  EXPECT_GT(drawn, Info->ImageWidth) << "the window shows the plot: its frame and curve";
  EXPECT_NEAR(Linescandata[Linescandatanum].Y[5], sm2gen::Sample(l, 5, 0) * 1e-3, 1e-6);
}

TEST_F(Rhksm2, LongAndManyLinesAreCut) {
  sm2gen::File f;
  sm2gen::Page l;
  l.kind = 1;
  l.dataType = 0;
  l.width = 1500;
  l.height = 1;
  f.pages = {l};
  open("long.sm2", f);
  EXPECT_TRUE(alerted("The number of points in the scan line data of file \"long.sm2\" exceeds the maximum of 1024. "
                      "The data will be truncated."));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Linescandata[Linescandatanum].Count, 1024);

  f.pages[0].width = 2100;
  open("long.sm2", f);
  EXPECT_TRUE(alerted("The scan line data read from file \"long.sm2\" exceeds the limit of 8192 bytes. The data will "
                      "not be loaded."));
  EXPECT_EQ(Npics, 0);

  f.pages[0].width = 30;
  f.pages[0].height = 12;
  open("many.sm2", f);
  EXPECT_TRUE(alerted("The file \"many.sm2\" contains 12 line scans. This exceeds the maximum of 10 and so some data "
                      "will not be loaded."));
  EXPECT_EQ(Npics, 10);
}

}  // namespace
