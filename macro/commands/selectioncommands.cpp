// Selections, drawing into images, pixels to and from the macro line buffer,
// the foreground and background colours, tools and cursors.
#include <string>

#include "base/infowindow.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutoptions.h"
#include "display/painting.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/tools.h"
#include "display/toolpalette.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/drawobject.h"
#include "shell/keydown.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "text/textwindows.h"

namespace {

// Runs the macro commands for selections and drawing: Selectioncommand switches on Macrocommand,
// and a helper parses the arguments from the token stream before it changes anything. Token equal
// to DoneT after parsing means that reading failed, so the helpers that test it stop there. Most
// work is done on the image in Info, with Info equal to NoInfo meaning that none is open. State
// carries over between commands: moveto leaves the pen in Currentx and Currenty for lineto, and
// getrow fills the Linebuffer that putrow writes out.
template <int N>
bool integers(SInt32 (&v)[N]) {
  // N comes from the array's length, so declaring SInt32 a[4] is what makes a command take four
  // arguments.
  return Getintegers(v, N);
}

// Rect and Point hold 16-bit coordinates. A plain cast would wrap 40000 to -25536; this pins it at
// 32767.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

void makeShape(SInt32 kind) {
  SInt32 a[4];
  const bool ok = integers(a);
  Killroi();  // whatever the arguments turned out to be
  if (!ok || Info == NoInfo) return;
  Stopdigitizing();
  Info->RoiType = kind;
  // A width or height of zero or less becomes one pixel, so the rectangle is never empty:
  // arguments 10, 20, 0, 5 give left 10, top 20, right 11, bottom 25.
  const SInt32 w = a[2] <= 0 ? 1 : a[2], h = a[3] <= 0 ? 1 : a[3];
  SetRect(&Info->RoiRect, clamp16(a[0]), clamp16(a[1]), clamp16(a[0] + w), clamp16(a[1] + h));
  Makeregion();
  if (!Macroupdatesoff) Setupundo("Make ROI");
  Info->RoiShowing = true;
}

void makeLine() {
  Getlparen();
  double v[4];
  for (int k = 0; k < 4; ++k) {
    if (k > 0) Getcomma();
    // Endpoints are read as real expressions, not integers, so a line may start or end between
    // pixels.
    v[k] = Getexpression();
  }
  Getrparen();
  // As in makeShape, the old selection goes even when the arguments could not be read, hence the
  // test of Token only afterwards.
  Killroi();
  if (Token == DoneT || Info == NoInfo) return;
  Stopdigitizing();
  Info->LineX1 = v[0];
  Info->LineY1 = v[1];
  Info->LineX2 = v[2];
  Info->LineY2 = v[3];
  Info->RoiType = kRoiStraightLine;
  Makeregion();
  Setupundo("Make Line ROI");
  Info->RoiShowing = true;
}

// The region is tested as well as the flag, because changeRegion hands RoiRgn straight to
// QuickDraw. On failure the macro error is already raised, so callers just return.
bool needSelection() {
  if (Info != NoInfo && Info->RoiShowing && Info->RoiRgn) return true;
  Macroerror("No Selection");
  return false;
}

// moveroi and insetroi: the region moves or shrinks; the rectangle follows it.
void changeRegion(bool move) {
  SInt32 a[2] = {0, 0};
  bool ok;
  if (move) {
    ok = integers(a);
  } else {
    SInt32 n[1];
    ok = integers(n);
    // insetroi takes one number and uses it for both axes; a positive one shrinks the region and a
    // negative one grows it.
    a[0] = a[1] = n[0];
  }
  if (!ok || !needSelection()) return;
  // The old bounds are redrawn here and the new ones after the change; without this first call the
  // outline could stay on screen where the region used to be.
  Updatescreen(Info->RoiRect);
  if (move) OffsetRgn(Info->RoiRgn, clamp16(a[0]), clamp16(a[1]));
  else InsetRgn(Info->RoiRgn, clamp16(a[0]), clamp16(a[1]));
  GetRegionBounds(Info->RoiRgn, &Info->RoiRect);
  Updatescreen(Info->RoiRect);
}

// Parses n variable references, then stores values[k] in the k-th. The array e limits n to 5,
// which getLine uses in full.
void getVars(int n, const double* values) {
  Getlparen();
  SInt16 e[5] = {};
  for (int k = 0; k < n; ++k) {
    if (k > 0) Getcomma();
    e[k] = Getvarref();
  }
  Getrparen();
  for (int k = 0; k < n; ++k) Storevariable(e[k], values[k]);
}

void getRoi() {
  // With no selection all four results are 0, so a macro can recognise that case by a width of 0.
  double v[4] = {0, 0, 0, 0};
  if (Info != NoInfo && Info->RoiShowing) {
    const Rect& r = Info->RoiRect;
    v[0] = r.left;
    v[1] = r.top;
    v[2] = r.right - r.left;
    v[3] = r.bottom - r.top;
  }
  getVars(4, v);
}

void getLine() {
  // A first value of -1 tells the macro that there is no straight line selection; the line width
  // is returned in either case.
  double v[5] = {-1, 0, 0, 0, double(Linewidth)};
  if (Info != NoInfo && Info->RoiShowing && Info->RoiType == kRoiStraightLine) Getloi(v[0], v[1], v[2], v[3]);
  getVars(5, v);
}

void getMouse() {
  double v[2] = {0, 0};
  if (Info != NoInfo && Info->Wptr) {
    GrafPtr save;
    GetPort(&save);
    // GetMouse answers in the coordinates of the current port, so the image's window is made
    // current for the call and the caller's port put back after it.
    SetPort(GetWindowPort(Info->Wptr));
    Point p;
    GetMouse(&p);
    SetPort(save);
    Point q = p;
    Screentooffscreen(q);
    // A position left of or above the window keeps its negative window coordinate instead of being
    // converted, each axis on its own, so a macro can tell that the mouse is outside.
    v[0] = p.h < 0 ? p.h : q.h;
    v[1] = p.v < 0 ? p.v : q.v;
  }
  getVars(2, v);
}

// clear, fill, invert, drawboundary: on the selection, or on the whole image
// when there is none (the selection made for it is removed again).
void areaOperation(SInt16 op) {
  if (Info == NoInfo) return;
  if (op == kOpErase) {
    // Noted before Selectall, which would otherwise make the whole image look like the user's own
    // selection and leave it standing.
    const bool whole = !Info->RoiShowing;
    if (whole) Selectall(true);
    Setupundo("Clear");
    Dooperation(kOpErase);
    Updatescreen(Info->RoiRect);
    if (whole) Killroi();
    return;
  }
  // The Edit menu's own set-up (undo, calibration warning); the operation
  // is then done at once rather than left pending for the next click.
  Setupoperation(op == kOpFill ? 9 : op == kOpInvert ? 10 : 11);
  if (OpPending && Info->RoiShowing) {
    // Cleared first, so the operation done here is not still waiting to be applied again by a
    // later click.
    OpPending = false;
    Dooperation(Currentop);
    Updatescreen(Info->RoiRect);
  }
}

void lineTo() {
  SInt32 a[2];
  if (!integers(a)) return;
  Killroi();
  // Point lists the vertical coordinate first, hence y before x here and a[1] before a[0] below.
  Point start{Currenty, Currentx};
  Point end{clamp16(a[1]), clamp16(a[0])};
  // The pen moves on in image coordinates, before the conversions below overwrite both points with
  // screen ones; the next lineto continues from here.
  Currentx = end.h;
  Currenty = end.v;
  Offscreentoscreen(start);
  Offscreentoscreen(end);
  Drawobject(0, start, end);
}

void putPixel() {
  SInt32 a[3];
  if (!integers(a) || Info == NoInfo) return;
  Killroi();
  Putpixel(a[0], a[1], a[2]);
  Rect r;
  SetRect(&r, clamp16(a[0]), clamp16(a[1]), clamp16(a[0] + 1), clamp16(a[1] + 1));
  Updatescreen(r);
  Info->Changes = true;
}

constexpr SInt32 kLinebufferLength = 16382;

void rowOrColumn(bool row, bool put) {
  SInt32 a[3];
  // A count above the limit is dropped whole, not cut to fit, and the macro gets no message; the
  // same goes for a count of zero or less.
  if (!integers(a) || a[2] > kLinebufferLength || Info == NoInfo) return;
  if (a[2] <= 0) return;
  Killroi();
  UInt8* buf = Macrosp->Linebuffer;
  if (!put) {
    if (row) Getline(a[0], a[1], a[2], buf);
    else Getcolumn(a[0], a[1], a[2], buf);
    return;
  }
  Rect r;
  if (row) {
    Putline(a[0], a[1], a[2], buf);
    // Only the strip written is redrawn: 100 pixels put at 5, 7 give left 5, top 7, right 105,
    // bottom 8.
    SetRect(&r, clamp16(a[0]), clamp16(a[1]), clamp16(a[0] + a[2]), clamp16(a[1] + 1));
  } else {
    Putcolumn(a[0], a[1], a[2], buf);
    SetRect(&r, clamp16(a[0]), clamp16(a[1]), clamp16(a[0] + 1), clamp16(a[1] + a[2]));
  }
  Updatescreen(r);
  Info->Changes = true;
}

void setColour(bool foreground) {
  Getlparen();
  const SInt32 index = Getbyteargument();
  Getrparen();
  if (Token == DoneT) return;
  if (foreground) Setforegroundcolor(SInt16(index));
  else Setbackgroundcolor(SInt16(index));
}

struct Toolname {
  const char* text;
  SInt16 tool;
  SInt16 linekind;  // -1: not a line tool
};

void selectTool() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  static const Toolname tools[] = {
      {"magn", 0, -1},      {"grabber", 2, -1},    {"pencil", 4, -1},   {"eraser", 6, -1},  {"brush", 8, -1},
      {"drawline", 10, -1}, {"paint", 12, -1},     {"profile", 14, -1}, {"wand", 16, -1},   {"angletool", 18, -1},
      {"rect", 1, -1},      {"oval", 3, -1},       {"poly", 5, -1},     {"freehand", 7, -1}, {"straight", 9, 0},
      {"freeline", 9, 1},   {"segment", 9, 2},     {"lut", 11, -1},     {"text", 13, -1},   {"spray", 15, -1},
      {"picker", 17, -1},   {"cross", 19, -1}};
  const Toolname* found = nullptr;
  // A name counts wherever it stands in the string and the first table entry found wins, so 'oval
  // rect' picks rect.
  for (const Toolname& t : tools)
    if (s.find(t.text) != std::string::npos) {
      found = &t;
      break;
    }
  if (!found) {
    Macroerror("Unrecognized tool name");
    return;
  }
  const SInt16 tool = found->tool;
  // The three line tools share tool number 9 and differ only in Loitype: 'segment' sets it to 2
  // before the tool is chosen.
  if (found->linekind >= 0) Loitype = found->linekind;
  Choosetool(tool);
  Drawtools();
  if (Info != NoInfo) {
    const Rect& r = Info->RoiRect;
    const bool wholeImage = Info->RoiShowing && r.left == 0 && r.top == 0 && r.right == Info->ImageWidth &&
                            r.bottom == Info->ImageHeight;
    // Selection tools keep the selection. Zoom, scroll and wand keep it too, unless it covers the
    // whole image; other tools remove it.
    if ((!Isselectiontool && tool != kZoomTool && tool != kScrollTool && tool != kWandTool) ||
        (wholeImage && !Isselectiontool))
      Killroi();
  }
  if (tool == kRectTool || tool == kPointTool) {
    Infomessage = "";
    if (Mcount > 0) Showinfo();
  }
  Roimode = 0;
  // Choosing 'straight' puts the line width back to 1, so a macro that wants a wider line must
  // call setlinewidth after selecttool.
  if (found->linekind == 0 && Linewidth != 1) {
    Linewidth = 1;
    Updateroilinewidth();
    Showlinewidth();
  }
}

void setCursor() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  // The tests are not exclusive: with several names in the string the last match stands, and with
  // none the cursor stays as it is, without an error.
  if (s.find("watch") != std::string::npos) SetThemeCursor(kThemeWatchCursor);
  if (s.find("cross") != std::string::npos) SetThemeCursor(kThemeCrossCursor);
  if (s.find("arrow") != std::string::npos) SetThemeCursor(kThemeArrowCursor);
  if (s.find("finger") != std::string::npos) SetThemeCursor(kThemePointingHandCursor);
}

}  // namespace

// True means only that the command belongs here, even if its arguments failed or no image was
// open; false means that the code is not handled here.
bool Selectioncommand() {
  switch (Macrocommand) {
    case Macroproc::Selectall:  // selectall
      if (Currentwindow() == kTextWindowKind) {
        Selectalltext();
      } else if (Info != NoInfo) {
        Stopdigitizing();
        Selectall(true);
      }
      break;
    case Macroproc::Killroi: Killroi(); break;
    case Macroproc::Restoreroi:
      // The type tested is the one in NoInfo's record, not in the current image's; with none
      // there, the command does nothing.
      if (NoInfo->RoiType != kRoiNone) Restoreroi();
      break;
    case Macroproc::Makeroi: makeShape(kRoiRectangle); break;
    case Macroproc::Makeovalroi: makeShape(kRoiOval); break;
    case Macroproc::Makelineroi: makeLine(); break;
    case Macroproc::Moveroi: changeRegion(true); break;
    case Macroproc::Insetroi: changeRegion(false); break;
    case Macroproc::Getroi: getRoi(); break;
    case Macroproc::Getline: getLine(); break;
    case Macroproc::Getmouse: getMouse(); break;
    case Macroproc::Markselectio: Markselection(Mcount); break;
    case Macroproc::Clear: areaOperation(kOpErase); break;
    case Macroproc::Fill: areaOperation(kOpFill); break;
    case Macroproc::Invert: areaOperation(kOpInvert); break;
    case Macroproc::Drawboundary: areaOperation(kOpDraw); break;
    case Macroproc::Moveto: {
      SInt32 a[2];
      if (!integers(a)) break;
      Currentx = clamp16(a[0]);
      Currenty = clamp16(a[1]);
      Insertionpoint.h = Currentx;
      // Text starts four pixels below the pen: moveto(10, 20) leaves Currenty at 20 and the
      // insertion point at 24.
      Insertionpoint.v = clamp16(a[1] + 4);
      break;
    }
    case Macroproc::Lineto: lineTo(); break;
    case Macroproc::Putpixel: putPixel(); break;
    case Macroproc::Getrow: rowOrColumn(true, false); break;
    case Macroproc::Putrow: rowOrColumn(true, true); break;
    case Macroproc::Getcolumn: rowOrColumn(false, false); break;
    case Macroproc::Putcolumn: rowOrColumn(false, true); break;
    case Macroproc::Setforegroun: setColour(true); break;
    case Macroproc::Setbackgroun: setColour(false); break;
    case Macroproc::Setlinewidth: {
      SInt32 a[1];
      // A width of zero or less is ignored and the old one kept.
      if (!integers(a) || a[0] <= 0) break;
      Linewidth = clamp16(a[0]);
      Showlinewidth();
      break;
    }
    case Macroproc::Selecttool: selectTool(); break;
    case Macroproc::Setcursor: setCursor(); break;
    case Macroproc::Autooutline: {
      SInt32 a[2];
      if (integers(a)) Autooutline(Point{clamp16(a[1]), clamp16(a[0])});
      break;
    }
    case Macroproc::Drawscale:  // drawscale
      if (!needSelection()) break;
      Drawscale();
      Updatepicwindow();
      break;
    default: return false;
  }
  return true;
}
