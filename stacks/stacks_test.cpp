// The Stacks menu as a person uses it: windows made into a stack and back,
// substacks, stepping and scrubbing through slices, Stack Info, Delete Slice
// and its undo.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/ports.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "fileio/open/channels.h"
#include "importers/testing/nanoscopegen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"

namespace {

// Works the commands by their item numbers in the Stacks menu: 1 makes a stack, 2 makes windows
// or, with Option, a substack, 4 deletes a slice, 5 and 6 step forward and back, and 22 opens
// Stack Info.
class Stacks : public ProcessCommand {
 protected:
  static void choose(SInt16 item, bool option = false) {
    // The key state is a global that the commands read, so it is cleared again afterwards;
    // otherwise the next choice would run its Option variant.
    OptionKeyWasDown = option;
    Domenuitem(Stacksmenuh, item);
    OptionKeyWasDown = false;
  }
  static bool enabled(SInt16 item) {
    // The items are enabled or dimmed by this update, so a test that skipped it would read the
    // state from before its last change.
    Updateallmenus();
    return IsMenuItemEnabled(Stacksmenuh, item);
  }
  // A stack of n slices of w x h, slice k filled with value 10 k.
  PicInfo* stack(SInt16 n, SInt16 w = 8, SInt16 h = 6, const char* title = "cells.tif") {
    // The value is a byte, so fills stay distinct multiples of ten up to slice 25; 26 would wrap
    // to 4.
    for (SInt16 k = 1; k <= n; ++k)
      image(w, h, std::vector<UInt8>(size_t(w) * size_t(h), UInt8(10 * k)), k == 1 ? title : "slice");
    // Any other open plain image of the same size would be gathered too, so tests call this before
    // making such images.
    choose(1);
    EXPECT_NE(Info->StackInfo, nullptr);
    return Info;
  }
  static UInt8 slicepixel(const PicInfo* p, SInt32 slice, SInt32 x = 0, SInt32 y = 0) {
    // Reads the slice's memory through its handle, so slices that are not on screen can be checked
    // without selecting them.
    return UInt8((*p->StackInfo->PicBaseH[slice])[y * p->RowBytes + x]);
  }
  static std::vector<UInt8> firstpixels(const PicInfo* p) {
    std::vector<UInt8> v;
    for (SInt32 i = 1; i <= p->StackInfo->nSlices; ++i) v.push_back(slicepixel(p, i));
    return v;
  }
};

TEST_F(Stacks, WindowsToStackGathersTheWindowsOfTheActiveSize) {
  image(8, 6, std::vector<UInt8>(48, 1), "a");
  image(8, 6, std::vector<UInt8>(48, 2), "b");
  // Sits between the others in the window list, to show that a window of another size is passed
  // over without ending the gathering.
  image(5, 5, std::vector<UInt8>(25, 9), "odd");
  image(8, 6, std::vector<UInt8>(48, 3), "c");
  EXPECT_TRUE(enabled(1));
  EXPECT_FALSE(enabled(5)) << "no stack yet";
  choose(1);
  PicInfo* s = Info;
  ASSERT_NE(s->StackInfo, nullptr);
  EXPECT_EQ(firstpixels(s), (std::vector<UInt8>{1, 2, 3})) << "window-list order, the first window first";
  EXPECT_EQ(Npics, 2) << "the gathered windows close, the odd one stays";
  EXPECT_NE(Findpicinfo("odd"), NoInfo);
  // Record 2 belongs to the second window gathered, whose title it keeps after that window has
  // closed.
  EXPECT_EQ(s->StackInfo->SliceRecs[2].Title.str(), "b");
  Str255 shown;
  GetWTitle(s->Wptr, shown);
  EXPECT_EQ(shown.str(), "a (1/3)") << "the title bar counts the slices gathered";
  // A two-slice stack steps by the menu as by the keys.
  for (SInt16 item : {2, 3, 4, 5, 6, 10, 11, 12, 17, 21, 22, 27}) EXPECT_TRUE(enabled(item)) << item;
  EXPECT_FALSE(enabled(1));
  EXPECT_FALSE(enabled(16));
  choose(5);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 2);
  choose(5);
  // The step before this one reached slice 3 of 3, so this one has nowhere to go.
  choose(5);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 3) << "never past the last slice";
  choose(6);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 2);
  // Checks the pixels on show as well as the slice number, since the two are separate state.
  EXPECT_EQ(UInt8(Info->PixelBase[0]), 2);
}

TEST_F(Stacks, WithOptionTheActiveWindowIsTheFirstSlice) {
  image(4, 4, std::vector<UInt8>(16, 1), "a");
  image(4, 4, std::vector<UInt8>(16, 2), "b");
  image(4, 4, std::vector<UInt8>(16, 3), "c");
  // The window made last is the active one, so "c" leads and the others keep their order.
  choose(1, true);
  EXPECT_EQ(firstpixels(Info), (std::vector<UInt8>{3, 1, 2}));
}

TEST_F(Stacks, DeleteSliceKeepsTheNeighbourAndUndoBringsItBack) {
  PicInfo* s = stack(5);
  // Starts from slice 1, the one case where the slice after the deleted one takes its place.
  drive::Script("key home\n");
  Play();
  choose(4);
  EXPECT_EQ(s->StackInfo->nSlices, 4);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 1);
  EXPECT_EQ(UInt8(s->PixelBase[0]), 20) << "the former slice 2 shows as slice 1";
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Editmenuh, 1, t);
  EXPECT_EQ(t.str(), "Undo Delete Slice");
  Domenuitem(Editmenuh, 1);
  EXPECT_EQ(firstpixels(s), (std::vector<UInt8>{10, 20, 30, 40, 50}));
  // From slice 5 two steps back lead to slice 3. Deleting it makes the slice before it current,
  // unlike the deletion at the front.
  drive::Script("key end\nkey left\nkey left\n");
  Play();
  ASSERT_EQ(s->StackInfo->CurrentSlice, 3);
  choose(4);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 2);
  EXPECT_EQ(firstpixels(s), (std::vector<UInt8>{10, 20, 40, 50}));
  Domenuitem(Editmenuh, 1);
  EXPECT_EQ(firstpixels(s), (std::vector<UInt8>{10, 20, 30, 40, 50}));
}

TEST_F(Stacks, DeletingFromAnRgbStackMakesAnOrdinaryStack) {
  PicInfo* s = stack(3);
  s->StackInfo->StackType = 1;
  choose(4);
  EXPECT_EQ(s->StackInfo->nSlices, 2);
  EXPECT_EQ(s->StackInfo->StackType, 0);
  choose(4);
  // The first of these two goes from two slices to one; the second must be refused.
  choose(4);
  EXPECT_EQ(s->StackInfo->nSlices, 1) << "a one-slice stack keeps its slice";
}

TEST_F(Stacks, SubstacksAreTitledFromTheirSource) {
  // The cases cover a part of the stack, the whole of it, a movie whose source title loses its
  // suffix too, and a source without a title.
  struct Case {
    const char* title;
    const char* first;
    const char* last;
    std::string expected, source;
    bool stack;
  } cases[] = {
      {"cells.tif", "3", "5", "cells 3-5", "cells.tif", true},
      {"cells.tif", "1", "6", "cells", "cells.tif", true},
      {"clip.avi", "2", "4", "clip   2-  4", "clip", true},
      {"", "2", "4", "SubStack 2-4", "", true},
  };
  for (const Case& c : cases) {
    PicInfo* s = stack(6);
    s->Title = c.title;  // as a reader would have named it
    // With no valid records, the slices' own titles cannot take the place of the one set above.
    for (auto& r : s->StackInfo->SliceRecs) r.Valid = false;
    // The answers are queued before the command is chosen, because the dialog runs to its end
    // inside that call.
    dialogdrive::TypeInItem(8, c.first);
    dialogdrive::TypeInItem(9, c.last);
    dialogdrive::ClickItem(1);
    choose(2, true);
    PicInfo* sub = Info;
    ASSERT_NE(sub, s) << c.expected;
    EXPECT_EQ(sub->Title.str(), c.expected);
    EXPECT_EQ(s->Title.str(), c.source);
    ASSERT_NE(sub->StackInfo, nullptr);
    const SInt32 first = std::stoi(c.first), last = std::stoi(c.last);
    EXPECT_EQ(sub->StackInfo->nSlices, last - first + 1);
    EXPECT_EQ(slicepixel(sub, 1), 10 * first);
    EXPECT_EQ(slicepixel(sub, sub->StackInfo->nSlices), 10 * last);
    // A restart gives the next case a program without the windows of this one.
    Stopprogram();
    Startprogram();
  }
}

TEST_F(Stacks, SubstackOfOneSliceIsAnImageAndARectangleCropsEverySlice) {
  PicInfo* s = stack(4, 10, 8);
  // A valid range passed directly needs no dialog, and one slice alone stays a plain image.
  Makesubstack(2, 2);
  EXPECT_EQ(Info->StackInfo, nullptr);
  EXPECT_EQ(UInt8(Info->PixelBase[0]), 20);
  Info = s;
  SelectWindow(s->Wptr);
  (*s->StackInfo->PicBaseH[3])[2 * s->RowBytes + 3] = char(99);
  // The rectangle is 4 wide and 3 high, and the pixel marked above lies in its top left corner, so
  // the crop must show 99 at (0, 0) of slice 3.
  select(3, 2, 7, 5);
  Duplicatestack();
  PicInfo* copy = Info;
  ASSERT_NE(copy->StackInfo, nullptr);
  EXPECT_EQ(copy->ImageWidth, 10) << "Duplicate Stack takes the whole of every slice";
  Info = s;
  SelectWindow(s->Wptr);
  // Duplicatestack removed the selection, so it is made again for the cropped substack.
  select(3, 2, 7, 5);
  dialogdrive::TypeInItem(8, "1");
  dialogdrive::TypeInItem(9, "4");
  dialogdrive::ClickItem(1);
  choose(2, true);
  PicInfo* sub = Info;
  ASSERT_NE(sub->StackInfo, nullptr);
  EXPECT_EQ(sub->ImageWidth, 4);
  EXPECT_EQ(sub->ImageHeight, 3);
  EXPECT_EQ(slicepixel(sub, 3, 0, 0), 99);
  // Slice 4 was filled with 40; reading away from the corner checks that later rows are copied as
  // well.
  EXPECT_EQ(slicepixel(sub, 4, 1, 1), 40);
}

TEST_F(Stacks, SubstackDialogCancelMakesNothing) {
  stack(3);
  // Counting the windows shows that Cancel leaves no half-made image behind.
  const SInt16 before = Npics;
  dialogdrive::ClickItem(2);
  choose(2, true);
  EXPECT_EQ(Npics, before);
}

TEST_F(Stacks, StackToWindowsNumbersAndCascadesTheWindows) {
  PicInfo* s = stack(12, 8, 6, "series");
  // Slices without titles of their own, as a file may give them.
  for (auto& r : s->StackInfo->SliceRecs) r.Valid = false;
  choose(2);
  EXPECT_EQ(Npics, 12);
  EXPECT_EQ(Findpicinfo("series"), NoInfo) << "the stack window closes";
  Rect first, second;
  for (int i = 1; i <= 12; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "%03d", i);
    PicInfo* p = Findpicinfo(name);
    ASSERT_NE(p, NoInfo) << name;
    EXPECT_EQ(p->StackInfo, nullptr);
    // The number in the title and the fill value must agree, which proves that the slices left the
    // stack in order.
    EXPECT_EQ(UInt8(p->PixelBase[0]), 10 * i);
  }
  Getwindowrect(Findpicinfo("001")->Wptr, first);
  Getwindowrect(Findpicinfo("002")->Wptr, second);
  // The images are small, so the screen has room for more than one place in the cascade and the
  // second window is one 21-pixel step on.
  EXPECT_EQ(second.left - first.left, 21);
  EXPECT_EQ(second.top - first.top, 21);
}

TEST_F(Stacks, StackToWindowsGivesTheSlicesTheirTitlesBack) {
  image(8, 6, std::vector<UInt8>(48, 1), "left.tif");
  image(8, 6, std::vector<UInt8>(48, 2), "right.tif");
  choose(1);
  choose(2);
  // Both windows carry the same names as before, this time taken from the slice records and not
  // from the numbering.
  ASSERT_EQ(Npics, 2);
  ASSERT_NE(Findpicinfo("right.tif"), NoInfo);
  ASSERT_NE(Findpicinfo("left.tif"), NoInfo);
  EXPECT_EQ(UInt8(Findpicinfo("right.tif")->PixelBase[0]), 2);
  EXPECT_EQ(UInt8(Findpicinfo("left.tif")->PixelBase[0]), 1);
}

TEST_F(Stacks, CommandDragScrubsThroughTheSlices) {
  PicInfo* s = stack(10, 100, 40);
  Play();
  Rect r;
  Getwindowrect(s->Wptr, r);
  // Ends one pixel inside the right edge: in a window w wide, floor(10 * (w - 1) / w) + 1 is 10
  // for any w of 10 or more.
  drive::Drag(SInt16(r.left + 5), SInt16(r.top + 10), SInt16(r.right - 1), SInt16(r.top + 10), 10, cmdKey);
  Play();
  EXPECT_EQ(s->StackInfo->CurrentSlice, 10);
  // Ends on the left edge, where x = 0 gives slice 1.
  drive::Drag(SInt16(r.left + 50), SInt16(r.top + 10), SInt16(r.left), SInt16(r.top + 10), 10, cmdKey);
  Play();
  EXPECT_EQ(s->StackInfo->CurrentSlice, 1);
}

TEST_F(Stacks, StackInfoEditsKindSpacingAndInterval) {
  PicInfo* s = stack(2);
  dialogdrive::TypeInItem(11, "2.5");
  dialogdrive::TypeInItem(12, "0.04");
  // Item 6 stands for kind 2 and item 1 is OK. The image has no scale, so the 2.5 typed is stored
  // unchanged.
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(1);
  choose(22);
  EXPECT_FLOAT_EQ(s->StackInfo->SliceSpacing, 2.5f);
  EXPECT_FLOAT_EQ(s->StackInfo->FrameInterval, 0.04f);
  EXPECT_EQ(s->StackInfo->StackType, 2);
  // RGB needs three slices; the kind stays a time sequence.
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(1);
  std::string text;
  // The reply is set up first because the alert comes up inside the menu command; text receives
  // its message.
  answeralert(1, text);
  choose(22);
  EXPECT_EQ(text, "RGB and HSV stacks must have three slices.");
  EXPECT_EQ(s->StackInfo->StackType, 2);
  // Cancel gives everything back.
  dialogdrive::TypeInItem(11, "9");
  // Item 8 sets kind 3 in the live record before Cancel, so this checks that both the kind and the
  // spacing are put back.
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(2);
  choose(22);
  EXPECT_FLOAT_EQ(s->StackInfo->SliceSpacing, 2.5f);
  EXPECT_EQ(s->StackInfo->StackType, 2);
}

}  // namespace

namespace {

// The channels of an instrument file stacked as they open: the stack owns
// their pixels and their windows go.
TEST_F(Stacks, StackedChannelsOfAFileCloseTheirWindows) {
  nsgen::File f;
  f.channels.assign(3, nsgen::Channel{});
  f.channels[1].label = "Deflection";
  f.channels[2].label = "Friction";
  const std::string path = std::string(::testing::TempDir()) + "/channels.001";
  // Removes what an earlier run may have left under the same name.
  std::remove(path.c_str());
  nsgen::Save(path, nsgen::Make(f));
  AutoStackSPM = true;
  drive::OpenDocuments({path});
  Play();
  // The setting is global, so it is switched off as soon as the file is open, before any check can
  // end the test.
  AutoStackSPM = false;
  ASSERT_EQ(Npics, 1);
  PicInfo* s = Info;
  ASSERT_NE(s->StackInfo, nullptr);
  EXPECT_EQ(s->StackInfo->nSlices, 3);
  // The handles must still be there after the channel windows have closed.
  for (SInt32 k = 1; k <= 3; ++k) EXPECT_NE(s->StackInfo->PicBaseH[k], nullptr);
  EXPECT_TRUE(enabled(5));
  // Two steps reach slice 3, which shows that the stack can be stepped through after its channel
  // windows are gone.
  choose(5);
  choose(5);
  EXPECT_EQ(s->StackInfo->CurrentSlice, 3);
}

}  // namespace
