/*
 * Turns a click in the palette window into a new tool, line width or line kind. Dotoolsclick
 * converts the point to window coordinates, hands anything below Startoflines to the width picker
 * and otherwise computes a cell number. It then updates Currenttool, Previoustool and
 * Isselectiontool, may run a double-click shortcut, and only afterwards decides whether the
 * current image's selection survives. State is shared through globals such as Currenttool,
 * Linewidth, Loitype and Info, and whichever way the click goes, the former port is set again.
 */
#include "shell/toolpalette.h"

#include "base/infowindow.h"
#include "base/itemcodes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "plots/drawobject.h"
#include "shell/floating.h"
#include "display/tools.h"
#include "display/undo.h"
#include "display/histogram.h"
#include "display/thresholding.h"
#include "measure/densitycal.h"
#include "measure/options.h"
#include "measure/profiles.h"
#include "plots/histogramcommand.h"
#include "measure/results.h"
#include "measure/units.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/tracking.h"
#include "display/stackservices.h"

namespace {

bool isSelectionToolNumber(SInt16 t) {
  return t == kRectTool || t == kOvalTool || t == kPolygonTool || t == kFreehandTool || t == kLineSelectTool;
}

// Only the bounds are compared, not the selection's type: on a 640 by 480 image RoiRect must be
// exactly 0, 0, 640, 480.
bool wholeImageSelected(const PicInfo* p) {
  return p != NoInfo && p->RoiShowing && p->RoiRect.left == 0 && p->RoiRect.top == 0 &&
         p->RoiRect.right == p->ImageWidth && p->RoiRect.bottom == p->ImageHeight;
}

void invalCell(SInt16 tool) {
  if (Toolwindow && tool >= Firsttool && tool <= Lasttool) InvalWindowRect(Toolwindow, &Toolrect[tool]);
}

// Each sample line's hit area is widened, the first one's by 9 pixels at the top. A miss leaves
// Linewidth and Lineindex as they were, but the erasing and the two updates after the loop still
// run.
void lineWidthClick(Point local) {
  for (SInt16 i = 1; i <= 6; ++i) {
    Rect r = Lines[i];
    r.left = SInt16(r.left - 13);
    r.right = SInt16(r.right + 2);
    r.top = SInt16(r.top - 2 - (i == 1 ? 7 : 0));
    r.bottom = SInt16(r.bottom + 2);
    if (PtInRect(local, &r)) {
      // The sample's own height is the width: a line from 300 to 304 gives 4.
      Linewidth = SInt16(Lines[i].bottom - Lines[i].top);
      Lineindex = i;
    }
  }
  EraseRect(&Checkrect);
  Updatetools();
  Updateroilinewidth();
}

void eraseWholeImage() {
  PicInfo* p = Info;
  if (p == NoInfo || p->Title.view() == "Orvane Help") return;
  Killroi();
  Setupundo("Eraser");
  Whattoundo = 7;
  if (Digitizing) Stopdigitizing();
  Selectall(false);
  Dooperation(3);
}

// The shortcut of a double click on the tool already chosen.
void doubleClickTool(SInt16 tool) {
  switch (tool) {
    case kZoomTool: Unzoom(); break;
    case kRectTool:
      if (Digitizing) Stopdigitizing();
      if (Info != NoInfo) Selectall(true);
      break;
    case kEraserTool: eraseWholeImage(); break;
    case kBrushTool: Setbrushsize(); break;
    case kLineSelectTool:
      if (Info != NoInfo) Setscale();
      break;
    case kLineDrawTool: Setlinewidth(); break;
    case kSprayTool: Setspraycansize(); break;
    case kPolygonTool: Domeasurementoptions(); break;
    case kFreehandTool:
      if (Info != NoInfo) Calibrate();
      break;
    case kProfileTool: Doprofileplotoptions(); break;
    case kLutTool:
    case kWandTool:
      // Density slicing on and off, from the histogram's current state.
      if (Info == NoInfo) break;
      if (DensitySlicing) {
        Disabledensityslice();
        break;
      }
      if (Info->Thresholding) Resetgraymap();
      if (Optionkeydown()) SetSliceForLUT = true;
      if (Histowindow) {
        Dohistogram();
        Drawhistogram();
      }
      Enabledensityslice();
      break;
    case kPickerTool:
      if (Info == NoInfo) break;
      if (Info->LutMode == 0) {
        Resetgraymap();
      } else {
        Disabledensityslice();
        Updatelut();
        // The old cell is marked before Currenttool changes. Dotoolsclick's local `tool` still
        // names the picker afterwards, while its whole-image test reads the new Currenttool.
        invalCell(Currenttool);
        Currenttool = kLutTool;
        Isselectiontool = false;
        invalCell(kLutTool);
      }
      break;
    default: break;  // the other tools' options come with their own commands
  }
}

}  // namespace

// BeginUpdate limits drawing to the invalid region, so the cell must be invalidated first or
// Drawtools would not reach it.
void Redrawcurrenttool() {
  if (!Toolwindow) return;
  invalCell(Currenttool);
  BeginUpdate(Toolwindow);
  Drawtools();
  EndUpdate(Toolwindow);
}

void Chooselinekind() {
  Redrawcurrenttool();
  const UInt32 start = TickCount();
  while (StillDown() && TickCount() - start < 20) {
  }
  if (!StillDown() || !Linetoolmenuh) return;
  Point corner{Toolrect[kLineSelectTool].top, Toolrect[kLineSelectTool].left};
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Toolwindow));
  LocalToGlobal(&corner);
  SetPort(savePort);
  // PopUpMenuSelect needs the menu in the menu list, and -1 puts it there without a title in the
  // bar. DeleteMenu only takes it off the list, so the handle serves the next call.
  InsertMenu(Linetoolmenuh, -1);
  // The line kinds (Loitype 0 straight, 1 freehand, 2 segmented) by item.
  static constexpr Itemcode kLinekinds[] = {
      {Menu::LineTool::StraightLine, 0}, {Menu::LineTool::FreehandLine, 1}, {Menu::LineTool::SegmentedLine, 2}};
  const SInt32 r = PopUpMenuSelect(Linetoolmenuh, corner.v, corner.h, Itemofcode(kLinekinds, Loitype));
  DeleteMenu(GetMenuID(Linetoolmenuh));
  const SInt16 item = SInt16(r & 0xFFFF);
  if (Itemnamed(kLinekinds, item)) Loitype = Codeofitem(kLinekinds, item);
  Redrawcurrenttool();
}

void Dotoolsclick(Point where) {
  if (!Toolwindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Toolwindow));
  Point local = where;
  GlobalToLocal(&local);
  if (local.v > Startoflines) {
    lineWidthClick(local);
    SetPort(savePort);
    return;
  }
  if (local.v < 0 || local.h < 0 || local.h >= kToolPaletteWidth) {
    SetPort(savePort);
    return;
  }
  // Two columns of cells 22 pixels high: v 50 and h 30 give 2 * 2 + 1, cell 5.
  const SInt16 tool = SInt16(2 * (local.v / 22) + (local.h > 21 ? 1 : 0));
  if (tool < Firsttool || tool > Lasttool) {
    SetPort(savePort);
    return;
  }
  Previoustool = Currenttool;
  Currenttool = tool;
  Isselectiontool = isSelectionToolNumber(tool);
  const SInt32 now = SInt32(TickCount());
  const bool dbl = now - Tooltime < SInt32(GetDblTime());
  Tooltime = now;
  invalCell(Currenttool);
  invalCell(Previoustool);
  Isinsertionpoint = false;
  // The shortcut needs the tool chosen before the double click began: two
  // quick clicks on another tool only choose it.
  static bool choseByLastClick = false;
  const bool shortcut = dbl && tool == Previoustool && !choseByLastClick;
  // Set only after the test above has used it. With A chosen, two quick clicks on B set the flag
  // and then clear it without a shortcut; a third quick click runs it.
  choseByLastClick = tool != Previoustool;
  if (shortcut) doubleClickTool(tool);
  PicInfo* p = Info;
  const bool keepsForSpectra = p != NoInfo && p->hasSPS && p->SPSloaded;
  // Zoom, scroll and wand keep a selection here, but one covering the whole image is still dropped
  // for them two lines down.
  if (!Isselectiontool && tool != kZoomTool && tool != kScrollTool && tool != kWandTool && !keepsForSpectra) Killroi();
  if (tool == kLineSelectTool && !dbl) Killroi();
  if (wholeImageSelected(Info) && !isSelectionToolNumber(Currenttool)) Killroi();
  if (tool == kRectTool || tool == kPointTool) {
    Infomessage = "";
    if (Mcount > 0) Showinfo();
  }
  Roimode = 0;
  if (tool == kLineSelectTool) {
    if (StillDown()) Chooselinekind();
    // Tested after the pop-up, so that a kind just chosen counts: straight lines go back to width
    // 1.
    if (Loitype == 0 && Linewidth != 1) {
      Linewidth = 1;
      Updateroilinewidth();
      Showlinewidth();
    }
  }
  SetPort(savePort);
}
