// The depth-of-focus composite of generated focus series.
#include <gtest/gtest.h>

#include <vector>

#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "stacks/depthoffocus.h"

namespace {

class Depthoffocustest : public ProcessCommand {
 protected:
  static UInt8 noise(SInt32 x, SInt32 y, SInt32 k) {
    UInt32 v = UInt32(x) * 73856093u ^ UInt32(y) * 19349663u ^ UInt32(k) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return UInt8((v >> 15) & 1 ? 230 : 20);
  }
};

TEST_F(Depthoffocustest, EachRegionComesFromItsSharpSlice) {
  // Three bands across the frame; slice k is detailed in band k and a flat
  // grey elsewhere.
  const SInt16 w = 90, h = 40, band = 30;
  // The detail steps by 3 and 9 (mod 11) along the near and far samplings,
  // so no sharp neighbourhood is ever even.
  auto value = [&](SInt32 x, SInt32 y, SInt32 k) {
    return x / band == k - 1 ? UInt8(20 + ((x * 7 + y * 13 + k) % 11) * 20) : UInt8(128);
  };
  for (SInt32 k = 1; k <= 3; ++k) {
    std::vector<UInt8> px(size_t(w * h));
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) px[size_t(y * w + x)] = value(x, y, k);
    image(w, h, px, k == 1 ? "focus" : "slice");
  }
  Domenuitem(Stacksmenuh, 1);
  PicInfo* stack = Info;
  ASSERT_NE(stack->StackInfo, nullptr);
  const std::vector<UInt8> before = [&] {
    std::vector<UInt8> all;
    for (SInt32 k = 1; k <= 3; ++k) {
      const UInt8* p = reinterpret_cast<const UInt8*>(*stack->StackInfo->PicBaseH[k]);
      for (SInt32 i = 0; i < h; ++i) all.insert(all.end(), p + i * stack->RowBytes, p + i * stack->RowBytes + w);
    }
    return all;
  }();
  for (bool weighted : {false, true}) {
    DOFweightedAvg = weighted;
    Info = stack;
    dialogdrive::ClickItem(1);  // the dialog as it opens
    Domenuitem(Stacksmenuh, 25);
    ASSERT_NE(Info, stack);
    EXPECT_EQ(Info->Title.str(), "focus Composite");
    const auto out = pixels(Info);
    SInt32 wrong = 0, total = 0;
    for (SInt32 y = FarLimit; y < h - FarLimit; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const SInt32 k = x / band + 1;
        if (x % band < FarLimit || x % band >= band - FarLimit) continue;  // near a band's edge
        if (x < FarLimit || x >= w - FarLimit) continue;
        const SInt32 want = value(x, y, k);
        ++total;
        if (weighted ? std::abs(out[size_t(y * w + x)] - want) > 2 : out[size_t(y * w + x)] != want) ++wrong;
      }
    // The weighted mean blends in the flat slices a little where the detail
    // happens to be locally even; the sharpest-slice rule is exact.
    EXPECT_LE(wrong, weighted ? total / 100 : 0) << (weighted ? "weighted" : "sharpest");
  }
  // The series itself is left as it was.
  std::vector<UInt8> after;
  for (SInt32 k = 1; k <= 3; ++k) {
    const UInt8* p = reinterpret_cast<const UInt8*>(*stack->StackInfo->PicBaseH[k]);
    for (SInt32 i = 0; i < h; ++i) after.insert(after.end(), p + i * stack->RowBytes, p + i * stack->RowBytes + w);
  }
  EXPECT_EQ(after, before);
}

TEST_F(Depthoffocustest, ManyContrastySlicesDoNotOverflowAndFlatOnesTakeSliceOne) {
  const SInt32 w = 30, h = 30;
  std::vector<UInt8> slice(size_t(w * h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) slice[size_t(y * w + x)] = noise(x, y, 0) > 100 ? 255 : 0;
  // 100 identical slices of full contrast: the weighted sums pass 2³¹.
  std::vector<const UInt8*> planes(100, slice.data());
  std::vector<UInt8> out(slice.size(), 7);
  Depthoffocusplanes(planes, w, out.data(), w, w, h, 2, 6, true);
  for (SInt32 y = 6; y < h - 6; ++y)
    for (SInt32 x = 0; x < w; ++x) ASSERT_EQ(out[size_t(y * w + x)], slice[size_t(y * w + x)]) << x << "," << y;
  EXPECT_EQ(out[0], 7);  // rows outside the band keep the copy
  // Flat everywhere: the sharpest-slice rule keeps slice 1.
  const std::vector<UInt8> a(size_t(w * h), 40), b(size_t(w * h), 90);
  Depthoffocusplanes({a.data(), b.data()}, w, out.data(), w, w, h, 3, 3, false);
  EXPECT_EQ(out[size_t(15 * w + 15)], 40);
  EXPECT_EQ(out[size_t(15 * w + 0)], 90);  // the border columns take the last slice
}

TEST_F(Depthoffocustest, TheDialogSetsTheSpacingsAndNoiseIsRemovedFromCopiesOnly) {
  // Two identical slices, each with one dark speck in a flat field.
  const SInt16 w = 40, h = 40;
  std::vector<UInt8> px(size_t(w * h), 100);
  px[size_t(20 * w + 20)] = 250;
  image(w, h, px, "speck");
  image(w, h, px, "speck 2");
  Domenuitem(Stacksmenuh, 1);
  PicInfo* stack = Info;
  ASSERT_NE(stack->StackInfo, nullptr);
  // Cancel: nothing made, nothing set.
  dialogdrive::TypeInItem(9, "3");
  dialogdrive::ClickItem(15);
  dialogdrive::ClickItem(2);
  Domenuitem(Stacksmenuh, 25);
  EXPECT_EQ(Info, stack);
  EXPECT_EQ(NearLimit, 2);
  EXPECT_FALSE(DOFremoveNoise);
  // Without noise removal the speck survives (the slices agree).
  dialogdrive::ClickItem(1);
  Domenuitem(Stacksmenuh, 25);
  ASSERT_NE(Info, stack);
  EXPECT_EQ(pixels(Info)[size_t(20 * w + 20)], 250);
  // A near spacing above the far one raises it.
  Info = stack;
  dialogdrive::TypeInItem(10, "4");
  dialogdrive::TypeInItem(9, "8");
  dialogdrive::ClickItem(15);
  dialogdrive::ClickItem(1);
  Domenuitem(Stacksmenuh, 25);
  EXPECT_EQ(NearLimit, 8);
  EXPECT_EQ(FarLimit, 8);
  EXPECT_TRUE(DOFremoveNoise);
  ASSERT_NE(Info, stack);
  EXPECT_EQ(pixels(Info)[size_t(20 * w + 20)], 100) << "the median took the speck out";
  // The user's slices keep it.
  for (SInt32 k = 1; k <= 2; ++k)
    EXPECT_EQ(UInt8((*stack->StackInfo->PicBaseH[k])[20 * stack->RowBytes + 20]), 250) << k;
}

}  // namespace
