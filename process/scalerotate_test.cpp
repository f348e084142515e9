// Scale and Rotate: the resamplers against their fixed-point rules, and the
// Edit menu's command with its dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/selection.h"
#include "platform/frontend/testing/driver.h"
#include "process/scalerotate.h"
#include "process/testing/processfixture.h"
#include "platform/menus/menus.h"
#include "shell/specialmenus.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"

namespace {

TEST(Resample, TheCubicBSpline) {
  EXPECT_DOUBLE_EQ(Bsplineweight(0), 4);
  EXPECT_DOUBLE_EQ(Bsplineweight(1), 1);
  EXPECT_DOUBLE_EQ(Bsplineweight(-1), 1);
  EXPECT_DOUBLE_EQ(Bsplineweight(2), 0);
  EXPECT_DOUBLE_EQ(Bsplineweight(0.5), 23.0 / 8);
  SInt16 flat[4][4], spike[4][4] = {};
  for (auto& c : flat)
    for (auto& v : c) v = 90;
  EXPECT_EQ(Bicubicvalue(flat, 0.3, 0.7), 90);
  spike[1][1] = 36;
  EXPECT_EQ(Bicubicvalue(spike, 0, 0), 16) << "it smooths: 4 x 4 / 36 of the centre";
}

std::vector<UInt8> ramp(SInt32 w, SInt32 h) {
  std::vector<UInt8> v(size_t(w * h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = UInt8((x * 7 + y * 3) % 256);
  return v;
}

TEST(Resample, RotationAndItsEdges) {
  // A quarter turn clockwise: the top row becomes the right column.
  std::vector<UInt8> s = ramp(9, 9), d(81, 0);
  const Pixelplane src{s.data(), 9, 9, 9}, dst{d.data(), 9, 9, 9};
  for (SInt32 method : {kRsNearest, kRsBilinear, kRsBicubic}) {
    Resample rs;
    rs.angle = 90;
    rs.method = method;
    Rotateplane(src, MakeRect(0, 0, 9, 9), dst, MakeRect(0, 0, 9, 9), rs);
    if (method != kRsBicubic) {
      for (SInt32 x = 0; x < 9; ++x) EXPECT_EQ(d[size_t(x * 9 + 8)], s[size_t(x)]) << "method " << method << " x " << x;
    }
  }
  // A constant image barely turned keeps its value out to the last row and
  // column: no rim of 0 there.
  std::vector<UInt8> c(40 * 30, 200), o(40 * 30, 7);
  Resample rs;
  rs.angle = 0.01;
  Rotateplane(Pixelplane{c.data(), 40, 40, 30}, MakeRect(0, 0, 30, 40), Pixelplane{o.data(), 40, 40, 30},
              MakeRect(0, 0, 30, 40), rs);
  EXPECT_EQ(o, c);
}

// The rotating resampler's rule pixel by pixel, in thousandths of a pixel.
UInt8 bilinearrule(const std::vector<UInt8>& s, SInt32 w, SInt32 h, SInt64 xs, SInt64 ys) {
  const SInt64 x0 = xs / 1000, y0 = ys / 1000;  // toward zero
  if (x0 < 0 || y0 < 0 || x0 > w - 1 || y0 > h - 1) return 0;
  auto frac = [](SInt64 v) {
    const SInt64 r = std::abs(v) % 1000;
    return v >= 0 ? r : (r == 0 ? 0 : 1000 - r);
  };
  const SInt64 fx = frac(xs), fy = frac(ys);
  const SInt64 x1 = std::min<SInt64>(x0 + 1, w - 1), y1 = std::min<SInt64>(y0 + 1, h - 1);
  const SInt64 p00 = s[size_t(y0 * w + x0)], p10 = s[size_t(y0 * w + x1)], p01 = s[size_t(y1 * w + x0)],
               p11 = s[size_t(y1 * w + x1)];
  const SInt64 top = 1000 * p00 + fx * (p10 - p00), bottom = 1000 * p01 + fx * (p11 - p01);
  return UInt8((top + (fy * (bottom - top)) / 1000 + 500) / 1000);
}

// Sizes below, at and well above the eight pixels a step and the tiles of
// 64 columns, so that whole groups, mixed groups and the last columns and
// rows are all compared with the rule.
TEST(Resample, SteppedRotationFollowsTheRule) {
  struct Size {
    SInt32 w, h;
  };
  // The last size puts pixels 1,200 away from the centre, where a sine and
  // cosine rounded to thousandths would misplace them by over half a pixel.
  for (const Size z : {Size{97, 61}, Size{1, 1}, Size{3, 2}, Size{4, 9}, Size{200, 131}, Size{2400, 48}}) {
    const SInt32 w = z.w, h = z.h;
    std::vector<UInt8> s(size_t(w * h)), d(s.size());
    UInt32 seed = 3;
    for (auto& b : s) b = UInt8((seed = seed * 1103515245u + 12345u) >> 24);
    for (double angle : {17.0, -33.5, 123.0, 180.0, -179.0, 0.4}) {
      Resample rs;
      rs.angle = angle;
      Rotateplane(Pixelplane{s.data(), w, w, h}, MakeRect(0, 0, h, w), Pixelplane{d.data(), w, w, h},
                  MakeRect(0, 0, h, w), rs);
      const double theta = -(angle + 270) / 360 * 2 * 3.1415926535898;
      const double sn = std::sin(theta), cs = std::cos(theta);
      // Runs of pixels step by thousandths from an exact start: a pixel may
      // lie 8 thousandths off each way, which moves its value by at most 5
      // levels, and
      // takes a pixel of its own only next to the source's edge.
      auto nearEdge = [](SInt64 v, SInt32 n) {
        const SInt64 k = SInt64(std::llround(double(v) / 1000));
        return std::abs(v - 1000 * k) <= 10 && (k <= 0 || k >= n - 1);
      };
      SInt32 wrong = 0;
      for (SInt32 i = 0; i < h; ++i)
        for (SInt32 j = 0; j < w; ++j) {
          const SInt64 m = j - w / 2, l = i - h / 2;
          const SInt64 xs = std::llround(1000 * (sn * double(m) + cs * double(l))) + 1000 * (w / 2);
          const SInt64 ys = std::llround(1000 * (sn * double(l) - cs * double(m))) + 1000 * (h / 2);
          if (nearEdge(xs, w) || nearEdge(ys, h)) continue;
          wrong += std::abs(int(d[size_t(i * w + j)]) - int(bilinearrule(s, w, h, xs, ys))) > 5;
        }
      EXPECT_EQ(wrong, 0) << w << " x " << h << " angle " << angle;
    }
  }
}

TEST(Resample, ScalingByLines) {
  // Twice as wide and high, bilinear: the source pixels at even places, their means between.
  std::vector<UInt8> s{0, 100, 200, 100, 0, 100}, d(6 * 4, 0);
  Resample rs;
  rs.hscale = rs.vscale = 2;
  Scalelinesplane(Pixelplane{s.data(), 3, 3, 2}, MakeRect(0, 0, 2, 3), Pixelplane{d.data(), 6, 6, 4},
                  MakeRect(0, 0, 4, 6), rs);
  EXPECT_EQ(std::vector<UInt8>(d.begin(), d.begin() + 6), (std::vector<UInt8>{0, 50, 100, 150, 200, 200}));
  EXPECT_EQ(d[6 + 0], 50);
  // A factor too small for the steps is raised, not divided by.
  rs.hscale = rs.vscale = 0;
  Scalelinesplane(Pixelplane{s.data(), 3, 3, 2}, MakeRect(0, 0, 2, 3), Pixelplane{d.data(), 6, 6, 4},
                  MakeRect(0, 0, 4, 6), rs);
  Rotateplane(Pixelplane{s.data(), 3, 3, 2}, MakeRect(0, 0, 2, 3), Pixelplane{d.data(), 6, 6, 4}, MakeRect(0, 0, 4, 6),
              rs);
}

using Scalecommand = ProcessCommand;

TEST_F(Scalecommand, IdentityInPlaceLeavesTheSelection) {
  const auto in = ramp(40, 30);
  PicInfo* p = image(40, 30, in);
  select(5, 5, 25, 20);
  drive::Script("dialog type 7 1\ndialog type 9 0\ndialog click 10\ndialog click 13\ndialog click 1\n");
  rsCreateNewWindow = true;
  Domenuitem(Editmenuh, 17);
  EXPECT_FALSE(rsCreateNewWindow);
  EXPECT_EQ(Info, p);
  EXPECT_EQ(pixels(p), in);
  EXPECT_EQ(NoInfo->RoiRect.left, 5);
  EXPECT_EQ(NoInfo->RoiRect.right, 25);
}

TEST_F(Scalecommand, QuarterTurnIntoANewWindow) {
  const auto in = ramp(20, 20);
  PicInfo* p = image(20, 20, in);
  drive::Script("dialog type 9 90\ndialog click 11\ndialog click 1\n");
  Domenuitem(Editmenuh, 17);
  ASSERT_NE(Info, p);
  EXPECT_EQ(Info->ImageWidth, 20);
  EXPECT_EQ(Info->ImageHeight, 20);
  EXPECT_EQ(Info->Title.str(), "Untitled");
  EXPECT_EQ(Rsmethod, kRsBilinear);
  // About pixel (10, 10): the right column is the source's row 1, the left
  // column would be row 20, past the source, so 0.
  for (SInt32 x = 0; x < 20; ++x) {
    EXPECT_EQ(UInt8(Info->PixelBase[x * Info->RowBytes + 19]), in[size_t(20 + x)]);
    EXPECT_EQ(UInt8(Info->PixelBase[x * Info->RowBytes + 0]), 0);
  }
  EXPECT_EQ(pixels(p), in) << "the source stays";
  EXPECT_FALSE(p->RoiShowing);
}

TEST_F(Scalecommand, InPlaceScalingTooWideNarrowsTheSource) {
  std::vector<UInt8> in(400 * 20, 10);
  for (SInt32 y = 0; y < 20; ++y)
    for (SInt32 x = 100; x < 150; ++x) in[size_t(y * 400 + x)] = UInt8(x);
  PicInfo* p = image(400, 20, in);
  select(100, 0, 150, 20);
  rsCreateNewWindow = false;
  drive::Script("dialog type 7 10\ndialog type 8 1\ndialog type 9 0\ndialog click 10\ndialog click 1\n");
  Domenuitem(Editmenuh, 17);
  EXPECT_EQ(Rshscale, 10);
  EXPECT_EQ(Rsvscale, 1);
  EXPECT_EQ(NoInfo->RoiRect.left, 0);
  EXPECT_EQ(NoInfo->RoiRect.right, 400);
  // 40 source pixels about the centre 125: 105 .. 144, ten times each.
  EXPECT_EQ(UInt8(p->PixelBase[0]), 105);
  EXPECT_EQ(UInt8(p->PixelBase[399]), 144);
  undo();
  EXPECT_EQ(pixels(p), in);
}

TEST_F(Scalecommand, DialogFactorsAreLinkedUntilTheVerticalIsEdited) {
  image(20, 20, ramp(20, 20));
  drive::Script("dialog type 7 0.01\ndialog click 2\n");
  Domenuitem(Editmenuh, 17);
  EXPECT_DOUBLE_EQ(Rshscale, 0.05);
  EXPECT_DOUBLE_EQ(Rsvscale, 0.05);
  drive::Script("dialog type 8 3\ndialog type 7 2\ndialog type 9 400\ndialog click 2\n");
  Domenuitem(Editmenuh, 17);
  EXPECT_DOUBLE_EQ(Rshscale, 2);
  EXPECT_DOUBLE_EQ(Rsvscale, 3);
  EXPECT_DOUBLE_EQ(Rsangle, 180);
}

TEST_F(Scalecommand, ScaledCopiesKeepTheirCalibration) {
  PicInfo* p = image(10, 10, ramp(10, 10));
  p->SpatiallyCalibrated = true;
  p->XScale = p->YScale = 2;
  Scaleby(2, kRsNearest);
  ASSERT_NE(Info, p);
  EXPECT_EQ(Info->ImageWidth, 20);
  EXPECT_DOUBLE_EQ(Info->XScale, 4);
  EXPECT_EQ(UInt8(Info->PixelBase[Info->RowBytes * 3 + 5]), ramp(10, 10)[size_t(1 * 10 + 2)]);
  EXPECT_FLOAT_EQ(Info->ScanSizeX, 5);
}

// SPM > Image > Rotate to Horizontal turns the image so that a line drawn
// with the line-selection tool lies level.
TEST_F(Scalecommand, RotateToHorizontalFromTheSpmMenu) {
  std::vector<UInt8> in(41 * 41, 0);
  for (SInt32 k = 5; k <= 35; ++k) in[size_t(k * 41 + k)] = 255;  // a diagonal
  PicInfo* p = image(41, 41, in);
  Rect c;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
  Updateallmenus();
  EXPECT_FALSE(IsMenuItemEnabled(Spmimagesh, 2)) << "no line yet";
  drive::Script("tool 9\ndrag " + std::to_string(c.left + 5) + " " + std::to_string(c.top + 5) + " " +
                std::to_string(c.left + 35) + " " + std::to_string(c.top + 35) +
                "\nmenu SPM > Image > Rotate to Horizontal\n");
  Play();
  EXPECT_EQ(Info, p) << "in place";
  // The diagonal now runs along the middle row.
  SInt32 along = 0;
  for (SInt32 x = 8; x <= 32; ++x) along += UInt8(p->PixelBase[20 * p->RowBytes + x]) > 100;
  EXPECT_GE(along, 20);
  EXPECT_LT(UInt8(p->PixelBase[10 * p->RowBytes + 10]), 100) << "off the old diagonal";
}

TEST_F(Scalecommand, RotateToHorizontal) {
  const auto in = ramp(21, 21);
  PicInfo* p = image(21, 21, in);
  // A line drawn right to left: half a turn, in place.
  p->RoiType = 3;
  p->RoiRect = MakeRect(10, 5, 11, 16);
  p->LineX1 = 10;
  p->LineY1 = 0;
  p->LineX2 = 0;
  p->LineY2 = 0;
  p->RoiShowing = true;
  Rotatetohoriz();
  EXPECT_EQ(Info, p);
  EXPECT_EQ(UInt8(p->PixelBase[0]), in[size_t(20 * 21 + 20)]);
  EXPECT_EQ(UInt8(p->PixelBase[10 * p->RowBytes + 3]), in[size_t(10 * 21 + 17)]);
  EXPECT_EQ(Rsmethod, kRsNearest);
  EXPECT_TRUE(rsCreateNewWindow);
  // Within 0.1 degree of horizontal: nothing.
  const auto now = pixels(p);
  p->RoiType = 3;
  p->LineX1 = 0;
  p->LineX2 = 10;
  p->RoiShowing = true;
  Rotatetohoriz();
  EXPECT_EQ(pixels(p), now);
}

}  // namespace
