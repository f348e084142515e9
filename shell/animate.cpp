#include "shell/animate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/paste.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "platform/events/events.h"

namespace {

constexpr SInt32 kRectRoi = 1;
constexpr SInt32 kLineRoi = 3;
constexpr SInt32 kGridRoi = 9;

Rect handleAt(SInt32 x, SInt32 y) {
  return Rect{SInt16(y - 3), SInt16(x - 3), SInt16(y + 4), SInt16(x + 4)};
}

void whiteSquare(const Rect& r) {
  Setforecolour(0);
  PaintRect(&r);
  Setforecolour(255);
  FrameRect(&r);
}

void nextPhase() {
  Patindex = SInt16((Patindex + 1) % 8);
  PenPat(&Antpattern[Patindex]);
}

}  // namespace

SInt16 Outlinepensize(double m) {
  if (!(m > 0.0 && m < 1.0)) return 1;
  return SInt16(std::lround(1.0 / m + 1.5));
}

void Getlinehandles(Rect& end1, Rect& middle, Rect& end2) {
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  const Rect& b = Info->RoiRect;
  end1 = handleAt(SInt32(x1), SInt32(y1));
  middle = handleAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  end2 = handleAt(SInt32(x2), SInt32(y2));
}

void Restoreroirows() {
  PicInfo* p = Info;
  if (p == NoInfo || !Undoroibuf || !p->PixelBase || Currentundosize != p->ImageSize) return;
  const SInt32 grow = p->RoiType == kLineRoi ? 7 : 0;
  const SInt32 first = std::clamp<SInt32>(p->RoiRect.top - grow, 0, p->ImageHeight);
  const SInt32 last = std::clamp<SInt32>(p->RoiRect.bottom + grow, 0, p->ImageHeight);
  if (last <= first) return;
  const SInt64 offset = SInt64(first) * p->RowBytes;
  SInt64 bytes = SInt64(last - first) * p->RowBytes;
  // Never past either buffer, whatever the record says.
  bytes = std::min<SInt64>(bytes, SInt64(std::min(Undoroibufsize, p->ImageSize)) - offset);
  if (bytes <= 0) return;
  std::memmove(p->PixelBase + offset, Undoroibuf + offset, size_t(bytes));
}

void Animateroi() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort || !p->RoiRgn) return;
  const UInt32 t0 = TickCount();
  if (OpPending) Dooperation(Currentop);

  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  Setupoffscreendevices();
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenNormal();
  if (p->ScaleToFitWindow) {
    const SInt16 n = Outlinepensize(p->Magnification);
    PenSize(n, n);
  }
  const bool dragging = Mousestate == 2;
  Rect area = p->RoiRect;
  if (p->ImageSize <= Undobufsize) {
    if (!(dragging && OpPending)) {
      Setforecolour(255);
      Setbackcolour(0);
      if (p->RoiType == kLineRoi && p->Magnification <= 2.0) {
        Rect a, b, c;
        Getlinehandles(a, b, c);
        whiteSquare(a);
        if (Linewidth <= 3) whiteSquare(b);
        whiteSquare(c);
      } else if (p->RoiType == kRectRoi && p->RoiRect.right - p->RoiRect.left > 14 &&
                 p->RoiRect.bottom - p->RoiRect.top > 14) {
        whiteSquare(Rect{SInt16(p->RoiRect.bottom - 7), SInt16(p->RoiRect.right - 7), p->RoiRect.bottom,
                         p->RoiRect.right});
      } else if (p->RoiType == kGridRoi) {
        nextPhase();  // the grid lines come with the grid overlay
      }
      nextPhase();
      PenMode(patCopy);
      FrameRgn(p->RoiRgn);
      PenNormal();
      Setforecolour(ForegroundIndex);
      Setbackcolour(BackgroundIndex);
    }
    if (dragging) {
      UnionRect(&area, &Oldroirect, &area);
    } else if (RoiNudged) {
      RoiNudged = false;
    }
    const SInt16 grow = p->RoiType == kLineRoi ? 14 : 2;
    InsetRect(&area, SInt16(-grow), SInt16(-grow));
    SetGWorld(savePort, saveDevice);
    Updatescreen(area);
    Restoreroirows();
  } else {
    if (p->Magnification < 1.0) PenSize(2, 2);
    nextPhase();
    PenMode(patXor);
    FrameRgn(p->RoiRgn);
    if (dragging) UnionRect(&area, &Oldroirect, &area);
    SetGWorld(savePort, saveDevice);
    Updatescreen(area);
    SetGWorld(p->OffscreenPort, Osgdevice);
    FrameRgn(p->RoiRgn);  // exclusive-or again takes the outline away
    PenNormal();
  }
  Roiupdatetime = SInt32(TickCount() - t0);
  SetGWorld(savePort, saveDevice);
}
