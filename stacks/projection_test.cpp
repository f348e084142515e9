// Stacks > Project… as a person uses it: the dialog, a rotation series into
// a "Projections" stack, and the values a brightest-point, nearest-point and
// mean projection keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "stacks/projection.h"

namespace {

class Projection : public ProcessCommand {
 protected:
  void SetUp() override {
    ProcessCommand::SetUp();
    Axisofrotation = 0, Initangle = 0, Totalangle = 360, Angleinc = 10, Projectionmethod = 0;
    Opacity = 0, Depthcuesurf = 0, Depthcueint = 50, Transparencylower = 0, Transparencyupper = 254;
    Saveprojections = false, MinProjSize = true;
  }
  // A stack of n slices of w x h; voxel (x, y, k) from f.
  template <class F>
  PicInfo* volume(SInt16 n, SInt16 w, SInt16 h, F f) {
    for (SInt16 k = 1; k <= n; ++k) {
      std::vector<UInt8> px(size_t(w) * size_t(h));
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) px[size_t(y * w + x)] = f(x, y, k);
      image(w, h, px, k == 1 ? "volume" : "slice");
    }
    Domenuitem(Stacksmenuh, 1);
    return Info;
  }
  static UInt8 at(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
    return UInt8((*p->StackInfo->PicBaseH[slice])[y * p->RowBytes + x]);
  }
};

TEST_F(Projection, RotationSeriesFillsAProjectionsStack) {
  PicInfo* src = volume(6, 20, 16, [](SInt32 x, SInt32 y, SInt32) { return UInt8(x > 5 && x < 14 && y > 4 && y < 12 ? 40 : 255); });
  ASSERT_NE(src->StackInfo, nullptr);
  dialogdrive::TypeInItem(6, "30");  // 0 to 360 by 30: twelve views
  dialogdrive::ClickItem(1);
  Domenuitem(Stacksmenuh, 20);
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->Title.view(), "Projections");
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 12);
  EXPECT_EQ(Info->ImageWidth % 2, 0) << "the projection width is even";
  // The square is seen in every view (the x axis keeps its columns).
  for (SInt32 k = 1; k <= 12; ++k) {
    bool seen = false;
    for (SInt32 y = 0; y < Info->ImageHeight && !seen; ++y) seen = at(Info, k, 10, y) < 255;
    EXPECT_TRUE(seen) << "view " << k;
  }
  // The source keeps its slice and has no selection left.
  EXPECT_FALSE(src->RoiShowing);
}

TEST_F(Projection, BrightestPointAlongZIsTheSmallestValue) {
  PicInfo* src = volume(5, 12, 10, [](SInt32 x, SInt32 y, SInt32 k) { return UInt8((x * 7 + y * 3 + k * 41) % 250); });
  std::vector<UInt8> expect(12 * 10, 255);
  for (SInt32 k = 1; k <= 5; ++k)
    for (SInt32 y = 0; y < 10; ++y)
      for (SInt32 x = 0; x < 12; ++x) expect[size_t(y * 12 + x)] = std::min(expect[size_t(y * 12 + x)], at(src, k, x, y));
  dialogdrive::TypeInItem(5, "0");   // one view
  dialogdrive::TypeInItem(11, "0");  // no interior cueing
  dialogdrive::ClickItem(14);        // z axis
  dialogdrive::ClickItem(29);        // brightest point
  dialogdrive::ClickItem(1);
  Domenuitem(Stacksmenuh, 20);
  ASSERT_NE(Info, src);
  const SInt32 pw = Info->ImageWidth, ph = Info->ImageHeight;
  const SInt32 cx = (pw - 12) / 2, cy = (ph - 10) / 2;
  for (SInt32 y = 0; y < 10; ++y)
    for (SInt32 x = 0; x < 12; ++x)
      EXPECT_EQ(UInt8(Info->PixelBase[(cy + y) * Info->RowBytes + cx + x]), expect[size_t(y * 12 + x)]) << x << "," << y;
}

TEST_F(Projection, TransparencyBoundsLeaveTheBackground) {
  PicInfo* src = volume(3, 10, 8, [](SInt32, SInt32, SInt32) { return UInt8(200); });
  dialogdrive::TypeInItem(5, "0");
  dialogdrive::TypeInItem(8, "150");  // only voxels up to 150 take part
  dialogdrive::ClickItem(1);
  Domenuitem(Stacksmenuh, 20);
  ASSERT_NE(Info, src);
  for (SInt32 y = 0; y < Info->ImageHeight; ++y)
    for (SInt32 x = 0; x < Info->ImageWidth; ++x) ASSERT_EQ(UInt8(Info->PixelBase[y * Info->RowBytes + x]), 255);
}

TEST_F(Projection, FieldOutOfRangeBeepsAndKeepsTheDialog) {
  volume(2, 8, 6, [](SInt32, SInt32, SInt32) { return UInt8(10); });
  dialogdrive::TypeInItem(3, "0");  // a spacing of 0 is refused ...
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(2);  // ... and Cancel then ends it
  const SInt16 before = Npics;
  Domenuitem(Stacksmenuh, 20);
  EXPECT_EQ(Npics, before);
  EXPECT_FALSE(Projectionmethod != 0);
}

TEST(ProjectionCount, AnglesGiveTheViews) {
  struct Case {
    SInt16 total, inc, views, incAfter;
  } cases[] = {{360, 10, 36, 10}, {350, 10, 36, 10}, {0, 10, 1, 10}, {90, 0, 19, 5}, {0, 0, 1, 0}, {360, 360, 1, 360}};
  for (const Case& c : cases) {
    SInt16 inc = c.inc;
    EXPECT_EQ(Projectioncount(c.total, inc), c.views) << c.total << "/" << c.inc;
    EXPECT_EQ(inc, c.incAfter);
  }
}

}  // namespace
