// Paste arithmetic worked by hand, and the Paste Control window as a user
// works it: opened from the Windows menu, its buttons and its transfer-mode
// pop-up clicked while a paste is pending, live paste without a camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/titles.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/quickdraw/quickdraw.h"
#include "base/dialogs.h"
#include "process/pastecontrol.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

std::vector<UInt8> combine(SInt16 op, bool scaled, std::vector<UInt8> q, const std::vector<UInt8>& p, SInt16 bg = 0) {
  const Pixelplane pp{const_cast<UInt8*>(p.data()), SInt32(p.size()), SInt32(p.size()), 1};
  const Pixelplane qq{q.data(), SInt32(q.size()), SInt32(q.size()), 1};
  Pastearithmetic(op, scaled, pp, qq, bg, [](SInt32) { return true; });
  return q;
}

TEST(Pastearithmetic, CasesWorkedByHand) {
  EXPECT_EQ(combine(kPasteSubtract, false, {50, 200}, {200, 50}), (std::vector<UInt8>{0, 150}));
  EXPECT_EQ(combine(kPasteAdd, false, {100, 1}, {200, 2}), (std::vector<UInt8>{255, 3}));
  EXPECT_EQ(combine(kPasteDivide, false, {9, 9}, {0, 2}), (std::vector<UInt8>{9, 4}));
  EXPECT_EQ(combine(kPasteMultiply, false, {20, 3}, {20, 4}), (std::vector<UInt8>{255, 12}));
  // Scaled: the sums 100, 200 and 300 spread over 0..255 (256 capped).
  EXPECT_EQ(combine(kPasteAdd, true, {50, 100, 150}, {50, 100, 150}), (std::vector<UInt8>{0, 128, 255}));
  // Every difference the same: the background index.
  EXPECT_EQ(combine(kPasteSubtract, true, {30, 40}, {10, 20}, 7), (std::vector<UInt8>{7, 7}));
  // Scaled quotients as reals: 1, 1.5 and 3 over a range of 2.
  EXPECT_EQ(combine(kPasteDivide, true, {2, 3, 6}, {2, 2, 2}), (std::vector<UInt8>{0, 64, 255}));
}

TEST(Pasteindexed, BlendAndTransparentWorkOnValues) {
  std::vector<UInt8> dst = {10, 10, 200, 0};
  const std::vector<UInt8> src = {0, 30, 100, 255};
  std::vector<UInt8> t = dst;
  Pasteindexedrow(36, src.data(), t.data(), 4, 0);
  EXPECT_EQ(t, (std::vector<UInt8>{10, 30, 100, 255}));
  Pasteindexedrow(32, src.data(), dst.data(), 4, 0);
  EXPECT_EQ(dst, (std::vector<UInt8>{6, 19, 151, 127}));  // the weight's product truncates toward zero
  EXPECT_EQ(Transfermodeof(5), 36);
  EXPECT_EQ(Pastemodeof(7), 2);
}

class Pastecontrol : public ProcessCommand {
 protected:
  // The left half (4 x 8) of an 8 x 8 image of two values copied and pasted back
  // over the right half; the paste is pending.
  PicInfo* pending(UInt8 left, UInt8 right) {
    std::vector<UInt8> v(64);
    for (SInt32 i = 0; i < 64; ++i) v[size_t(i)] = (i % 8) < 4 ? left : right;
    PicInfo* p = image(8, 8, v);
    select(0, 0, 4, 8);
    Updateallmenus();  // as the menu bar does before a menu shows
    Domenuitem(Editmenuh, 5);
    select(4, 0, 8, 8);
    Updateallmenus();
    Domenuitem(Editmenuh, 6);
    EXPECT_TRUE(OpPending);
    return p;
  }
  static Point itemcentre(SInt16 item) {
    Rect r;
    Getditemrect(Pastecondlog, item, r);
    GrafPtr save;
    GetPort(&save);
    SetPort(GetDialogPort(Pastecondlog));
    Point c{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
    LocalToGlobal(&c);
    SetPort(save);
    return c;
  }
  static void clickitem(SInt16 item) {
    const Point c = itemcentre(item);
    drive::Click(c.h, c.v);
    Play();
  }
  void TearDown() override {
    for (SInt16 i = 1; i <= Npics; ++i)
      if (PicInfo* p = Getinfoptr(i)) p->Changes = false;
    ProcessCommand::TearDown();
  }
};

TEST_F(Pastecontrol, TheWindowsMenuShowsAndHidesIt) {
  image(4, 4, std::vector<UInt8>(16, 1));
  Domenuitem(Windowsmenuh, 4);
  ASSERT_NE(Pastecondlog, nullptr);
  EXPECT_EQ(GetWindowKind(Pasteconwin), kPasteControlKind);
  Updateallmenus();
  Str255 text;
  GetMenuItemText(Windowsmenuh, 4, text);
  EXPECT_EQ(text.str(), "Hide Paste Control");
  Domenuitem(Windowsmenuh, 4);
  EXPECT_EQ(Pastecondlog, nullptr);
}

TEST_F(Pastecontrol, TheSubtractButtonCombinesThePendingPaste) {
  PicInfo* p = pending(200, 50);
  Domenuitem(Windowsmenuh, 4);
  ASSERT_NE(Pastecondlog, nullptr);
  clickitem(7);
  EXPECT_FALSE(OpPending) << "the paste is done";
  // Image 50 minus pasted 200, clamped; the left half is as it was.
  EXPECT_EQ(UInt8(p->PixelBase[0 * p->RowBytes + 6]), 0);
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 1]), 200);
  // Undo brings back the image before the paste.
  undo();
  EXPECT_EQ(UInt8(p->PixelBase[0 * p->RowBytes + 6]), 50);
  // Without a pending paste the buttons do nothing.
  clickitem(6);
  EXPECT_EQ(UInt8(p->PixelBase[0 * p->RowBytes + 6]), 50);
}

TEST_F(Pastecontrol, APasteHalfOutsideCombinesOnlyThePartInside) {
  // Columns 0..3 of 10, 20, 30, 40, pasted over columns 4..7 of 1, then
  // nudged six pixels left: it floats over columns -2..1.
  std::vector<UInt8> v(64);
  for (SInt32 i = 0; i < 64; ++i) v[size_t(i)] = (i % 8) < 4 ? UInt8(10 * (i % 8 + 1)) : 1;
  PicInfo* p = image(8, 8, v);
  select(0, 0, 4, 8);
  Updateallmenus();
  Domenuitem(Editmenuh, 5);
  select(4, 0, 8, 8);
  Updateallmenus();
  Domenuitem(Editmenuh, 6);
  for (int i = 0; i < 6; ++i) drive::Key(kVK_LeftArrow, 0x1C);
  Play();
  ASSERT_EQ(p->RoiRect.left, -2);
  Domenuitem(Windowsmenuh, 4);
  clickitem(6);
  // Column 0 took the clipboard's column 2 (30), column 1 its column 3 (40).
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 0]), 10 + 30);
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 1]), 20 + 40);
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 2]), 30);
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 5]), 1);
}

TEST_F(Pastecontrol, TheScaleBoxAndAddMakeTheSpreadResult) {
  PicInfo* p = pending(100, 20);
  Domenuitem(Windowsmenuh, 4);
  clickitem(4);
  EXPECT_TRUE(ScaleArithmetic);
  clickitem(6);
  // Every sum is 120: the background index.
  EXPECT_EQ(UInt8(p->PixelBase[2 * p->RowBytes + 5]), BackgroundIndex);
  ScaleArithmetic = false;
}

TEST_F(Pastecontrol, BlendChosenInThePopupMixesTheValues) {
  PicInfo* p = pending(200, 50);
  // An inverted table: through its colours the mix would not be the values' mix.
  for (int i = 0; i < 256; ++i) p->CTable[i].rgb = RGBColor{UInt16((255 - i) * 257), UInt16((255 - i) * 257), UInt16((255 - i) * 257)};
  Domenuitem(Windowsmenuh, 4);
  // Press on the pop-up, go down to Blend (item 6), release.
  Rect r;
  Getditemrect(Pastecondlog, 2, r);
  Point from = itemcentre(2);
  from.h = SInt16(from.h - (r.right - r.left) / 2 + 110);
  const Point to{SInt16(from.v + 5 * menus::ItemHeight()), from.h};
  std::vector<ScriptAction> actions;
  AppendDrag(actions, from, to, 4, 0);
  drive::Headless().queue(actions);
  Play();
  EXPECT_EQ(Pastetransfermode, 32);
  Domenuitem(Editmenuh, 15);  // Select None draws the paste
  EXPECT_EQ(UInt8(p->PixelBase[4 * p->RowBytes + 5]), 50 + (200 - 50) * 32767 / 65535);
  // Opening again with copy as every paste's default gives copy back.
  Domenuitem(Windowsmenuh, 4);
  Pastedefaultiscopy = true;
  Domenuitem(Windowsmenuh, 4);
  EXPECT_EQ(Pastetransfermode, 0);
}

TEST_F(Pastecontrol, LivePasteWithoutACameraIsSwitchedOff) {
  pending(1, 2);
  Domenuitem(Windowsmenuh, 4);
  // The click first: the alert it brings is answered while it is up.
  const Point c = itemcentre(5);
  drive::Click(c.h, c.v);
  std::string said;
  answeralert(1, said);
  Play();
  EXPECT_EQ(said, "\"Live Paste\" requires that a rectangular selection be first copied from the Camera window to the Clipboard.");
  EXPECT_FALSE(LivePasteMode);
}

}  // namespace
