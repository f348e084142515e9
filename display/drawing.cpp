/*
 * Copies images from their offscreen ports to their windows and converts points between window and
 * image coordinates. Full and partial updates share one copy routine, which loads the image's
 * colour table, brings the offscreen table into line and then copies the visible part. Most
 * routines work on the image in Info and return early when it is the template. Other routines find
 * the front window, wait for a click and draw frames by way of a temporary selection.
 */
#include "display/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/neighbours.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selections.h"

namespace {

const BitMap* portBits(CGrafPtr port) { return port ? GetPortBitMapForCopyBits(port) : nullptr; }

// The copy to the window: with the main screen current and the window's
// port the current port, through the image's table.
void copyToWindow(PicInfo* p, RgnHandle mask) {
  // Device and port are global to QuickDraw, so both are saved here and put back at the end for
  // the caller.
  GDHandle saveDevice = GetGDevice();
  GrafPtr savePort;
  GetPort(&savePort);
  SetGDevice(GetMainDevice());
  CGrafPtr wport = GetWindowPort(p->Wptr);
  SetPort(wport);
  Loadlut(p->CTable);
  // CopyBits tints what it copies with the port's colours; black on white leaves the pixels as
  // they are.
  ForeColor(blackColor);  // foreground index 255
  BackColor(whiteColor);  // background index 0
  // Has to follow Loadlut, since it copies the device's table, which must already hold this
  // image's colours.
  Syncimagetable(p);
  CopyBits(portBits(p->OffscreenPort), portBits(wport), &p->SrcRect, &p->wRect, Gcopymode, mask);
  QDFlushPortBuffer(wport, nullptr);
  SetPort(savePort);
  SetGDevice(saveDevice);
}

}  // namespace

// Gives an 8-bit port that has its own colour table the contents of the shared device table. The
// table is copied by value, so both handles stay valid; a port that already shares the device's
// table needs nothing.
void Syncimagetable(PicInfo* info) {
  if (!info || !info->OffscreenPort || !Osgdevice) return;
  PixMapHandle pm = GetPortPixMap(info->OffscreenPort);
  PixMapHandle dev = (*Osgdevice)->gdPMap;
  if (!pm || !*pm || (*pm)->pixelSize != 8 || !(*pm)->pmTable || !dev || !*dev || !(*dev)->pmTable) return;
  if ((*pm)->pmTable == (*dev)->pmTable) return;
  **(*pm)->pmTable = **(*dev)->pmTable;
}

void Updatepicwindow() {
  PicInfo* p = Info;
  if (Is24bit(p) && p->ImageWidth > 4095) {
    Showmessage("Error updating 24-bit window");
    Beep();
    return;
  }
  if (p == NoInfo || !p->Wptr || !p->OffscreenPort) return;
  copyToWindow(p, nullptr);
  Roiupdatetime = 0;
}

void Updatescreen(Rect r) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr || !p->OffscreenPort) return;
  if (Macro && Macroupdatesoff) return;
  Offscreentoscreenrect(r);
  // The margin takes in lines drawn around the edge: line width 1 at magnification 2 adds 4 screen
  // pixels on each side. Below magnification 1 it is 0.
  SInt32 grow = 2 * SInt32(Linewidth) * SInt32(std::trunc(p->Magnification));
  // The sums are made in 32 bits and then limited, as a large rectangle could otherwise wrap round
  // in the 16-bit Rect.
  auto clamp16 = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); };
  r = Rect{clamp16(r.top - grow), clamp16(r.left - grow), clamp16(r.bottom + grow), clamp16(r.right + grow)};
  // Made at first use and kept, so later updates only reshape it.
  if (!Maskrgn) Maskrgn = NewRgn();
  RectRgn(Maskrgn, &r);
  copyToWindow(p, Maskrgn);
}

// Draws into the offscreen port of dst, so its window changes only at the next update. At scale
// 0.5, a 3000 by 20 image placed at left 10, top 5 fills columns 10 to 1510 and rows 5 to 15,
// which is returned in out.
void Copyimageintowindow(const PicInfo* src, PicInfo* dst, single scale, SInt16 left, SInt16 top, Rect& out) {
  if (!src || !dst || !src->OffscreenPort || !dst->OffscreenPort) return;
  SInt32 w = Roundaway(double(scale) * src->ImageWidth);
  SInt32 h = Roundaway(double(scale) * src->ImageHeight);
  out = MakeRect(top, left, std::clamp<SInt32>(top + h, -32767, 32767), std::clamp<SInt32>(left + w, -32767, 32767));
  CopyBits(portBits(src->OffscreenPort), portBits(dst->OffscreenPort), &src->PicRect, &out, srcCopy, nullptr);
}

void Screentooffscreen(Point& pt) {
  const PicInfo* p = Info;
  // Keeps the divisions below from dividing by zero when no usable magnification is set.
  double m = p->Magnification > 0 ? p->Magnification : 1.0;
  pt.h = SInt16(std::trunc(pt.h / m) + p->SrcRect.left);
  pt.v = SInt16(std::trunc(pt.v / m) + p->SrcRect.top);
}

void Offscreentoscreen(Point& pt) {
  const PicInfo* p = Info;
  pt.h = SInt16(std::trunc((pt.h - p->SrcRect.left) * p->Magnification));
  pt.v = SInt16(std::trunc((pt.v - p->SrcRect.top) * p->Magnification));
}

void Offscreentoscreenrect(Rect& r) {
  Point a{r.top, r.left}, b{r.bottom, r.right};
  Offscreentoscreen(a);
  Offscreentoscreen(b);
  r = Rect{a.v, a.h, b.v, b.h};
}

void Flushportbuffer() { QDFlushPortBuffer(GetQDPort(), nullptr); }

void Flushportofwindow(WindowPtr w) {
  if (w) QDFlushPortBuffer(GetWindowPort(w), nullptr);
}

WindowPtr Frontdocument() {
  WindowPtr w = FrontNonFloatingWindow();
  return w ? w : FrontWindow();
}

WindowPtr Activewindow() {
  WindowPtr front = ActiveNonFloatingWindow();
  if (Plotwindow && front == Plotwindow) return Plotwindow;
  if (Histowindow && front == Histowindow) return Histowindow;
  return front;
}

// Refreshes the globals for the front window as well as returning its kind, 0 if there is none.
// TextInfo changes only when that window is a known text window.
SInt16 Currentwindow() {
  Currentwptr = ActiveNonFloatingWindow();
  Currentkind = Currentwptr ? GetWindowKind(Currentwptr) : 0;
  if (Currentkind == kTextWindowKind) {
    if (Textinforec* t = Gettextinfoforwin(Currentwptr)) TextInfo = t;
  }
  return Currentkind;
}

Str255 Getwindowtitle(WindowPtr w) {
  Str255 t;
  if (w) GetWTitle(w, t);
  return t;
}

Point Getclickinwindow() {
  Point pt{0, 0};
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return pt;
  GrafPtr savePort;
  GetPort(&savePort);
  // GetMouse answers in the coordinates of the current port, so the image's window must be current
  // for the test against wRect.
  SetPort(GetWindowPort(p->Wptr));
  do {
    Waitformouse();
    GetMouse(&pt);
  } while (!PtInRect(pt, &p->wRect));
  SetPort(savePort);
  return pt;
}

void Clearwindow() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Selectall(false);
  Dooperation(kOpErase);
}

// Drawn as the outline of a rectangular selection, which then goes again.
void Drawframerect(Point a, Point b, SInt16 colourIndex) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
  Killroi();
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(a.v, a.h, b.v, b.h);
  Makeregion();
  Showroi();
  // The frame is drawn in the foreground colour, so the wanted index stands in for it until the
  // selection has gone.
  const SInt16 keep = ForegroundIndex;
  ForegroundIndex = colourIndex;
  Dooperation(kOpDraw);
  Killroi();
  ForegroundIndex = keep;
}

void Updatetools() {
  if (!Toolwindow) return;
  Rect r;
  GetPortBounds(GetWindowPort(Toolwindow), &r);
  // Only marks the palette as out of date; the drawing comes with the window's next update event.
  InvalWindowRect(Toolwindow, &r);
}

void Clearborder(SInt16 width) {
  // The frame takes its thickness from the global line width, which is borrowed for this one call.
  SInt16 keep = Linewidth;
  Linewidth = width;
  Drawframerect(Point{Info->PicRect.top, Info->PicRect.left}, Point{Info->PicRect.bottom, Info->PicRect.right}, 0);
  Linewidth = keep;
}
