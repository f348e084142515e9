// Mouse-downs by window part: the menu bar, title bars, grow, close and zoom
// boxes, and the contents of each kind of window.
#include <algorithm>

#include "fileio/browse/browsecommands.h"
#include "display/closing.h"
#include "plots/plot3d.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/thresholding.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/tools.h"
#include "display/zoom.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "shell/dispatch.h"
#include "process/pastecontrol.h"
#include "measure/distributions.h"
#include "shell/shell.h"
#include "plots/plotwindow.h"
#include "plots/spectroscopy.h"
#include "shell/toolpalette.h"
#include "display/stackservices.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kCorrelationPlotKind = 112;

// Correlation plots count as images for clicks, growing and zooming. Dragawindow tests for
// kImageWindowKind alone and so treats them as other windows.
bool isImageKind(SInt16 kind) { return kind == kImageWindowKind || kind == kCorrelationPlotKind; }

Rect screenBounds() { return (**QDScreenPixMap()).bounds; }

// A content click counts as a double click when it follows the last checked
// click, in whatever window, within the double-click time.
bool checkDoubleClick() {
  // The time is stored on every call, so a second call for the same click would report a double
  // click. Ask once per click and keep the answer. Three quick clicks count as two doubles: with a
  // limit of 30 ticks, clicks at 100, 110 and 120 give true for the second and the third.
  const SInt32 now = SInt32(TickCount());
  const bool dbl = now - Mousedowntime < SInt32(GetDblTime());
  Mousedowntime = now;
  return dbl;
}

// The first match wins, so the order matters: palettes and control windows are handled before the
// test that merely activates an inactive window, and the image cases come last.
void contentClick(WindowPtr w, SInt16 kind, const Str255& title, Point where) {
  // Palettes never come forward.
  if (w == Lutwindow) {
    Domousedowninlut();
    return;
  }
  if (w == Mapwindow) {
    Domousedowninmap();
    return;
  }
  if (w == Toolwindow) {
    Updatetools();
    Dotoolsclick(where);
    return;
  }
  // Only the active histogram takes the click for slicing or thresholding; an inactive one goes on
  // to the activation below.
  if (w == Histowindow && w == Activewindow()) {
    if (DensitySlicing) Updatedensitysliceh();
    else if (Info->Thresholding) Updatethresholdh();
    return;
  }
  if (w == Captureconwin) return;
  if (Pasteconwin && w == Pasteconwin) {
    Domousedowninpastecontrol(where);
    return;
  }
  if (w == Infowindow) {
    SelectWindow(w);
    return;
  }
  if (w != Activewindow()) {
    PicInfo* p = Getinfoforwin(w);
    // Two inactive images still take the click: the one the zoom window shows, and the kept source
    // image while the Z key is down.
    const bool zoomImage = p && ZoomToInfo && p == ZoomToInfo && ZoomToInfo != NoInfo;
    const bool keptSource = p && OrigInfo && p == OrigInfo && OrigInfo != NoInfo && Zedkeydown();
    if (!(zoomImage || keptSource)) {
      // A click in an inactive window only activates it.
      SelectWindow(w);
      // The current image follows the activated window, so that later commands act on it.
      if (isImageKind(kind) && p) Info = p;
      return;
    }
  }
  // A zoom window that has lost its source image has nothing to act on and only comes forward.
  if ((OrigInfo == NoInfo || !OrigInfo) && title.view() == "Zoom") {
    SelectWindow(w);
    return;
  }
  if (kind == kTextWindowKind) {
    Domousedownintext(w, where);
    return;
  }
  if (w == Resultswindow) {
    Domousedowninresults(where);
    return;
  }
  if (Stsplotwindow && w == Stsplotwindow) {
    // checkDoubleClick stands first so that the click time is recorded even when Option is held.
    if (checkDoubleClick() || Optionkeydown()) Stsoptionsbox();
    return;
  }
  if (isImageKind(kind)) {
    // Taken once and shared by the tests below, because asking again would give true.
    const bool twice = checkDoubleClick();
    // An I-V spectrum opens the spectroscopy options the same way.
    if (PicInfo* iv = Getinfoforwin(w); iv && iv->ImageClass == 11 && (twice || Optionkeydown())) {
      Info = iv;
      Stsoptionsbox();
      return;
    }
    // A distribution histogram opens its options on a double click or with
    // Option, and is plotted afresh after OK.
    PicInfo* clicked = Getinfoforwin(w);
    if (clicked && clicked->DistHistNumber > 0 && (twice || Optionkeydown())) {
      Info = clicked;
      if (Dodishisoptions()) Analyseresults();
      return;
    }
    // The handlers from here on work on Info, so it must be the clicked image before they run.
    if (PicInfo* p = Getinfoforwin(w)) Info = p;
    // The module's handler may claim the click by returning true; then the steps below do not see
    // it.
    if (Moduleimageclick && Moduleimageclick()) return;
    if (Isbrowseimage(title)) {
      // Option wins over a double click, and a plain single click in a browse image does nothing
      // more.
      if (Optionkeydown()) Dooptionclickinbrowse(where);
      else if (twice) Dodoubleclickinbrowse(where);
      return;
    }
    // A 3-D plot turns by its sketch's handles, or by a drag with the space bar.
    if (Is3dplotwindow(Info) && (title.view().ends_with(" 3d") || title.view().find(" 3d ") != std::string_view::npos)) {
      Domousedownin3dplot();
      return;
    }
    Doimageclick(where);
  }
}

// Runs by ZoomBoxState: 1 saves the view, fills the screen and goes to 3; 3 restores that view and
// goes back to 1; 0 switches scale-to-fit and keeps its state. Other states do nothing.
void zoomImage() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  if (p->ZoomBoxState == 3) {
    // Back exactly to the tile it came from.
    p->ScaleToFitWindow = false;
    p->ZoomBoxState = 1;
    p->wRect = p->SavewRect;
    p->SrcRect = p->sSrcRect;
    p->Magnification = p->SavedMagnification;
    // Hidden while it is resized and moved, so the steps in between do not show.
    HideWindow(p->Wptr);
    SizeWindow(p->Wptr, SInt16(p->wRect.right - p->wRect.left), SInt16(p->wRect.bottom - p->wRect.top), true);
    MoveWindow(p->Wptr, p->InitialLeft, p->InitialTop, false);
    ShowWindow(p->Wptr);
    Updatepicwindow();
    Updatetitlebar();
  } else if (p->ZoomBoxState == 0) {
    if (Digitizing) return;
    Scaletofit();
    // The flag is read after the call: the window fills the screen only if Scaletofit left scaling
    // on.
    if (p->ScaleToFitWindow) Fillscreenwithimage();
  } else if (p->ZoomBoxState == 1) {
    // All of this must be saved before Fillscreenwithimage, which moves the window and overwrites
    // wRect.
    p->SavewRect = p->wRect;
    p->sSrcRect = p->SrcRect;
    p->SavedMagnification = p->Magnification;
    Rect b;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
    p->InitialLeft = b.left;
    p->InitialTop = b.top;
    p->ScaleToFitWindow = true;
    p->ZoomBoxState = 3;
    Fillscreenwithimage();
    Updatepicwindow();
  }
}

}  // namespace

// Works on the current image, so callers set Info first.
void Fillscreenwithimage() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  MoveWindow(p->Wptr, Picbaseleft, Picbasetop, false);
  // The corner is at 0, 0, so right and bottom serve directly as the width and height for
  // SizeWindow.
  Rect r{0, 0, Screenheight, Screenwidth};
  Scaleimagewindow(r);
  p->wRect = r;
  SizeWindow(p->Wptr, r.right, r.bottom, true);
}

void Dragawindow(WindowPtr w, Point where) {
  if (!w) return;
  const bool image = GetWindowKind(w) == kImageWindowKind;
  if (image) {
    // Stores the place the window has before the drag, not where it ends up.
    if (PicInfo* p = Getinfoforwin(w)) {
      Rect b;
      GetWindowBounds(w, kWindowContentRgn, &b);
      p->InitialLeft = b.left;
      p->InitialTop = b.top;
    }
    Picleft = Picbaseleft;
    Pictop = Picbasetop;
  }
  Rect limits = screenBounds();
  DragWindow(w, where, &limits);
  if (Optionkeydown()) {
    Rect b;
    GetWindowBounds(w, kWindowContentRgn, &b);
    // Clears the two low bits, so the left edge moves left to a multiple of 4: 107 becomes 104.
    MoveWindow(w, SInt16(b.left & ~3), b.top, false);
  }
  if (w == Infowindow) Showinfo();
  // Called last, when the window has reached its final place, including the rounding above.
  if (image && Moduleimagedragged)
    if (PicInfo* p = Getinfoforwin(w)) Moduleimagedragged(p);
}

void Dogrow(WindowPtr w, Point where) {
  if (!w) return;
  const SInt16 kind = GetWindowKind(w);
  // GrowWindow reads this as limits, not as a place: height from 48 to 1920 and width from 64 to
  // 2560.
  Rect limits{48, 64, 1920, 2560};
  PicInfo* p = isImageKind(kind) ? Getinfoforwin(w) : nullptr;
  if (p) {
    if (p->PictureType == 5 && GrabbingToScreen) return;  // the camera draws into it
    limits = Imagegrowlimits(p);
  }
  const SInt32 size = GrowWindow(w, where, &limits);
  // 0 means the size did not change.
  if (size == 0) return;
  // The width is in the low word and the height in the high word: 0x012C0190 is 400 wide and 300
  // high.
  const SInt16 width = SInt16(size & 0xFFFF), height = SInt16((size >> 16) & 0xFFFF);
  if (kind == kTextWindowKind) {
    // TextInfo must name this window's text before Growtextwindow runs, as only the size is passed
    // to it.
    TextInfo = Textinfoof(w);
    Growtextwindow(size);
  } else if (p) {
    Growimagewindow(p, width, height);
  } else {
    // The window gets its new size first; the plot and the results are then laid out to fit it.
    SizeWindow(w, width, height, true);
    if (Stsplotwindow && w == Stsplotwindow) Replotpixelsts();
    if (w == Resultswindow) Resizeresultswindow();
    if (w == Plotwindow) {
      Plotwidth = width;
      Plotheight = height;
    }
  }
}

// Accepts a null window, as for a click in the menu bar; kind then stays 0 and the title empty.
void Domousedown(WindowPtr w, SInt16 part, Point where) {
  SInt16 kind = 0;
  Str255 title;
  if (w) {
    kind = GetWindowKind(w);
    GetWTitle(w, title);
  }
  switch (part) {
    case inMenuBar: {
      // Must come before MenuSelect, which shows the menus while it tracks the mouse.
      Updateallmenus();
      Domenucommand(MenuSelect(where));
      break;
    }
    case inContent:
      Roiupdatetime = 0;
      if (w) contentClick(w, kind, title, where);
      break;
    case inDrag:
    case inProxyIcon: Dragawindow(w, where); break;
    case inGrow: Dogrow(w, where); break;
    case inGoAway:
      // TrackGoAway gives false when the button is released outside the box, and then nothing
      // closes.
      if (w && TrackGoAway(w, where)) {
        if (Optionkeydown() && Currentwindow() == kImageWindowKind) {
          Closeallwindows();
        } else {
          // Digitizing stops before the window goes away, except when the window being closed is
          // the video control itself.
          if (!(Videocontrol && w == GetDialogWindow(Videocontrol)) && Digitizing) Stopdigitizing();
          Closeawindow(w);
        }
      }
      break;
    case inZoomIn:
    case inZoomOut:
      if (!w || !TrackBox(w, where, part)) break;
      if (isImageKind(kind)) {
        // zoomImage works on Info, so the window's own image is made current first.
        if (PicInfo* p = Getinfoforwin(w)) Info = p;
        zoomImage();
      } else if (Stsplotwindow && w == Stsplotwindow) {
        Zoomstswindow();
      } else {
        // Other windows zoom between their own user and standard states.
        ZoomWindow(w, part, false);
        if (kind == kTextWindowKind && (TextInfo = Textinfoof(w)) != nullptr) {
          Rect r;
          GetWindowPortBounds(w, &r);
          // Packs height and width in the form GrowWindow returns, which is what Growtextwindow
          // also gets from Dogrow.
          Growtextwindow((SInt32(r.bottom - r.top) << 16) | SInt32(r.right - r.left));
        }
      }
      break;
    default: break;  // desk, system windows, collapse box
  }
}
