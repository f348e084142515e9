// Point operations: the tables worked by hand, then the commands from the
// Arithmetic and Binary submenus, the Process menu and Options > Threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/titles.h"
#include "display/thresholding.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/pointops.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"

namespace {

TEST(Pointops, ArithmeticTables) {
  struct Row {
    SInt32 code;
    double c;
    std::vector<std::pair<int, int>> map;
  };
  const std::vector<Row> rows = {
      {8, 0, {{0, 0}, {1, 0}, {2, 32}, {10, 106}, {100, 212}, {128, 223}, {254, 255}, {255, 255}}},
      {2, 25, {{0, 0}, {25, 0}, {26, 1}, {255, 230}}},
      {1, 25, {{0, 25}, {230, 255}, {255, 255}, {229, 254}}},
      {3, 0, {{0, 0}, {255, 0}}},
      {4, 1.25, {{255, 204}, {1, 1}, {2, 2}, {3, 2}}},
      {1, 2.5, {{0, 3}, {1, 4}}},  // 2.5 rounds away from zero
      {2, 0.5, {{0, 0}, {1, 1}, {2, 2}}},
      {5, 240.7, {{255, 240}, {15, 0}}},
      {6, 31, {{0, 31}, {32, 63}}},
      {7, 31, {{31, 0}, {0, 31}}},
      {3, 1e300 * 1e300, {{0, 0}, {1, 255}}},  // an infinite constant: 0 x it is no number
  };
  for (const Row& r : rows) {
    Lookuptable t;
    Arithmetictable(r.code, r.c, t);
    for (auto [in, out] : r.map) EXPECT_EQ(t[in], out) << "code " << r.code << " c " << r.c << " at " << in;
  }
}

TEST(Pointops, HistogramRules) {
  SInt32 h[256] = {};
  h[10] = 4;  // at the count limit: ignored
  h[20] = 5;
  h[200] = 9000;
  h[240] = 991;
  SInt32 a = 0, b = 0;
  EXPECT_TRUE(Contrastlimits(h, a, b));
  EXPECT_EQ(a, 20);
  EXPECT_EQ(b, 240);
  SInt32 one[256] = {};
  one[77] = 100;
  EXPECT_FALSE(Contrastlimits(one, a, b));
  // All pixels at 128: 128..0 show white, 255..129 black.
  SInt32 flat[256] = {};
  flat[128] = 1000;
  UInt8 levels[256];
  Equalizedlevels(flat, levels);
  EXPECT_EQ(levels[0], 255);
  EXPECT_EQ(levels[128], 255);
  EXPECT_EQ(levels[129], 0);
  EXPECT_EQ(levels[255], 0);
  // Intermeans.
  SInt32 ends[256] = {};
  ends[0] = ends[255] = 50;
  EXPECT_EQ(Intermeanslevel(ends, false), 128);
  EXPECT_EQ(Intermeanslevel(ends, true), 128);
  SInt32 peaks[256] = {};
  peaks[50] = peaks[200] = 500;
  EXPECT_EQ(Intermeanslevel(peaks, false), 125);
  SInt32 uneven[256] = {};
  uneven[0] = 1000;
  uneven[100] = 10;
  uneven[120] = 10;
  EXPECT_EQ(Intermeanslevel(uneven, false), 110);
}

using Pointcommand = ProcessCommand;

TEST_F(Pointcommand, AddToASelectionThenUndo) {
  const std::vector<UInt8> in = {0, 100, 240, 250, 10, 20, 30, 40, 50};
  PicInfo* p = image(3, 3, in);
  Info->DensityFunction = 0;  // a calibration that the arithmetic removes
  Info->Coefficients[1] = 1;
  select(1, 0, 3, 2);
  dialogdrive::TypeInItem(3, "12.5");
  dialogdrive::ClickItem(5);  // the calibrated image ticked the real result; unticked, the table applies
  dialogdrive::ClickItem(1);
  Domenuitem(Arithmeticmenuh, 1);
  const std::vector<UInt8> want = {0, 113, 253, 250, 23, 33, 30, 40, 50};
  EXPECT_EQ(pixels(p), want);
  EXPECT_EQ(p->DensityFunction, 10);
  EXPECT_FALSE(RealArithmetic) << "unticked in the dialog";
  undo();
  EXPECT_EQ(pixels(p), in);
  RealArithmetic = false;
}

TEST_F(Pointcommand, RefusedConstantsAndCancel) {
  const std::vector<UInt8> in = {5, 6, 7, 8};
  PicInfo* p = image(2, 2, in);
  // Refused in the dialog, which stays open until it is cancelled.
  dialogdrive::TypeInItem(3, "-1");
  dialogdrive::ClickItem(1);
  std::string said;
  answeralert(1, said);
  dialogdrive::ClickItem(2);
  Domenuitem(Arithmeticmenuh, 3);
  EXPECT_EQ(said, "\"-1\" is out of range. Please enter a number from 0 to 1000000.");
  EXPECT_EQ(pixels(p), in);
  dialogdrive::TypeInItem(3, "0");
  dialogdrive::ClickItem(1);
  answeralert(1, said);
  dialogdrive::ClickItem(2);
  Domenuitem(Arithmeticmenuh, 4);
  EXPECT_EQ(said, "\"0\" is out of range. Please enter a number from 0.000001 to 1000000.");
  dialogdrive::ClickItem(5);  // the check box flips the setting at once
  dialogdrive::ClickItem(2);
  Domenuitem(Arithmeticmenuh, 2);
  EXPECT_TRUE(RealArithmetic);
  EXPECT_EQ(pixels(p), in);
  RealArithmetic = false;
  dialogdrive::TypeInItem(3, "3");
  dialogdrive::ClickItem(1);
  Domenuitem(Arithmeticmenuh, 7);  // XOR
  EXPECT_EQ(pixels(p), (std::vector<UInt8>{6, 5, 4, 11}));
  Domenuitem(Arithmeticmenuh, 8);  // Log asks nothing on an uncalibrated image
  EXPECT_EQ(pixels(p)[3], UInt8(std::lround(std::log(11.0) * 255 / std::log(255.0))));
}

TEST_F(Pointcommand, ThresholdThenMakeBinary) {
  std::vector<UInt8> in(100, 50);
  for (int i = 50; i < 100; ++i) in[size_t(i)] = 200;
  PicInfo* p = image(10, 10, in);
  std::string said;
  answeralert(1, said);
  Domenuitem(Binarymenuh, 1);
  EXPECT_EQ(said, "Sorry, but you must be thresholding or density slicing to use Make Binary.");
  Domenuitem(Optionsmenuh, 12);
  EXPECT_TRUE(p->Thresholding);
  Updateallmenus();
  CharParameter mark = 0;
  GetItemMark(Optionsmenuh, 12, &mark);
  EXPECT_NE(mark, 0) << "Threshold is checked";
  EXPECT_EQ(p->LutStart, 125);
  Domenuitem(Binarymenuh, 1);
  auto out = pixels(p);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[99], 255);
  EXPECT_TRUE(p->BinaryPic);
  undo();
  EXPECT_EQ(pixels(p), in);
}

// Make Binary inside a shown selection, on images small and large enough
// for the pass to be shared among cores: the pixels inside turn binary at
// the threshold, those outside stay, the outline's later passes (drawn into
// the pixels and taken out again from the selection's copy) leave the new
// pixels, and Undo gives the old ones back.
TEST_F(Pointcommand, MakeBinaryInAShownSelectionKeepsTheNewPixelsUnderTheOutline) {
  struct Case {
    SInt16 w, h;
    Rect sel;  // empty: the whole image, as Threshold selects it
  };
  for (const Case& c : {Case{37, 23, Rect{}}, Case{37, 23, MakeRect(3, 5, 20, 31)}, Case{4100, 2100, Rect{}},
                        Case{4100, 2100, MakeRect(7, 3, 2099, 4001)}}) {
    std::vector<UInt8> in(size_t(c.w) * size_t(c.h));
    for (SInt32 y = 0; y < c.h; ++y)
      for (SInt32 x = 0; x < c.w; ++x) in[size_t(y) * size_t(c.w) + size_t(x)] = UInt8((x * 7 + y * 13) % 251 + 2);
    PicInfo* p = image(c.w, c.h, in);
    const bool whole = c.sel.right == 0;
    if (!whole) select(c.sel.left, c.sel.top, c.sel.right, c.sel.bottom);
    Domenuitem(Optionsmenuh, Menu::Options::Threshold);
    ASSERT_TRUE(p->Thresholding);
    const SInt32 level = p->LutStart;
    Domenuitem(Binarymenuh, Menu::Binary::MakeBinary);
    const Rect r = whole ? MakeRect(0, 0, c.h, c.w) : c.sel;
    std::vector<UInt8> want = in;
    for (SInt32 y = r.top; y < r.bottom; ++y)
      for (SInt32 x = r.left; x < r.right; ++x) {
        UInt8& v = want[size_t(y) * size_t(c.w) + size_t(x)];
        v = v >= level ? 255 : 0;
      }
    EXPECT_EQ(pixels(p), want) << c.w << " x " << c.h;
    ASSERT_TRUE(p->RoiShowing);
    for (int i = 0; i < 3; ++i) Drawroi();
    EXPECT_EQ(pixels(p), want) << c.w << " x " << c.h << " after the outline";
    undo();
    EXPECT_EQ(pixels(p), in) << c.w << " x " << c.h;
    Disablethresholding();
    Killroi();
  }
}

// Threshold and Density Slice in the Options menu switch each other off:
// only one of them is ever checked.
TEST_F(Pointcommand, ThresholdAndDensitySliceSwitchEachOtherOff) {
  std::vector<UInt8> in(100, 50);
  for (int i = 50; i < 100; ++i) in[size_t(i)] = 200;
  PicInfo* p = image(10, 10, in);
  auto marks = [] {
    Updateallmenus();
    CharParameter t = 0, d = 0;
    GetItemMark(Optionsmenuh, 12, &t);
    GetItemMark(Optionsmenuh, 13, &d);
    return std::pair<bool, bool>(t != 0, d != 0);
  };
  Domenuitem(Optionsmenuh, 12);
  EXPECT_TRUE(p->Thresholding);
  Domenuitem(Optionsmenuh, 13);
  EXPECT_TRUE(DensitySlicing);
  EXPECT_FALSE(p->Thresholding);
  EXPECT_EQ(marks(), std::make_pair(false, true));
  Domenuitem(Optionsmenuh, 12);
  EXPECT_FALSE(DensitySlicing);
  EXPECT_TRUE(p->Thresholding);
  EXPECT_EQ(marks(), std::make_pair(true, false));
  Domenuitem(Optionsmenuh, 12);
  EXPECT_FALSE(p->Thresholding);
  EXPECT_EQ(marks(), std::make_pair(false, false));
}

TEST_F(Pointcommand, EnhanceAndEqualizeChangeOnlyTheTable) {
  std::vector<UInt8> in(100, 0);
  for (int i = 0; i < 100; ++i) in[size_t(i)] = UInt8(i % 2 ? 100 : 149);
  PicInfo* p = image(10, 10, in);
  Domenuitem(Processmenuh, 16);
  EXPECT_EQ(p->LutStart, 100);
  EXPECT_EQ(p->LutEnd, 149);
  EXPECT_EQ(pixels(p), in);
  undo();
  EXPECT_EQ(p->LutStart, 0) << "Undo brings the table back";
  Domenuitem(Processmenuh, 17);
  EXPECT_EQ(p->LutMode, 5);
  EXPECT_EQ(p->CTable[99].rgb.red, 255 * 256);
  EXPECT_EQ(p->CTable[149].rgb.red, 128 * 256) << "50 of 100 pixels: 127.5 rounds up";
  EXPECT_EQ(p->CTable[150].rgb.red, 0);
  EXPECT_EQ(pixels(p), in);
}

}  // namespace

namespace {

TEST_F(Pointcommand, PhotoModeShowsTheImageUntilAClick) {
  const std::vector<UInt8> in(64, 77);
  PicInfo* p = image(8, 8, in);
  select(1, 1, 4, 4);
  Rect before;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &before);
  const SInt16 windows = [] {
    SInt16 n = 0;
    for (WindowPtr w = FrontWindow(); w; w = GetNextWindow(w)) ++n;
    return n;
  }();
  drive::Click(600, 600);
  OptionKeyWasDown = true;
  Domenuitem(Specialmenuh, 5);
  OptionKeyWasDown = false;
  EXPECT_EQ(drive::Headless().pending(), 1u) << "the press ended it; its release is left to the event loop";
  Rect after;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top) << "moved to the top and back";
  EXPECT_FALSE(p->RoiShowing);
  EXPECT_EQ(pixels(p), in);
  SInt16 now = 0;
  for (WindowPtr w = FrontWindow(); w; w = GetNextWindow(w)) ++now;
  EXPECT_EQ(now, windows) << "the cover is gone";
}

}  // namespace
