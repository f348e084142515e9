/*
 * Draws a line, oval, rectangle or brush segment into the active image's offscreen port and then
 * refreshes the part of the window it touched. Drawobject takes window coordinates, works out the
 * refresh area, converts everything to image coordinates and draws with the port switched. Brush
 * segments go through Drawbrushline, which sets dots with Paintbrushdot in whatever port is
 * current, so the port and colour must be set beforehand.
 */
#include "plots/drawobject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "shell/floating.h"

// The point is the dot's top left corner, not its centre. The far edges are added up in 32 bits
// and held at 32767, so a dot near the coordinate limit cannot wrap round.
void Paintbrushdot(SInt16 h, SInt16 v) {
  const Rect dot{v, h, SInt16(std::min<SInt32>(v + Linewidth, 32767)), SInt16(std::min<SInt32>(h + Linewidth, 32767))};
  PaintOval(&dot);
}

void Drawbrushline(Point p1, Point p2) {
  const SInt32 dx = p2.h - p1.h, dy = p2.v - p1.v;
  const SInt32 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const SInt32 ax = std::abs(dx), ay = std::abs(dy);
  SInt32 h = p1.h, v = p1.v;
  if (ax == 0 && ay == 0) {
    Paintbrushdot(SInt16(h), SInt16(v));
    return;
  }
  // The start point was painted by the segment before; each step paints one dot.
  if (ax > ay) {
    // Steps along the longer axis and carries the shorter one in err. From (0,0) to h 4, v 2, err
    // starts at 2 and the dots fall at (h,v) = (1,1), (2,1), (3,2), (4,2), ending on p2.
    SInt32 err = ax / 2;
    for (SInt32 i = 0; i < ax; ++i) {
      err += ay;
      if (err >= ax) err -= ax, v += sy;
      h += sx;
      Paintbrushdot(SInt16(h), SInt16(v));
    }
  } else {
    // Equal distances come here too: err then reaches ay at every step, so both axes advance
    // together along the diagonal.
    SInt32 err = ay / 2;
    for (SInt32 i = 0; i < ay; ++i) {
      err += ax;
      if (err >= ay) err -= ay, h += sx;
      v += sy;
      Paintbrushdot(SInt16(h), SInt16(v));
    }
  }
}

void Drawobject(SInt16 kind, Point start, Point end) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
  p->Changes = true;
  // The window area to refresh, in image coordinates for Updatescreen.
  const double mag = p->Magnification > 0 ? p->Magnification : 1.0;
  // The margin allows for the pen's size on the screen, with 32 as its minimum: width 3 at
  // magnification 2 gives 6, raised to 32, while width 10 at 4 gives 40.
  const SInt32 m = std::max<SInt32>(Roundaway(mag) * std::max<SInt16>(Linewidth, 1), 32);
  Rect area;
  Pt2Rect(start, end, &area);
  SInt32 l = area.left, t = area.top, r = area.right + m, b = area.bottom + m;
  // The pen hangs below and to the right of its point, so those sides get the margin at any scale;
  // the left and top get it only when magnified.
  if (mag > 1) l -= m, t -= m;
  Point tl{SInt16(std::clamp<SInt32>(t, -32767, 32767)), SInt16(std::clamp<SInt32>(l, -32767, 32767))};
  Point br{SInt16(std::clamp<SInt32>(b, -32767, 32767)), SInt16(std::clamp<SInt32>(r, -32767, 32767))};
  // The area had to be taken from start and end first, while they were still window coordinates.
  Screentooffscreen(tl);
  Screentooffscreen(br);
  Screentooffscreen(start);
  Screentooffscreen(end);
  const SInt16 w = std::max<SInt16>(Linewidth, 1);
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenNormal();
  PenSize(w, w);
  Setforecolour(ForegroundIndex);
  Rect box;
  Pt2Rect(start, end, &box);
  switch (kind) {
    case kDrawLine:
      MoveTo(start.h, start.v);
      LineTo(end.h, end.v);
      break;
    case kDrawOval: FrameOval(&box); break;
    case kDrawRect: FrameRect(&box); break;
    case kDrawBrush: Drawbrushline(start, end); break;
    default: break;
  }
  PenNormal();
  // The caller's port and device come back before the window is updated.
  SetGWorld(savePort, saveDevice);
  Updatescreen(Rect{tl.v, tl.h, br.v, br.h});
}

void Showlinewidth() {
  Lineindex = Linewidth <= 5 ? std::max<SInt16>(Linewidth, 1) : Linewidth == 6 ? 5 : 6;
  Updatetools();
}
