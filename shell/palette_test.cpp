// The Tools palette, the mouse tracking over images, dragging and reshaping
// selections and Options > Propagate, driven as a person drives them: clicks
// in the palette and the image, drags, keys held, menu choices.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/tools.h"
#include "measure/densitycal.h"
#include "measure/options.h"
#include "measure/profiles.h"
#include "measure/readouts.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "plots/drawobject.h"
#include "plots/plotwindow.h"
#include "shell/animate.h"
#include "shell/dispatch.h"
#include "shell/floating.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "shell/tracking.h"
#include "text/help.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    // The read-outs go to an Info window.
    const Rect r = MakeRect(600, 900, 900, 1100);
    Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  }
  void TearDown() override {
    Stopprogram();
    DisposeWindow(Infowindow);
    Infowindow = nullptr;
  }

  static Point globalOf(WindowPtr w, Point local) {
    GrafPtr save;
    GetPort(&save);
    SetPort(GetWindowPort(w));
    LocalToGlobal(&local);
    SetPort(save);
    return local;
  }
  // The centre of a tool's cell on the screen.
  static Point toolAt(SInt16 tool) {
    const Rect& r = Toolrect[tool];
    return globalOf(Toolwindow, Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)});
  }
  static void clickTool(SInt16 tool) {
    drive::Wait(GetDblTime() + 1);  // never a double click with the click before
    const Point p = toolAt(tool);
    drive::Click(p.h, p.v);
    Play();
  }
  // Image point (x, y) on the screen, magnification 1.
  static Point imageAt(SInt16 x, SInt16 y) { return globalOf(Info->Wptr, Point{y, x}); }
  static void dragImage(SInt16 x1, SInt16 y1, SInt16 x2, SInt16 y2, EventModifiers mods = 0) {
    const Point a = imageAt(x1, y1), b = imageAt(x2, y2);
    // The mouse rests on the start first, as a hand does, so the tracking sees it there.
    drive::Move(a.h, a.v);
    Idlepass();
    // The hand rests a moment after pressing before it moves.
    std::vector<ScriptAction> acts;
    AppendDrag(acts, a, b, 10, mods);
    for (size_t i = 0; i < acts.size(); ++i) {
      if (acts[i].kind != ScriptAction::Down) continue;
      ScriptAction rest = acts[i];
      rest.kind = ScriptAction::Wait;
      rest.ticks = 1;
      acts.insert(acts.begin() + ptrdiff_t(i) + 1, rest);
      break;
    }
    drive::Headless().queue(acts);
    Play();
    Idlepass();
  }
  static PicInfo* image(const char* name, SInt16 w, SInt16 h) {
    EXPECT_TRUE(Newpicwindow(name, w, h));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char((x + 2 * y) & 0xFF);
    Play();
    return p;
  }
  static void rectSelection(SInt16 l, SInt16 t, SInt16 r, SInt16 b) {
    clickTool(kRectTool);
    dragImage(l, t, r, b);
    ASSERT_TRUE(Info->RoiShowing);
  }
  static Rect rectOf(SInt16 l, SInt16 t, SInt16 r, SInt16 b) { return Rect{t, l, b, r}; }
};

::testing::AssertionResult sameRect(const Rect& a, const Rect& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                       << ") is not (" << b.left << "," << b.top << "," << b.right << "," << b.bottom
                                       << ")";
}
UInt32 screenPixel(int h, int v) {
  PixMap& pm = **QDScreenPixMap();
  return LoadPixel32(pm.baseAddr + size_t(v) * pm.rowBytes + size_t(h) * 4) & 0xFFFFFF;
}
ScriptAction keyAction(ScriptAction::Kind kind, UInt8 code, UInt8 ch, EventModifiers mods) {
  ScriptAction a;
  a.kind = kind;
  a.keyCode = code;
  a.charCode = ch;
  a.modifiers = mods;
  return a;
}
bool sameCursor(const Cursor& a, const Cursor& b) { return std::memcmp(&a, &b, sizeof(Cursor)) == 0; }

TEST_F(Palette, AClickOnACellChoosesItsToolAndTheCellShowsInverted) {
  for (SInt16 t : {0, 3, 4, 13, 19, 1}) {
    clickTool(t);
    EXPECT_EQ(Currenttool, t);
    EXPECT_EQ(Isselectiontool, t == 1 || t == 3 || t == 5 || t == 7 || t == 9) << "tool " << t;
  }
  // The chosen cell is drawn inverted: its centre is black, the neighbour's white.
  const Point on = toolAt(kRectTool);
  EXPECT_EQ(screenPixel(on.h - 9, on.v - 9), 0u);
  const Point off = toolAt(kZoomTool);
  EXPECT_EQ(screenPixel(off.h - 9, off.v - 9), 0xFFFFFFu);
  // Every cell shows its tool; the straight line selection's is drawn too.
  const Point line = toolAt(kLineSelectTool);
  int ink = 0;
  for (int v = line.v - 6; v <= line.v + 6; ++v)
    for (int h = line.h - 6; h <= line.h + 6; ++h) ink += screenPixel(h, v) != 0xFFFFFFu;
  EXPECT_GT(ink, 3);
}

TEST_F(Palette, OnlyADoubleClickOnTheChosenToolRunsItsShortcut) {
  PicInfo* p = image("erase", 40, 30);
  clickTool(kPencilTool);
  // Two quick clicks on a tool not yet chosen only choose it.
  Point e = toolAt(kEraserTool);
  drive::DoubleClick(e.h, e.v);
  Play();
  EXPECT_EQ(Currenttool, kEraserTool);
  EXPECT_EQ(UInt8(p->PixelBase[5 * p->RowBytes + 7]), UInt8(7 + 10));
  // A double click on the chosen eraser erases the whole image, undoably.
  drive::Wait(GetDblTime() + 1);
  drive::DoubleClick(e.h, e.v);
  Play();
  for (SInt32 y = 0; y < 30; ++y)
    for (SInt32 x = 0; x < 40; ++x) ASSERT_EQ(UInt8(p->PixelBase[y * p->RowBytes + x]), BackgroundIndex);
  Domenuitem(Editmenuh, 1);
  EXPECT_EQ(UInt8(p->PixelBase[5 * p->RowBytes + 7]), UInt8(7 + 10)) << "Undo brings the pixels back";
  // The rectangle's double click selects all.
  clickTool(kRectTool);
  const Point r = toolAt(kRectTool);
  drive::DoubleClick(r.h, r.v);
  Play();
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_TRUE(sameRect(p->RoiRect, p->PicRect));
  // The fill tool takes a selection of the whole image away.
  clickTool(kFillTool);
  EXPECT_FALSE(p->RoiShowing);
}

// The double clicks that open a dialog: polygon the measurement options,
// freehand the density calibration, profile the plot options.
TEST_F(Palette, DoubleClicksOpenTheToolsDialogs) {
  image("dialogs", 40, 30);
  struct Case {
    SInt16 tool, dialog;
  };
  for (const Case c : {Case{kPolygonTool, kMeasurementOptionsDialog}, Case{kFreehandTool, kCalibrateDialog},
                       Case{kProfileTool, kProfilePlotDialog}}) {
    SCOPED_TRACE(c.tool);
    clickTool(c.tool);
    DialogPtr model = GetNewDialog(c.dialog, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(model, nullptr);
    const SInt16 items = CountDITL(model);
    DisposeDialog(model);
    SInt16 shown = -1;
    RegisterScriptVerb("palette-front", [&](const ScriptVerbCall&) {
      WindowPtr w = FrontWindow();
      shown = w && GetWindowKind(w) == dialogKind ? CountDITL(GetDialogFromWindow(w)) : 0;
      return std::string();
    });
    const Point at = toolAt(c.tool);
    drive::Wait(GetDblTime() + 1);
    drive::DoubleClick(at.h, at.v);
    ScriptAction look;
    look.kind = ScriptAction::Verb;
    look.verb = "palette-front";
    drive::Headless().queue(look);
    dialogdrive::PressKey("escape");
    Play();
    UnregisterScriptVerb("palette-front");
    EXPECT_EQ(shown, items) << "the tool's dialog was in front";
  }
}

// A double click on the chosen LUT tool or wand switches density slicing
// on, and the next one off again.
TEST_F(Palette, DoubleClickingTheLutToolOrTheWandSlicesDensities) {
  image("slice", 40, 30);
  for (const SInt16 tool : {kLutTool, kWandTool}) {
    SCOPED_TRACE(tool);
    clickTool(tool);
    const Point at = toolAt(tool);
    for (const bool on : {true, false}) {
      drive::Wait(GetDblTime() + 1);
      drive::DoubleClick(at.h, at.v);
      Play();
      EXPECT_EQ(DensitySlicing, on);
    }
  }
}

TEST_F(Palette, LineWidthSamplesSetTheWidthAndStraightLinesGoBackToOne) {
  for (SInt16 k = 1; k <= 6; ++k) {
    const Point at = globalOf(Toolwindow, Point{SInt16(Lines[k].top), SInt16(Lines[k].left + 5)});
    drive::Click(at.h, at.v);
    Play();
    EXPECT_EQ(Linewidth, Lines[k].bottom - Lines[k].top);
    EXPECT_EQ(Lineindex, k);
  }
  EXPECT_EQ(Linewidth, 8);
  Loitype = 0;
  clickTool(kLineSelectTool);
  EXPECT_EQ(Linewidth, 1);
  EXPECT_EQ(Lineindex, 1);
}

TEST_F(Palette, HoldingTheLineToolPopsUpTheLineKinds) {
  const Point at = toolAt(kLineSelectTool);
  drive::Wait(GetDblTime() + 1);
  drive::Move(at.h, at.v);
  drive::Press();
  drive::Wait(25);
  // Down the pop-up to its third item, "Segmented Line", and let go there.
  for (SInt16 dv = 4; dv <= 40; dv += 4) drive::Move(SInt16(at.h + 10), SInt16(at.v + dv));
  drive::Release();
  Play();
  EXPECT_EQ(Currenttool, kLineSelectTool);
  EXPECT_EQ(Loitype, 2);
  // A short click leaves the kind.
  clickTool(kLineSelectTool);
  EXPECT_EQ(Loitype, 2);
}

TEST_F(Palette, TheScriptsToolVerbClicksThePalette) {
  drive::Script("tool 16\n");
  Play();
  EXPECT_EQ(Currenttool, kWandTool);
  EXPECT_FALSE(Isselectiontool);
}

TEST_F(Palette, TheCursorFollowsToolAndKeysAndTheInfoWindowTheImage) {
  image("track", 60, 50);
  clickTool(kPencilTool);
  Point p = imageAt(10, 12);
  drive::Move(p.h, p.v);
  Idlepass();
  EXPECT_TRUE(sameCursor(CurrentCursor(), Toolcursor[kPencilTool]));
  EXPECT_EQ(Xlabel.str(), "  X:");
  EXPECT_EQ(Zlabel.str(), "Val:");
  clickTool(kPickerTool);
  drive::Move(p.h, p.v);
  Idlepass();
  EXPECT_EQ(Zlabel.str(), "RGB:");
  rectSelection(5, 5, 30, 30);
  // Over the selection with the oval tool: Option subtracts, Shift gives no mode.
  clickTool(kOvalTool);
  p = imageAt(50, 45);
  drive::Move(p.h, p.v);
  Idlepass();
  drive::Headless().queue(keyAction(ScriptAction::KeyDown, kVK_Option, 0, optionKey));
  Idlepass();
  EXPECT_EQ(Selectionmode, 2);
  EXPECT_TRUE(sameCursor(CurrentCursor(), Crossminuscursor));
  drive::Headless().queue(keyAction(ScriptAction::KeyUp, kVK_Option, 0, 0));
  drive::Headless().queue(keyAction(ScriptAction::KeyDown, kVK_Shift, 0, shiftKey));
  Idlepass();
  EXPECT_EQ(Selectionmode, 0);
  drive::Headless().queue(keyAction(ScriptAction::KeyUp, kVK_Shift, 0, 0));
  // Over the selection: the arrow, ready to drag.
  p = imageAt(12, 12);
  drive::Move(p.h, p.v);
  Idlepass();
  EXPECT_EQ(Mousestate, 1);
  EXPECT_TRUE(sameCursor(CurrentCursor(), qd.arrow));
}

TEST_F(Palette, DraggingASelectionMovesItAndStopsAtTheEdges) {
  image("move", 100, 80);
  rectSelection(10, 10, 30, 20);
  EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(10, 10, 30, 20)));
  dragImage(15, 15, 20, 18);
  EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(15, 13, 35, 23)));
  EXPECT_EQ(Xlabel.str(), "  X:");
  EXPECT_EQ(Mousestate, 1);
  // Against the top left it stops at 0; against the bottom right at the size.
  dragImage(20, 18, 0, 0);
  EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(0, 0, 20, 10)));
  dragImage(5, 5, 99, 79);
  EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(80, 70, 100, 80)));
}

TEST_F(Palette, TheHelpBookShowsTheFingerOverItsLinks) {
  ASSERT_TRUE(Newpicwindow("Orvane Help", 420, 400));
  PicInfo* p = Info;
  MoveWindow(p->Wptr, 300, 100, true);
  Play();
  auto cursorAt = [&](SInt16 v) {
    const Point g = globalOf(p->Wptr, Point{v, 200});
    drive::Move(g.h, g.v);
    Idlepass();
    return CurrentCursor();
  };
  Helppage = 7;  // a page of text: links only in the strips at the top and bottom
  EXPECT_TRUE(sameCursor(cursorAt(10), Fingercursor));
  EXPECT_TRUE(sameCursor(cursorAt(200), qd.arrow));
  EXPECT_TRUE(sameCursor(cursorAt(390), Fingercursor));
  Helppage = 4;  // a contents page: links everywhere
  EXPECT_TRUE(sameCursor(cursorAt(201), Fingercursor));
  Helppage = 1;
}

TEST_F(Palette, ADraggedSelectionLeavesNoOutlineBehind) {
  PicInfo* p = image("trail", 200, 160);
  rectSelection(20, 20, 60, 50);
  // A wandering drag: several steps come between the passes that draw.
  const Point a = imageAt(30, 30);
  drive::Move(a.h, a.v);
  Idlepass();
  drive::Press();
  drive::Wait(1);
  const SInt16 path[][2] = {{60, 40}, {110, 60}, {140, 110}, {90, 130}, {50, 100}};
  for (const auto& q : path) {
    const Point b = imageAt(q[0], q[1]);
    drive::Move(b.h, b.v);
  }
  drive::Release();
  Play();
  for (int i = 0; i < 3; ++i) {
    Roiupdatetime = 0;
    Idlepass();
  }
  Animateroi();
  // Away from where the selection is now, the window shows the image alone.
  auto shown = [&] {
    PixMap& pm = **QDScreenPixMap();
    Rect c;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
    Rect keep = p->RoiRect;
    InsetRect(&keep, -3, -3);
    std::vector<UInt32> v;
    for (SInt32 y = 0; y < 160; ++y)
      for (SInt32 x = 0; x < 200; ++x) {
        const Point q{SInt16(y), SInt16(x)};
        if (PtInRect(q, &keep)) continue;
        v.push_back(reinterpret_cast<UInt32*>(pm.baseAddr + size_t(c.top + y) * pm.rowBytes)[c.left + x] & 0xFFFFFF);
      }
    return v;
  };
  const std::vector<UInt32> after = shown();
  EXPECT_TRUE(sameRect(p->RoiRect, rectOf(40, 90, 80, 120)));
  Updatepicwindow();
  EXPECT_EQ(shown(), after);
}

TEST_F(Palette, TheCornerHandleResizesTheRectangle) {
  image("resize", 200, 200);
  rectSelection(10, 10, 50, 40);
  dragImage(48, 38, 70, 90);
  EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(10, 10, 72, 92)));
  // Shift makes a square of the smaller side.
  dragImage(70, 90, 60, 110, shiftKey);
  EXPECT_EQ(Info->RoiRect.right - Info->RoiRect.left, Info->RoiRect.bottom - Info->RoiRect.top);
}

TEST_F(Palette, TabSnapsTheResizedSideToAPowerOfTwo) {
  struct Case {
    SInt16 side, want;
  } cases[] = {{100, 64}, {10, 16}};
  for (const Case& c : cases) {
    image("tab", 200, 200);
    rectSelection(2, 2, SInt16(c.side + 7), SInt16(c.side + 7));
    // The resize reads its side from where the drag began.
    const Point a = imageAt(SInt16(c.side + 2), SInt16(c.side + 2));
    drive::Move(a.h, a.v);
    Idlepass();
    drive::Headless().queue(keyAction(ScriptAction::KeyDown, kVK_Tab, '\t', 0));
    drive::Wait(1);
    drive::Press();
    drive::Wait(1);
    drive::Move(SInt16(a.h + 1), SInt16(a.v + 1));
    drive::Wait(1);
    drive::Release();
    drive::Wait(1);
    Play();
    Idlepass();
    // The key is let go only after the drag.
    drive::Headless().queue(keyAction(ScriptAction::KeyUp, kVK_Tab, '\t', 0));
    Play();
    EXPECT_TRUE(sameRect(Info->RoiRect, rectOf(2, 2, SInt16(2 + c.want), SInt16(2 + c.want)))) << "side " << c.side;
    Closeallimagesquietly();
  }
}


TEST_F(Palette, DraggingALineEndReshapesTheLine) {
  image("line", 200, 200);
  Loitype = 0;
  clickTool(kLineSelectTool);
  dragImage(10, 10, 50, 20);
  ASSERT_EQ(Info->RoiType, kRoiStraightLine);
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y2, 20);
  // The second end to (60, 25) with Shift: the first end comes to its height.
  dragImage(50, 20, 60, 25, shiftKey);
  Getloi(x1, y1, x2, y2);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y1, 25);
  EXPECT_EQ(x2, 60);
  EXPECT_EQ(y2, 25);
  EXPECT_EQ(Xlabel.str(), "  X:");
}

TEST_F(Palette, AnOpenProfilePlotFollowsALineDraggedByItsEnd) {
  PicInfo* p = image("profile", 200, 200);
  Loitype = 0;
  Linewidth = 1;
  ShowPlot = true;
  clickTool(kLineSelectTool);
  dragImage(10, 20, 60, 20);
  ASSERT_EQ(p->RoiType, kRoiStraightLine);
  drive::Script("key k cmd\n");
  Play();
  ASSERT_NE(Plotwindow, nullptr);
  ASSERT_EQ(Plotcount, 50) << "one sample a pixel of length";
  SelectWindow(p->Wptr);
  Play();
  // The plot window stays open behind while the second end goes to (60, 50).
  dragImage(60, 20, 60, 50);
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  EXPECT_EQ(x2, 60);
  EXPECT_EQ(y2, 50);
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(FrontNonFloatingWindow(), p->Wptr);
  // The plot followed the line to its new end, of value x + 2y.
  const double length = std::hypot(50.0, 30.0);
  EXPECT_EQ(Plotcount, SInt32(std::lround(length)));
  EXPECT_NEAR(Plotdata[0], 10 + 2 * 20, 1e-3);
  // The last sample lies a pixel less than Plotcount along the line.
  const double t = (Plotcount - 1) / length;
  EXPECT_NEAR(Plotdata[size_t(Plotcount - 1)], (10 + 50 * t) + 2 * (20 + 30 * t), 1e-3);
  Closeplotwindow();
}

TEST_F(Palette, TheFKeySnapsALineToAPowerOfTwoAndLeavesAPointAlone) {
  struct Case {
    SInt16 to;
    double want;
  } cases[] = {{127 + 10, 64}, {128 + 10, 128}, {10, 0}};
  for (const Case& c : cases) {
    image("snap", 200, 60);
    Loitype = 0;
    clickTool(kLineSelectTool);
    dragImage(10, 30, 40, 30);
    const Point a = imageAt(40, 30), b = imageAt(c.to, 30);
    drive::Move(a.h, a.v);
    Idlepass();
    drive::Headless().queue(keyAction(ScriptAction::KeyDown, kVK_ANSI_F, 'f', 0));
    drive::Wait(1);
    drive::Press();
    drive::Wait(1);
    drive::Move(b.h, b.v);
    drive::Wait(1);
    drive::Release();
    drive::Wait(1);
    Play();
    Idlepass();
    // The key is let go only after the drag.
    drive::Headless().queue(keyAction(ScriptAction::KeyUp, kVK_ANSI_F, 'f', 0));
    Play();
    double x1, y1, x2, y2;
    Getloi(x1, y1, x2, y2);
    EXPECT_EQ(x1, 10) << "to " << c.to;
    EXPECT_EQ(x2 - x1, c.want) << "to " << c.to;
    EXPECT_EQ(y2, 30);
    Closeallimagesquietly();
  }
}

}  // namespace
