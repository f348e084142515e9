#include "display/toolpalette.h"

#include <algorithm>

#include "base/messages.h"
#include "display/picinfo.h"
#include "display/selections.h"

namespace {

const BitMap* bitsOf(CGrafPtr port) { return port ? GetPortBitMapForCopyBits(port) : nullptr; }

void line(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2) {
  MoveTo(h1, v1);
  LineTo(h2, v2);
}

// Each tool's icon, drawn in black around the centre of its cell.
void drawIcon(SInt16 tool, SInt16 cx, SInt16 cy) {
  PenNormal();
  auto rect = [](SInt16 l, SInt16 t, SInt16 r, SInt16 b) { return Rect{t, l, b, r}; };
  Rect r;
  switch (tool) {
    case 0:  // magnifier
      r = rect(cx - 7, cy - 7, cx + 3, cy + 3);
      FrameOval(&r);
      PenSize(2, 2);
      line(cx + 2, cy + 2, cx + 6, cy + 6);
      break;
    case 1:  // rectangle
      PenPat(&qd.gray);
      r = rect(cx - 7, cy - 5, cx + 8, cy + 6);
      FrameRect(&r);
      break;
    case 2:  // scrolling: arrows to the four sides
      line(cx - 7, cy, cx + 7, cy);
      line(cx, cy - 7, cx, cy + 7);
      for (SInt16 k = 1; k <= 3; ++k) {
        line(cx - 7 + k, cy - k, cx - 7 + k, cy + k);
        line(cx + 7 - k, cy - k, cx + 7 - k, cy + k);
        line(cx - k, cy - 7 + k, cx + k, cy - 7 + k);
        line(cx - k, cy + 7 - k, cx + k, cy + 7 - k);
      }
      break;
    case 3:  // oval
      PenPat(&qd.gray);
      r = rect(cx - 7, cy - 5, cx + 8, cy + 6);
      FrameOval(&r);
      break;
    case 4:  // pencil
      PenSize(2, 2);
      line(cx - 6, cy + 5, cx + 5, cy - 6);
      break;
    case 5: {  // polygon
      PenPat(&qd.gray);
      line(cx - 7, cy + 5, cx - 3, cy - 6);
      line(cx - 3, cy - 6, cx + 7, cy - 2);
      line(cx + 7, cy - 2, cx + 2, cy + 6);
      line(cx + 2, cy + 6, cx - 7, cy + 5);
      break;
    }
    case 6:  // eraser: the background swatch sits inside
      r = rect(cx - 8, cy - 6, cx + 8, cy + 6);
      FrameRect(&r);
      break;
    case 7:  // freehand
      PenPat(&qd.gray);
      MoveTo(cx - 7, cy);
      LineTo(cx - 4, cy - 6);
      LineTo(cx + 1, cy - 3);
      LineTo(cx + 6, cy - 6);
      LineTo(cx + 4, cy + 3);
      LineTo(cx - 2, cy + 6);
      LineTo(cx - 7, cy);
      break;
    case 8:  // brush: handle above the foreground swatch
      PenSize(2, 2);
      line(cx + 5, cy - 8, cx, cy - 3);
      break;
    case 9:  // line selection, straight
      PenPat(&qd.gray);
      line(cx - 7, cy + 6, cx + 7, cy - 6);
      break;
    case 10:  // line drawing
      PenSize(2, 2);
      line(cx - 7, cy + 5, cx + 6, cy - 6);
      break;
    case 11:  // look-up table: a ramp
      for (SInt16 k = 0; k < 7; ++k) line(cx - 7 + 2 * k, cy + 6, cx - 7 + 2 * k, cy + 6 - 2 * k);
      break;
    case 12: {  // paint bucket
      r = rect(cx - 5, cy - 4, cx + 4, cy + 6);
      FrameRect(&r);
      PenSize(2, 2);
      line(cx + 4, cy - 3, cx + 7, cy + 3);
      break;
    }
    case 13:  // text
      TextFont(0);
      TextSize(12);
      TextFace(bold);
      MoveTo(cx - 4, cy + 5);
      DrawChar('A');
      TextFace(normal);
      break;
    case 14:  // profile: a curve over an axis
      line(cx - 7, cy + 6, cx + 7, cy + 6);
      MoveTo(cx - 7, cy + 4);
      LineTo(cx - 3, cy - 5);
      LineTo(cx + 1, cy + 2);
      LineTo(cx + 4, cy - 3);
      LineTo(cx + 7, cy + 3);
      break;
    case 15:  // spray can: dots
      for (SInt16 k = 0; k < 12; ++k) {
        const SInt16 h = SInt16(cx - 6 + (k * 5) % 13), v = SInt16(cy - 6 + (k * 7) % 13);
        line(h, v, h, v);
      }
      break;
    case 16:  // wand with a spark
      PenSize(2, 2);
      line(cx - 6, cy + 6, cx + 2, cy - 2);
      PenSize(1, 1);
      line(cx + 4, cy - 7, cx + 4, cy - 1);
      line(cx + 1, cy - 4, cx + 7, cy - 4);
      break;
    case 17:  // colour picker
      PenSize(2, 2);
      line(cx - 6, cy + 6, cx + 3, cy - 3);
      r = rect(cx + 2, cy - 7, cx + 7, cy - 2);
      PaintOval(&r);
      break;
    case 18:  // angle
      line(cx - 7, cy + 6, cx + 7, cy + 6);
      line(cx - 7, cy + 6, cx + 5, cy - 7);
      break;
    case 19:  // point: a cross
      line(cx - 6, cy, cx + 6, cy);
      line(cx, cy - 6, cx, cy + 6);
      break;
    default: break;
  }
  PenNormal();
}

// The palette picture: cells with their icons, the width samples, and at
// its right the parts Drawtools copies in: the freehand and segmented line
// icons, the two swatch masks and the width marker.
void drawPicture() {
  const Rect all{0, 0, kToolWindowHeight, kToolPictureWidth};
  EraseRect(&all);
  ForeColor(blackColor);
  BackColor(whiteColor);
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    const Rect& c = Toolrect[t];
    drawIcon(t, SInt16(c.left + kToolCell / 2), SInt16(c.top + kToolCell / 2));
  }
  for (SInt16 t = 0; t <= 10; ++t) line(0, SInt16(t * kToolCell - (t == 10 ? 1 : 0)), kToolWindowWidth - 1,
                                         SInt16(t * kToolCell - (t == 10 ? 1 : 0)));
  line(kToolCell - 1, 0, kToolCell - 1, SInt16(Startoflines));
  line(kToolWindowWidth - 1, 0, kToolWindowWidth - 1, kToolWindowHeight);
  for (SInt16 k = 1; k <= 6; ++k) PaintRect(&Lines[k]);
  // The line kinds: freehand at (46, 92), segmented at (46, 108).
  PenPat(&qd.gray);
  MoveTo(47, 104);
  LineTo(50, 95);
  LineTo(54, 101);
  LineTo(58, 94);
  LineTo(61, 99);
  MoveTo(47, 120);
  LineTo(51, 110);
  LineTo(56, 118);
  LineTo(61, 109);
  PenNormal();
  const Rect fore{81, 46, 87, 57}, back{65, 46, 76, 61};
  PaintRect(&fore);
  PaintRect(&back);
  // The marker: a small triangle pointing at the chosen sample.
  for (SInt16 k = 0; k < 4; ++k) line(SInt16(46 + 2 * k), SInt16(226 + k), SInt16(46 + 2 * k), SInt16(232 - k));
}

// A swatch of image colour `index`, painted where the mask's black is.
void paintSwatch(SInt16 index, const Rect& at) {
  const PicInfo* p = Info;
  const RGBColor c = p ? p->CTable[std::clamp<SInt16>(index, 0, 255)].rgb : RGBColor{0, 0, 0};
  RGBForeColor(&c);
  PaintRect(&at);
  ForeColor(blackColor);
}

}  // namespace

void Inittoolpalette() {
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    const SInt16 top = SInt16(kToolCell * (t / 2)), left = SInt16(kToolCell * (t % 2));
    Toolrect[t] = Rect{top, left, SInt16(top + kToolCell), SInt16(left + kToolCell)};
  }
  Startoflines = SInt16(Toolrect[Lasttool].bottom - 1);
  static constexpr SInt16 kHeights[7] = {0, 1, 2, 3, 4, 6, 8};
  SInt16 top = SInt16(Startoflines + 10);
  for (SInt16 k = 1; k <= 6; ++k) {
    Lines[k] = Rect{top, 13, SInt16(top + kHeights[k]), 40};
    top = SInt16(Lines[k].bottom + 4);
  }
  Checkrect = Rect{Startoflines, 0, kToolWindowHeight, 13};
  if (Toolosgworld) return;
  const Rect frame{0, 0, kToolWindowHeight, kToolPictureWidth};
  if (NewGWorld(&Toolosgworld, 8, &frame, nullptr, nullptr, 0) != noErr) {
    Toolosgworld = nullptr;
    Putmessage("Error creating offscreen GWorld for Tools window.");
    return;
  }
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(Toolosgworld, nullptr);
  drawPicture();
  SetGWorld(savePort, saveDevice);
}

void Drawtools() {
  if (Doingmca || !Toolwindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  CGrafPtr port = GetWindowPort(Toolwindow);
  SetPort(port);
  ForeColor(blackColor);
  BackColor(whiteColor);
  const Rect whole{0, 0, kToolWindowHeight, kToolWindowWidth};
  if (Toolosgworld) {
    const BitMap* src = bitsOf(Toolosgworld);
    const BitMap* dst = bitsOf(port);
    CopyBits(src, dst, &whole, &whole, srcCopy, nullptr);
    if (Loitype == 1 || Loitype == 2) {
      const Rect from = Loitype == 1 ? Rect{92, 46, 106, 62} : Rect{108, 46, 122, 62};
      const Rect to{92, 27, 106, 43};
      CopyBits(src, dst, &from, &to, srcCopy, nullptr);
    }
    const SInt16 k = std::clamp<SInt16>(Lineindex, 1, 6);
    const SInt16 y = SInt16(Lines[k].top - (k == 1 ? 4 : k <= 3 ? 3 : 2));
    const Rect marker{226, 46, 233, 55}, at{y, 2, SInt16(y + 7), 11};
    CopyBits(src, dst, &marker, &at, srcCopy, nullptr);
  } else {
    EraseRect(&whole);
  }
  if (Currenttool >= Firsttool && Currenttool <= Lasttool) InvertRect(&Toolrect[Currenttool]);
  paintSwatch(ForegroundIndex, Rect{101, 5, 107, 16});
  paintSwatch(BackgroundIndex, Rect{73, 3, 84, 18});
  QDFlushPortBuffer(port, nullptr);
  SetPort(savePort);
}
