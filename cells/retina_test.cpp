// The retina vessel enhancement on images with known answers.
#include <gtest/gtest.h>

#include "cells/retina.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "shell/testing/start.h"

namespace {

// Rows lie RowBytes apart, which need not equal the image width. The cast gives a grey of 0 to 255
// whatever the signedness of the stored bytes.
UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }

class Retina : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

TEST(Ridgescore, AcrossAndAlongTheLine) {
  EXPECT_DOUBLE_EQ(Ridgescore(50, 150, 150, 150, 50), 100.0 * 100 / 4);
  // Both differences are -100 here, so their bare product would be positive. The expected 0 pins
  // that a dark line scores nothing.
  EXPECT_DOUBLE_EQ(Ridgescore(200, 100, 100, 100, 200), 0.0) << "below both samples across";
  // A step edge gives differences of 50 and -50, hence a negative score.
  EXPECT_DOUBLE_EQ(Ridgescore(50, 100, 100, 100, 150), -2500.0 / 4);
}

TEST_F(Retina, AThinLineLightsUpAndFlatGroundDoesNot) {
  PicInfo* src = cellstest::Newimage(64, 64, "fundus", [](SInt32, SInt32 y) -> UInt8 { return y == 32 ? 150 : 50; });
  Enhanceretinavessels();
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->Title.str(), "ELF");
  EXPECT_EQ(at(Info, 32, 32), 255) << "on the line: high";
  EXPECT_EQ(at(Info, 32, 28), 0) << "ground beside it: darker than its block";
  EXPECT_EQ(at(Info, 5, 32), 150) << "the border keeps the source";
  EXPECT_EQ(at(src, 32, 32), 150) << "the source is only read";

  PicInfo* flat = cellstest::Newimage(64, 64, "flat", [](SInt32, SInt32) -> UInt8 { return 128; });
  Enhanceretinavessels();
  ASSERT_NE(Info, flat);
  EXPECT_EQ(at(Info, 30, 30), 0);
  EXPECT_EQ(at(Info, 2, 2), 128);

  // With 32 columns no x is 16 or more from both edges, so the whole image counts as border.
  PicInfo* tiny = cellstest::Newimage(32, 40, "tiny", [](SInt32 x, SInt32) -> UInt8 { return UInt8(x * 3); });
  Enhanceretinavessels();
  ASSERT_NE(Info, tiny);
  for (SInt32 y = 0; y < 40; ++y)
    for (SInt32 x = 0; x < 32; ++x) ASSERT_EQ(at(Info, x, y), x * 3) << "32 columns: an unchanged copy";
}

}  // namespace
