// The cornea cell count on a generated mosaic of cells with known sizes,
// from the Brisca menu, and the statistics of known sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cells/cornea.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

bool anyTitled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k])->Title.str() == t) return true;
  return false;
}

class Cornea : public ::testing::Test {
 protected:
  void SetUp() override {
    cellstest::Startwithcellsmenu();
    UnsavedResults = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

TEST(Corneastats, MeanMedianModeOfKnownSizes) {
  Corneastats s = Corneasizestats({10, 20, 30});
  EXPECT_DOUBLE_EQ(s.mean, 20.0);
  EXPECT_DOUBLE_EQ(s.median, 20.0);
  s = Corneasizestats({10, 20, 30, 40});
  EXPECT_DOUBLE_EQ(s.median, 20.0) << "the lower of the two middle ones";
  s = Corneasizestats({17});
  EXPECT_DOUBLE_EQ(s.sd, 0.0);
  EXPECT_DOUBLE_EQ(s.median, 17.0);
  // 46 lies beyond bin 22: out of the histogram and the mode, in the mean.
  s = Corneasizestats({4, 44, 46, 46});
  EXPECT_EQ(s.counts[2], 1);
  EXPECT_EQ(s.counts[22], 1);
  EXPECT_EQ(s.modeBin, 2) << "two bins of one: the lower";
  EXPECT_DOUBLE_EQ(s.mean, 35.0);
  s = Corneasizestats({});
  EXPECT_EQ(s.mean, 0.0) << "no cells: no division";
  for (const auto& [w, k] : std::vector<std::pair<SInt32, SInt32>>{
           {127, 0}, {128, 7}, {255, 7}, {256, 11}, {511, 11}, {512, 15}, {767, 15}, {768, 31}, {999, 31}, {1000, -1}})
    EXPECT_EQ(Corneakernel(w), k) << w;
}

TEST_F(Cornea, CellsOfAMosaicAreCountedAndSized) {
  // 256 pixels wide: the square is the whole image, and its cut cells touch.
  cellstest::Collectlog();
  PicInfo* src = cellstest::Newimage(256, 256, "mosaic.BMP", cellstest::Mosaic);
  Play();
  drive::Script("menu Brisca > Cornea Cell Count\n");
  Play();
  EXPECT_TRUE(anyTitled("mosaic cell sizes"));
  EXPECT_FALSE(anyTitled("Cells in mosaic.BMP")) << "the work windows are closed";
  EXPECT_NE(Info, src);
  EXPECT_EQ(Info->Title.str(), "mosaic cell sizes");
  // A hexagon 16 pixels across has the area of a disc 16.8 across: about 33.6
  // in the doubled image, less the thickened borders, plus 4.
  // The doubled square holds 246 whole cells (a labelling of its binary
  // image by a second program finds them and one strip of cut cells along
  // the edge, which the count leaves out).
  EXPECT_GE(Mcount, 236);
  EXPECT_LE(Mcount, 246);
  double sum = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) sum += User5[size_t(i)];
  EXPECT_GT(sum / Mcount, 24);
  EXPECT_LT(sum / Mcount, 40);
  for (SInt32 i = 2; i <= Mcount; ++i) EXPECT_LE(User5[size_t(i - 1)], User5[size_t(i)]) << "User5 is left sorted";
  bool mean = false, mode = false;
  for (const std::string& l : cellstest::Loglines()) {
    mean |= l.find("Cell Size Mean  = ") != std::string::npos;
    mode |= l.find("Cell Size Mode  = ") != std::string::npos && l.find(" \xB1 1") != std::string::npos;
  }
  EXPECT_TRUE(mean && mode);
}

TEST_F(Cornea, ImagesOutsideTheSizeRangeAreRefused) {
  for (const SInt16 w : {127, 1000}) {
    cellstest::Newimage(w, 64, "small", [](SInt32, SInt32) -> UInt8 { return 50; });
    Play();
    drive::Script("menu Brisca > Cornea Cell Count\n");
    dialogdrive::ClickAlertItem(1);
    Play();
    EXPECT_EQ(Info->Title.str(), "small") << "nothing else is made";
  }
}

// An image with unsaved changes is not closed: its changes would be lost.
TEST_F(Cornea, AnImageWithUnsavedChangesStaysOpen) {
  PicInfo* src = cellstest::Newimage(160, 160, "edited", cellstest::Mosaic);
  src->Changes = true;
  Play();
  const UInt8 corner = UInt8(src->PixelBase[0]);
  drive::Script("menu Brisca > Cornea Cell Count\n");
  Play();
  EXPECT_TRUE(anyTitled("edited"));
  EXPECT_TRUE(src->Changes);
  EXPECT_EQ(UInt8(src->PixelBase[0]), corner) << "the frame is taken out again";
}

}  // namespace
