#include "plots/drawobject.h"

#include <algorithm>
#include <cstdlib>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "shell/floating.h"

void Drawobject(SInt16 kind, Point start, Point end) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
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
    case kDrawBrush: {
      // Round dabs one image pixel apart along the segment.
      const SInt32 dx = end.h - start.h, dy = end.v - start.v;
      const SInt32 n = std::max(std::abs(dx), std::abs(dy));
      for (SInt32 i = 0; i <= n; ++i) {
        const SInt32 x = n ? start.h + (dx * i + (dx >= 0 ? n / 2 : -n / 2)) / n : start.h;
        const SInt32 y = n ? start.v + (dy * i + (dy >= 0 ? n / 2 : -n / 2)) / n : start.v;
        const Rect dab{SInt16(y), SInt16(x), SInt16(y + w), SInt16(x + w)};
        PaintOval(&dab);
      }
      break;
    }
    default: break;
  }
  PenNormal();
  SetGWorld(savePort, saveDevice);
  p->Changes = true;
  box.right = SInt16(std::min<SInt32>(box.right + w, 32767));
  box.bottom = SInt16(std::min<SInt32>(box.bottom + w, 32767));
  Updatescreen(box);
}

void Showlinewidth() {
  Lineindex = Linewidth <= 5 ? std::max<SInt16>(Linewidth, 1) : Linewidth == 6 ? 5 : 6;
  Updatetools();
}
