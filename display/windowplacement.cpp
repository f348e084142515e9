/*
 * Places image, text and dialog windows on the main screen, and renames images together with their
 * windows. The image routines act on the active record in Info and do nothing when it is NoInfo.
 * Staggered and home placement both end in Movebackonscreen, which moves the window and records
 * the spot that Scaletofit later returns it to. The margins Avoidright and Avoidbottom take effect
 * through Screenwidth and Screenheight, so a change to a margin must be followed by recomputing
 * those two, as Setusablescreen and the options dialog do.
 */
#include "display/windowplacement.h"

#include "measure/presets.h"
#include "state/settings.h"
#include "display/colortables.h"

#include <algorithm>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "platform/textutils.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/titles.h"
#include "measure/units.h"
#include "state/init.h"
#include "base/textwindowindex.h"

namespace {

Rect mainScreen() { return (**QDScreenPixMap()).bounds; }

// Updatetitlebar and Updatewindowsmenuitem work on Info: run them for the
// record of w.
void retitle(PicInfo* p) {
  // Putting the caller's record back means that renaming a background image does not make it the
  // active one.
  PicInfo* saved = Info;
  Info = p;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Info = saved;
}

// k counts windows from 1, and the positions repeat after n of them. With 100 spare pixels across,
// 70 down and a step of 22, nx is 4, ny is 3 and n is 4: k = 1 to 4 give offsets 0, 22, 44 and 66,
// and k = 5 starts again at 0.
void stagger(SInt16 k, SInt16 step) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  Rect s;
  // The structure rectangle includes the title bar and borders, so the spare room is worked out
  // for the whole window and not just its content.
  Getwindowstrucrect(p->Wptr, s);
  const SInt32 nx = (SInt32(Screenwidth) - Picbaseleft - (s.right - s.left)) / step;
  const SInt32 ny = (SInt32(Screenheight) - Picbasetop - (s.bottom - s.top)) / step;
  const SInt32 n = std::min(nx, ny) + 1;
  SInt32 offset = 0;
  // A window too big for the screen by a step or more gives n below 1. It stays at the home
  // position, and the remainder below is never taken by zero.
  if (n >= 1) {
    SInt32 r = (SInt32(k) - 1) % n;
    // In C++ the remainder of a negative number is negative. For k = 0 it is -1, which becomes n -
    // 1, the last position.
    if (r < 0) r += n;
    offset = r * step;
  }
  Movebackonscreen(SInt16(Picbaseleft + offset), SInt16(Picbasetop + offset));
}

void placeBeside(WindowPtr w, WindowPtr ref) {
  if (!w || !ref) return;
  Rect wr, rr;
  Getwindowrect(w, wr);
  Getwindowrect(ref, rr);
  // A window that would reach the right limit goes to the home position instead. The final false
  // moves it without bringing it to the front.
  if (SInt32(rr.right) + (wr.right - wr.left) >= Screenwidth) MoveWindow(w, Picbaseleft, Picbasetop, false);
  else MoveWindow(w, SInt16(rr.right + Hgrout), rr.top, false);
}

void placeBelow(WindowPtr w, WindowPtr ref) {
  if (!w || !ref) return;
  Rect wr, rr;
  Getwindowrect(w, wr);
  Getwindowrect(ref, rr);
  // This is the vertical twin of placeBeside: the left edges line up, and only the bottom limit
  // decides whether the window goes home.
  if (SInt32(rr.bottom) + (wr.bottom - wr.top) >= Screenheight) MoveWindow(w, Picbaseleft, Picbasetop, false);
  else MoveWindow(w, rr.left, SInt16(rr.bottom + Titlevgrout), false);
}

}  // namespace

// On a screen 1440 pixels wide starting at 0, a right margin of 80 gives Screenwidth 1360, while
// one of 900 is first cut to 720. The clamp has to come first because the usable size is derived
// from the clamped margin.
void Setusablescreen() {
  const Rect s = mainScreen();
  Avoidright = SInt16(std::clamp<SInt32>(Avoidright, 0, (s.right - s.left) / 2));
  Avoidbottom = SInt16(std::clamp<SInt32>(Avoidbottom, 0, (s.bottom - s.top) / 2));
  Screenwidth = SInt16(s.right - Avoidright);
  Screenheight = SInt16(s.bottom - Avoidbottom);
}

// The title is kept twice, in the record and on the window, and both are set here. A window
// without an image record is left untouched.
void Setwindowtitle(WindowPtr w, const Str255& name) {
  if (!w) return;
  PicInfo* p = Getinfoforwin(w);
  if (!p) return;
  p->Title = name;
  SetWTitle(w, name);
  retitle(p);
}

void Setthiswindowtitle(const Str255& name) {
  if (Info != NoInfo && Info->Wptr) Setwindowtitle(Info->Wptr, name);
}

// Only the record's title is changed directly; the title bar and menu item are brought up to date
// through retitle.
void Appendtotitle(const Str255& text) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  p->Title = Str255(p->Title) + text;
  retitle(p);
}

// The comparison uses the titles the windows carry, not the Title fields of the records.
bool Windowexists(const Str255& name) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getwindowtitle(Picwindow[i]).view() == name.view()) return true;
  return false;
}

// This does more than move the window: depending on the settings it also switches the look-up
// table and applies the preset scale, so a call made just to reposition an image can change both.
void Movebackonscreen(SInt16 left, SInt16 top) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  // A loaded image gets the default look-up table when asked to.
  if (AutoSetDefaultCT && p->ColorTableID != Defaultcolortable) {
    if (Defaultctitem != 0) Switchcolortables(Defaultctitem, true);
    else Resetgraymap();
  }
  // And the default preset scale, when the Options box asks for it.
  if (AutoUsePresetScale && PresetScaleDefault >= 1 && PresetScaleDefault <= MaxPresets)
    Setpresetscale(PresetScaleDefault);
  MoveWindow(p->Wptr, left, top, true);
  Checkunits();
  // Scaletofit uses this stored position when it puts an unscaled window back.
  p->InitialLeft = left;
  p->InitialTop = top;
  Updatewindowsmenuitem();
}

void Movebacktohome() { Movebackonscreen(Picbaseleft, Picbasetop); }

// InitialLeft and InitialTop are not touched, so the record still holds the last position on the
// screen.
void Moveoffscreen() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  MoveWindow(p->Wptr, -5000, Picbasetop, true);
}

// The step also sets how soon positions repeat: with 100 spare pixels both ways, 22 gives five
// positions and 42 gives three.
void Staggerimage(SInt16 k) { stagger(k, 22); }
void Staggerimage42(SInt16 k) { stagger(k, 42); }

void Movewindowtorightof(WindowPtr w, WindowPtr reference) { placeBeside(w, reference); }
void Movewindowbelow(WindowPtr w, WindowPtr reference) { placeBelow(w, reference); }

void Moveinfowintorightof(const PicInfo* info, const PicInfo* reference) {
  if (info && reference) placeBeside(info->Wptr, reference->Wptr);
}
void Moveinfowinbelow(const PicInfo* info, const PicInfo* reference) {
  if (info && reference) placeBelow(info->Wptr, reference->Wptr);
}
void Movedlogtorightof(DialogPtr d, WindowPtr reference) {
  if (d) placeBeside(GetDialogWindow(d), reference);
}
void Movedlogbelow(DialogPtr d, WindowPtr reference) {
  if (d) placeBelow(GetDialogWindow(d), reference);
}

// The order is circular. With three images, number 2 leads to 3 and number 3 to 1; with no active
// image, or a PicNumber out of range, it starts at 1.
void Shownextimage() {
  if (Npics < 1) return;
  const PicInfo* p = Info;
  SInt16 n = (p != NoInfo && p->PicNumber >= 1 && p->PicNumber < Npics) ? SInt16(p->PicNumber + 1) : 1;
  if (WindowPtr w = Picwindow[n]) {
    SelectWindow(w);
    // Info moves only when the selected window has a record, so it is not set to null here.
    if (PicInfo* q = Getinfoforwin(w)) Info = q;
  }
}

void Updatetexttitlebar() {
  if (!TextInfo || !TextInfo->Wptr) return;
  // The caller's graphics device is saved and put back, so later drawing goes on where it was
  // before the title was set.
  GDHandle saveDevice = GetGDevice();
  SetGDevice(GetMainDevice());
  SetWTitle(TextInfo->Wptr, TextInfo->Title);
  SetGDevice(saveDevice);
}

// On return the port is still Cscreenport and the cursor is still hidden; a caller that needs its
// old port must save it first and balance HideCursor with ShowCursor.
void Erasescreen() {
  if (!Cscreenport) return;
  SetPort(Cscreenport);
  HideCursor();
  Setforecolour(BackgroundIndex);
  Rect r = mainScreen();
  PaintRect(&r);  // the whole screen in the background colour
  Setforecolour(0);
}

namespace {

// The preview: item 23 the whole screen at a fifth of its size, item 24 the
// part of it left to image windows.
void drawPreview(DialogRecord* d, SInt16 item) {
  SInt16 type;
  Handle h;
  Rect r;
  // The rectangle is read from the dialog at each drawing, which is how the preview follows the
  // bounds that Dowindowoptions keeps changing.
  GetDialogItem(d, item, &type, &h, &r);
  PenNormal();
  if (item == 24) {
    RGBColor grey{48000, 48000, 52000};
    RGBForeColor(&grey);
    PaintRect(&r);
    // Black is set again so that the frame is not drawn in the fill colour.
    ForeColor(blackColor);
  }
  FrameRect(&r);
}

// Sets an edit item to n unless it already reads n (so typing is not disturbed).
// The width limits and the margins: whole pixels from 0 up.
constexpr double kMostpixels = 32767;

// A number typed into a field of the dialog, when it is one in its range.
bool typedPixels(SInt16 item, SInt16& v, double most = kMostpixels) {
  double t = 0;
  // On refusal v keeps its old value. The range is tested before the cast, so most must not exceed
  // what an SInt16 holds.
  if (!Readtypednumber(Getdialogtext(item), t, true) || t < 0 || t > most) return false;
  v = SInt16(t);
  return true;
}

// The field shows n, unless it holds an entry that is no width (left as
// typed for OK to refuse) and force is not set.
void showNumber(SInt16 item, SInt32 n, bool force = false, double most = kMostpixels) {
  SInt16 shown = 0;
  if (!typedPixels(item, shown, most) && !force) return;
  if (shown != n || force) Setdialognum(item, n);
}

}  // namespace

// The dialog edits the global settings directly while it is open. OK therefore has nothing left to
// store, and Cancel depends on the copies taken here before anything changes. Each pass of the
// loop shows the current values, rebuilds the preview, waits for one item and applies it.
void Dowindowoptions() {
  const bool keepAuto = Autoresizeafterload;
  const SInt16 keepReduce = Autoreductionfactor, keepExpand = Autoexpandfactor;
  const SInt16 keepLow = Autoresizelowlimit, keepHigh = Autoresizehighlimit;
  const SInt16 keepRight = Avoidright, keepBottom = Avoidbottom;
  const Rect s = mainScreen();
  const SInt32 halfW = (s.right - s.left) / 2, halfH = (s.bottom - s.top) / 2;
  Displaydialog(kWindowOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  SInt16 type;
  Handle h;
  Rect screen;
  GetDialogItem(d, 23, &type, &h, &screen);
  // The preview is drawn at one fifth: a 1440 by 900 screen becomes 288 by 180.
  screen.right = SInt16(screen.left + (s.right - s.left) / 5);
  screen.bottom = SInt16(screen.top + (s.bottom - s.top) / 5);
  SetDialogItem(d, 23, type, h, &screen);
  SetUserItemProc(d, 23, drawPreview);
  SetUserItemProc(d, 24, drawPreview);
  Setdialognum(9, Autoresizehighlimit);
  Setdialognum(11, Autoresizelowlimit);
  Setdialognum(25, Avoidright);
  Setdialognum(27, Avoidbottom);
  Namednumberfield(d, 9, "the width to reduce above", 0, kMostpixels, true);
  Namednumberfield(d, 11, "the width to enlarge below", 0, kMostpixels, true);
  // A margin is at most half the screen: a wider one is refused, not cut.
  Namednumberfield(d, 25, "the right margin", 0, halfW, true);
  Namednumberfield(d, 27, "the bottom margin", 0, halfH, true);
  bool defaults = false;
  // The high limit takes the typing; while its field is hidden the right margin does.
  Selectalldialogitemtext(Autoresizeafterload ? 9 : 25);
  bool redraw = false;
  do {
    Setdialogcontrol(7, Autoresizeafterload ? 1 : 0);
    showNumber(9, Autoresizehighlimit);
    showNumber(11, Autoresizelowlimit);
    // An item number converts to its factor code as 18 minus the item: 13 to 16 mean 5 to 2 (a
    // fifth to a half), 18 means 0 (twice) and 20 means -2 (four times), as Factorsize reads them.
    for (SInt16 i = 13; i <= 16; ++i) Setdialogcontrol(i, Autoreductionfactor == 18 - i ? 1 : 0);
    for (SInt16 i = 18; i <= 20; ++i) Setdialogcontrol(i, Autoexpandfactor == 18 - i ? 1 : 0);
    for (SInt16 i : {9, 11}) {
      if (Autoresizeafterload) ShowDialogItem(d, i);
      else HideDialogItem(d, i);
    }
    for (SInt16 i = 13; i <= 20; ++i) {
      if (Autoresizeafterload && i != 17 && i != 19) Enabledialogcontrol(i);
      else Disabledialogcontrol(i);
    }
    Avoidright = SInt16(Limit(Avoidright, 0, halfW));
    Avoidbottom = SInt16(Limit(Avoidbottom, 0, halfH));
    // After item 33 the fields are overwritten even if they hold a refused entry; this lasts one
    // pass only, since the flag is cleared below.
    showNumber(25, Avoidright, defaults, halfW);
    showNumber(27, Avoidbottom, defaults, halfH);
    defaults = false;
    Rect usable = screen;
    // A margin of 80 takes 80 / 5 + 2 = 18 pixels off. The extra 2 keep the inner frame apart from
    // the outer one even when the margin is 0.
    usable.right = SInt16(usable.right - (Avoidright / 5 + 2));
    usable.bottom = SInt16(usable.bottom - (Avoidbottom / 5 + 2));
    {
      SInt16 t24;
      Handle h24;
      Rect old;
      GetDialogItem(d, 24, &t24, &h24, &old);
      SetDialogItem(d, 24, t24, h24, &usable);
    }
    // The redraw flag covers a case the comparison misses: open at 80 and 60, type 200, then
    // choose item 33. The margins equal the kept ones again, yet the preview still shows 200.
    if (redraw || Avoidright != keepRight || Avoidbottom != keepBottom) DrawDialog(d);
    redraw = false;
    // A margin accepted in one pass reaches the usable size in the next, before the dialog waits
    // again, so it is in force by the time OK is hit.
    Screenwidth = SInt16(s.right - Avoidright);
    Screenheight = SInt16(s.bottom - Avoidbottom);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 2:
        Autoresizeafterload = keepAuto;
        Autoreductionfactor = keepReduce;
        Autoexpandfactor = keepExpand;
        Autoresizelowlimit = keepLow;
        Autoresizehighlimit = keepHigh;
        Avoidright = keepRight;
        Avoidbottom = keepBottom;
        // The usable size followed the edits, so Cancel has to derive it again from the restored
        // margins.
        Screenwidth = SInt16(s.right - Avoidright);
        Screenheight = SInt16(s.bottom - Avoidbottom);
        break;
      case 7:
        Autoresizeafterload = !Autoresizeafterload;
        Selectalldialogitemtext(Autoresizeafterload ? 9 : 25);
        break;
      // A refused entry leaves the limit at its last accepted value.
      case 9: typedPixels(9, Autoresizehighlimit); break;
      case 11: typedPixels(11, Autoresizelowlimit); break;
      case 13: case 14: case 15: case 16: Autoreductionfactor = SInt16(18 - Itemhit); break;
      case 17: case 18: case 19: case 20: Autoexpandfactor = SInt16(18 - Itemhit); break;
      case 25: typedPixels(25, Avoidright, halfW); break;
      case 27: typedPixels(27, Avoidbottom, halfH); break;
      case 33:
        Avoidright = 80;
        Avoidbottom = 60;
        redraw = defaults = true;
        break;
      case 34: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
}
