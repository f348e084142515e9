// The SPA-LEED scan and spot-profile readers and the Philips APD reader,
// opened through File > Open on generated files.
#include <gtest/gtest.h>

#include <string>

#include "display/closing.h"
#include "importers/spaleed.h"
#include "importers/testing/picturegen.h"
#include "importers/testing/readertest.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Plotreaders : public Readertest {
 protected:
  void closeAll() {
    while (Npics > 0) Getridofwindow(images()[0]);
  }
};

// A scan is an image of its counts, with the header's comment; the counts
// are shown inverted (high counts dark), and the comment length is the
// first word that is not zero.
TEST_F(Plotreaders, SpaleedScan) {
  openBytes("spots.d2d", picturegen::Spaleedscan(21, 9, "Cu(111) 80 eV", 1));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  EXPECT_EQ(p->ImageWidth, 21);
  EXPECT_EQ(p->ImageHeight, 9);
  EXPECT_EQ(p->OrvFormat, 32);
  EXPECT_EQ(p->ImageClass, 8);
  EXPECT_EQ(p->FileComment.str(), "Cu(111) 80 eV");
  // Counts rise along the row and down the scan.
  EXPECT_LT(pixel(p, 0, 0), pixel(p, 5, 0));
  EXPECT_LT(pixel(p, 0, 0), pixel(p, 0, 3));
  closeAll();
  // 255 at 210 and 256 at 212 is a 256 x 256 scan.
  openBytes("big.d2d", picturegen::Spaleedscan(256, 256, ""));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(images()[0]->ImageWidth, 256);
  EXPECT_EQ(images()[0]->ImageHeight, 256);
  closeAll();
  bingen::Bytes cut = picturegen::Spaleedscan(21, 9, "");
  cut.resize(cut.size() - 2);
  openBytes("cut.d2d", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.d2d\" is damaged or not in the expected format."));
}

TEST_F(Plotreaders, SpaleedComment) {
  UInt8 area[128] = {};
  auto withLength = [&](int word, int n) {
    std::fill(std::begin(area), std::end(area), 'a');
    for (int k = 0; k < word; ++k) area[2 * k] = area[2 * k + 1] = 0;
    area[2 * word] = UInt8(n >> 8);
    area[2 * word + 1] = UInt8(n);
    return Spaleedcomment(area);
  };
  EXPECT_EQ(withLength(1, 12).length(), 12);
  EXPECT_EQ(withLength(0, 99).length(), 99);
  EXPECT_TRUE(withLength(0, 120).empty());
  std::fill(std::begin(area), std::end(area), 0);
  EXPECT_TRUE(Spaleedcomment(area).empty());
}

// A profile becomes a plot copied into an image window, the plot window
// closed, its values kept in the line-scan store; a count the file does not
// hold (the header's count is the file's word) is refused.
TEST_F(Plotreaders, SpotProfile) {
  openBytes("spot.d1d", picturegen::Spotprofile(200, "peak"));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  EXPECT_EQ(p->OrvFormat, 33);
  EXPECT_EQ(p->ImageClass, 21);
  EXPECT_EQ(p->Title.str(), "spot.d1d");
  EXPECT_EQ(p->FileComment.str(), "peak");
  EXPECT_EQ(Plotwindow, nullptr);
  const Linescanrec& r = Linescandata[Linescandatanum];
  EXPECT_EQ(r.Count, 200);
  EXPECT_EQ(r.Owner, p);
  for (int i : {0, 100, 199}) EXPECT_FLOAT_EQ(r.Y[size_t(i)], single(picturegen::Profilevalue(i, 200)));
  closeAll();
  // 2,000 points: more than the number buffer held, all read.
  openBytes("long.d1d", picturegen::Spotprofile(2000, ""));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Plotcount, 2000);
  EXPECT_FLOAT_EQ(Plotdata[1999], single(picturegen::Profilevalue(1999, 2000)));
  closeAll();
  openBytes("claims.d1d", picturegen::Spotprofile(20, "", 60000), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"claims.d1d\" is damaged or not in the expected format."));
}

// An APD scan: (size - 250) / 2 signed counts, 32 to 4,096 of them, shown as
// a line-scan plot image and kept in the line-scan store.
TEST_F(Plotreaders, PhilipsApd) {
  struct Case {
    int points, extra;
    bool opens;
  } cases[] = {{32, 0, true}, {31, 0, false}, {4096, 0, true}, {4096, 1, true}, {4097, 0, false}, {500, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points");
    openBytes("scan.rd", picturegen::Apd(c.points, c.extra), c.opens ? 0 : 1);
    if (!c.opens) {
      EXPECT_EQ(Npics, 0);
      EXPECT_TRUE(alerted("Error in calculating number of data points in Philips APD data file."));
      continue;
    }
    ASSERT_EQ(Npics, 1);
    PicInfo* p = images()[0];
    EXPECT_EQ(p->OrvFormat, 41);
    EXPECT_EQ(p->ImageClass, 14);
    EXPECT_EQ(p->Title.str(), "scan.rd");
    EXPECT_EQ(Plotwindow, nullptr);
    EXPECT_EQ(Plotcount, c.points);
    // Counts of 32,768 and more read as negative values.
    EXPECT_FLOAT_EQ(Plotdata[0], single(picturegen::Apdcount(0)));
    EXPECT_FLOAT_EQ(Plotdata[size_t(c.points - 1)], single(SInt16(picturegen::Apdcount(c.points - 1))));
    const Linescanrec& r = Linescandata[Linescandatanum];
    EXPECT_EQ(r.Owner, p);
    EXPECT_EQ(r.Count, std::min(c.points, 1024));
    EXPECT_TRUE(logHas("Load Philips APD"));
    closeAll();
  }
}

}  // namespace
