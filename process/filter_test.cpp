// The filter commands as a user reaches them: from the Process menu and its
// Binary submenu, on an image with a selection, and undone.
#include <gtest/gtest.h>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/filter.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using Filtercommand = ProcessCommand;

std::vector<UInt8> ramp(int n) {
  std::vector<UInt8> v;
  for (int i = 0; i < n; ++i) v.push_back(UInt8((i * 37) % 256));
  return v;
}

TEST_F(Filtercommand, SmoothInsideARectangleThenUndo) {
  // 6 x 5 image; the selection 1..5 x 0..4 filters its inner pixels only.
  const std::vector<UInt8> in = ramp(30);
  PicInfo* p = image(6, 5, in);
  select(1, 0, 5, 4);
  Domenuitem(Processmenuh, 1);
  auto out = pixels(p);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const size_t i = size_t(y * 6 + x);
      if (y >= 1 && y <= 2 && x >= 2 && x <= 3) {
        int s = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) s += in[size_t((y + dy) * 6 + x + dx)];
        s += 3 * in[i];
        EXPECT_EQ(out[i], s / 12) << x << "," << y;
      } else {
        EXPECT_EQ(out[i], in[i]) << x << "," << y;
      }
    }
  EXPECT_EQ(Whattoundo, 4);
  EXPECT_TRUE(p->RoiShowing) << "the user's selection stays";
  undo();
  EXPECT_EQ(pixels(p), in);
}

TEST_F(Filtercommand, ModifiersChooseTheVariant) {
  const std::vector<UInt8> in = {0, 0, 0, 0, 24, 0, 0, 0, 0};
  PicInfo* p = image(3, 3, in);
  OptionKeyWasDown = true;
  Domenuitem(Processmenuh, 1);
  EXPECT_EQ(pixels(p)[4], 24 / 9) << "Smooth More";
  OptionKeyWasDown = false;
  undo();
  ShiftKeyWasDown = true;
  Domenuitem(Processmenuh, 1);
  EXPECT_EQ(pixels(p)[4], 16) << "Smooth Less";
  EXPECT_FALSE(p->RoiShowing) << "the selection the filter made is gone";
}

TEST_F(Filtercommand, OvalSelectionChangesOnlyItsPixels) {
  std::vector<UInt8> in(100, 0);
  for (int i = 0; i < 100; ++i) in[size_t(i)] = UInt8(i % 10 == 5 ? 200 : 0);
  PicInfo* p = image(10, 10, in);
  select(0, 0, 10, 10, 2);
  Domenuitem(Processmenuh, 6);  // Dither
  auto out = pixels(p);
  EXPECT_EQ(out[0], in[0]) << "corner outside the oval";
  EXPECT_EQ(out[9], in[9]);
  EXPECT_EQ(out[55], 255) << "inside: 200 becomes white";
}

TEST_F(Filtercommand, BinaryOpeningIsOneUndoStep) {
  Releasebuffers();
  UndoMax = 4;  // named steps need more than one level
  Allocatebuffers();
  std::vector<UInt8> in(64, 0);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) in[size_t(y * 8 + x)] = 255;
  in[0] = 255;  // an isolated pixel the opening removes
  PicInfo* p = image(8, 8, in);
  BinaryIterations = 2;
  Domenuitem(Binarymenuh, 5);  // Open
  EXPECT_EQ(pixels(p)[0], 0);
  EXPECT_EQ(Undostepname(Prevundoindex()).str(), "Erosion");
  EXPECT_EQ(Undototal, 1) << "one step for four passes";
  undo();
  EXPECT_EQ(pixels(p), in);
  Domenuitem(Binarymenuh, 6);  // Close records a dilation step
  EXPECT_EQ(Undostepname(Prevundoindex()).str(), "Dilation");
  BinaryIterations = 1;
  UndoMax = 1;
}

TEST_F(Filtercommand, CountAndIterationsDialogs) {
  image(4, 4, std::vector<UInt8>(16, 0));
  dialogdrive::TypeInItem(3, "9");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 7);
  EXPECT_EQ(BinaryCount, 4) << "9 is refused";
  dialogdrive::TypeInItem(3, "2");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 7);
  EXPECT_EQ(BinaryCount, 2);
  EXPECT_EQ(Binarythreshold, 510);
  dialogdrive::TypeInItem(3, "12");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 8);
  EXPECT_EQ(BinaryIterations, 12);
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Binarymenuh, 7, t);
  EXPECT_EQ(t.str(), "Set Count [2]\xC9");
  BinaryCount = 4;
  Binarythreshold = 1020;
  BinaryIterations = 1;
}

TEST_F(Filtercommand, SkeletonAndPrune) {
  // A bar three pixels thick thins to one pixel; a one-pixel line is kept.
  std::vector<UInt8> in(11 * 7, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 1; x <= 9; ++x) in[size_t(y * 11 + x)] = 255;
  PicInfo* p = image(11, 7, in);
  Domenuitem(Binarymenuh, 11);
  auto out = pixels(p);
  int black = 0;
  for (int x = 0; x < 11; ++x) {
    int column = 0;
    for (int y = 0; y < 7; ++y) column += out[size_t(y * 11 + x)] == 255;
    EXPECT_LE(column, 1) << x;
    black += column;
  }
  EXPECT_GT(black, 4);
  const auto thin = out;
  Domenuitem(Binarymenuh, 11);
  EXPECT_EQ(pixels(p), thin) << "a skeleton is already thin";
  Domenuitem(Binarymenuh, 12);  // prune takes the line away end by end
  EXPECT_EQ(pixels(p), std::vector<UInt8>(77, 0));
  undo();  // the whole pruning at once, not its last, empty round
  EXPECT_EQ(pixels(p), thin);
}

TEST_F(Filtercommand, RankFiltersDialogRunsItsPasses) {
  std::vector<UInt8> in(49, 0);
  in[24] = 255;
  PicInfo* p = image(7, 7, in);
  dialogdrive::ClickItem(7);  // maximum
  dialogdrive::TypeInItem(11, "2");
  dialogdrive::ClickItem(1);
  Domenuitem(Processmenuh, 5);
  EXPECT_EQ(Rankfilter, 2);
  EXPECT_EQ(Rankiterations, 2);
  int white = 0;
  for (UInt8 v : pixels(p)) white += v == 255;
  EXPECT_EQ(white, 25) << "two passes of max grow the dot to 5 x 5";
  undo();
  EXPECT_EQ(pixels(p), in) << "one undo for both passes";
  dialogdrive::TypeInItem(11, "0");
  dialogdrive::ClickItem(2);
  Domenuitem(Processmenuh, 5);
  EXPECT_EQ(pixels(p), in) << "Cancel";
  Rankfilter = 0;
  Rankiterations = 1;
}

TEST_F(Filtercommand, ShadowsDialog) {
  const std::vector<UInt8> in = {10, 20, 10, 0, 5, 0, 0, 0, 0};
  PicInfo* p = image(3, 3, in);
  dialogdrive::ClickItem(9);
  Domenuitem(Processmenuh, 3);
  EXPECT_EQ(pixels(p), in);
  EXPECT_EQ(Whattoundo, 0) << "no undo step on Cancel";
  dialogdrive::ClickItem(1);  // North
  Domenuitem(Processmenuh, 3);
  EXPECT_EQ(pixels(p)[4], 65);
}

TEST_F(Filtercommand, FindEdgesWithOptionIsTheFiveByFive) {
  std::vector<UInt8> e(25, 0);
  for (int y = 0; y < 5; ++y) e[size_t(y * 5 + 4)] = 4;
  PicInfo* p = image(5, 5, e);
  OptionKeyWasDown = true;
  Domenuitem(Processmenuh, 4);
  EXPECT_EQ(pixels(p)[12], 7);
  OptionKeyWasDown = false;
  undo();
  EXPECT_EQ(pixels(p), e);
}

}  // namespace
