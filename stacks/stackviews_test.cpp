// The Stacks menu's views of a stack: reslicing, montages, averages, RGB and
// HSV stacks, merging channel stacks and animation, chosen as a person does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/colortables.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "display/testing/picmaking.h"

namespace {

// Builds small stacks whose pixel values follow a formula, runs Stacks menu items by number and
// checks the resulting pixels. Most items make their result the active picture, so tests keep the
// source stack's pointer and set Info back to it before the next command.
class Stackviews : public ProcessCommand {
 protected:
  void TearDown() override {
    // The animation tests change these two globals, which outlive a fixture; without the reset a
    // later test would play at another speed or direction.
    OscillatingMovies = false;
    Delayticks = 12;
    ProcessCommand::TearDown();
  }
  static void choose(SInt16 item, bool option = false) {
    OptionKeyWasDown = option;
    Domenuitem(Stacksmenuh, item);
    // The flag is cleared so that the next choice does not count as one made with the Option key.
    OptionKeyWasDown = false;
  }
  // A stack made from windows; slice k (1-based) holds values(k, x, y).
  template <typename F>
  PicInfo* stack(SInt16 n, SInt16 w, SInt16 h, F values, const char* title = "stack") {
    for (SInt16 k = 1; k <= n; ++k) {
      std::vector<UInt8> v;
      // Pixels go in row by row, x running fastest, the order in which at() and sliceat() index
      // them.
      for (SInt16 y = 0; y < h; ++y)
        for (SInt16 x = 0; x < w; ++x) v.push_back(UInt8(values(k, x, y)));
      image(w, h, v, k == 1 ? title : "slice");
    }
    // Item 1 turns the single images into one stack, which becomes Info.
    choose(1);
    for (auto& r : Info->StackInfo->SliceRecs) r.Valid = false;  // the stack keeps its own title
    // The merge tests depend on this title, since the channel stacks are found by it.
    Info->Title = title;
    return Info;
  }
  static void line(double x1, double y1, double x2, double y2) {
    Killroi();
    picmaking::Selectline(Info, x1, y1, x2, y2);
  }
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  // Reads any slice through its handle without making it current. Slices count from 1, and rows
  // are RowBytes apart, which need not equal the image width.
  static UInt8 sliceat(const PicInfo* p, SInt32 s, SInt32 x, SInt32 y) {
    return UInt8((*p->StackInfo->PicBaseH[s])[y * p->RowBytes + x]);
  }
};

// Ten slices at spacing 3 give 10 * 3 = 30 rows, and the line from x = 0 to 100 gives 100 columns.
// Row 15 lies in block 15 / 3 = 5 from the top, which is slice 10 - 5 = 5, so column 2 holds 50 +
// 2 = 52.
TEST_F(Stackviews, ResliceAlongAHorizontalLineStretchesBySpacing) {
  PicInfo* s = stack(10, 120, 60, [](int k, int x, int) { return k * 10 + x % 5; });
  s->StackInfo->SliceSpacing = 3;
  line(0, 40, 100, 40);
  choose(21);
  PicInfo* r = Info;
  ASSERT_NE(r, s);
  EXPECT_EQ(r->Title.str(), " 40-0.00");
  EXPECT_EQ(r->ImageWidth, 100);
  EXPECT_EQ(r->ImageHeight, 30);
  EXPECT_FALSE(r->RoiShowing);
  // Slice 10 at the top, slice 1 at the bottom, each three rows high
  // (the stretch interpolates between them).
  EXPECT_EQ(at(r, 0, 0), 100);
  EXPECT_EQ(at(r, 3, 28), 13);
  EXPECT_EQ(at(r, 2, 15), 52) << "the middle of the stack, slice 5";
  EXPECT_EQ(s->StackInfo->CurrentSlice, 1) << "the stack keeps its slice";
}

// With Option the slices run across instead of down: 30 columns with slice 10 at the left. A
// spacing of 0.5 would give 10 * 0.5 = 5 rows, fewer than the ten slices, so the height stays at
// 10.
TEST_F(Stackviews, ResliceWithOptionStacksColumnsAndSmallSpacingKeepsOneRowPerSlice) {
  PicInfo* s = stack(10, 120, 60, [](int k, int, int) { return k * 10; });
  s->StackInfo->SliceSpacing = 3;
  line(0, 40, 100, 40);
  choose(21, true);
  EXPECT_EQ(Info->ImageWidth, 30);
  EXPECT_EQ(Info->ImageHeight, 100);
  EXPECT_EQ(at(Info, 29, 50), 10) << "slice 1 rightmost";
  EXPECT_EQ(at(Info, 0, 50), 100);
  Info = s;
  SelectWindow(s->Wptr);
  s->StackInfo->SliceSpacing = 0.5f;
  line(0, 40, 100, 40);
  choose(21);
  EXPECT_EQ(Info->ImageHeight, 10) << "never fewer rows than slices";
  EXPECT_EQ(Info->ImageWidth, 100);
}

// The short side of the rectangle is averaged away and the long side becomes the length of the
// result. A wide rectangle gives one row per slice with slice 1 at the bottom; a tall one gives
// one column per slice with slice 1 at the right.
TEST_F(Stackviews, ResliceAveragesARectangleAcrossItsShortSide) {
  PicInfo* s = stack(4, 60, 60, [](int k, int x, int y) { return k + x + (y % 2); });
  s->StackInfo->SliceSpacing = 1;
  select(5, 10, 55, 30);  // 50 wide, 20 high
  choose(21);
  ASSERT_EQ(Info->ImageWidth, 50);
  ASSERT_EQ(Info->ImageHeight, 4);
  // Rows alternate +0 and +1: the mean of 20 rows adds 0.5, rounded up.
  EXPECT_EQ(at(Info, 0, 3), 1 + 5 + 1);
  // Row 0 is slice 4, and column 10 is x = 15: 4 + 15 + 0.5 = 19.5, which rounds to 20.
  EXPECT_EQ(at(Info, 10, 0), 4 + 15 + 1);
  Info = s;
  SelectWindow(s->Wptr);
  select(10, 5, 30, 55);  // 20 wide, 50 high
  choose(21);
  EXPECT_EQ(Info->ImageWidth, 4);
  EXPECT_EQ(Info->ImageHeight, 50);
  EXPECT_EQ(at(Info, 3, 0), SInt32(std::lround(1 + 19.5 + 1)));  // columns 10..29 average 19.5, row 5 odd
}

// No spacing is set here, so the command has to ask; the answer 2 is stored in the stack and gives
// 3 * 2 = 6 rows. The diagonal is 20 across and 20 down, so its length is the root of 800, about
// 28.3, and the result is 28 wide.
TEST_F(Stackviews, ResliceAsksForAMissingSpacingAndRefusesBadSelections) {
  PicInfo* s = stack(3, 40, 40, [](int k, int, int) { return k; });
  line(0, 10, 20, 30);  // diagonal: interpolated
  // The answers are set up before the menu choice, because the modal dialog runs inside it.
  dialogdrive::TypeInItem(3, "2");
  dialogdrive::ClickItem(1);
  choose(21);
  EXPECT_FLOAT_EQ(s->StackInfo->SliceSpacing, 2.0f);
  EXPECT_EQ(Info->ImageWidth, SInt32(std::lround(std::sqrt(800.0))));
  EXPECT_EQ(Info->ImageHeight, 6);
  Info = s;
  SelectWindow(s->Wptr);
  Killroi();
  std::string text;
  answeralert(1, text);
  choose(21);
  EXPECT_EQ(text, "Please make a straight line or rectangular selection first.");
}

// Sixteen tiles of 256 x 256 at full scale make a 4 x 4 grid, 1024 on a side. Slices fill it row
// by row: slice 6 is in column 1, row 1, and is probed at (356, 356), well inside its tile.
TEST_F(Stackviews, MontageLaysOutEverySliceInAGrid) {
  PicInfo* s = stack(16, 256, 256, [](int k, int, int) { return k; });
  gBorders = false;
  gNumberSlices = false;
  dialogdrive::ClickItem(1);
  choose(12);
  PicInfo* m = Info;
  ASSERT_NE(m, s);
  EXPECT_EQ(m->Title.str(), "Montage");
  EXPECT_EQ(m->ImageWidth, 1024);
  EXPECT_EQ(m->ImageHeight, 1024);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(at(m, ((k - 1) % 4) * 256 + 100, ((k - 1) / 4) * 256 + 100), k) << k;
}

TEST_F(Stackviews, MontageScaleIncrementAndBorders) {
  stack(8, 40, 20, [](int k, int, int) { return 10 * k; });
  // A typed scale of 7 is out of bounds and gives the automatic scale (1).
  dialogdrive::TypeInItem(8, "3");
  dialogdrive::TypeInItem(5, "7");
  dialogdrive::ClickItem(1);
  gBorders = true;
  gNumberSlices = false;
  choose(12);
  PicInfo* m = Info;
  // Increment 3 lays out two tiles of 40 x 20, slices 1 and 4; slice 7 falls outside.
  ASSERT_EQ(m->ImageWidth, 80);
  ASSERT_EQ(m->ImageHeight, 20);
  EXPECT_EQ(at(m, 20, 10), 10);
  EXPECT_EQ(at(m, 60, 10), 40);
  EXPECT_EQ(at(m, 0, 5), 0) << "the border: the foreground differs from the background at (0, 0)";
  EXPECT_EQ(at(m, 40, 5), 0);
}

// Without Option the average comes straight away; with it a dialog sets limits. At x = 0 both
// slices hold 20, above the upper limit of 15, so no sample counts and the result is 0. At x = 3
// the values 10 and 11 both lie within 5 to 15.
TEST_F(Stackviews, AverageSlicesRoundsAndHonoursLimits) {
  stack(2, 8, 4, [](int k, int x, int) { return x == 0 ? 20 : 9 + k; });
  choose(11);
  PicInfo* a = Info;
  EXPECT_EQ(a->Title.str(), "Average");
  EXPECT_EQ(at(a, 3, 2), 11) << "(10 + 11 + 1) div 2";
  PicInfo* s = Findpicinfo("stack");
  Info = s;
  SelectWindow(s->Wptr);
  dialogdrive::TypeInItem(9, "1");
  dialogdrive::TypeInItem(10, "2");
  dialogdrive::TypeInItem(14, "5");
  dialogdrive::TypeInItem(15, "15");
  dialogdrive::ClickItem(1);
  choose(11, true);
  PicInfo* b = Info;
  EXPECT_EQ(at(b, 3, 2), 11) << "10.5 rounds away from zero";
  EXPECT_EQ(at(b, 0, 2), 0) << "never inside the window";
  EXPECT_EQ(Avglowlimit, 5);
  EXPECT_EQ(Avghighlimit, 15);
}

// Slices hold 10 to 100, whose mean is 55. The second argument of Averageslices is a count and not
// a last slice: (3, 2) averages slices 3 and 4, (30 + 40) / 2 = 35. Twenty slices from slice 3
// would run past the end, so the whole stack is averaged.
TEST_F(Stackviews, AverageSlicesOfASelectionAndOfARange) {
  PicInfo* s = stack(10, 16, 16, [](int k, int, int) { return 10 * k; });
  select(2, 3, 10, 7);
  choose(11);
  EXPECT_EQ(Info->ImageWidth, 8);
  EXPECT_EQ(Info->ImageHeight, 4);
  EXPECT_EQ(at(Info, 0, 0), 55);
  Info = s;
  Averageslices(3, 20);  // beyond the stack: all of it
  EXPECT_EQ(at(Info, 0, 0), 55);
  Info = s;
  Averageslices(3, 2);
  EXPECT_EQ(at(Info, 0, 0), 35);
}

// RGB slices hold 255 minus the intensity: the red pixel is 0 in slice 1 and 255 in the other two,
// and the grey 0x64 becomes 155. The colour table is edited in place and LutMode set to 0 so that
// the same picture, refused at first, is accepted.
TEST_F(Stackviews, IndexedColourBecomesAnRgbStackAndHsv) {
  image(4, 2, {1, 2, 3, 4, 1, 2, 3, 4}, "flower");
  std::string text;
  answeralert(1, text);
  choose(16);
  EXPECT_EQ(text, "8-bit color to RGB conversion requires an 8-bit color image.");
  PicInfo* p = Info;
  // A colour table: 1 red, 2 green, 3 blue, 4 grey.
  p->CTable[1].rgb = {0xFFFF, 0, 0};
  p->CTable[2].rgb = {0, 0xFFFF, 0};
  p->CTable[3].rgb = {0, 0, 0xFFFF};
  p->CTable[4].rgb = {0x6400, 0x6400, 0x6400};
  p->LutMode = 0;
  choose(16);
  PicInfo* rgb = Info;
  ASSERT_NE(rgb, p);
  EXPECT_EQ(rgb->Title.str(), "flower (RGB)");
  ASSERT_NE(rgb->StackInfo, nullptr);
  EXPECT_EQ(rgb->StackInfo->StackType, 1);
  EXPECT_EQ(sliceat(rgb, 1, 0, 0), 0);
  EXPECT_EQ(sliceat(rgb, 2, 0, 0), 255);
  EXPECT_EQ(sliceat(rgb, 3, 0, 0), 255);
  EXPECT_EQ(sliceat(rgb, 2, 1, 0), 0);
  EXPECT_EQ(sliceat(rgb, 1, 3, 0), 255 - 0x64);
  // With unsaved changes the HSV command would stop at an alert, as the test of lost changes below
  // shows.
  rgb->Changes = false;
  choose(17);
  EXPECT_EQ(rgb->StackInfo->StackType, 3);
  EXPECT_EQ(rgb->Title.str(), "HSV");
  // Hue starts at 1 for red and puts green and blue at a third and two thirds of 255, 85 and 170.
  // Saturation is stored directly, 255 for a pure colour and 0 for grey, while brightness is
  // inverted, so full brightness is 0.
  struct Expect {
    int x, hue, sat, bright;
  } cases[] = {{0, 1, 255, 0}, {1, 85, 255, 0}, {2, 170, 255, 0}, {3, 1, 0, 255 - 0x64}};
  for (const Expect& e : cases) {
    EXPECT_EQ(sliceat(rgb, 1, e.x, 0), e.hue) << e.x;
    EXPECT_EQ(sliceat(rgb, 2, e.x, 0), e.sat) << e.x;
    EXPECT_EQ(sliceat(rgb, 3, e.x, 0), e.bright) << e.x;
  }
  EXPECT_EQ(Whattoundo, 0);
}

// The services colour capture and the analyses build on.
TEST_F(Stackviews, ThreeImagesBecomeOneRgbStack) {
  PicInfo* r = image(4, 2, std::vector<UInt8>(8, 1), "r");
  PicInfo* g = image(4, 2, std::vector<UInt8>(8, 2), "g");
  PicInfo* b = image(4, 2, std::vector<UInt8>(8, 3), "b");
  ASSERT_TRUE(Imagestorgbstack(r, g, b));
  EXPECT_EQ(Npics, 1);
  ASSERT_NE(r->StackInfo, nullptr);
  EXPECT_EQ(r->StackInfo->StackType, 1);
  EXPECT_EQ(r->StackInfo->CurrentSlice, 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(sliceat(r, k, 3, 1), k);
  select(1, 0, 3, 2);
  ASSERT_TRUE(Makergbstack("copy"));
  EXPECT_EQ(Info->Title.str(), "copy");
  EXPECT_EQ(Info->ImageWidth, 2);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Info->StackInfo->CurrentSlice, 3);
}

// A two-slice stack is refused outright. With a third slice added and Changes set, the conversion
// asks first, and answering with button 2 must leave StackType alone.
TEST_F(Stackviews, HsvNeedsThreeSlicesAndAsksBeforeLosingChanges) {
  PicInfo* s = stack(2, 4, 4, [](int k, int, int) { return k; });
  std::string text;
  answeralert(1, text);
  choose(17);
  EXPECT_EQ(text, "RGB to HSV color conversion requires a three slice(red, green and blue) stack as input.");
  Info = s;
  SelectWindow(s->Wptr);
  choose(3);  // Add Slice
  s->Changes = true;
  answeralert(2, text);
  choose(17);
  EXPECT_EQ(text, "RGB to HSV color conversion is undoable.");
  EXPECT_NE(s->StackInfo->StackType, 3) << "Cancel changes nothing";
}

// In the inverted values the left half is (0, 0, 255) and the right half (255, 0, 255). The checks
// compare these with the colour table entry of the merged pixel, not with a real yellow or green.
// Entry 0 is never used, hence the range from 1 to 255.
TEST_F(Stackviews, MergeRgbStacksFindsTheChannelsByTitle) {
  // Red full on the left half, green full everywhere, blue nowhere.
  stack(2, 8, 4, [](int, int x, int) { return x < 4 ? 0 : 255; }, "cells-R");
  stack(2, 8, 4, [](int, int, int) { return 0; }, "cells-G");
  stack(2, 8, 4, [](int, int, int) { return 255; }, "cells-B");
  choose(27);
  PicInfo* m = Info;
  EXPECT_EQ(m->Title.str(), "Merged Stack");
  ASSERT_NE(m->StackInfo, nullptr);
  EXPECT_EQ(m->StackInfo->nSlices, 2);
  // Slices hold 255 minus intensity: left yellow, right green, in the system table.
  const RGBColor left = m->CTable[at(m, 0, 0)].rgb, right = m->CTable[at(m, 7, 0)].rgb;
  EXPECT_EQ(left.red >> 8, 0) << "inverted channel values meet the table's entries";
  EXPECT_EQ(left.green >> 8, 0);
  EXPECT_EQ(right.red >> 8, 255);
  for (SInt32 s = 1; s <= 2; ++s)
    for (SInt32 x = 0; x < 8; ++x) {
      EXPECT_GE(sliceat(m, s, x, 2), 1);
      EXPECT_LE(sliceat(m, s, x, 2), 255);
    }
}

// A red stack alone lacks its green partner. Adding a green one with three slices against two then
// gets past that check and fails on size.
TEST_F(Stackviews, MergeNeedsRedAndGreenOfOneSize) {
  stack(2, 8, 4, [](int, int, int) { return 0; }, "a-R");
  std::string text;
  answeralert(1, text);
  choose(27);
  EXPECT_EQ(text, "Cannot merge stacks. Expecting either   Red+Green or Red+Green+Blue stacks.");
  stack(3, 8, 4, [](int, int, int) { return 0; }, "a-G");
  answeralert(1, text);
  choose(27);
  EXPECT_EQ(text, "Cannot merge RGB stacks of different sizes.");
}

// Frames advance only as time passes and Idlepass runs, so each round waits 12 ticks, the delay
// that TearDown restores. The loop ends on slice 2; four steps right would reach 6, but stop at 5.
TEST_F(Stackviews, AnimationPlaysFromTheLoopAndKeysStepIt) {
  PicInfo* s = stack(5, 16, 16, [](int k, int, int) { return k; });
  Play();
  choose(10);
  ASSERT_TRUE(Animating());
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    drive::Wait(12);
    Play();
    Idlepass();
    shown.push_back(s->StackInfo->CurrentSlice);
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 1, 2})) << "the first frame is slice 2; past the last it wraps";
  drive::Script("key right\nkey right\nkey right\nkey right\n");
  Play();
  Idlepass();
  EXPECT_EQ(s->StackInfo->CurrentSlice, 5) << "stepping stops at the last slice";
  // An arrow key sets the delay to 0, which holds the picture still until a digit key starts it
  // again.
  EXPECT_EQ(Delayticks, 0);
  drive::Wait(30);
  Idlepass();
  EXPECT_EQ(s->StackInfo->CurrentSlice, 5) << "stepping stands still";
  drive::Script("key 9\n");
  Play();
  EXPECT_EQ(Delayticks, 1);
  // Menus stay live: a command ends the animation and runs.
  Domenuitem(Stacksmenuh, 6);
  EXPECT_FALSE(Animating());
  const SInt16 left = s->StackInfo->CurrentSlice;
  drive::Wait(30);
  Idlepass();
  EXPECT_EQ(s->StackInfo->CurrentSlice, left);
}

// Going back and forth, each end slice is shown once per turn: 4, 5, 4 and 2, 1, 2. The animation
// is started anew after Command-period so that the click is tested on a running one.
TEST_F(Stackviews, AnimationOscillatesAndStopsOnACommandPeriodOrAClick) {
  PicInfo* s = stack(5, 16, 16, [](int k, int, int) { return k; });
  OscillatingMovies = true;
  Delayticks = 1;
  Play();
  choose(10);
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    drive::Wait(1);
    Idlepass();
    shown.push_back(s->StackInfo->CurrentSlice);
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 4, 3, 2, 1, 2}));
  drive::Script("key . cmd\n");
  Play();
  EXPECT_FALSE(Animating());
  choose(10);
  Rect r;
  GetWindowBounds(s->Wptr, kWindowContentRgn, &r);
  drive::Click(SInt16(r.left + 4), SInt16(r.top + 4));
  Play();
  EXPECT_FALSE(Animating());
  // A stack left with one slice does not animate.
  Info = s;
  SelectWindow(s->Wptr);
  // Each choice of item 4 removes a slice, so four of them bring the stack from five to one.
  for (int i = 0; i < 4; ++i) choose(4);
  ASSERT_EQ(s->StackInfo->nSlices, 1);
  std::string text;
  answeralert(1, text);
  choose(10);
  EXPECT_EQ(text, "Animation requires at least two \"slices\".");
  EXPECT_FALSE(Animating());
}

}  // namespace
