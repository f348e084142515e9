/*
 * Tests the shift measurement on images whose true displacement is known. Findpeak is checked
 * alone on a hand-filled buffer, Sliceshift on textures and sparse spots, and Findshift on a pair
 * it must refuse. Content drawn at +d must be measured as -d, because the result is the move that
 * brings the second slice back onto the first. The Shifts fixture starts and stops the program
 * around each test, since the windows live in global state.
 */
#include "polarisation/findshift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/newwindow.h"
#include "display/testing/images.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/frontend/testing/driver.h"
#include "polarisation/slicecompare.h"
#include "display/slicepixels.h"
#include "shell/testing/start.h"

namespace {

// A texture with edges in every direction: cells of 6 x 6 pixels of
// pseudo-random grey levels.
UInt8 texture(double x, double y) {
  // Floor, unlike truncation, keeps the cells six pixels wide across zero, where shifted
  // coordinates turn negative. The hash has no varying seed, so each run sees the same greys, from
  // 40 to 209.
  const SInt32 cx = SInt32(std::floor(x / 6)), cy = SInt32(std::floor(y / 6));
  UInt32 h = UInt32(cx) * 73856093u ^ UInt32(cy) * 19349663u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  return UInt8(40 + (h >> 24) % 170);
}

// A stack of one slice per shift: slice k holds the texture moved by shifts[k].
PicInfo* shiftedStack(SInt16 w, SInt16 h, const std::vector<std::pair<int, int>>& shifts) {
  // These checks are EXPECT because ASSERT can only be used in functions that return void.
  EXPECT_TRUE(Newpicwindow("shifts", w, h));
  EXPECT_TRUE(Makestackfromwindow());
  PicInfo* p = Info;
  for (size_t k = 0; k < shifts.size(); ++k) {
    if (k > 0) { EXPECT_TRUE(Addslice(false)); }
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* row = Slicerow(p, SInt32(k + 1), y);
      for (SInt32 x = 0; x < w; ++x) row[x] = texture(x - shifts[k].first, y - shifts[k].second);
    }
  }
  Resettosliceblind(1);
  return p;
}

class Shifts : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

TEST(Findpeak, FirstStrictMaximumOfTheCentralWindow) {
  std::vector<UInt8> cc(256 * 256, 0);
  SInt16 x = 9, y = 9;
  Findpeak(cc.data(), 256, 256, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0) << "all 0: the centre";
  cc[size_t(100) * 256 + 140] = 7;
  cc[size_t(100) * 256 + 150] = 7;  // same row, further right
  cc[size_t(120) * 256 + 120] = 7;  // lower row
  cc[size_t(10) * 256 + 10] = 200;  // outside the central 129 x 129
  Findpeak(cc.data(), 256, 256, x, y);
  EXPECT_EQ(x, 140 - 128);
  EXPECT_EQ(y, 100 - 128);
}

TEST_F(Shifts, MeasuresTheMoveThatRegistersASlice) {
  PicInfo* p = shiftedStack(300, 280, {{0, 0}, {3, -2}, {0, 0}, {-5, 4}});
  SInt16 x = 0, y = 0;
  Clearrotshiftstrs();
  ASSERT_TRUE(Sliceshift(1, 2, x, y, 'x'));
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(Info, p) << "the stack is current again";
  ASSERT_TRUE(Sliceshift(1, 3, x, y, 'o'));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(Rotshiftrow(16)[16], 'o') << "identical slices mark the centre";
  ASSERT_TRUE(Sliceshift(1, 4, x, y, '*'));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -4);
  // The centre of the plot is row 16, column 16. The shift (5, -4) lands in column 16 + 2 * 5 and
  // row 16 + 4, so a pixel is two characters wide and one row high, and positive y points up the
  // plot.
  EXPECT_EQ(Rotshiftrow(20)[26], '*');
  EXPECT_EQ(Npics, 1) << "every work window is closed";
  // Moving the slice by the measured shift puts it back on the first.
  Resettosliceblind(2);
  // Measured again because x and y still hold the result for slice 4.
  Sliceshift(1, 2, x, y, 'x');
  Resettosliceblind(2);
  Offsetrotslice(SInt16(-x), SInt16(-y));
  // The samples keep clear of the borders, where the move brings in pixels that have no
  // counterpart on the first slice.
  for (SInt32 yy = 10; yy < 260; yy += 37)
    for (SInt32 xx = 10; xx < 280; xx += 41) EXPECT_EQ(Slicerow(p, 2, yy)[xx], Slicerow(p, 1, yy)[xx]) << xx << "," << yy;
}

// A sparse field: a few spots in the measured square on an even ground. The
// shift comes from the spots, not from the square's frame, which the edge
// filter leaves as it was.
TEST_F(Shifts, SparseSpotsAreRegisteredByTheSpots) {
  constexpr SInt16 s = 256;
  struct Case {
    int spots;
    int dx, dy;
  } cases[] = {{3, 13, -7}, {6, -5, 9}, {12, 4, 4}};
  for (const Case& c : cases) {
    std::vector<double> f(size_t(s) * s, 0);
    for (int k = 0; k < c.spots; ++k) {
      // Centres fall between 80 and 175 and spots end within 8 pixels, so even a move of 13 leaves
      // them whole inside the 256-pixel image.
      const double sx = 80 + (k * 37) % 96, sy = 80 + (k * 61) % 96, a = 120 + (k * 29) % 100;
      for (SInt32 y = 0; y < s; ++y)
        for (SInt32 x = 0; x < s; ++x) {
          const double d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
          if (d2 < 64) f[size_t(y) * s + size_t(x)] += a * std::exp(-d2 / 5.0);
        }
    }
    PicInfo* p = shiftedStack(s, s, {{0, 0}, {0, 0}});
    for (SInt32 k = 0; k < 2; ++k)
      for (SInt32 y = 0; y < s; ++y) {
        UInt8* row = Slicerow(p, k + 1, y);
        for (SInt32 x = 0; x < s; ++x) {
          const SInt32 fx = x - (k ? c.dx : 0), fy = y - (k ? c.dy : 0);
          const double v = fx >= 0 && fx < s && fy >= 0 && fy < s ? f[size_t(fy) * s + size_t(fx)] : 0;
          // Spots are dark on a ground of 230. The limit keeps the sum of overlapping spots from
          // taking the value below 0.
          row[x] = UInt8(230 - std::min(v, 230.0));
        }
      }
    SInt16 x = 0, y = 0;
    ASSERT_TRUE(Sliceshift(1, 2, x, y, 'x')) << c.spots;
    EXPECT_EQ(x, -c.dx) << c.spots << " spots";
    EXPECT_EQ(y, -c.dy) << c.spots << " spots";
    Closeallimagesquietly();
  }
}

// Neither window holds real data, and their sizes differ. Starting from 5 shows that a failure
// writes (0, 0) instead of leaving the arguments alone.
TEST_F(Shifts, AFailedMeasurementIsNoShift) {
  ASSERT_TRUE(Newpicwindow("a", 64, 64));
  PicInfo* a = Info;
  ASSERT_TRUE(Newpicwindow("b", 32, 32));
  PicInfo* b = Info;
  SInt16 x = 5, y = 5;
  EXPECT_FALSE(Findshift(a, b, x, y)) << "no transforms";
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(Infoexists(a) || Infoexists(b)) << "both handed-in windows are closed";
}

}  // namespace
