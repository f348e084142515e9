/*
 * Builds RHK SM3 files in memory with sm3gen, opens them through the reader and checks the
 * windows, alerts, log lines and globals that result. Each test alters a few fields of default
 * pages, so an expected value follows either from those fields or from the generator's defaults.
 * Settings such as MultiImage and AutoStackSPM are globals that the reader consults while opening,
 * so they are set before the call to open. The fixture's open closes earlier images first, which
 * lets Npics and images() speak for the latest file alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/rhksm3gen.h"
#include "plots/spectra.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Rhksm3 : public Readertest {
 protected:
  void open(const std::string& name, const sm3gen::File& f, int alerts = 4) {
    Closeallimagesquietly();
    openBytes(name, sm3gen::Make(f), alerts);
  }
};

// The file name is part of the text, so this matches only files opened as "v.sm3".
std::string versionCaution(const char* v) {
  return std::string("The version number of RHK image file \"v.sm3\" is v") + v +
         ". Some parameters may not be read correctly.";
}

TEST_F(Rhksm3, ImagePagesOpenCalibratedTurnedAndMarked) {
  sm3gen::File f;
  sm3gen::Page a;
  sm3gen::Page b;
  b.width = 6;
  b.height = 9;
  b.yscale = 5e-10f;  // stored bottom up
  b.xscale = 5e-10f;
  b.direction = 0;
  // The generator's list counts from 0 and the reader's from 1: this is the tenth string, the Z
  // unit.
  b.strings[9] = "A";
  b.zscale = 2e-10f;
  b.trailer = 30;
  f.pages = {a, b};
  open("scan.sm3", f);
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 2u);
  PicInfo* p = ims[0];
  EXPECT_EQ(p->Title.str(), "scan.sm3 #1 >>>");
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->OrvFormat, 59);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_NEAR(p->ScanStepX, 0.2, 1e-6);
  // 12 points of 0.2 nm; for images the size is points times step.
  EXPECT_NEAR(p->ScanSizeX, 2.4, 1e-5);
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_EQ(p->Instrument.VersionText.str(), "4.00");
  EXPECT_EQ(p->Instrument.Date.str(), "01/02/03  12:34");
  EXPECT_EQ(p->Instrument.Note.str(), "a scan");
  EXPECT_NEAR(p->Instrument.Current, 0.2, 1e-6);
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  EXPECT_EQ(pixel(p, 11, 0), 254) << "mirrored";
  EXPECT_EQ(pixel(p, 0, 4), 1);
  EXPECT_NEAR(span(p), (sm3gen::Sample(a, 11, 4) - a.base) * 0.1, 0.05);
  EXPECT_EQ(Infoformatname(p).str(), "RHK Technology XPMPro v4.00");
  p = ims[1];
  EXPECT_EQ(p->Title.str(), "scan.sm3 #2 <<<") << "the page after a trailer of its own length";
  EXPECT_EQ(p->ImageWidth, 6);
  EXPECT_EQ(p->ZUnit.str(), "nA");
  EXPECT_EQ(pixel(p, 0, 8), 254) << "upside down";
  // The Z scale of 2e-10 A per count is 0.2 nA, hence the factor.
  EXPECT_NEAR(span(p), (sm3gen::Sample(b, 5, 8) - b.base) * 0.2, 0.05);
  EXPECT_TRUE(logHas("Load RHK XPMPro"));
}

TEST_F(Rhksm3, VersionsStringCountsAndMangledHeadersGiveOneCautionAFile) {
  // Versions 400 and 499 are the ends of the accepted range, 399 and 500 the first values outside
  // it. Both pages of a file carry the same oddity, so a single expected alert shows that it is
  // said once a file; the block size is reported for each page, hence its two equal entries.
  const struct Case {
    const char* version;
    int count;
    bool mangled;
    int blockSize;
    std::vector<std::string> alerts;
  } cases[] = {
      {"400", 13, false, 170, {}},
      {"499", 13, false, 170, {}},
      {"399", 13, false, 170, {versionCaution("3.99")}},
      {"500", 13, false, 170, {versionCaution("5.00")}},
      {"400", 25, false, 170,
       {"Error reading strings from header of RHK image file \"v.sm3\". The image may not load correctly."}},
      {"400", 13, true, 170,
       {"The header of RHK image file \"v.sm3\" has been corrupted (possibly the result of transferring it by "
        "email). The image may not load correctly."}},
      {"400", 13, false, 180,
       {"The header of RHK image file \"v.sm3\" is larger than expected. The image may not load correctly.",
        "The header of RHK image file \"v.sm3\" is larger than expected. The image may not load correctly."}},
  };
  for (const Case& c : cases) {
    sm3gen::File f;
    sm3gen::Page p;
    p.version = c.version;
    p.mangled = c.mangled;
    p.blockSize = c.blockSize;
    p.stringCountOverride = c.count;
    while (int(p.strings.size()) < std::min(c.count, 20)) p.strings.push_back("x");
    f.pages = {p, p};
    f.pages[1].base = 30000;
    open("v.sm3", f);
    EXPECT_EQ(gAlerts, c.alerts) << c.version << " " << c.count;
    ASSERT_EQ(Npics, 2) << c.version << " " << c.count;
    // Page 2 is found by adding up page 1's strings, data and trailer, so right pixels here show
    // that the string list was measured correctly, also for 20 strings and for the mangled label.
    EXPECT_EQ(pixel(images()[1], 11, 0), 254) << "the pages read where they begin";
    EXPECT_EQ(pixel(images()[1], 0, 4), 1);
  }
}

TEST_F(Rhksm3, DeclinedLineAndAnnotatedPagesArePassedOver) {
  sm3gen::File f;
  sm3gen::Page line;
  line.kind = 1;
  line.height = 2;
  sm3gen::Page notes = line;
  notes.kind = 3;
  // Unlike the line page's width, so that Numspspoints can only have come from the annotated page;
  // the height of 2 is inherited from line.
  notes.width = 30;
  sm3gen::Page img;
  img.base = 100;
  f.pages = {sm3gen::Page{}, line, notes, img};
  MultiImage[0] = 11;  // the first page only
  AutoStackSPM = true;
  open("mixed.sm3", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "mixed.sm3");
  EXPECT_EQ(Numspspoints, 30);
  EXPECT_EQ(Numspsspectra, 2);
  MultiImage[0] = 14;  // the fourth page only: the pages before it are walked
  open("mixed.sm3", f);
  EXPECT_TRUE(logHas("Skip Image#1"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(pixel(Info, 11, 0), 254);
  MultiImage[0] = 1;
  // Five pages now, three of them images, which end as the three slices of one stack.
  f.pages.push_back(img);
  open("stack.sm3", f);
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
}

TEST_F(Rhksm3, DamagedFilesMakeNoWindow) {
  sm3gen::File f;
  f.pages = {sm3gen::Page{}, sm3gen::Page{}};
  bingen::Bytes cut = sm3gen::Make(f);
  // The first page is still whole, but all headers are walked before any image is imported, so the
  // damage to the second leaves no window at all.
  cut.resize(cut.size() - 60);
  Closeallimagesquietly();
  openBytes("cut.sm3", cut, 4);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.sm3\" is damaged or not in the expected format."));
  sm3gen::File big;
  big.pages[0].width = 20000;
  // A data size of 8 fits in the file, so the header walk passes and the width itself is what gets
  // refused.
  big.pages[0].dataSizeOverride = 8;
  open("big.sm3", big);
  EXPECT_EQ(Npics, 0);
  EXPECT_FALSE(gAlerts.empty());
  sm3gen::File lost;
  // 3,000 characters take 6,002 bytes with their count, more than the 4,096 read for the strings.
  lost.pages[0].strings[3] = std::string(3000, 's');  // past the string area read
  open("lost.sm3", lost);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"lost.sm3\" is damaged or not in the expected format."));
}

}  // namespace
