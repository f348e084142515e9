/*
 * Finds on each pass what the mouse is over, sets the cursor and read-outs, and moves or reshapes
 * the selection of the image in Info. Trackmouse branches on the window's kind; for the active
 * image trackImage asks Overselection and then shows the tool's cursor or calls Dragstep.
 * Mousestate carries a drag from pass to pass: 0 off the selection, 1 over it, 2 dragging.
 * Dragstep picks Roimode when the drag begins, and Dragroi and Dragloiend apply the movement since
 * Osmousedownloc and then store the new point there.
 */
#include "shell/tracking.h"

#include "base/numbers.h"
#include "diffraction/gridoverlay.h"

#include <algorithm>

#include "fileio/browse/browsecommands.h"
#include <cmath>

#include "spm/correlation.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lutwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/tools.h"
#include "display/undo.h"
#include "measure/readouts.h"
#include "plots/spectroscopy.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "process/fft.h"
#include "process/pastecontrol.h"
#include "platform/resources/resources.h"
#include "shell/animate.h"
#include "shell/floating.h"
#include "shell/shell.h"
#include "shell/toolpalette.h"
#include "text/help.h"
#include "text/textwindows.h"
#include "stacks/stackcommands.h"
#include "polarisation/selreadout.h"

namespace {

constexpr SInt16 kTextKind = 98;
constexpr SInt16 kHistogramKind = 89;
constexpr SInt16 kLutKind = 91;
constexpr SInt16 kMapKind = 92;
constexpr double kPi = 3.1415926535898;


bool Dragdone = false;

// The keys as one pass sees them, all at one moment. Between drags the
// tracking takes the modifiers the last event carried rather than polling the
// keyboard on every pass; a drag polls, as a tracking loop does.
struct Keys {
  KeyMap map{};
  bool polled = false;
  EventModifiers mods = 0;
  bool operator()(UInt8 code) const {
    // KeyMap holds one bit per key code: Shift is code 56, so byte 7, bit 0.
    if (polled) return ((map.bytes[code >> 3] >> (code & 7)) & 1) != 0;
    switch (code) {
      case kVK_Shift: return (mods & shiftKey) != 0;
      case kVK_Option: return (mods & optionKey) != 0;
      case kVK_Control: return (mods & controlKey) != 0;
      case kVK_Command: return (mods & cmdKey) != 0;
      case kVK_CapsLock: return (mods & alphaLock) != 0;
      // A key that is no modifier reads as up in an unpolled set, so tests for Space or Z can
      // succeed only on keys from readKeys.
      default: return false;
    }
  }
};
Keys readKeys() {
  Keys k;
  GetKeys(k.map);
  k.polled = true;
  return k;
}
Keys eventKeys() {
  Keys k;
  k.mods = Mainevent.modifiers;
  return k;
}

// A bare cast would wrap, turning 40000 into -25536; this gives 32767.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

void useCursor(const Cursor& c) { SetCursor(&c); }

// The three line handles (image coordinates): both ends and the middle.
void lineHandles(Rect& end1, Rect& middle, Rect& end2) {
  const PicInfo* p = Info;
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  // Each handle is 7 pixels square around its point. PtInRect leaves out the right and bottom
  // edges, so x 100 is hit from 97 to 103.
  auto around = [](SInt32 x, SInt32 y) { return Rect{clamp16(y - 3), clamp16(x - 3), clamp16(y + 4), clamp16(x + 4)}; };
  end1 = around(SInt32(x1), SInt32(y1));
  end2 = around(SInt32(x2), SInt32(y2));
  const Rect& r = p->RoiRect;
  middle = around(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
}

// The read-out of a point with its pixel, as the drags show it.
void showPoint(SInt32 h, SInt32 v) {
  const PicInfo* p = Info;
  const SInt32 px = Mygetpixel(h, v);
  if (p->isFFT) Showfftvalues(h, v, px);
  else if (p->LatLongValid) Showlatlongcoords(h, v, px, true);
  else Show3values(h, v, px);
  Forgetreadout();
}

// The cursor over an image with nothing to drag, by the first rule that fits.
void imageCursor(const Keys& k, bool inGrowBox) {
  const PicInfo* p = Info;
  const SInt16 t = Currenttool;
  // Order matters: Command-Space must come before Space alone, and the wand's own plus and minus
  // before the general ones. In the grow box the arrow set by Trackmouse stays unless an earlier
  // rule fits.
  if (k(kVK_Command) && k(kVK_Space)) useCursor(k(kVK_Option) ? Glassminuscursor : Toolcursor[kZoomTool]);
  else if (k(kVK_Space) && t != kTextTool) useCursor(Toolcursor[kScrollTool]);
  else if (Selectionmode == 1 && t == kWandTool) useCursor(Wandpluscursor);
  else if (Selectionmode == 2 && t == kWandTool) useCursor(Wandminuscursor);
  else if (Selectionmode == 1) useCursor(Crosspluscursor);
  else if (Selectionmode == 2) useCursor(Crossminuscursor);
  else if (Selectionmode == 3) useCursor(Zoomcursor1);
  else if (Selectionmode == 4) useCursor(Zoomcursor2);
  else if (Selectionmode == 5) useCursor(Selslicecursor);
  else if (t == kZoomTool && k(kVK_Option)) useCursor(Glassminuscursor);
  else if (p->RoiType == kRoiGrid && Overgridhandle) useCursor(Gmcursor);
  else if (inGrowBox) return;
  else if (t >= 0 && t < 20) useCursor(Toolcursor[t]);
}

// An open profile plot follows a straight line being dragged (not while
// Caps Lock is down).
void followProfile(Point q) {
  const PicInfo* p = Info;
  // Comparing with Oldosloc means a mouse held still does not take the profile again on every
  // pass.
  if (Plotwindow && GetWindowKind(Plotwindow) == kPlotWindowKind && p->RoiType == kRoiStraightLine &&
      !readKeys()(kVK_CapsLock) && (q.h != Oldosloc.h || q.v != Oldosloc.v)) {
    Followprofile();
    Animateroi();
    Oldosloc = q;
  }
}

// Each pass ends in one of three ways: off the selection with no drag running, a drag step while
// the button is held, or the button up, which finishes a drag if there was one. The point is
// converted to image coordinates first, and the selection code below works in those.
void trackImage(Point where, bool inGrowBox) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) {
    InitCursor();
    return;
  }
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  Point q = where;
  GlobalToLocal(&q);
  SetPort(savePort);
  Screentooffscreen(q);
  // Over a shown selection the keys decide between the tool and a drag: the
  // Z key (zoom) is no modifier, so the keyboard is read then.
  const Keys k = Mousestate == 2 || p->RoiShowing ? readKeys() : eventKeys();
  const SInt16 t = Currenttool;
  Selectionmode = 0;
  if (k(kVK_ANSI_Z) && !k(kVK_Command) && (t == kZoomTool || t == kRectTool)) Selectionmode = k(kVK_Shift) ? 4 : 3;
  // Command over a stack of more than one slice replaces a zoom mode chosen above; the Option and
  // Control rules below can replace this one in turn.
  if (k(kVK_Command) && p->StackInfo && p->StackInfo->nSlices > 1) Selectionmode = 5;
  bool over = false;
  if (p->RoiShowing) {
    if ((Isselectiontool || t == kWandTool) && t != kLineSelectTool) {
      if (k(kVK_Option)) Selectionmode = 2;
      else if (k(kVK_Control)) Selectionmode = 1;
      else if (k(kVK_Shift) && t != kOvalTool && t != kRectTool) Selectionmode = 1;
    }
    // A key mode suppresses the hit test, so a press then belongs to the tool and not to a drag.
    if (Selectionmode == 0) over = Overselection(q);
  }
  // A running drag passes this test even when the pointer has left the selection.
  if (!over && Mousestate != 2) {
    Mousestate = 0;
    imageCursor(k, inGrowBox);
    Trackspectra(p, q);
    Showimagereadout(p, q.h, q.v);
    return;
  }
  if (Mousestate == 0) Mousestate = 1;
  InitCursor();
  // A click's own event was the tool's (a rubber band may have followed it):
  // a drag starts from a pass that finds the button still held.
  const bool held = Mousestate == 2 ? Button() : Mainevent.what == nullEvent && (Mainevent.modifiers & btnState) == 0;
  // The btnState bit is set while the button is up, so zero means held. A running drag asks
  // Button() instead, because the last event may be older than the release.
  if (held) {
    Dragstep(q);
    return;
  }
  // The movement up to the release is not lost.
  if (Mousestate == 2 && (q.h != Osmousedownloc.h || q.v != Osmousedownloc.v) &&
      !(p->isFFT && Lineinfft == 3 && Roimode == 0)) {
    Dragroi(q);
    followProfile(q);
  }
  // Back to 1, not 0: the next press then counts as a first step, in which Dragstep chooses
  // Roimode afresh.
  Mousestate = 1;
  if (Overgridhandle) useCursor(Gridroicursor);
  Dragdone = false;
  Showimagereadout(p, q.h, q.v);
}

// GlobalToLocal works through the current port, so the window's port is set for the conversion and
// the caller's put back.
Point localIn(WindowPtr w, Point where) {
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(w));
  GlobalToLocal(&where);
  SetPort(savePort);
  return where;
}

}  // namespace

void Trackmouse() {
  Updatepastecondlog();
  // A playing animation keeps the Info window for its speed and rate.
  if (Animating()) return;
  Point where = Mainevent.where;
  if (Mousestate == 2) {
    GrafPtr savePort;
    // GetMouse answers in the current port's coordinates, so LocalToGlobal has to run under that
    // same port.
    GetPort(&savePort);
    GetMouse(&where);
    LocalToGlobal(&where);
    SetPort(savePort);
  }
  // A drag goes on wherever the mouse goes until the button comes up.
  if (Mousestate == 2 && Info != NoInfo && Info->Wptr) {
    trackImage(where, false);
    return;
  }
  WindowPtr w = nullptr;
  const SInt16 part = FindWindow(where, &w);
  // Away from the image the mouse is over no selection.
  if (!w || GetWindowKind(w) != kImageWindowKind || part != inContent) Mousestate = 0;
  if (!w) {
    InitCursor();
    return;
  }
  const Str255 title = Getwindowtitle(w);
  if (title.view() == "Orvane Help" || title.view() == "Orvane Macros") {
    const Point local = localIn(w, where);
    // The contents pages are links all over; other pages only in their navigation strips.
    const bool contents = title.view() == "Orvane Help" ? (Helppage == 4 || Helppage == 5)
                                                         : (Macropage == 2 || Macropage == 3);
    // On a page that is not a contents page, v 10 or 390 gives the finger and v 200 the arrow.
    if (contents || local.v <= 19 || local.v > 380) useCursor(Fingercursor);
    else InitCursor();
    return;
  }
  const SInt16 kind = GetWindowKind(w);
  // Negative kinds mark system windows in the Window Manager; their cursor is left alone.
  if (kind < 0) return;
  // No return here: the grow box of an image goes on to the tracking below, with the arrow already
  // set.
  if (part == inGrow) InitCursor();
  else if (part != inContent) {
    InitCursor();
    return;
  }
  const Point local = localIn(w, where);
  switch (kind) {
    case kImageWindowKind:
      // A browse window names the file of the thumbnail under the cursor.
      if (w == Activewindow() && Isbrowseimage(title) && Mousestate != 2) {
        Drawlabels("", "", "");
        Showbrowseimageinfo(local.h, local.v);
        imageCursor(eventKeys(), part == inGrow);
        break;
      }
      // Over an image behind the current one the read-out is that image's own.
      if (PicInfo* under = Getinfoforwin(w); under && under != Info && under != NoInfo && Mousestate != 2) {
        PicInfo* current = Info;
        Info = under;  // its own magnification and scroll
        Point q = local;
        Screentooffscreen(q);
        // Restored before the read-out is drawn: Info has to name the active image again, and the
        // other image is passed as an argument instead.
        Info = current;
        InitCursor();
        Showimagereadout(under, q.h, q.v);
        break;
      }
      trackImage(where, part == inGrow);
      break;
    case kCorrelationPlotKind:
      if (PicInfo* plot = Getinfoforwin(w)) Domouseincorrplot(plot, local);
      break;
    case kHistogramKind:
      useCursor(DensitySlicing ? Histcursor : Toolcursor[kRectTool]);
      Drawlabels("Level:", "Count:", "");
      // A magnified histogram shows each level HistoMag pixels wide.
      Showhistogramvalues(local.h / std::clamp<SInt16>(HistoMag, 1, 2));
      Forgetreadout();
      break;
    case kLutKind: {
      if (Currenttool == kLutTool || Currenttool == kWandTool) {
        if (local.v <= 255) useCursor(Lutcursor);
        else InitCursor();
      } else {
        useCursor(Pickercursor);
      }
      if (Info->DensityFunction != 10) Drawlabels("Index:", "Value:", "  RGB:");
      else Drawlabels("Index:", "  RGB:", "");
      Showrgbvalues(Lutlevelat(local));
      Forgetreadout();
      break;
    }
    case kPlotWindowKind: case kCalibPlotWindowKind: case kFftPlotWindowKind: case kUserPlotWindowKind:
    case kAcPlotWindowKind: case kUserHistoWindowKind: case kFtirPlotWindowKind: Trackplotwindow(where, kind); break;
    case kStsWindowKind: Showstscursor(where); break;
    case kHistoPlotWindowKind:
      useCursor(Toolcursor[kRectTool]);
      Drawlabels("Level:", "Count:", "");
      Showhistoplotvalues(local.h);
      Forgetreadout();
      break;
    case kMapKind: useCursor((Mainevent.modifiers & optionKey) ? Toolcursor[kRectTool] : Gmcursor); break;
    case kTextKind: {
      Rect r;
      GetWindowPortBounds(w, &r);
      // The rightmost and bottom 15 pixels get the arrow: in a window 400 wide the text cursor
      // ends at h 384.
      if (local.h < r.right - 15 && local.v < r.bottom - 15) useCursor(Toolcursor[kTextTool]);
      else InitCursor();
      // TextInfo is pointed at the window under the mouse, whether or not it is in front. TEIdle
      // blinks the caret and so has to be called again and again.
      TextInfo = Textinfoof(w);
      if (TextInfo && TextInfo->hTE) TEIdle(TextInfo->hTE);
      break;
    }
    default: InitCursor(); break;
  }
}

// Tries the grid's handles, then the region, then a straight line's handles. It does more than
// answer: Overgridhandle is reset on every call, and a hit on a grid handle can set Roimode, which
// Dragstep settles again at the press. Info must be a real image record, as it is read without a
// check.
bool Overselection(Point q) {
  PicInfo* p = Info;
  Overgridhandle = false;
  if (!p->RoiShowing || !p->RoiRgn) return false;
  if (p->RoiType == kRoiGrid) {
    // The handles of corners 2, 3 and 4 reach outside the grid's region.
    Rect h2, h3, h4;
    Getgridhandles(h2, h3, h4);
    if (PtInRect(q, &h2) || PtInRect(q, &h3) || PtInRect(q, &h4)) {
      Overgridhandle = true;
      if (PtInRect(q, &h2)) Roimode = 3;
      else if (PtInRect(q, &h3)) Roimode = 2;
      Drawlabels("  a:", "  b:", "    ");
      Showgridvalues();
      return true;
    }
  }
  // A straight line and its handles are the line tools' to drag: a tool that
  // outlines an area starts its own selection on them, as anywhere else.
  const SInt16 t = Currenttool;
  const bool outlinesArea = t == kRectTool || t == kOvalTool || t == kPolygonTool || t == kFreehandTool || t == kWandTool;
  if (p->RoiType == kRoiStraightLine && outlinesArea) return false;
  if (PtInRgn(q, p->RoiRgn)) return true;
  if (p->RoiType == kRoiStraightLine) {
    Rect h[3];
    lineHandles(h[0], h[1], h[2]);
    for (Rect& r : h) {
      // A negative inset enlarges: at magnification 2 or less the 7 pixel handle becomes 11 pixels
      // square, so that it is easier to hit.
      if (p->Magnification <= 2) InsetRect(&r, -2, -2);
      if (PtInRect(q, &r)) return true;
    }
  }
  return false;
}

// The first step, in state 1, fixes what the drag does; later steps only apply it. That step also
// stores q as the previous point, so the Dragroi call that follows sees no movement.
void Dragstep(Point q) {
  PicInfo* p = Info;
  if (Mousestate == 1) {
    if (OpPending && Currentop != 4) Setupundo("Select Cursor");
    Mousestate = 2;
    Osmousedownloc = q;
    const Rect& r = p->RoiRect;
    if (p->RoiType == kRoiRectangle) {
      const SInt16 e = p->Magnification <= 1 ? 2 : 0;
      // The resize box lies inside the bottom-right corner: with right at 200 it takes h 193 to
      // 199, or 191 to 199 at magnification 1 or less.
      const Rect corner{SInt16(r.bottom - 7 - e), SInt16(r.right - 7 - e), r.bottom, r.right};
      Roimode = PtInRect(q, &corner) ? 1 : 0;
    } else if (p->RoiType == kRoiStraightLine) {
      Rect e1, mid, e2;
      lineHandles(e1, mid, e2);
      // On a line so short that its handles overlap, the first end wins. The middle handle gives 0
      // and moves the whole line.
      Roimode = PtInRect(q, &e1) ? 2 : PtInRect(q, &e2) ? 3 : 0;
    } else if (p->RoiType == kRoiGrid) {
      Rect h2, h3, h4;
      Getgridhandles(h2, h3, h4);
      // For a grid the numbers 1 to 3 name handles, not the actions they stand for on rectangles
      // and lines; Dragroi sends all three to Movegridroi.
      Roimode = PtInRect(q, &h2) ? 3 : PtInRect(q, &h3) ? 2 : PtInRect(q, &h4) ? 1 : 0;
    }
    // Shift counts as it was at the press. The direction is left open, because no movement is
    // known yet.
    Roimovementstate = (Mainevent.modifiers & shiftKey) != 0 ? 1 : 0;
  }
  // On an FFT image with Lineinfft 3 the selection cannot be moved as a whole; a drag with another
  // Roimode still goes through.
  if (!(p->isFFT && Lineinfft == 3 && Roimode == 0)) Dragroi(q);
  Dragdone = true;
  followProfile(q);
  if (Info->KestraKind != 0) Dodragroiinkestra();
}

// Line ends and grid handles go to their own routines; what remains is a move (Roimode 0) or a
// resize from the corner (1). The movement is cut to fit the image before it is applied, and loc
// becomes the start of the next step.
void Dragroi(Point loc) {
  PicInfo* p = Info;
  SInt32 dh = loc.h - Osmousedownloc.h, dv = loc.v - Osmousedownloc.v;
  Oldroirect = p->RoiRect;
  if (p->RoiType == kRoiStraightLine && (Roimode == 2 || Roimode == 3)) {
    Dragloiend(loc);
    return;
  }
  if (p->RoiType == kRoiGrid && Roimode >= 1 && Roimode <= 3) {
    Movegridroi(loc);
    return;
  }
  Rect& r = p->RoiRect;
  if (Roimode == 0) {
    if (Roimovementstate == 1) {
      // Vertical movement is tested first, so a first movement of 3 across and 1 down locks the
      // drag to down and drops the 3.
      if (dv != 0) Roimovementstate = 3;
      else if (dh != 0) Roimovementstate = 2;
    }
    if (Roimovementstate == 2) dv = 0;
    if (Roimovementstate == 3) dh = 0;
    // While an operation is pending the selection may hang over the image's edges. Otherwise, with
    // left at 5, a movement of -8 is cut to -5.
    if (!OpPending) {
      if (r.left + dh < 0) dh = -r.left;
      if (r.top + dv < 0) dv = -r.top;
    }
    if (FFTandSKD && p->RoiType == kRoiStraightLine) {
      if (Lineinfft == 1) dh = 0;
      if (Lineinfft == 2) dv = 0;
    }
  }
  if (!OpPending) {
    if (r.right + dh > p->ImageWidth) dh = p->ImageWidth - r.right;
    if (r.bottom + dv > p->ImageHeight) dv = p->ImageHeight - r.bottom;
  }
  if (Roimode == 1) {
    Measuring = false;
    if (p->LatLongValid) Drawlabels("dLg:", "dLt:", "");
    else Drawlabels(" Wd:", " Ht:", "");
    // Moves one far edge and keeps the side at least 1 pixel long, even with the mouse on or
    // before the near edge. An edge more than 5 pixels ahead of the mouse is pulled back to it:
    // near 10, far 50, d -3 and mouse 40 give 47, then 42.
    auto edge = [](SInt16& far, SInt16 near, SInt32 d, SInt16 mouse) {
      if (near < mouse) {
        far = clamp16(std::max<SInt32>(far + d, near + 1));
        if (far - mouse > 5) far = clamp16(mouse + 2);
      } else {
        far = clamp16(near + 1);
      }
    };
    edge(r.right, r.left, dh, loc.h);
    edge(r.bottom, r.top, dv, loc.v);
    // The side of the square is the smaller distance from the top-left corner, at least 1.
    // Osmousedownloc is not updated until the end, so this is the mouse of the previous step.
    const SInt32 s = std::min(std::max<SInt32>(Osmousedownloc.h - r.left, 1), std::max<SInt32>(Osmousedownloc.v - r.top, 1));
    if (Shiftkeydown()) {
      r.right = clamp16(r.left + s);
      r.bottom = clamp16(r.top + s);
    }
    if (Tabkeydown() && !p->isFFT) {
      // Rounds down to a power of two, with 16 as the least: 100 gives 64. The factor 1.0005 keeps
      // exact powers from falling one short through rounding, and lifts a near miss such as 1023
      // to 1024. Coming after the Shift rule, Tab wins when both are held.
      const SInt32 n = SInt32(std::trunc(std::log2(double(s)) * 1.0005));
      const SInt32 s2 = std::max<SInt32>(Roundaway(std::pow(2.0, n)), 16);
      r.right = clamp16(r.left + s2);
      r.bottom = clamp16(r.top + s2);
    }
    const SInt32 w = r.right - r.left, h = r.bottom - r.top;
    if (p->isFFT) Showfftvalues(w, h, -1);
    else if (p->LatLongValid) Showlatlongcoords(w, h, -1, false);
    else Show3values(w, h, -1);
    Forgetreadout();
    Makeregion();
  } else {
    const SInt16 left = r.left, top = r.top;
    OffsetRgn(p->RoiRgn, SInt16(dh), SInt16(dv));
    if (p->RoiType == kRoiGrid) Offsetgridroi(SInt16(dh), SInt16(dv));
    showPoint(left, top);
  }
  // The region is the authority: a move shifts only the region, and RoiRect follows from its
  // bounding box here.
  r = (**p->RoiRgn).rgnBBox;
  Osmousedownloc = loc;
  Roiupdatetime = 0;
}

void Dragloiend(Point loc) {
  PicInfo* p = Info;
  // The limits include the width and height themselves, so an end can lie on the far edge, one
  // past the last pixel.
  loc.h = std::clamp<SInt16>(loc.h, 0, clamp16(p->ImageWidth));
  loc.v = std::clamp<SInt16>(loc.v, 0, clamp16(p->ImageHeight));
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  const bool first = Roimode == 2;
  // References to the dragged end (dx, dy) and the other end (ox, oy). Writing through them
  // changes x1 to y2 directly, so the length tests below already use the new position.
  double& dx = first ? x1 : x2;
  double& dy = first ? y1 : y2;
  double& ox = first ? x2 : x1;
  double& oy = first ? y2 : y1;
  dx = loc.h;
  dy = loc.v;
  if (FFTandSKD) {
    if (Lineinfft == 1) {
      ox = Hreflect(dx);
      oy = dy;
    } else if (Lineinfft == 2) {
      ox = dx;
      oy = Vreflect(dy);
    }
  } else if (Shiftkeydown()) {
    // Shift makes the line level or upright by moving the other end: dragging to (90, 40) with the
    // other at (10, 30) moves that one to (10, 40). Equal differences give an upright line.
    if (std::fabs(x2 - x1) > std::fabs(y2 - y1)) oy = dy;
    else ox = dx;
  } else if (p->isFFT) {
    const double cx = p->ImageWidth / 2, cy = p->ImageHeight / 2;
    const double d = Distfromcentre(dx, dy);
    // Guards the division: a point on the centre has no direction to scale. With the centre at
    // 128, an offset of 30 at distance 50 and a Fixedlen of 100, dx becomes 188.
    if (d > 0) {
      dx = Roundaway(cx + (dx - cx) * Fixedlen / d);
      dy = Roundaway(cy + (dy - cy) * Fixedlen / d);
    }
    ox = Hreflect(dx);
    oy = Vreflect(dy);
  }
  if (!p->isFFT) {
    const Keys k = readKeys();
    const double len = std::hypot(x2 - x1, y2 - y1);
    // Two ends on one point have no direction: the snap leaves them.
    if (k(kVK_ANSI_F) && len > 0) {
      // The same rounding as in the Tab resize, so a length of 100 snaps to 64. The dragged end is
      // recomputed and the other one stays as the anchor.
      const SInt32 n = SInt32(std::trunc(std::log2(len) * 1.0005));
      const double L = std::max<SInt32>(Roundaway(std::pow(2.0, n)), 16);
      const double a = Getangle(x2 - x1, y2 - y1) * kPi / 180;
      if (first) {
        x1 = x2 - Roundaway(std::cos(a) * L);
        y1 = y2 - Roundaway(std::sin(a) * L);
      } else {
        x2 = x1 + Roundaway(std::cos(a) * L);
        y2 = y1 + Roundaway(std::sin(a) * L);
      }
    }
  }
  // The line's ends must be stored before Makeregion, which takes no arguments and works from the
  // image record.
  p->LineX1 = x1;
  p->LineY1 = y1;
  p->LineX2 = x2;
  p->LineY2 = y2;
  Makeregion();
  Osmousedownloc = loc;
  Roiupdatetime = 0;
  showPoint(loc.h, loc.v);
}

void Followprofile() {
  Plotlineprofile();
  // The FFT and autocorrelation of the profile follow it too.
  if (Profilefftwindow) Dofftofprofile();
  if (Profileacwindow) Doautocorrprofile();
}

// Converts the mouse to an index into the plotted data and shows that value. For a profile of a
// straight line it also marks the matching image point while the button is down.
void Trackplotwindow(Point where, SInt16 kind) {
  WindowPtr w = nullptr;
  FindWindow(where, &w);
  if (!w) return;
  const Keys k = eventKeys();
  const bool caps = (Mainevent.modifiers & alphaLock) != 0;
  const bool fft = kind == kFftPlotWindowKind, ac = kind == kAcPlotWindowKind;
  if (ProfileOfFFT || fft) Drawlabels("Frq:", "Per:", "Val:");
  else if (caps || Rezeroplotvalues) Drawlabels(" dX:", " dZ:", "");
  else Drawlabels("  X:", "  Z:", "");
  // The event's modifiers cannot tell about Z, so the keyboard is read for it.
  KeyMap map;
  GetKeys(map);
  const bool zKey = ((map.bytes[kVK_ANSI_Z >> 3] >> (kVK_ANSI_Z & 7)) & 1) != 0;
  useCursor(zKey && !k(kVK_Command) ? Zoomcursor1 : Toolcursor[kRectTool]);
  const Point local = localIn(w, where);
  const SInt32 count = fft ? Fftplotcount : ac ? Acplotcount : Plotcount;
  const SInt32 width = fft ? Fftplotw : ac ? Acplotw : Plotwidth;
  const SInt32 lm = fft ? Fftplotlm : Plotlm, rm = fft ? Fftplotrm : Plotrm;
  const SInt32 span = width - rm - lm;
  // Keeps an empty plot, or one with no room between its margins, from the division and the array
  // access below.
  if (span <= 0 || count <= 0) return;
  // With 200 points over a span of 400 and a left margin of 40, h 140 gives point 50. Values
  // outside the data are turned away next, before they can be used as an index.
  const SInt32 i = SInt32(std::trunc(double(count) / span * (local.h - lm)));
  if (i < 0 || i >= count) return;
  if (fft) Show2fftplotvalues(i, Fftplotdata[size_t(i)]);
  else if (ac) Show2acplotvalues(i, Acplotdata[size_t(i)]);
  else Show2plotvalues(i, Plotdata[size_t(i)]);
  if (fft) return;

  // While the button is held, the point of the line the read-out is about
  // flashes in the image.
  PicInfo* p = Info;
  if (kind == kCalibPlotWindowKind || p == NoInfo || !p->Wptr || !p->RoiShowing || p->RoiType != kRoiStraightLine ||
      !Button())
    return;
  const double a = Plotangle * kPi / 180.0;
  // v grows downwards, hence the minus sign: at an angle of 90 degrees point 10 lies 10 pixels
  // above the start.
  Point c{clamp16(Plotstart.v + Roundaway(-std::sin(a) * i)), clamp16(Plotstart.h + Roundaway(std::cos(a) * i))};
  Offscreentoscreen(c);
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  // In XOR mode drawing the same cross twice restores the pixels, so nothing may change c or the
  // pen between the two calls.
  PenMode(patXor);
  auto cross = [&] {
    MoveTo(SInt16(c.h - 8), c.v);
    LineTo(SInt16(c.h + 8), c.v);
    MoveTo(c.h, SInt16(c.v - 8));
    LineTo(c.h, SInt16(c.v + 8));
    // Flushed inside the lambda, so that each drawing reaches the screen before the wait that
    // follows it.
    QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
  };
  cross();
  Wait(6);
  cross();
  Wait(3);
  PenNormal();
  SetPort(savePort);
}
