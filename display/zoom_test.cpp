// Zooming with the magnifier, scrolling with the scroller, and the zoom window,
// driven by clicks and drags from the program's start-up state; each view is
// checked against a full redraw of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/tools.h"
#include "display/undo.h"
#include "display/zoom.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// SetUp and TearDown bracket each test with a start and a stop of the program, because the tests
// work on its globals, such as Info and the chosen tool.
class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }

  // The pattern gives neighbouring pixels different values, so a view that is one pixel off along
  // a row or column can be told apart: (1, 2) holds 5 + 6 = 11 and (2, 2) holds 16. Rows are
  // stepped by RowBytes, which need not equal the width.
  PicInfo* image(const char* name, SInt16 w, SInt16 h) {
    EXPECT_TRUE(Newpicwindow(name, w, h));
    PicInfo* p = Info;
    for (SInt16 y = 0; y < h; ++y)
      for (SInt16 x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char(UInt8((x * 5 + y * 3) & 0xFF));
    Updatepicwindow();
    return p;
  }
  // Turns a position inside the window's content into a screen point. Arguments run h, v, while
  // Point is built v first.
  static Point content(const PicInfo* p, SInt16 h, SInt16 v) {
    Rect c;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
    return Point{SInt16(c.top + v), SInt16(c.left + h)};
  }
  // The screen pixels of the window's content.
  static std::vector<UInt32> shown(const PicInfo* p) {
    Rect c;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
    // The screen's bounds may not start at 0, so both coordinates are taken relative to them; the
    // mask leaves out the top byte, which is no part of the colour.
    PixMap& s = **QDScreenPixMap();
    std::vector<UInt32> out;
    for (SInt16 v = c.top; v < c.bottom; ++v) {
      const UInt8* row = reinterpret_cast<const UInt8*>(s.baseAddr) + ptrdiff_t(v - s.bounds.top) * s.rowBytes;
      for (SInt16 h = c.left; h < c.right; ++h) out.push_back(LoadPixel32(row + (h - s.bounds.left) * 4) & 0xFFFFFF);
    }
    return out;
  }
  // What the window shows equals what a full redraw draws.
  static void expectSameAsFullRedraw(PicInfo* p) {
    // The snapshot must come before the redraw, which paints over whatever the tested action left
    // on the screen. Updatepicwindow draws the window in Info, so p is put there for the call and
    // the previous record restored.
    const auto before = shown(p);
    PicInfo* keep = Info;
    Info = p;
    Updatepicwindow();
    Info = keep;
    EXPECT_EQ(shown(p), before);
  }
  static void click(const PicInfo* p, SInt16 h, SInt16 v, EventModifiers mods = 0) {
    const Point g = content(p, h, v);
    drive::Click(g.h, g.v, mods);
    Play();
  }
};

TEST_F(ZoomTest, MagnifierDoublesAboutTheClickAndUndoZoomsOut) {
  PicInfo* p = image("zoom", 400, 300);
  Choosetool(kZoomTool);
  click(p, 300, 200);
  EXPECT_EQ(p->Magnification, 2.0);
  EXPECT_EQ(Whattoundo, 10);
  // The click is the centre of the new view, as far as the image allows.
  const SInt32 gw = p->SrcRect.right - p->SrcRect.left, gh = p->SrcRect.bottom - p->SrcRect.top;
  // The window holds a whole number of image pixels at this magnification, so its sides are
  // exactly twice those of the visible part.
  EXPECT_EQ(p->wRect.right, gw * 2);
  EXPECT_EQ(p->wRect.bottom, gh * 2);
  // If 200 image pixels were visible across, the click at 300 would ask for a left edge of 200,
  // which is also the last one allowed (400 - 200).
  EXPECT_EQ(p->SrcRect.left, std::clamp<SInt32>(300 - gw / 2, 0, 400 - gw));
  EXPECT_EQ(p->SrcRect.top, std::clamp<SInt32>(200 - gh / 2, 0, 300 - gh));
  expectSameAsFullRedraw(p);
  Domenuitem(Editmenuh, 1);  // Undo
  EXPECT_EQ(p->Magnification, 1.0);
}

TEST_F(ZoomTest, MagnificationStopsAtSixtyFourAndZoomingOutBeepsAtTheBottom) {
  PicInfo* p = image("small", 20, 20);
  Choosetool(kZoomTool);
  // Six clicks reach the limit (2 << 5 is 64). The seventh would give 128 and must leave 64
  // standing.
  for (int i = 0; i < 7; ++i) {
    click(p, 2, 2);
    ASSERT_EQ(Info, p) << i;
    ASSERT_EQ(p->Magnification, std::min(64.0, double(2 << i))) << i;
  }
  EXPECT_EQ(p->Magnification, 64.0);
  expectSameAsFullRedraw(p);

  PicInfo* q = image("hundred", 120, 100);
  // Counted before both clicks; the second one, refused at 0.5, is where the magnification stays
  // put.
  const UInt32 beeps = drive::Headless().beepCount();
  click(q, 10, 10, optionKey);  // Option zooms out
  EXPECT_EQ(q->Magnification, 0.5);
  EXPECT_EQ(q->wRect.bottom, 50);
  click(q, 10, 10, optionKey);
  EXPECT_EQ(q->Magnification, 0.5);
  EXPECT_GT(drive::Headless().beepCount(), beeps);
}

TEST_F(ZoomTest, ScrollerDragsTheVisiblePartWithinTheImage) {
  PicInfo* p = image("scroll", 600, 500);
  Choosetool(kZoomTool);
  // Zooming in first leaves part of the image outside the view, which gives the scroller room to
  // move.
  click(p, 100, 100);
  ASSERT_EQ(p->Magnification, 2.0);
  // Taken after the zoom, so the differences below come from the drag alone.
  const Rect before = p->SrcRect;
  Choosetool(kScrollTool);
  const Point a = content(p, 200, 200);
  drive::Drag(a.h, a.v, SInt16(a.h - 30), SInt16(a.v - 20), 6);
  Play();
  // One image pixel per screen pixel, the opposite way to the mouse.
  EXPECT_EQ(p->SrcRect.left, before.left + 30);
  EXPECT_EQ(p->SrcRect.top, before.top + 20);
  // Scrolling moves the view without changing its size.
  EXPECT_EQ(p->SrcRect.right - p->SrcRect.left, before.right - before.left);
  expectSameAsFullRedraw(p);
  // Far past the edge: kept inside the image.
  drive::Drag(a.h, a.v, SInt16(a.h + 2000), SInt16(a.v + 2000), 4);
  Play();
  // Dragging right and down moves the view towards the image's top left corner, so both edges stop
  // at 0.
  EXPECT_EQ(p->SrcRect.left, 0);
  EXPECT_EQ(p->SrcRect.top, 0);
  expectSameAsFullRedraw(p);
}

TEST_F(ZoomTest, GrowingAZoomedWindowKeepsTheCentreOfItsView) {
  PicInfo* p = image("grow", 600, 500);
  Choosetool(kZoomTool);
  click(p, 300, 250);
  ASSERT_EQ(p->Magnification, 2.0);
  // Set to a value other than 0 so that the reset made by growing can be seen.
  p->ZoomBoxState = 2;
  // At magnification 2 the visible width is half of wRect.right, and its centre lies half of that
  // further in, hence the quarter. A window 600 wide shows 300 image pixels and has its centre 150
  // from the left edge.
  const double cx = p->SrcRect.left + p->wRect.right / 4.0, cy = p->SrcRect.top + p->wRect.bottom / 4.0;
  // Four pixels inside the bottom right corner, where the drag takes hold of the window to grow
  // it.
  const Point corner = content(p, SInt16(p->wRect.right - 4), SInt16(p->wRect.bottom - 4));
  drive::Drag(corner.h, corner.v, SInt16(corner.h - 200), SInt16(corner.v - 100), 5);
  Play();
  EXPECT_EQ(p->ZoomBoxState, 0);
  // One pixel of tolerance, since the new edges are whole image pixels and an odd size cannot be
  // centred exactly.
  EXPECT_NEAR(p->SrcRect.left + (p->SrcRect.right - p->SrcRect.left) / 2.0, cx, 1.0);
  EXPECT_NEAR(p->SrcRect.top + (p->SrcRect.bottom - p->SrcRect.top) / 2.0, cy, 1.0);
  EXPECT_EQ(p->wRect.right, (p->SrcRect.right - p->SrcRect.left) * 2);
  EXPECT_EQ(p->SavewRect, p->wRect);
  Rect c;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
  EXPECT_EQ(c.right - c.left, p->wRect.right);
  Play();
  expectSameAsFullRedraw(p);
}

TEST_F(ZoomTest, SynchronisedScrollingNeedsImagesOfOneSize) {
  // The widths differ, 300 against 200, which is what the Option drag has to refuse.
  image("one", 300, 200);
  PicInfo* b = image("two", 200, 200);
  Choosetool(kScrollTool);
  const Point a = content(b, 50, 50);
  drive::Drag(a.h, a.v, SInt16(a.h - 5), a.v, 3, optionKey);
  dialogdrive::ClickAlertItem(1);
  Play();
  // The text filled in for ^0 is read back to check which message the alert carried.
  EXPECT_EQ(dlg::Substitute("^0").str(),
            "Synchronized scrolling requires all images and all windows to be the same size.");
}

TEST_F(ZoomTest, ZoomWindowFollowsTheMouseAndLeavesTheBlankFieldAlone) {
  // The blank field is opened first and marked, so the test can tell whether making the zoom
  // window disturbs that record or copies its type.
  PicInfo* blank = image("blank field", 64, 64);
  blank->PictureType = 7;
  BlankFieldInfo = blank;
  PicInfo* src = image("source", 400, 300);
  Choosetool(kZoomTool);
  // The Z key is held down across the click and released only afterwards; this is what makes the
  // click open the zoom window.
  DeliverRawInput(RawInput{RawInput::KeyDown, Point{}, kVK_ANSI_Z, 'z', 0});
  click(src, 100, 100);
  DeliverRawInput(RawInput{RawInput::KeyUp, Point{}, kVK_ANSI_Z, 'z', 0});
  Play();
  PicInfo* z = Findpicinfo("Zoom");
  ASSERT_NE(z, NoInfo);
  EXPECT_EQ(ZoomToInfo, z);
  EXPECT_EQ(Zoomfrominfo, src);
  EXPECT_EQ(BlankFieldInfo, blank);
  EXPECT_NE(z->PictureType, 7);
  EXPECT_EQ(z->Magnification, 2.0);
  EXPECT_EQ(z->wRect.right, 128);  // 400 / 4, at least 128

  // The idle pass keeps the view on the part under the mouse.
  const Point m = content(src, 200, 150);
  drive::Move(m.h, m.v);
  Idlepass();
  // The 128-pixel window shows 64 image pixels across at magnification 2, so with the mouse over
  // 200 the view starts at 200 - 32 = 168.
  const SInt32 zw = z->wRect.right / 2, zh = z->wRect.bottom / 2;
  EXPECT_EQ(z->SrcRect.left, 200 - zw / 2);
  EXPECT_EQ(z->SrcRect.top, 150 - zh / 2);
  EXPECT_EQ(z->SrcRect.right - z->SrcRect.left, zw);
  expectSameAsFullRedraw(z);

  // Zooming the zoom window itself does nothing.
  Info = z;
  Zoomin(Point{10, 10});
  EXPECT_EQ(z->Magnification, 2.0);
}

}  // namespace
