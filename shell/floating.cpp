#include "shell/floating.h"

#include <initializer_list>

#include "base/infowindow.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/selections.h"
#include "platform/resources/resources.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "text/logcontext.h"

namespace {

// Invisible, without a close box, behind all others, far to the right.
WindowPtr makeHidden(Rect r, const char* title, SInt16 kind) {
  WindowPtr w = NewCWindow(nullptr, &r, Str255(title), false, floatProc, nullptr, false, 0);
  if (w) SetWindowKind(w, kind);
  return w;
}

// A missing cursor resource leaves the cursor as it was.
void copyCursor(SInt16 id, std::initializer_list<Cursor*> into) {
  CursHandle c = GetCursor(id);
  if (!c || !*c) return;
  for (Cursor* to : into) *to = **c;
}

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

// The palette picture: the cells with their icons and the width samples.
void drawPicture() {
  const Rect all{0, 0, kToolPaletteHeight, kToolPaletteWidth};
  EraseRect(&all);
  ForeColor(blackColor);
  BackColor(whiteColor);
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    const Rect& c = Toolrect[t];
    drawIcon(t, SInt16(c.left + 22 / 2), SInt16(c.top + 22 / 2));
  }
  for (SInt16 t = 0; t <= 10; ++t) line(0, SInt16(t * 22 - (t == 10 ? 1 : 0)), kToolPaletteWidth - 1,
                                         SInt16(t * 22 - (t == 10 ? 1 : 0)));
  line(22 - 1, 0, 22 - 1, SInt16(Startoflines));
  line(kToolPaletteWidth - 1, 0, kToolPaletteWidth - 1, kToolPaletteHeight);
  for (SInt16 k = 1; k <= 6; ++k) PaintRect(&Lines[k]);
}

}  // namespace

void Maketoolwindow() {
  for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) {
    if (w != Toolwindow) continue;
    DisposeWindow(Toolwindow);  // made once a run: an earlier run's goes
    break;
  }
  Toolwindow = nullptr;
  const Rect r{Ttop, SInt16(Tleft + kOffscreenShift), SInt16(Ttop + kToolPaletteHeight),
               SInt16(Tleft + kOffscreenShift + kToolPaletteWidth)};
  Toolwindow = makeHidden(r, "Tools", kToolWindowKind);
  if (Toolwindow) BringToFront(Toolwindow);
}

void Makefloatingwindows() {
  Inittoolpalette();
  Loadcursors();
}

void Maketoolsoffscreen() {
  if (Toolosgworld) DisposeGWorld(Toolosgworld);
  Toolosgworld = nullptr;
  const Rect frame{0, 0, kToolPaletteHeight, kToolPaletteWidth};
  if (NewGWorld(&Toolosgworld, 8, &frame, nullptr, nullptr, 0) != noErr || !Toolosgworld) {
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

void Inittoolpalette() {
  Currenttool = 1;
  Previoustool = 1;
  Isselectiontool = true;
  Linewidth = 1;
  Lineindex = 1;
  Tooltime = 0;
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    const SInt16 top = SInt16(22 * (t / 2)), left = SInt16(22 * (t % 2));
    Toolrect[t] = Rect{top, left, SInt16(top + 22), SInt16(left + 22)};
  }
  Startoflines = SInt16(Toolrect[Lasttool].bottom - 1);
  constexpr SInt16 heights[7] = {0, 1, 2, 3, 4, 6, 8};
  SInt16 top = SInt16(Startoflines + 10);
  for (int k = 1; k <= 6; ++k) {
    Lines[k] = Rect{top, 13, SInt16(top + heights[k]), 40};
    top = SInt16(Lines[k].bottom + 4);
  }
  Checkrect = Rect{Startoflines, 0, kToolPaletteHeight, 13};
  Maketoolsoffscreen();
}

void Loadcursors() {
  Cursor* tc = Toolcursor;
  for (Cursor* c : {&Fingercursor, &Pickercursor, &Lutcursor, &Histcursor, &Gmcursor, &Glassminuscursor,
                    &Crosspluscursor, &Crossminuscursor, &Zoomcursor1, &Zoomcursor2, &Gridroicursor, &Selslicecursor,
                    &Wandpluscursor, &Wandminuscursor})
    *c = qd.arrow;
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) tc[t] = qd.arrow;
  copyCursor(111, {&Pickercursor, &tc[17]});
  copyCursor(118, {&Crosspluscursor});
  copyCursor(119, {&Crossminuscursor});
  copyCursor(213, {&Zoomcursor1});
  copyCursor(214, {&Zoomcursor2});
  copyCursor(215, {&Gridroicursor});
  copyCursor(216, {&Selslicecursor});
  copyCursor(124, {&Wandpluscursor});
  copyCursor(125, {&Wandminuscursor});
  copyCursor(117, {&tc[1], &tc[3], &tc[5], &tc[7], &tc[9], &tc[10], &tc[11], &tc[14], &tc[18], &tc[19]});
  copyCursor(112, {&Lutcursor});
  copyCursor(212, {&Histcursor});
  copyCursor(113, {&Gmcursor});
  copyCursor(114, {&tc[2]});
  copyCursor(115, {&tc[4]});
  copyCursor(121, {&tc[0]});
  copyCursor(122, {&Glassminuscursor});
  copyCursor(120, {&tc[12]});
  copyCursor(123, {&tc[16]});
  copyCursor(126, {&tc[13]});
  copyCursor(127, {&tc[6]});
  copyCursor(128, {&tc[15]});
  copyCursor(129, {&tc[8]});
  copyCursor(137, {&Fingercursor});
}
