/*
 * Builds the floating windows and what the tool palette needs to work: its offscreen picture, cell
 * layout, cursors, outline patterns and extra colours. Makefloatingwindows drives most of it,
 * calling Inittoolpalette, which draws the picture first and then derives the layout from the
 * cells downwards. Trect is shared scratch: the Tools and Info windows each set it just before
 * they are made, so its value doesn't last.
 */
#include "shell/floating.h"

#include <cstdlib>

#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/selections.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resources.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "text/logcontext.h"

namespace {

// Behind every other window of its layer, invisible, no close box.
WindowPtr makeHidden(const Rect& r, const char* title, bool colour, SInt16 kind) {
  const Str255 t(title);
  WindowPtr w = colour ? NewCWindow(nullptr, &r, t, false, Floatingwindowproc(), nullptr, false, 0)
                       : NewWindow(nullptr, &r, t, false, Floatingwindowproc(), nullptr, false, 0);
  if (w) SetWindowKind(w, kind);
  return w;
}

void copyCursor(SInt16 id, std::initializer_list<Cursor*> into) {
  CursHandle c = GetCursor(id);
  if (!c || !*c) return;  // a missing cursor leaves the globals as they were
  // Each global gets its own copy of the cursor, so the resource can be released afterwards.
  for (Cursor* to : into) *to = **c;
  ReleaseResource(reinterpret_cast<Handle>(c));
}

}  // namespace

SInt16 Floatingwindowproc() {
  if (!Macosx) return kWindowDocumentProc;
  return FloatLUToolsMap ? kWindowFloatProc : kWindowUtilityProc;
}

void Maketoolwindow() {
  SetRect(&Trect, SInt16(Tleft + kOffscreenShift), Ttop, SInt16(Tleft + kOffscreenShift + kToolPaletteWidth),
          SInt16(Ttop + kToolPaletteHeight));
  Toolwindow = makeHidden(Trect, "Tools", true, kToolWindowKind);
  // makeHidden puts a new window behind the others, so Tools has to be raised separately.
  if (Toolwindow) BringToFront(Toolwindow);
}

void Makefloatingwindows() {
  Makelutwindows();
  SetRect(&Trect, SInt16(Rleft + kOffscreenShift), Rtop, SInt16(Rright + kOffscreenShift), Rbottom);
  Infowindow = makeHidden(Trect, "Info", false, kInfoWindowKind);

  Buggywatch = GetCursor(4);
  Inittoolpalette();
  Loadcursors();
}

void Maketoolsoffscreen() {
  // The resource holds the stored bytes; the checking reader makes the picture.
  Handle h = GetPicture(kToolPalettePictID);
  if (!h || !*h) std::exit(EXIT_FAILURE);  // the application itself is incomplete
  OSErr perr = noErr;
  PicHandle pic = PictureFromBytes(*h, size_t(GetHandleSize(h)), &perr);
  ReleaseResource(h);
  if (!pic) std::exit(EXIT_FAILURE);
  const Rect frame = (**pic).picFrame;
  // A repeated call replaces the earlier world instead of leaking it.
  if (Toolosgworld) DisposeGWorld(Toolosgworld);
  Toolosgworld = nullptr;
  Err = NewGWorld(&Toolosgworld, 8, &frame, nullptr, nullptr, 0);
  // Unlike a missing picture this isn't fatal: Toolosgworld stays null, so its users must check
  // for that.
  if (Err != noErr || !Toolosgworld) {
    Toolosgworld = nullptr;
    Putmessage("Error creating offscreen GWorld for Tools window.");
  } else {
    CGrafPtr savePort;
    GDHandle saveDevice;
    // The current port and device are saved and put back, or later drawing would land in the
    // palette's world.
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(Toolosgworld, nullptr);
    // A new world's pixels aren't defined until something is drawn, so it is cleared before the
    // picture goes in.
    EraseRect(&frame);
    DrawPicture(pic, &frame);
    SetGWorld(savePort, saveDevice);
  }
  KillPicture(pic);
}

void Inittoolpalette() {
  Maketoolsoffscreen();
  Currenttool = 1;
  Previoustool = 1;
  Isselectiontool = true;
  Linewidth = 1;
  Lineindex = 1;
  Tooltime = 0;
  Luttime = 0;
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    // Even tools stand in the left column, odd ones in the right: tool 19 is in row 9, so top is
    // 198 and left is 22.
    const SInt16 top = SInt16(22 * (t / 2)), left = SInt16(22 * (t % 2));
    SetRect(&Toolrect[t], left, top, SInt16(left + 22), SInt16(top + 22));
  }
  // One pixel above the bottom of the last row: 220 - 1 = 219.
  Startoflines = SInt16(Toolrect[Lasttool].bottom - 1);
  // Entry 0 only fills the place, as Lines counts from 1.
  constexpr SInt16 heights[7] = {0, 1, 2, 3, 4, 6, 8};
  SInt16 top = SInt16(Startoflines + 10);
  for (int k = 1; k <= 6; ++k) {
    SetRect(&Lines[k], 13, top, 40, SInt16(top + heights[k]));
    // A gap of 4 pixels follows each sample: the first spans 229 to 230, the second starts at 234,
    // and the last ends at 273, inside the palette's 276.
    top = SInt16(Lines[k].bottom + 4);
  }
  SetRect(&Checkrect, 0, Startoflines, 13, kToolPaletteHeight);
}

void Loadcursors() {
  Cursor* tc = Toolcursor;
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
  Cursor* w = Animatedwatch;
  // Every frame gets the plain watch first, so one whose own cursor is missing below still has a
  // shape. The two steps must keep this order.
  copyCursor(kWatchCursorID, {&Watch, &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]});
  for (SInt16 k = 2; k <= 8; ++k) copyCursor(SInt16(kAnimatedWatchSecondID + k - 2), {&w[k]});
  copyCursor(137, {&Fingercursor});
}

void Makeantpatterns() {
  constexpr UInt8 S[8] = {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F};
  // Pattern k is S moved down k rows, wrapping at 8: in pattern 1, row 1 holds S[0] and row 0
  // holds S[7].
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j) Antpattern[k].pat[(k + j) % 8] = S[j];
  Patindex = 0;
}

void Initextracolors() {
  // Counted from 1, so entry 0 isn't set here.
  Extracolors[1] = {65535, 0, 0};
  Extracolors[2] = {0, 65535, 0};
  Extracolors[3] = {0, 0, 65535};
  Extracolors[4] = {65535, 65535, 0};
  Extracolors[5] = {0, 65535, 65535};
  Extracolors[6] = {65535, 0, 65535};
}
