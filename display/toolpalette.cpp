#include "display/toolpalette.h"

#include <algorithm>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "shell/floating.h"

namespace {

void line(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2) {
  MoveTo(h1, v1);
  LineTo(h2, v2);
}

// The line-selection cell shows the kind of line it makes.
// The line-selection cell shows its kind: straight, freehand or segmented,
// drawn grey as the other selection tools' outlines are.
void drawLineKind(const Rect& cell) {
  Rect inner = cell;
  InsetRect(&inner, 2, 2);
  EraseRect(&inner);
  const SInt16 l = SInt16(cell.left + 5), t = SInt16(cell.top + 5), r = SInt16(cell.right - 5),
               b = SInt16(cell.bottom - 5);
  PenPat(&qd.gray);
  if (Loitype != 1 && Loitype != 2) {
    MoveTo(l, b);
    LineTo(r, t);
  } else if (Loitype == 1) {
    MoveTo(l, b);
    LineTo(SInt16(l + 3), t);
    LineTo(SInt16(l + 7), SInt16(b - 3));
    LineTo(SInt16(r - 2), SInt16(t + 1));
    LineTo(r, SInt16(t + 5));
  } else {
    MoveTo(l, b);
    LineTo(SInt16(l + 4), t);
    LineTo(SInt16(l + 8), SInt16(b - 2));
    LineTo(r, t);
  }
  PenNormal();
}

// A small triangle in the check column pointing at the chosen width sample.
void drawWidthMark() {
  EraseRect(&Checkrect);
  const SInt16 k = std::clamp<SInt16>(Lineindex, 1, 6);
  const SInt16 y = SInt16(Lines[k].top - (k == 1 ? 4 : k <= 3 ? 3 : 2));
  for (SInt16 i = 0; i < 4; ++i) line(SInt16(2 + 2 * i), SInt16(y + i), SInt16(2 + 2 * i), SInt16(y + 6 - i));
}

// A swatch in the colour of image entry `index`, with a black frame.
void paintSwatch(SInt16 index, Rect at) {
  const PicInfo* p = Info;
  const RGBColor c = p ? p->CTable[std::clamp<SInt16>(index, 0, 255)].rgb : RGBColor{0, 0, 0};
  RGBForeColor(&c);
  PaintRect(&at);
  ForeColor(blackColor);
  FrameRect(&at);
}

}  // namespace

void Drawtools() {
  if (Doingmca || !Toolwindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  CGrafPtr port = GetWindowPort(Toolwindow);
  SetPort(port);
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  const Rect whole{0, 0, kToolPaletteHeight, kToolPaletteWidth};
  if (Toolosgworld) {
    CopyBits(GetPortBitMapForCopyBits(Toolosgworld), GetPortBitMapForCopyBits(port), &whole, &whole, srcCopy,
             nullptr);
  } else {
    EraseRect(&whole);
  }
  drawLineKind(Toolrect[9]);
  drawWidthMark();
  paintSwatch(ForegroundIndex, Rect{101, 5, 107, 16});
  paintSwatch(BackgroundIndex, Rect{73, 3, 84, 18});
  if (Currenttool >= Firsttool && Currenttool <= Lasttool) InvertRect(&Toolrect[Currenttool]);
  QDFlushPortBuffer(port, nullptr);
  SetPort(savePort);
}
