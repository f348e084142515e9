/*
 * Turns a printed response graph into numbers from clicks on its picture. Two clicks on the
 * wavelength marks fix the horizontal scale and a third the zero line; then, plane by plane, a
 * guide line steps across the axis ten columns at a time and the row clicked gives the height
 * there. Points go out through put, which depends on the file-level window pointer that
 * Spectralresponsegraph sets once its window exists and clears before it returns.
 */
#include "astro/responsegraph.h"

#include <cstdlib>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/floating.h"
#include "text/textwindows.h"

namespace {

Textinforec* out = nullptr;

// Inserttext works on the window in TextInfo, so that global points at the graph's own window for
// the call and is put back after.
void put(const Str255& line) {
  if (!out) return;
  Textinforec* keep = TextInfo;
  TextInfo = out;
  Inserttext(line, true);
  TextInfo = keep;
}

// The image coordinates of the next click in the image window.
Point waitForClick(PicInfo* p) {
  SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[2]);
  Waitformouse();
  Point pt;
  GetMouse(&pt);
  Info = p;
  Screentooffscreen(pt);
  return pt;
}

void guide(PicInfo* p, SInt32 m) {
  SetPort(GetWindowPort(p->Wptr));
  MoveTo(SInt16(m), 2);
  LineTo(SInt16(m), SInt16(p->ImageHeight - 4));
}

// The wavelength comes from the guide column; only the click's row is read, unless it falls more
// than 10 pixels outside the axis, which ends the curve.
void traceCurve(PicInfo* p, SInt32 x400, SInt32 x700, SInt32 yzero, double nmpp) {
  put("");
  for (SInt32 m = x400; m <= x700; m += 10) {
    guide(p, m);
    const Point c = waitForClick(p);
    guide(p, m);  // drawn again in XOR, it is gone
    if (c.h < x400 - 10 || c.h > x700 + 10) return;
    const double nm = (m - x400) * nmpp + 400;
    put(Realtostring(nm, 6, 2) + "\t" + Realtostring(std::abs(c.v - yzero), 6, 0));
  }
}

}  // namespace

void Spectralresponsegraph() {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->StackInfo || p->StackInfo->StackType != 1 || !p->Wptr) return;
  // Its own window: the diagnostic log writes only while cells are analysed.
  if (!Makenewtextwindow("Spectral Response", 300, 400)) return;
  out = TextInfo;
  Info = p;
  SelectWindow(p->Wptr);
  put("");
  Showininfo("Click on 400nm mark");
  const SInt32 x400 = waitForClick(p).h;
  put(Str255("400 nm = ") + Realtostring(x400, 4, 0) + " pixels");
  Showininfo("Click on 700nm mark");
  const SInt32 x700 = waitForClick(p).h;
  put(Str255("700 nm = ") + Realtostring(x700, 4, 0) + " pixels");
  Showininfo("Click on baseline");
  const SInt32 yzero = waitForClick(p).v;
  put(Str255("Y zero = ") + Realtostring(yzero, 4, 0) + " pixels");
  if (x700 <= x400) {
    Putmessage("The 700 nm mark must lie to the right of the 400 nm mark.");
    out = nullptr;
    return;
  }
  // Marks at columns 100 and 400 give 300 / 300 = 1 nm a pixel, so the guide at column 110 stands
  // for 410 nm.
  const double nmpp = 300.0 / (x700 - x400);
  SetPort(GetWindowPort(p->Wptr));
  PenMode(patXor);
  put("");
  // Each curve is traced on its own colour plane.
  const char* names[3] = {"Red", "Green", "Blue"};
  for (SInt32 c = 1; c <= 3; ++c) {
    put(Str255(names[c - 1]) + " response");
    Info = p;
    Resettocolour(c);
    Showininfo(Str255("Click on ") + names[c - 1][0] + " response curve");
    traceCurve(p, x400, x700, yzero, nmpp);
    if (c < 3) put("");
  }
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  put("");
  out = nullptr;
  Info = p;
}
