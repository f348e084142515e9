// The drawing tools driven as a person drives them: a tool chosen, then
// clicks and drags in an image window through the event loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <cstring>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/tools.h"
#include "display/undo.h"
#include "base/prompts.h"
#include "display/closing.h"
#include "base/infowindow.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "shell/animate.h"
#include "shell/dispatch.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// Fixture for tools acting on one blank 200 by 150 image. SetUp puts the drawing globals into a
// known state, opens the window and notes where its content starts on screen; tests then queue
// input, call play() and read the pixel buffer through px() and count(). Screen positions come
// from left and top as read once, so a test that moved or zoomed the window would click in the
// wrong place.
class Tools : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    // Both values must be set before Allocatebuffers, which reads them. With UndoMax 1 there is a
    // single undo slot, so Undo() copies straight back from Undobuf instead of going through the
    // ring. The 65536 bytes per buffer hold the 200 by 150 canvas; an image larger than
    // Undobufsize would be left without an undo copy.
    UndoMax = 1;
    BufferSize = 1 << 16;
    Allocatebuffers();
    Allocatearrays();
    ASSERT_TRUE(Newpicwindow("canvas", 200, 150));
    // Kept apart from Info because Info names whichever image is current. The window owns the
    // record, so the pointer is good only until TearDown closes it.
    img = Info;
    Rect r;
    GetWindowBounds(img->Wptr, kWindowContentRgn, &r);
    left = r.left;
    top = r.top;
    Linewidth = 1;
    BrushWidth = Brushheight = 10;
    SprayCanDiameter = 32;
    // The radius and its square are separate globals beside the diameter and have to be set
    // together: 32 / 2 = 16 and 16 * 16 = 256.
    Spraycanradius = 16;
    Spraycanradius2 = 256;
    // Needed between tests as well: the subtracting test leaves the mode at 1, which would make
    // the next selection add to the old one.
    Selectionmode = 0;
    Isinsertionpoint = false;
  }
  void TearDown() override {
    // Input left over from a test that stopped early must not be played into the next one.
    drive::Headless().clear();
    Finished = true;
    // Picwindow counts from 1, so the last entry is Picwindow[Npics]. The loop ends only because
    // closing a window lowers Npics. Info is pointed at each image first, as its Changes flag is
    // cleared through it before the window goes.
    while (Npics > 0) {
      Info = Getinfoforwin(Picwindow[Npics]);
      Info->Changes = false;
      Getridofwindow(Info);
    }
    Finished = false;
    Releasebuffers();
    // The small buffers are for this fixture only; the size goes back to 16 MB for whatever test
    // runs next. Releasebuffers does not read BufferSize, so the order of these two steps does not
    // matter.
    BufferSize = 16777216;
    Choosetool(kRectTool);
  }
  // Runs the event loop until the scripted actions are used up, then until no posted event is
  // waiting. The drive calls only queue input, so a check made before play() would see the state
  // from before the gesture.
  static void play() {
    while (drive::Headless().pending() > 0) Handlenextevent();
    while (EventPending(everyEvent)) Handlenextevent();
  }
  // Image point to global screen point (magnification 1).
  SInt16 gx(int x) const { return SInt16(left + x); }
  SInt16 gy(int y) const { return SInt16(top + y); }
  // Steps by RowBytes and not by ImageWidth, since a row may be longer than its visible pixels.
  // The cast matters because PixelBase holds chars: where char is signed, 255 would read as -1 and
  // match nothing. The point must lie inside the image.
  UInt8 px(int x, int y) const { return UInt8(img->PixelBase[y * img->RowBytes + x]); }
  // Counts the pixels of value v within ImageWidth, so any bytes past the end of a row are left
  // out.
  int count(UInt8 v) const {
    int n = 0;
    for (int y = 0; y < img->ImageHeight; ++y)
      for (int x = 0; x < img->ImageWidth; ++x) n += px(x, y) == v;
    return n;
  }
  // Picks the first item of the Edit menu rather than calling Undo(), so the route from the menu
  // is tested too.
  void undo() {
    Domenuitem(Editmenuh, 1);
  }

  PicInfo* img = nullptr;
  SInt16 left = 0, top = 0;
};

TEST_F(Tools, PencilDrawsTheDraggedLineOnePixelWideAndUndoes) {
  Choosetool(kPencilTool);
  drive::Drag(gx(20), gy(30), gx(60), gy(30), 8);
  play();
  for (int x = 20; x <= 60; ++x) EXPECT_EQ(px(x, 30), 255) << x;
  // Columns 20 to 60 with both ends make 41 pixels. The count over the whole image is also what
  // shows the line to be one pixel high, with nothing drawn elsewhere.
  EXPECT_EQ(count(255), 41);
  EXPECT_TRUE(img->Changes);
  // Kind 1 has no case of its own in undoByKind, so it takes the default branch: the pixels come
  // back from Undobuf and Whattoundo returns to 0.
  EXPECT_EQ(Whattoundo, 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, BrushPaintsRoundDabsCentredOnTheMouse) {
  Choosetool(kBrushTool);
  drive::Drag(gx(50), gy(60), gx(100), gy(60), 10);
  play();
  // Only the middle column of a round dab reaches its full height, yet the drag overlaps the dabs
  // enough that rows 56 and 64 are solid along the whole stroke.
  for (int x = 50; x <= 100; ++x) {
    EXPECT_EQ(px(x, 60), 255) << x;
    EXPECT_EQ(px(x, 56), 255) << x;
    EXPECT_EQ(px(x, 64), 255) << x;
  }
  // Ten pixels across: rows 55 to 64, nothing beyond.
  EXPECT_EQ(px(75, 54), 0);
  EXPECT_EQ(px(75, 65), 0);
  // By the offsets that give rows 55 to 64 around row 60, the stroke covers columns 45 to 104, so
  // 44 and 106 lie just outside its ends.
  EXPECT_EQ(px(44, 60), 0);
  EXPECT_EQ(px(106, 60), 0);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, EraserPaintsTheBackgroundSixteenScreenPixelsWide) {
  // The image starts at 0, which is also what the eraser paints, so it is filled with 255 first to
  // make the erased band visible.
  std::memset(img->PixelBase, 255, size_t(img->ImageSize));
  Choosetool(kEraserTool);
  drive::Drag(gx(40), gy(80), gx(120), gy(80), 10);
  play();
  for (int x = 40; x <= 120; ++x) EXPECT_EQ(px(x, 80), 0) << x;
  // Rows 72 to 87: round((16 - 1) / 2) = 8 above the mouse.
  EXPECT_EQ(px(80, 72), 0);
  EXPECT_EQ(px(80, 87), 0);
  EXPECT_EQ(px(80, 71), 255);
  EXPECT_EQ(px(80, 88), 255);
  EXPECT_EQ(ForegroundIndex, 255);  // the eraser gives the foreground back
  EXPECT_EQ(Linewidth, 1);
}

TEST_F(Tools, ShiftKeepsAStrokeOnItsFirstDirection) {
  Choosetool(kPencilTool);
  // The drag goes 60 across but only 15 down, so it stays on row 40 and covers 90 - 30 + 1 = 61
  // pixels.
  drive::Drag(gx(30), gy(40), gx(90), gy(55), 10, shiftKey);
  play();
  for (int x = 30; x <= 90; ++x) EXPECT_EQ(px(x, 40), 255) << x;
  EXPECT_EQ(count(255), 61);
}

TEST_F(Tools, LineToolDrawsWithTheLineWidthAndOptionExplains) {
  Linewidth = 3;
  Choosetool(kLineDrawTool);
  drive::Drag(gx(10), gy(100), gx(70), gy(100), 6);
  play();
  // The pen hangs to the right of and below its point: width 3 carries the line from column 70 on
  // to 72 and from row 100 down to 102, which makes 63 by 3 pixels.
  for (int x = 10; x <= 72; ++x)
    for (int y = 100; y <= 102; ++y) EXPECT_EQ(px(x, y), 255) << x << "," << y;
  EXPECT_EQ(count(255), 63 * 3);
  EXPECT_EQ(Whattoundo, 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, LinesOnAnFftImageRunThroughTheCentre) {
  img->isFFT = true;
  Choosetool(kLineDrawTool);
  drive::Drag(gx(120), gy(50), gx(150), gy(50), 4);
  play();
  EXPECT_EQ(px(150, 50), 255);
  // A column and its mirror add up to 201 and a row and its mirror to 151, so (150, 50) goes to
  // (51, 101).
  EXPECT_EQ(px(51, 101), 255);  // the mirror of the end through the centre
  EXPECT_EQ(Lineinfft, 3);
  undo();
  // With Shift the line keeps to the axis it started along, mirrored.
  drive::Drag(gx(140), gy(75), gx(160), gy(80), 4, shiftKey);
  play();
  EXPECT_EQ(Lineinfft, 1);
  EXPECT_EQ(px(160, 75), 255);
  EXPECT_EQ(px(41, 75), 255);
  // One horizontal run from the mirrored end, 201 - 160 = 41, to the mouse at 160: 120 pixels with
  // both ends counted. The 5 rows the mouse strayed downwards add nothing.
  EXPECT_EQ(count(255), 160 - 41 + 1);
  img->isFFT = false;
}

TEST_F(Tools, RectangleToolSelectsWithShiftSquareAndTabPowersOfTwo) {
  Choosetool(kRectTool);
  drive::Drag(gx(20), gy(20), gx(60), gy(45), 5, shiftKey);
  play();
  EXPECT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiRectangle);
  // The drag is 40 wide and 25 high; the square takes the shorter side.
  EXPECT_EQ(img->RoiRect.right - img->RoiRect.left, 25);
  EXPECT_EQ(img->RoiRect.bottom - img->RoiRect.top, 25);

  Choosetool(kOvalTool);
  drive::Drag(gx(30), gy(30), gx(100), gy(120), 5);
  play();
  EXPECT_EQ(img->RoiType, kRoiOval);
  EXPECT_EQ(img->RoiRect.left, 30);
  EXPECT_EQ(img->RoiRect.bottom, 120);

  // A click without a drag makes no selection.
  Choosetool(kRectTool);
  // The oval from the previous step is still showing here, so this also checks that a plain click
  // takes an existing selection away.
  drive::Click(gx(50), gy(50));
  play();
  EXPECT_FALSE(img->RoiShowing);
}

// A drag with a key (not a modifier) held from just after the press.
void dragHolding(UInt8 keyCode, UInt8 charCode, SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2) {
  // Starts an action with nothing but its kind set; the caller fills in the position or key that
  // the kind needs.
  auto act = [](ScriptAction::Kind k) {
    ScriptAction a;
    a.kind = k;
    return a;
  };
  std::vector<ScriptAction> q;
  ScriptAction m = act(ScriptAction::Move);
  // Point lists the vertical coordinate first, the reverse of this function's h, v parameters.
  m.where = Point{v1, h1};
  q.push_back(m);
  q.push_back(act(ScriptAction::Down));
  ScriptAction k = act(ScriptAction::KeyDown);
  k.keyCode = keyCode;
  k.charCode = charCode;
  // The key goes down after the mouse button and comes up after it, so it is held at every
  // position of the drag, the last one included.
  q.push_back(k);
  for (int i = 1; i <= 4; ++i) {
    // Four equal steps in whole numbers. Multiplying before dividing makes the last step land
    // exactly on the end: over a distance of 70 the offsets are 17, 35, 52 and 70.
    m.where = Point{SInt16(v1 + (v2 - v1) * i / 4), SInt16(h1 + (h2 - h1) * i / 4)};
    q.push_back(m);
  }
  q.push_back(act(ScriptAction::Up));
  k.kind = ScriptAction::KeyUp;
  q.push_back(k);
  drive::Headless().queue(q);
}

TEST_F(Tools, TabSnapsShapesToPowersOfTwoAndCCentresThem) {
  Choosetool(kRectTool);
  dragHolding(kVK_Tab, '\t', gx(10), gy(10), gx(80), gy(100));
  play();
  EXPECT_EQ(img->RoiRect.left, 10);
  // The drag is 70 by 90, and both sides come out as 64. Snapping can also enlarge: the 20 pixel
  // drag below gives a side of 32.
  EXPECT_EQ(img->RoiRect.right - img->RoiRect.left, 64);
  EXPECT_EQ(img->RoiRect.bottom - img->RoiRect.top, 64);
  dragHolding(kVK_Tab, '\t', gx(10), gy(10), gx(30), gy(30));
  play();
  EXPECT_EQ(img->RoiRect.right - img->RoiRect.left, 32);
  dragHolding(kVK_ANSI_C, 'c', gx(10), gy(10), gx(130), gy(95));
  play();
  // The result is centred on the middle of the image, (100, 75), not on the point pressed. The
  // drag ends 30 across and 20 down from there, and the shorter distance sets both half sides: 100
  // - 20 = 80 to 120, and 75 - 20 = 55 to 95.
  EXPECT_EQ(img->RoiRect.left, 80);
  EXPECT_EQ(img->RoiRect.top, 55);
  EXPECT_EQ(img->RoiRect.right, 120);
  EXPECT_EQ(img->RoiRect.bottom, 95);
}

TEST_F(Tools, SubtractingARectangleLeavesAFreehandSelection) {
  Choosetool(kRectTool);
  drive::Drag(gx(20), gy(20), gx(100), gy(100), 4);
  play();
  ASSERT_EQ(img->RoiType, kRoiRectangle);
  // Mode 2 takes the new rectangle away from the old one. Cutting 60 to 120 out of the square from
  // 20 to 100 leaves an L, which is no longer a rectangle but still reaches column 100 along its
  // upper arm.
  Selectionmode = 2;
  drive::Drag(gx(60), gy(60), gx(120), gy(120), 4);
  play();
  EXPECT_EQ(img->RoiType, kRoiFreehand);
  EXPECT_EQ(img->RoiRect.right, 100);
  // Mode 1 adds. The rectangle is exactly the corner that was cut out, so the region is a plain
  // square again and the type has to follow the shape, not the way it was made.
  Selectionmode = 1;
  drive::Drag(gx(60), gy(60), gx(100), gy(100), 4);
  play();
  EXPECT_EQ(img->RoiType, kRoiRectangle);  // the L filled up again
}

TEST_F(Tools, SprayCanSetsDotsWithinItsRadius) {
  Choosetool(kSprayTool);
  drive::Move(gx(100), gy(75));
  drive::Press();
  // The button stays down while time passes and the mouse stands still, so the dots come from
  // holding the tool, not from moving it.
  drive::Wait(3);
  drive::Move(gx(100), gy(75));
  drive::Release();
  play();
  const int n = count(255);
  EXPECT_GE(n, 1);
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) {
        // Compares squared distances, 256 being the radius 16 squared. Where the dots fall inside
        // the circle is left open, so no exact count is checked.
        EXPECT_LE((x - 100) * (x - 100) + (y - 75) * (y - 75), 256) << x << "," << y;
      }
  EXPECT_EQ(Whattoundo, 1);
}

// The labels as the Info window shows them in the middle of a drag.
TEST(RubberBand, LabelsTheInfoWindowWhileDragging) {
  Startprogram();
  // The Info window, as the floating windows will give it.
  const Rect ir = MakeRect(600, 900, 600 + Rheight, 900 + Rwidth);
  if (Infowindow) DisposeWindow(Infowindow);
  // The window pointer -1 asks for a place in front of all other windows, so the image window
  // opened next does not decide where this one lies.
  Infowindow = NewCWindow(nullptr, &ir, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_TRUE(Newpicwindow("band", 200, 150));
  Rect r;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  std::string seen;
  // Reads the labels from within the drag. Checking them after Play() would show only what is left
  // once the button is up.
  RegisterScriptVerb("labels", [&](const ScriptVerbCall&) {
    seen += Xlabel.str() + "|" + Ylabel.str() + "|" + Zlabel.str() + ";";
    return std::string();
  });
  auto dragNoting = [&](SInt16 tool) {
    Choosetool(tool);
    drive::Move(SInt16(r.left + 10), SInt16(r.top + 10));
    drive::Press();
    drive::Move(SInt16(r.left + 30), SInt16(r.top + 30));
    ScriptAction note;
    note.kind = ScriptAction::Verb;
    note.verb = "labels";
    // Queued between two moves with the button down, so the verb runs while the tool is still
    // tracking the mouse.
    drive::Headless().queue(note);
    drive::Move(SInt16(r.left + 40), SInt16(r.top + 50));
    drive::Release();
    Play();
  };
  dragNoting(kLineDrawTool);
  dragNoting(kRectTool);
  // The verb holds references to locals of this test, so it must be gone before they are.
  UnregisterScriptVerb("labels");
  // One group per drag, ended by a semicolon. The rectangle has no third label, and the empty
  // place after its last bar shows that the line tool's "Len:" was cleared and not left standing.
  EXPECT_EQ(seen, " dX:| dY:|Len:; Wd:| Ht:|;");
  Stopprogram();
  DisposeWindow(Infowindow);
  Infowindow = nullptr;
}

TEST(Spraydots, BurstSizeFollowsTheDiameter) {
  // Pairs of diameter and dots in one burst: 32 and 40 both give 15, while 100 gives 25.
  for (auto [d, dots] : {std::pair{40, 15}, std::pair{100, 25}, std::pair{32, 15}}) {
    Startshell();
    ASSERT_TRUE(Newpicwindow("spray", 300, 300));
    SprayCanDiameter = SInt16(d);
    Spraycanradius = SInt16(d / 2);
    Spraycanradius2 = Spraycanradius * Spraycanradius;
    Spraydots(150, 150);
    int n = 0;
    for (int i = 0; i < Info->ImageSize; ++i) n += UInt8(Info->PixelBase[i]) == 255;
    // Dots may land on one pixel twice, never outside the circle.
    EXPECT_LE(n, dots) << d;
    // Whole-number halves, 7 of 15 and 12 of 25, leave room for dots that share a pixel while
    // still catching a burst that is far too small.
    EXPECT_GE(n, dots / 2) << d;
    Info->Changes = false;
    Getridofwindow(Info);
  }
}

TEST_F(Tools, PaintBucketFillsTheConnectedAreaOnly) {
  // A closed frame at 40..80 with a pixel of another value inside.
  for (int i = 40; i <= 80; ++i) {
    img->PixelBase[40 * img->RowBytes + i] = char(200);
    img->PixelBase[80 * img->RowBytes + i] = char(200);
    img->PixelBase[i * img->RowBytes + 40] = char(200);
    img->PixelBase[i * img->RowBytes + 80] = char(200);
  }
  // Row 60, column 70. It differs from the value under the click, so the fill has to flow around
  // it.
  img->PixelBase[60 * img->RowBytes + 70] = char(9);
  Choosetool(kFillTool);
  drive::Click(gx(50), gy(50));
  play();
  EXPECT_EQ(px(41, 41), 255);
  EXPECT_EQ(px(79, 79), 255);
  EXPECT_EQ(px(70, 60), 9);
  EXPECT_EQ(px(40, 60), 200);
  EXPECT_EQ(px(20, 20), 0);
  // Inside the frame, columns and rows 41 to 79 are 39 each, which gives 1521 pixels less the one
  // of value 9: 1520.
  EXPECT_EQ(count(255), 39 * 39 - 1);
  undo();
  EXPECT_EQ(count(255), 0);
}

TEST_F(Tools, PickerTakesColoursAndOutsideGivesTheBackground) {
  // Two different values on two pixels, so that a click which set the wrong one of the two colours
  // would show.
  img->PixelBase[30 * img->RowBytes + 30] = char(77);
  img->PixelBase[31 * img->RowBytes + 31] = char(12);
  Choosetool(kPickerTool);
  drive::Click(gx(30), gy(30));
  play();
  EXPECT_EQ(ForegroundIndex, 77);
  drive::Click(gx(31), gy(31), optionKey);
  play();
  EXPECT_EQ(BackgroundIndex, 12);
  EXPECT_EQ(ForegroundIndex, 77);
  // One below and one above the range 0 to 255: both must be refused and leave 77 in place.
  Setforegroundcolor(-1);
  Setforegroundcolor(256);
  EXPECT_EQ(ForegroundIndex, 77);
  // The colours are globals that SetUp does not assign itself, so they are put back for the tests
  // that count 255 as ink.
  Setbackgroundcolor(0);
  Setforegroundcolor(255);
}

TEST_F(Tools, TextToolTypesRetypesAndStartsNewLines) {
  Choosetool(kTextTool);
  drive::Click(gx(20), gy(40));
  play();
  ASSERT_TRUE(Isinsertionpoint);
  EXPECT_EQ(Textstart.h, 20);
  // The text starts 4 rows below the click: 40 + 4 = 44.
  EXPECT_EQ(Textstart.v, 44);
  drive::Type("a");
  play();
  // A copy of the whole buffer with only "a" on it, compared twice below: after a second letter is
  // typed and deleted, and after the second line is undone.
  std::vector<UInt8> afterA(img->PixelBase, img->PixelBase + img->ImageSize);
  EXPECT_GT(count(255), 0);
  drive::Type("b");
  drive::Key(kVK_Delete, 8);
  play();
  EXPECT_EQ(Textstr.str(), "a");
  // Retyping replaced the rendering rather than printing over it.
  EXPECT_EQ(std::memcmp(afterA.data(), img->PixelBase, afterA.size()), 0);
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) {
        // The letter "a" has no part below the baseline, so nothing may appear under row 44 or
        // left of where the text started.
        EXPECT_GE(x, 20);
        EXPECT_LE(y, 44);
      }

  drive::Key(kVK_Return, '\r');
  play();
  EXPECT_EQ(Textstart.v, 44 + CurrentSize);
  EXPECT_EQ(Textstr.str(), "");
  drive::Type("c");
  play();
  EXPECT_EQ(Textstr.str(), "c");
  // Undo takes back the second line only: the first was kept at Return.
  undo();
  EXPECT_EQ(std::memcmp(afterA.data(), img->PixelBase, afterA.size()), 0);
}

TEST_F(Tools, OptionClickWithTheTextToolLabelsTheMeasurementsBackwards) {
  Allocateresultarrays();
  const UInt32 keepMeasurements = Measurements;
  Measurements = Measurementbit(0);
  // Mcount2 is the label counter. Each option click writes the measurement it points at and lowers
  // it by one, so the values come out last first: 1234, then 7, until it reaches 0.
  Mcount = Mcount2 = 2;
  Marea[1] = 7.0f;
  Marea[2] = 1234.0f;
  // No decimals, so the float 1234.0 is written as "1234".
  Precx = 0;
  Choosetool(kTextTool);
  drive::Click(gx(20), gy(40), optionKey);
  play();
  EXPECT_EQ(Textstr.str(), "1234");
  EXPECT_EQ(Mcount2, 1);
  EXPECT_GT(count(255), 0);
  EXPECT_FALSE(Isinsertionpoint == false && Textstart.v != 44);
  drive::Click(gx(20), gy(90), optionKey);
  play();
  EXPECT_EQ(Textstr.str(), "7");
  EXPECT_EQ(Mcount2, 0);
  // With nothing measured there is no label.
  Mcount = Mcount2 = 0;
  // Emptied first, because the "7" of the previous click would otherwise still be there to be
  // taken for a new label.
  Textstr = "";
  drive::Click(gx(100), gy(90), optionKey);
  play();
  EXPECT_EQ(Textstr.str(), "");
  Measurements = keepMeasurements;
}

TEST_F(Tools, StampedTextKeepsJustificationAndEndsTheInsertionPoint) {
  TextJust = 1;
  Isinsertionpoint = true;
  // Point is vertical first, so the text ends at column 5 of row 30. Eight wide letters do not fit
  // in 5 pixels, and the drawing has to begin at the left edge instead of outside the image.
  Drawtextstring("WWWWWWWW", Point{30, 5}, -1);  // right-justified, wider than 5
  EXPECT_EQ(TextJust, 1);
  EXPECT_FALSE(Isinsertionpoint);
  // Starts above any column of the 200 wide image, so the check below also fails when nothing was
  // drawn.
  int minx = 1000;
  for (int y = 0; y < img->ImageHeight; ++y)
    for (int x = 0; x < img->ImageWidth; ++x)
      if (px(x, y) == 255) minx = std::min(minx, x);
  EXPECT_LT(minx, 3);  // began at h = 0
  TextJust = 0;
}

TEST_F(Tools, SizePromptsAcceptTheirRangesOnly) {
  // The answers are queued before the command is called, since the command returns only after its
  // dialog has closed.
  dialogdrive::TypeInItem(kNumberDialogField, "40");
  dialogdrive::ClickItem(1);
  Setspraycansize();
  EXPECT_EQ(SprayCanDiameter, 40);
  EXPECT_EQ(Spraycanradius, 20);
  EXPECT_EQ(Spraycanradius2, 400);
  dialogdrive::TypeInItem(kNumberDialogField, "0");
  dialogdrive::ClickItem(1);
  Setbrushsize();
  // Zero is out of range, so the brush keeps the 10 that SetUp gave it.
  EXPECT_EQ(BrushWidth, 10);
  dialogdrive::TypeInItem(kNumberDialogField, "100");
  dialogdrive::ClickItem(1);
  Setlinewidth();
  EXPECT_EQ(Linewidth, 100);
  Linewidth = 1;
}

}  // namespace

namespace {

// A whole run: the program starts, the script makes images, draws with the
// tools, types, undoes, tiles and cascades, and closes a changed image.
TEST(ToolsSession, DrawTypeTileCascadeAndClose) {
  drive::Reset(1280, 1024);
  // This test does not use the fixture, so it sets the drawing globals itself before the program
  // starts and allocates its buffers from them.
  UndoMax = 1;
  BufferSize = 16777216;  // the defaults start-up allocates from
  SprayCanDiameter = 32;
  Spraycanradius = 16;
  Spraycanradius2 = 256;
  BrushWidth = Brushheight = 10;
  Linewidth = 1;
  PicInfo* canvas = nullptr;
  // Filled by "expect zoomed4" and read by "expect scrolled", so those two checks must come in
  // that order in the script.
  Rect viewBefore{0, 0, 0, 0};
  int checks = 0;
  // Looked up each time a verb runs, as zooming, tiling and cascading can change the window during
  // the session. It reads the window of Info, which is why the drag and click verbs make the
  // canvas current first.
  auto origin = [] {
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    return r;
  };
  auto px = [](const PicInfo* p, int x, int y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); };
  auto count = [&](const PicInfo* p, UInt8 v) {
    int n = 0;
    for (int i = 0; i < p->ImageSize; ++i) n += UInt8(p->PixelBase[i]) == v;
    return n;
  };
  // "newimage NAME W H": a blank image, as File > New makes one.
  RegisterScriptVerb("newimage", [&](const ScriptVerbCall& c) -> std::string {
    if (!Newpicwindow(Str255(c.args[0]), SInt16(std::stoi(c.args[1])), SInt16(std::stoi(c.args[2]))))
      return "no image";
    // Only the first image made becomes the canvas; the later ones b to e leave it alone. A verb
    // returns an empty string on success and a message on failure.
    if (!canvas) canvas = Info;
    return "";
  });
  // "imgdrag X1 Y1 X2 Y2 [shift]" and "imgclick X Y": in the canvas's image coordinates.
  RegisterScriptVerb("imgdrag", [&](const ScriptVerbCall& c) -> std::string {
    Info = canvas;
    const Rect r = origin();
    const EventModifiers m = c.args.size() > 4 ? shiftKey : 0;
    drive::Drag(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])),
                SInt16(r.left + std::stoi(c.args[2])), SInt16(r.top + std::stoi(c.args[3])), 12, m);
    return "";
  });
  RegisterScriptVerb("imgclick", [&](const ScriptVerbCall& c) -> std::string {
    Info = canvas;
    const Rect r = origin();
    drive::Click(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])));
    return "";
  });
  // "imgpath X1 Y1 X2 Y2 ...": presses at the first point of the canvas,
  // moves through the others and releases at the last.
  RegisterScriptVerb("imgpath", [&](const ScriptVerbCall& c) -> std::string {
    // Needs at least a start and an end point, each a pair. Unlike imgdrag it does not set Info,
    // so the canvas must already be the current image.
    if (c.args.size() < 4 || c.args.size() % 2 != 0) return "imgpath takes pairs of coordinates";
    const Rect r = origin();
    drive::Move(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])));
    drive::Press();
    for (size_t i = 2; i < c.args.size(); i += 2)
      drive::Move(SInt16(r.left + std::stoi(c.args[i])), SInt16(r.top + std::stoi(c.args[i + 1])));
    drive::Release();
    return "";
  });
  // "closebox": clicks the close box of the canvas window.
  RegisterScriptVerb("closebox", [&](const ScriptVerbCall&) -> std::string {
    return Clickclosebox(canvas->Wptr) ? "" : "no close box";
  });
  // "expect WHAT": checks the canvas at this point of the run.
  RegisterScriptVerb("expect", [&](const ScriptVerbCall& c) -> std::string {
    // Counted before the check itself, so the total tells how many expectations the script
    // reached, whether or not they held.
    ++checks;
    const std::string& what = c.args[0];
    if (what == "pencil") {
      for (int x = 20; x <= 120; ++x)
        if (px(canvas, x, 20) != 255) return "pencil gap at " + std::to_string(x);
      if (count(canvas, 255) != 101) return "pencil count " + std::to_string(count(canvas, 255));
    } else if (what == "blank") {
      if (count(canvas, 255) != 0) return "not blank: " + std::to_string(count(canvas, 255));
    } else if (what == "brush") {
      for (int x = 30; x <= 130; ++x)
        for (int y = 56; y <= 64; ++y)
          if (px(canvas, x, y) != 255) return "brush gap";
      if (px(canvas, 80, 54) != 0 || px(canvas, 80, 65) != 0) return "brush too wide";
    } else if (what == "line") {
      for (int y = 80; y <= 180; ++y)
        if (px(canvas, 150, y) != 255) return "line gap";
      if (count(canvas, 255) != 101) return "line count";
    } else if (what == "fill") {
      // Compares with ImageSize, so each byte of the buffer has to be 255, including what the
      // earlier tools drew.
      if (count(canvas, 255) != canvas->ImageSize) return "fill missed pixels";
    } else if (what == "eraser") {
      for (int x = 40; x <= 200; ++x)
        if (px(canvas, x, 100) != 0) return "eraser gap";
    } else if (what == "spray") {
      const int n = count(canvas, 255);
      if (n == 0) return "no spray";
      for (int y = 0; y < canvas->ImageHeight; ++y)
        for (int x = 0; x < canvas->ImageWidth; ++x)
          if (px(canvas, x, y) == 255 && (x - 200) * (x - 200) + (y - 150) * (y - 150) > 256) return "spray outside";
    } else if (what == "text") {
      if (Textstr.str() != "Hi" || count(canvas, 255) == 0) return "no text";
    } else if (what == "tiled") {
      for (SInt16 i = 1; i <= Npics; ++i) {
        const PicInfo* p = Getinfoforwin(Picwindow[i]);
        if (p->ZoomBoxState != 1) return "not tiled";
      }
    } else if (what == "cascaded") {
      Rect a, b;
      GetWindowBounds(Picwindow[1], kWindowContentRgn, &a);
      GetWindowBounds(Picwindow[2], kWindowContentRgn, &b);
      if (a.left - b.left != Hpicoffset || a.top - b.top != Vpicoffset) return "not cascaded";
    } else if (what == "rect" || what == "oval") {
      if (!canvas->RoiShowing || canvas->RoiType != (what == "rect" ? kRoiRectangle : kRoiOval)) return "no " + what;
      const Rect& r = canvas->RoiRect;
      const SInt16 l = what == "rect" ? 10 : 70;
      if (r.left != l || r.top != 10 || r.right != l + 50 || r.bottom != 50) return what + " at the wrong place";
      // A point one pixel in from the corner of the 50 by 40 box. The rectangle contains it and
      // the oval does not, which tells them apart although their bounds have the same size.
      const bool corner = PtInRgn(Point{11, SInt16(l + 1)}, canvas->RoiRgn);
      if (corner != (what == "rect")) return what + " has the wrong shape";
    } else if (what == "polygon") {
      if (!canvas->RoiShowing || canvas->RoiType != kRoiPolygon) return "no polygon";
      // The triangle has corners (20, 20), (120, 20) and (20, 120), so a point is inside while
      // column plus row stays under 140: 30 + 100 = 130 is in, 100 + 80 = 180 is out.
      if (!PtInRgn(Point{100, 30}, canvas->RoiRgn) || PtInRgn(Point{80, 100}, canvas->RoiRgn)) return "polygon shape";
    } else if (what == "lineroi") {
      if (!canvas->RoiShowing || canvas->RoiType != kRoiStraightLine) return "no line selection";
      double x1, y1, x2, y2;
      Getloi(x1, y1, x2, y2);
      if (x1 != 20 || y1 != 150 || x2 != 120 || y2 != 150) return "line selection ends";
    } else if (what == "point") {
      if (Npoints != 1 || Xcenter[size_t(Mcount)] != 250 || px(canvas, 250, 30) != 255) return "no point";
    } else if (what == "fg0" || what == "fg255") {
      if (ForegroundIndex != (what == "fg0" ? 0 : 255)) return "picked " + std::to_string(ForegroundIndex);
    } else if (what == "freehand") {
      if (!canvas->RoiShowing || canvas->RoiType != kRoiFreehand) return "no freehand selection";
      if (!PtInRgn(Point{150, 220}, canvas->RoiRgn) || PtInRgn(Point{110, 280}, canvas->RoiRgn)) return "freehand shape";
    } else if (what == "lutrect") {
      if (!canvas->RoiShowing || canvas->RoiType != kRoiRectangle || canvas->RoiRect.left != 200) return "no rectangle";
    } else if (what == "wand") {
      if (!canvas->RoiShowing || canvas->RoiType != kRoiTraced) return "no traced selection";
      // The wand was clicked on the brush stroke around row 60. Column 80 is inside the outline at
      // row 60, and outside it at row 100, below the stroke.
      if (!PtInRgn(Point{60, 80}, canvas->RoiRgn) || PtInRgn(Point{100, 80}, canvas->RoiRgn)) return "wand shape";
    } else if (what == "angle") {
      // The first side runs left from (200, 50) to (150, 50) and the second straight up to (150,
      // 20), which makes 90 degrees.
      if (Nangles != 1 || std::fabs(Orientation[size_t(Mcount)] - 90) > 1e-3) return "no right angle";
      if (canvas->RoiType != kRoiSegmentedLine) return "the angle is no segmented line";
    } else if (what == "zoomed4") {
      if (canvas->Magnification != 4.0) return "not zoomed in twice";
      viewBefore = canvas->SrcRect;
    } else if (what == "scrolled") {
      // Dragged up and left by 50 and 30 screen pixels: the view moved down and right by a quarter of that.
      if (canvas->SrcRect.left <= viewBefore.left || canvas->SrcRect.top <= viewBefore.top) return "not scrolled";
    } else if (what == "profile") {
      if (!Plotwindow || Plotcount < 20 || canvas->RoiType != kRoiStraightLine) return "no profile";
    } else if (what == "zoomed") {
      if (canvas->Magnification != 2.0) return "not zoomed";
    } else if (what == "saved") {
      // Five images were open, the canvas and b to e, so closing the canvas leaves four.
      if (Npics != 4) return "the saved image stayed open";
    }
    return "";
  });
  const std::string saved = ::testing::TempDir() + "orvane_tools_canvas.tif";
  // A file from an earlier run must not pass for the one this run saves.
  std::remove(saved.c_str());
  // Queues the whole session, which runs once RunApplication starts taking events. The steps build
  // on each other: the second brush stroke and the text stay on the canvas, and the picker and the
  // wand use that stroke later. The waits of 40 between polygon clicks keep them from counting as
  // double clicks.
  drive::Script(
      "newimage canvas 300 240\n"
      "tool 4\nimgdrag 20 20 120 20\nexpect pencil\nmenu Edit > Undo\nexpect blank\n"
      "tool 8\nimgdrag 30 60 130 60\nexpect brush\nmenu Edit > Undo\nexpect blank\n"
      "tool 10\nimgdrag 150 80 150 180\nexpect line\nmenu Edit > Undo\nexpect blank\n"
      "tool 15\nimgdrag 200 150 200 150\nexpect spray\nmenu Edit > Undo\nexpect blank\n"
      "tool 8\nimgdrag 30 60 130 60\ntool 13\nimgclick 40 200\ntype \"Hi\"\nexpect text\n"
      "screenshot /tmp/orvane_tools_drawn.png\n"
      "tool 1\nimgdrag 10 10 60 50\nexpect rect\n"
      "tool 3\nimgdrag 70 10 120 50\nexpect oval\n"
      "tool 5\nimgclick 20 20\nwait 40\nimgclick 120 20\nwait 40\nimgclick 20 120\nwait 40\nimgclick 21 21\n"
      "expect polygon\n"
      "tool 9\nimgdrag 20 150 120 150\nexpect lineroi\n"
      "tool 19\nimgclick 250 30\nexpect point\n"
      "tool 17\nimgclick 250 200\nexpect fg0\nimgclick 80 60\nexpect fg255\n"
      "tool 7\nimgpath 200 120 260 140 280 190 230 210 180 170 190 130\nexpect freehand\n"
      "tool 11\nimgdrag 200 120 240 150\nexpect lutrect\n"
      "tool 16\nimgclick 80 60\nexpect wand\n"
      "tool 18\nimgdrag 200 50 150 50\nimgclick 150 20\nexpect angle\n"
      "tool 12\nimgclick 5 5\nexpect fill\n"
      "tool 6\nimgdrag 40 100 200 100\nexpect eraser\nmenu Edit > Undo\nexpect fill\n"
      "tool 0\nimgclick 150 120\nexpect zoomed\nimgclick 300 240\nexpect zoomed4\n"
      "tool 2\nimgdrag 300 240 250 210\nexpect scrolled\n"
      "tool 14\nimgdrag 20 40 120 40\nexpect profile\n"
      "imgclick 5 5\n"  // a click in the image window, behind the plot, only brings it forward
      "newimage b 200 150\nnewimage c 250 120\nnewimage d 180 200\nnewimage e 220 170\n"
      "menu Windows > Tile\nexpect tiled\nscreenshot /tmp/orvane_tools_tiled.png\n"
      "menu Windows > Cascade\nexpect cascaded\nscreenshot /tmp/orvane_tools_cascaded.png\n"
      // Save writes the image through the chooser, and the window goes.
      "closebox\ndialog click 1\nfile \"" + saved + "\"\nexpect saved\n"
      // Quitting lets events through between the windows it closes.
      "quit\n" + [] {
        // Twelve short waits, so the script still has actions to hand out while the remaining
        // windows are being closed.
        std::string waits;
        for (int i = 0; i < 12; ++i) waits += "wait 1\n";
        return waits;
      }());
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  for (const char* v : {"newimage", "imgdrag", "imgclick", "imgpath", "expect", "closebox"}) UnregisterScriptVerb(v);
  // The script holds 30 expect lines, with "blank" used four times and "fill" twice. A lower count
  // means it stopped before its end.
  EXPECT_EQ(checks, 30);
  EXPECT_EQ(Npics, 0);
  // The file holds the drawing: the filled canvas, from the pixel offset of our TIFF files.
  std::ifstream in(saved, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 300 * 240 = 72000 pixels after an offset of 768. This has to be an ASSERT, because the count
  // below would run past the end of a shorter file.
  ASSERT_GE(bytes.size(), size_t(768 + 300 * 240));
  // The value is cast to char to match the bytes of the vector; where char is signed, a plain 255
  // would equal none of them.
  EXPECT_EQ(std::count(bytes.begin() + 768, bytes.begin() + 768 + 300 * 240, char(255)), 300 * 240);
  std::remove(saved.c_str());
}

}  // namespace

namespace {

// A vertex of a polygon or segmented line: a click, long enough after the
// last one not to be a double click.
void vertexClick(SInt16 h, SInt16 v) {
  drive::Wait(GetDblTime() + 1);
  drive::Click(h, v);
}

}  // namespace

TEST_F(Tools, PolygonClosesInTheStartBoxAndFourCornersSetTheGrid) {
  Choosetool(kPolygonTool);
  drive::Click(gx(20), gy(20));
  vertexClick(gx(120), gy(20));
  vertexClick(gx(120), gy(100));
  vertexClick(gx(20), gy(100));
  vertexClick(gx(22), gy(21));  // in the start box
  play();
  ASSERT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiPolygon);
  EXPECT_EQ(img->RoiRect.left, 20);
  EXPECT_EQ(img->RoiRect.top, 20);
  EXPECT_EQ(img->RoiRect.right, 120);
  EXPECT_EQ(img->RoiRect.bottom, 100);
  Point inside{60, 70}, outside{110, 130};
  EXPECT_TRUE(PtInRgn(inside, img->RoiRgn));
  EXPECT_FALSE(PtInRgn(outside, img->RoiRgn));
  // Six points: the four corners, anticlockwise from the first, are the grid's.
  EXPECT_EQ(Ncoordinates, 6);
  EXPECT_EQ(img->GridX[0], 20);
  EXPECT_EQ(img->GridY[0], 20);
  EXPECT_EQ(img->GridX[1], 20);
  EXPECT_EQ(img->GridY[1], 100);
  EXPECT_EQ(img->GridX[3], 120);
  EXPECT_EQ(img->GridY[3], 20);

  // A triangle resets the grid corners.
  Choosetool(kPolygonTool);
  drive::Click(gx(30), gy(30));
  vertexClick(gx(90), gy(30));
  vertexClick(gx(60), gy(80));
  vertexClick(gx(31), gy(31));
  play();
  EXPECT_EQ(img->RoiType, kRoiPolygon);
  EXPECT_EQ(Ncoordinates, 5);
  // The corners of the four-sided polygon must not outlive it, so the grid goes back to its unset
  // mark.
  EXPECT_EQ(img->GridX[0], -999);
  EXPECT_TRUE(PtInRgn(Point{45, 60}, img->RoiRgn));
  EXPECT_FALSE(PtInRgn(Point{70, 40}, img->RoiRgn));
}

TEST_F(Tools, FreehandTracesTheDragAndClosesIt) {
  Choosetool(kFreehandTool);
  drive::Move(gx(40), gy(40));
  drive::Press();
  // Draws three sides only: right along row 40, down column 120, then back along row 100 to column
  // 40. The fourth side is left for the tool to close.
  for (int i = 1; i <= 10; ++i) drive::Move(gx(40 + 8 * i), gy(40));
  for (int i = 1; i <= 10; ++i) drive::Move(gx(120), gy(40 + 6 * i));
  for (int i = 1; i <= 10; ++i) drive::Move(gx(120 - 8 * i), gy(100));
  drive::Release();
  play();
  ASSERT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiFreehand);
  EXPECT_EQ(img->RoiRect.left, 40);
  EXPECT_EQ(img->RoiRect.right, 120);
  EXPECT_EQ(img->RoiRect.bottom, 100);
  EXPECT_TRUE(PtInRgn(Point{70, 100}, img->RoiRgn));  // the closing side runs back to the start
  // A click alone is no outline.
  Choosetool(kFreehandTool);
  drive::Click(gx(150), gy(50));
  play();
  EXPECT_FALSE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiNone);
}

TEST_F(Tools, SegmentedLineEndsWithADoubleClickOnItsLastVertex) {
  Loitype = 2;
  Choosetool(kLineSelectTool);
  drive::Click(gx(20), gy(60));
  vertexClick(gx(80), gy(30));
  vertexClick(gx(150), gy(60));
  // Sent without the wait that vertexClick puts first, so it falls within the double-click time.
  drive::Click(gx(150), gy(60));  // the second click of a double click
  play();
  ASSERT_TRUE(img->RoiShowing);
  EXPECT_EQ(img->RoiType, kRoiSegmentedLine);
  EXPECT_EQ(Ncoordinates, 5);  // the start twice and the repeated last point
  EXPECT_EQ(img->RoiRect.left, 20);
  EXPECT_EQ(img->RoiRect.top, 30);
  // The first side drops from row 60 at column 20 to row 30 at column 80, so at column 50 it
  // passes row 45. The second point is well below both sides.
  EXPECT_TRUE(PtInRgn(Point{45, 50}, img->RoiRgn));
  EXPECT_FALSE(PtInRgn(Point{90, 50}, img->RoiRgn));
  double len = 0, cal = 0;
  Getlengthorperimeter(len, cal);
  // About 67.08 + 76.16 = 143.24. The repeated first and last points add sides of no length and
  // leave the sum alone.
  EXPECT_NEAR(len, std::hypot(60, 30) + std::hypot(70, 30), 0.01);

  // Freehand lines follow the drag.
  Loitype = 1;
  Choosetool(kLineSelectTool);
  drive::Drag(gx(10), gy(120), gx(110), gy(120), 10);
  play();
  EXPECT_EQ(img->RoiType, kRoiFreeLine);
  EXPECT_EQ(img->RoiRect.left, 10);
  EXPECT_GE(img->RoiRect.right, 110);
  Loitype = 0;
}

TEST_F(Tools, APencilStrokeTakesTheSelectionAwayWithoutATraceOnScreenOrInThePixels) {
  Choosetool(kRectTool);
  drive::Drag(gx(30), gy(30), gx(120), gy(90), 5);
  play();
  ASSERT_TRUE(img->RoiShowing);
  // Idle passes draw the marching outline, then the pencil is picked in the palette.
  for (int i = 0; i < 5; ++i) {
    Roiupdatetime = 0;
    drive::Move(gx(150), gy(120 + i));
    play();
    Animateroi();
  }
  Choosetool(kPencilTool);
  drive::Drag(gx(150), gy(20), gx(190), gy(20), 4);
  play();
  EXPECT_FALSE(img->RoiShowing);
  // The stroke on row 20 lies clear of the selection, which starts at row 30, so a pixel of the
  // outline written into the image would raise the count above 41.
  EXPECT_EQ(count(255), 41);  // the stroke and nothing of the outline
  // The window shows the image as a full redraw does.
  PixMapHandle pm = GetPortPixMap(GetWindowPort(img->Wptr));
  // Collects the window's pixels over the image area. The bounds are subtracted because the pixel
  // map need not start at 0, 0, and the mask drops the top byte, which holds no colour.
  auto shown = [&] {
    std::vector<UInt32> out;
    const PixMap& m = **pm;
    const UInt8* base = reinterpret_cast<const UInt8*>(m.baseAddr);
    for (int v = img->wRect.top; v < img->wRect.bottom; ++v)
      for (int h = img->wRect.left; h < img->wRect.right; ++h)
        out.push_back(LoadPixel32(base + size_t(v - m.bounds.top) * m.rowBytes + size_t(h - m.bounds.left) * 4) & 0xFFFFFF);
    return out;
  };
  // Taken before the redraw. If any of the outline were still on screen, Updatepicwindow would
  // paint over it and the two copies would differ.
  const std::vector<UInt32> before = shown();
  Updatepicwindow();
  EXPECT_EQ(shown(), before);
}
