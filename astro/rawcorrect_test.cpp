// The corrections of raw frames and the 8-bit mapping and interpolation of
// the demosaicing, on small planes with known answers; the interpolation
// also against a bilinear demosaic computed in numpy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/astro.h"
#include "astro/demosaic.h"
#include "astro/rawcorrect.h"
#include "astro/rawdecode.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/stackinfo.h"
#include "fileio/tiff/tifftags.h"
#include "importers/testing/readertest.h"
#include "state/settings.h"

namespace {

// The code under test takes its options from global flags and its data from global planes, so the
// fixture puts both back around each test. A test that sets some other global has to restore it
// itself, as the title test does at its end.
class Rawcorrect : public readertest::Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    OpeningAstroDSLR = false;
    OpeningNEF = OpeningPEF = false;
  }
  // Givendarkswarning is a latch that would silence the warning in a later test, and planes left
  // over could be taken as already set up for the next frame, so both go before the base class
  // tears down.
  void TearDown() override {
    OpeningAstroDSLR = OpeningNEF = OpeningPEF = false;
    StoreDarkFrame = StoreFlatFrame = false;
    Givendarkswarning = false;
    Freemosaicarrays();
    Readertest::TearDown();
  }
  // Rows are RowBytes apart, which need not equal the image width, so the offset goes by RowBytes.
  // Slices count from 1.
  static UInt8 px(PicInfo* p, int s, int row, int col) {
    return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s])[size_t(row) * size_t(p->RowBytes) + size_t(col)];
  }
};

TEST_F(Rawcorrect, BayerIndexFollowsTheCamera) {
  struct Case {
    bool nef;
    SInt32 model;
    SInt16 at00, at11;
  };
  // Index 0 is a red photosite, 3 a blue one, and 1 and 2 are the two greens. Photosites (0, 0)
  // and (1, 1) lie on a diagonal of the 2 by 2 cell, so their indices add up to 3 in each case
  // here.
  for (const Case& c : {Case{true, 70, 3, 0}, Case{true, 200, 1, 2}, Case{true, 7100, 0, 3}, Case{false, 0, 0, 3}}) {
    OpeningNEF = c.nef;
    OpeningPEF = !c.nef;
    Nikond = c.model;
    EXPECT_EQ(Getbayerindex(0, 0), c.at00) << c.model;
    EXPECT_EQ(Getbayerindex(1, 1), c.at11) << c.model;
  }
}

TEST_F(Rawcorrect, InterpolaterandomRoundsUpByTheFraction) {
  int up = 0;
  for (int i = 0; i < 4000; ++i) {
    EXPECT_EQ(Interpolaterandom(2.0), 2);
    EXPECT_EQ(Interpolaterandom(0.0), 0);
    // 2.25 has to come out as 3 in a quarter of the calls. With 4000 independent draws the share
    // has a standard deviation of about 0.007, so the tolerance of 0.04 is nearly six of them and
    // a chance failure is very unlikely.
    const SInt16 v = Interpolaterandom(2.25);
    ASSERT_TRUE(v == 2 || v == 3);
    up += v == 3;
  }
  EXPECT_NEAR(up / 4000.0, 0.25, 0.04);
}

// Planes are sized to the frame; a plain open needs the mosaic only.
TEST_F(Rawcorrect, PlanesFollowTheFrameAndRefuseOversizedOnes) {
  EXPECT_TRUE(Setupmosaicarrays(40, 30));
  EXPECT_TRUE(Mosaic.exists());
  EXPECT_FALSE(Dark.exists() || Flat.exists() || Astroimager.exists());
  OpeningAstroDSLR = true;
  EXPECT_TRUE(Setupmosaicarrays(40, 30));
  EXPECT_TRUE(Darkisvalid && Flatisvalid && Dark32.exists() && Flat32.exists() && Astroimageb.exists());
  // The mark sits in the last photosite, at row 29 and column 39: planes are indexed row first,
  // while the set-up takes width first. Planes made anew would lose it.
  Mosaic.at(29, 39) = 7;
  EXPECT_TRUE(Setupmosaicarrays(40, 30));
  EXPECT_EQ(Mosaic.at(29, 39), 7) << "a second call for the same frame makes nothing anew";
  readertest::Notealerts(2);
  EXPECT_FALSE(Setupmosaicarrays(9001, 10));
  EXPECT_FALSE(Setupmosaicarrays(100, 7001));
  EXPECT_EQ(readertest::gAlerts.size(), 2u);
}

// The dark frame tells which photosites are hot; the same ones are mended
// in every frame.
TEST_F(Rawcorrect, HotPhotositesFoundInTheDarkAreRepaired) {
  OpeningAstroDSLR = true;
  ASSERT_TRUE(Setupmosaicarrays(10, 10));
  Dslrred = 1.45;
  Dslrblue = 1.2;
  // A mean of 100 over one red, two green and one blue photosite gives green 100 * 4 / (1.45 + 2 +
  // 1.2) = 86 and red 86 * 1.45 = 125.
  Darkmean = 100;  // green 86, red 125: threshold 225
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      // Each value tells its own place, so the expected results can be worked out by hand: row 4,
      // column 4 holds 100 + 40 + 4 = 144.
      Mosaic.at(r, c) = SInt16(100 + 10 * r + c);
      Dark.at(r, c) = 0;
    }
  Dark.at(5, 5) = 226;
  Dark.at(4, 4) = 225;
  Dark.at(1, 6) = 300;
  Fixhotpixels(10, 10);
  // The four neighbours lie two steps away, where the Bayer pattern repeats the colour: rows 3 and
  // 7 in column 5 hold 135 and 175, columns 3 and 7 in row 5 hold 153 and 157.
  EXPECT_EQ(Mosaic.at(5, 5), (135 + 175 + 153 + 157) / 4);
  EXPECT_EQ(Mosaic.at(4, 4), 144) << "225 is not above the threshold";
  // The neighbour two rows above row 1 would be row -1, so there is no mean to take and the hot
  // photosite becomes 0.
  EXPECT_EQ(Mosaic.at(1, 6), 0) << "too near the edge for four neighbours";
  OpeningAstroDSLR = false;
  Dark.at(6, 6) = 999;
  Fixhotpixels(10, 10);
  EXPECT_EQ(Mosaic.at(6, 6), 166) << "only astronomical opens repair";
}

TEST_F(Rawcorrect, ADarkOfAnotherExposureWarnsOncePerRun) {
  readertest::Notealerts(1);
  Checkdarkexp(60, 30);  // ratio 2.0: no alert
  EXPECT_TRUE(readertest::gAlerts.empty());
  // Cleared again so that the next result rests on the ratio 61 / 30 = 2.03 alone and not on what
  // the first call left in the latch.
  Givendarkswarning = false;
  Checkdarkexp(61, 30);
  ASSERT_EQ(readertest::gAlerts.size(), 1u);
  EXPECT_EQ(readertest::gAlerts[0],
            "Warning: Dark exposure time (30s) is significantly different from that of image (61s).");
  // A ratio of 20 is far worse than the one that warned, yet the list stays at one alert because
  // the latch is now set.
  Checkdarkexp(600, 30);
  EXPECT_EQ(readertest::gAlerts.size(), 1u);
}

// A zero in the flat (a dead photosite) leaves the value instead of dividing by it.
TEST_F(Rawcorrect, FlatDivisionScalesToTheFlatsMaximumAndSkipsZeros) {
  OpeningAstroDSLR = true;
  ASSERT_TRUE(Setupmosaicarrays(4, 4));
  Flat.at(1, 1) = 800;
  Flat.at(1, 2) = 0;
  Flatbayermax = 1000;
  Flat32.at(1, 1) = 500;
  Flatgreymax = 600;
  AstroGreyFlat = false;
  // The Bayer flat gives 400 * 1000 / 800 = 500. The grey flat below reads Flat32 and its own
  // maximum instead: 400 * 600 / 500 = 480.
  EXPECT_EQ(Dividebyflat(400, 1, 1), 500);
  EXPECT_EQ(Dividebyflat(400, 1, 2), 400);
  AstroGreyFlat = true;
  EXPECT_EQ(Dividebyflat(400, 1, 1), 480);
  AstroGreyFlat = false;
}

TEST_F(Rawcorrect, HistogramLevelsPerColour) {
  Zerohistograms();
  OpeningAstroDSLR = true;
  OpeningPEF = true;
  // 22 megapixels: n is 55,000 for red and blue, 110,000 for green.
  Rawhistogram[1][100] = 54999;
  // The sum from the bottom is 54,999 at level 100, one short of n, and 55,001 here. The level
  // reported is the one below the crossing, hence 199.
  Rawhistogram[1][200] = 2;
  Rawhistogram[1][300] = 5000000;
  Rawhistogram[1][4000] = 6874;  // n div 8 is 6,875: not exceeded at 4000
  // Counted from the top, 6,874 at level 4000 is not enough. The 2 here make 6,876, which exceeds
  // 6,875, so the upper end is 3000 itself and not a level beside it.
  Rawhistogram[1][3000] = 2;
  Rawhistogram[2][50] = 5500000;
  Rawhistogram[3][10] = 1;
  Findhistogramlimits(22);
  EXPECT_EQ(Histolo[1], 199);
  EXPECT_EQ(Histolo4[1], 299);
  EXPECT_EQ(Skyglow[1], Histolo4[1]);
  EXPECT_EQ(Histohi[1], 3000);
  EXPECT_EQ(Historange[1], 3000 - 299);
  EXPECT_EQ(Histolo[2], 49);
  EXPECT_EQ(Histohi[3], 1) << "the top search stops at level 1";
  EXPECT_EQ(Maxrange, 2701);
  // 2701 / 256 is 10 in whole numbers, and the 1 added makes 11. Dividing by 11 brings 2701 down
  // to 245, within 8 bits, where 10 would give 270.
  EXPECT_EQ(Astrodivfactor, 2701 / 256 + 1);
  // Row 0, column 1 is green in the Pentax layout, so the count goes to histogram 2.
  Addtohistorgb(5, 0, 1);
  EXPECT_EQ(Rawhistogram[2][5], 1);
  OpeningAstroDSLR = false;
  Addtohistorgb(5, 0, 1);
  EXPECT_EQ(Rawhistogram[2][5], 1) << "plain opens keep no histogram";
}

TEST_F(Rawcorrect, EightBitMappingOfPlainAndAstroOpens) {
  EXPECT_EQ(Plainrawlevel(0), 0);
  // The mapping is inverted: small raw values give high bytes and 4096 or more gives 0. A raw 0 is
  // the exception and gives 0 as well.
  EXPECT_EQ(Plainrawlevel(1), 255);
  EXPECT_EQ(Plainrawlevel(4096), 0);
  EXPECT_EQ(Plainrawlevel(16000), 0);
  EXPECT_EQ(Plainrawlevel(2048), 64);
  OpeningAstroDSLR = true;
  AstroSkyGlow = AstroScale = true;
  AstroGamma = 1;
  Maxrange = 1000;
  Astrodivfactor = 4;
  Skyglow[2] = 300;
  EXPECT_EQ(Mapraw(300, 2), 255);
  // The sky glow comes off first: 1300 - 300 = 1000, then 1000 / 4 = 250 and 255 - 250 = 5.
  // Without scaling, as below, the divisor is 16: (460 - 300) / 16 = 10.
  EXPECT_EQ(Mapraw(1300, 2), 5);
  AstroScale = false;
  EXPECT_EQ(Mapraw(460, 2), 255 - 160 / 16);
}

// The demosaicing and interpolation of a PEF-laid mosaic (R G / G B)
// against a bilinear demosaic of the same 8-bit mosaic in numpy: red and
// blue exactly, green with the diagonal smoothing of its measured values.
TEST_F(Rawcorrect, InterpolationAgreesWithABilinearDemosaic) {
  const char* python = "/usr/bin/python3";
  if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "no numpy";
  const int w = 24, h = 16;
  OpeningPEF = true;
  ASSERT_TRUE(Setupmosaicarrays(w, h));
  std::vector<UInt8> mapped(size_t(w * h));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      // The remainder plus 1 lies in 1 to 4000, which avoids both the special value 0 and the
      // levels cut off at 4096. Row 2, column 3 gives 526 + 291 + 300 + 1 = 1118.
      Mosaic.at(r, c) = SInt16((r * 263 + c * 97 + (r * c) % 13 * 50) % 4000 + 1);
      mapped[size_t(r * w + c)] = Plainrawlevel(Mosaic.at(r, c));
    }
  ASSERT_TRUE(Demosaic(w, h));
  Interpolatebayergrid();
  PicInfo* p = Info;
  std::ofstream(Path("mosaic.bin"), std::ios::binary).write(reinterpret_cast<const char*>(mapped.data()), w * h);
  std::ofstream(Path("bilinear.py")) << R"(
import numpy as np, sys
w, h = int(sys.argv[2]), int(sys.argv[3])
m = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(h, w).astype(np.int64)
r = np.zeros_like(m); g = np.zeros_like(m); b = np.zeros_like(m)
yy, xx = np.mgrid[0:h, 0:w]
R = (yy % 2 == 0) & (xx % 2 == 0); B = (yy % 2 == 1) & (xx % 2 == 1); G = ~(R | B)
def sh(a, dy, dx):  # the neighbour at (dy, dx), edges mirrored
    p = np.pad(a, 1, mode='reflect')
    return p[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
hor = (sh(m, 0, -1) + sh(m, 0, 1) + 1) // 2
ver = (sh(m, -1, 0) + sh(m, 1, 0) + 1) // 2
dia = (sh(m, -1, -1) + sh(m, -1, 1) + sh(m, 1, -1) + sh(m, 1, 1) + 2) // 4
r = np.where(R, m, np.where(B, dia, np.where(yy % 2 == 0, hor, ver)))
b = np.where(B, m, np.where(R, dia, np.where(yy % 2 == 1, hor, ver)))
# Green: measured sites smoothed with their diagonals; the others the mean
# of the four beside them, the left one already smoothed (rows are done in
# place from left to right).
sm = (4 * m + sh(m, -1, -1) + sh(m, -1, 1) + sh(m, 1, -1) + sh(m, 1, 1) + 4) // 8
gp = (sh(sm, 0, -1) + sh(m, 0, 1) + sh(m, -1, 0) + sh(m, 1, 0) + 2) // 4
g = np.where(G, sm, gp)
np.stack([r, g, b]).astype(np.uint8)[:, 1:h-1, 1:w-1].tofile(sys.argv[4])
)";
  // The order of the arguments has to match sys.argv[1] to sys.argv[4] in the script: mosaic,
  // width, height, result.
  const std::string cmd = std::string(python) + " " + Path("bilinear.py") + " " + Path("mosaic.bin") + " " +
                          std::to_string(w) + " " + std::to_string(h) + " " + Path("want.bin");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(Path("want.bin"), std::ios::binary);
  std::vector<char> want((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(want.size(), size_t(3 * (w - 2) * (h - 2)));
  int bad = 0;
  for (int s = 1; s <= 3; ++s)
    for (int r = 1; r < h - 1; ++r)
      for (int c = 1; c < w - 1; ++c) {
        // The script leaves out the outermost rows and columns, so indices shift by one. Green at
        // row 1, column 1 is byte (1 * 14 + 0) * 22 + 0 = 308, just after the 14 by 22 red values.
        const UInt8 v = UInt8(want[size_t(((s - 1) * (h - 2) + r - 1) * (w - 2) + c - 1)]);
        // Every mismatch is counted, but just the first five are described, to keep the output
        // short.
        if (px(p, s, r, c) != v && ++bad < 6) ADD_FAILURE() << "slice " << s << " (" << r << ", " << c << ") " << int(px(p, s, r, c)) << " not " << int(v);
      }
  EXPECT_EQ(bad, 0);
}

// An odd last column is not filled: it keeps the new window's value until
// the interpolation fills it from its left neighbours.
TEST_F(Rawcorrect, HalfSizeAndOddFramesAreFilledByWholeCells) {
  OpeningNEF = true;
  Nikond = 7100;
  ASSERT_TRUE(Setupmosaicarrays(9, 6));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 9; ++c) Mosaic.at(r, c) = SInt16(100 * (r + 1) + c);
  ASSERT_TRUE(Demosaic(9, 6));
  PicInfo* full = Info;
  EXPECT_EQ(px(full, 1, 0, 8), BackgroundIndex) << "the last column of an odd width stays as made";
  EXPECT_EQ(px(full, 1, 0, 6), Plainrawlevel(106));
  Nefwidth = 9;
  Nefheight = 6;
  ASSERT_TRUE(Demosaicathalfsize(9, 6));
  PicInfo* half = Info;
  EXPECT_EQ(half->ImageWidth, 4);
  EXPECT_EQ(half->ImageHeight, 3);
  EXPECT_EQ(Nefwidth, 4);
  // Half-size pixel (1, 2) comes from the cell at rows 2 and 3, columns 4 and 5: red 304, greens
  // 305 and 404, blue 405. The greens are averaged after the mapping to 8 bits, not before.
  EXPECT_EQ(px(half, 1, 1, 2), Plainrawlevel(304));
  EXPECT_EQ(px(half, 2, 1, 2), (Plainrawlevel(305) + Plainrawlevel(404)) / 2);
  EXPECT_EQ(px(half, 3, 1, 2), Plainrawlevel(405));
  Nikond = 7500;
  readertest::Notealerts(1);
  EXPECT_FALSE(Demosaicathalfsize(9, 6));
  ASSERT_EQ(readertest::gAlerts.size(), 1u);
  EXPECT_EQ(readertest::gAlerts[0], "Opening NEF at half size only implemented for Nikon D7100.");
  Closeallimagesquietly();
}

// Titles of raw frames: the processing letters after the frame number.
TEST_F(Rawcorrect, DslrTitlesCodeTheProcessing) {
  ASSERT_TRUE(Newpicwindow("x", 8, 8));
  OpeningAstroDSLR = true;
  SubDarkFrame = DarkIsLoaded = true;
  AstroFixHotPix = DivFlatFrame = AstroGreyFlat = AstroOpenHalfSize = false;
  AstroSkyGlow = AstroScale = true;
  AstroGamma = 2;
  Setdslrtitle("DSC_1234.NEF");
  // The prefix and the extension, four characters each, fall away and leave 1234. D stands for the
  // dark subtracted, S for sky glow and g2 for a gamma of 2.
  EXPECT_EQ(Info->Title.str(), "1234-DSg2");
  StoreDarkFrame = true;
  Setdslrtitle("DSC_1234.NEF");
  EXPECT_EQ(Info->Title.str(), "1234-Dark-DSg2");
  OpeningAstroDSLR = false;
  Setdslrtitle("DSC_1234.NEF");
  EXPECT_EQ(Info->Title.str(), "DSC_1234.NEF");
  // The fixture does not reset SubDarkFrame and DarkIsLoaded, and later tests would inherit them.
  SubDarkFrame = DarkIsLoaded = StoreDarkFrame = false;
  Closeallimagesquietly();
}

}  // namespace
