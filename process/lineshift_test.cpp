// The shift between two rows, and the combination of an RGB stack by local contrast.
#include <gtest/gtest.h>

#include <vector>

#include "display/records.h"
#include "display/stacks.h"
#include "process/lineshift.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

class Lineshift : public ProcessCommand {
 protected:
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
};

TEST_F(Lineshift, TheShiftOfTheBestCircularMatch) {
  struct Case {
    std::vector<UInt8> a, b;
    SInt32 shift;
  };
  const std::vector<UInt8> row = {9, 1, 7, 3, 0, 2, 8, 4, 6, 5};
  auto rotated = [&](SInt32 k) {  // row moved k pixels to the right
    std::vector<UInt8> r(row.size());
    for (size_t j = 0; j < row.size(); ++j) r[(j + row.size() + size_t(k)) % row.size()] = row[j];
    return r;
  };
  const Case cases[] = {
      {row, row, 0},
      {row, rotated(3), 3},
      {row, rotated(-3), -3},
      {{1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, 4},   // k = 4 of 8 stays 4
      {{1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, -3},  // k = 5 of 8 is -3
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},                           // nothing to match
  };
  for (const Case& c : cases) EXPECT_EQ(Lineshiftof(c.a.data(), c.b.data(), SInt32(c.a.size())), c.shift);
}

TEST_F(Lineshift, RowsOfTheCurrentImageClampedIntoIt) {
  std::vector<UInt8> px(16 * 4, 0);
  px[0 * 16 + 2] = 200;  // row 0: a spike at 2
  px[3 * 16 + 7] = 200;  // row 3: at 7
  image(16, 4, px);
  EXPECT_EQ(Calclineshift(0, 3), 5);
  EXPECT_EQ(Calclineshift(-20, 99), 5);
  EXPECT_EQ(Calclineshift(3, 0), -5);
}

TEST_F(Lineshift, CombinedRgbTakesTheChannelWithTheMostDetail) {
  // Red carries a checkerboard in the left half, green one in the right;
  // blue is flat, so where nothing differs blue wins the tie.
  const SInt32 W = 32, H = 16;
  PicInfo* st = image(W, H, {}, "colours.tif");
  ASSERT_TRUE(Makestackfromwindow());
  st = Info;
  for (SInt32 s = 1; s <= 3; ++s) {
    if (s > 1) Domenuitem(Stacksmenuh, 3);  // Add Slice
    ASSERT_EQ(st->StackInfo->nSlices, s);
    for (SInt32 y = 0; y < H; ++y)
      for (SInt32 x = 0; x < W; ++x) {
        const bool check = ((x / 2 + y / 2) & 1) != 0;
        UInt8 v = 100;
        if (s == 1 && x < 8) v = check ? 200 : 20;
        if (s == 2 && x >= 24) v = check ? 220 : 40;
        if (s == 3) v = 90;
        st->PixelBase[y * st->RowBytes + x] = char(v);
      }
  }
  Combinergb();
  PicInfo* out = Info;
  ASSERT_NE(out, st);
  EXPECT_EQ(out->Title.str(), "colours.tif Wmean");
  EXPECT_EQ(Rgbinfo, out);
  PicInfo* map = Findpicinfo("colours.tif MaxCon");
  ASSERT_NE(map, NoInfo);
  EXPECT_EQ(at(map, 3, 8), 1);
  EXPECT_EQ(at(map, 28, 8), 2);
  EXPECT_EQ(at(map, 16, 8), 3);  // flat in every channel: blue
  // Where every neighbour chose one channel, the result is that channel.
  EXPECT_EQ(at(out, 3, 8), 200);   // red there
  EXPECT_EQ(at(out, 28, 8), 40);   // green there
  EXPECT_EQ(at(out, 16, 8), 90);
}

}  // namespace
