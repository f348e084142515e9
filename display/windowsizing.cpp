/*
 * Sizes image windows by keeping three record fields in step: wRect, the window content; SrcRect,
 * the part of the image shown; and Magnification, the scale between them. Scaletofit is a toggle
 * that saves the current view, lets Scaleimagewindow work out the new one, and restores the old
 * one on the next call. Resizeorvwindow drives the same toggle with a factor code passed through
 * SpecifiedReduction and Specifiedreductionfactor, and Resizetolimits picks that code from the
 * image width. Cascadeimages and Tileimages set the fields for each window in turn and move Info
 * along, so the active record afterwards is the last one they laid out.
 */
#include "display/windowsizing.h"

#include <algorithm>
#include <cmath>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "cells/cellrun.h"
#include "morphology/mfarun.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "state/init.h"


namespace {

// The clamp comes before the cast because converting a double outside the SInt16 range is
// undefined.
SInt16 clamp16(double v) { return SInt16(std::clamp<double>(v, -32767, 32767)); }

// Each side is at least one pixel, so an empty rectangle still gives a window that can be sized.
void sizeTo(WindowPtr w, const Rect& r) {
  SizeWindow(w, SInt16(std::max(1, r.right - r.left)), SInt16(std::max(1, r.bottom - r.top)), true);
}

void invalidateContent(PicInfo* p) {
  Rect r;
  GetWindowPortBounds(p->Wptr, &r);
  InvalWindowRect(p->Wptr, &r);
}

// The smallest width and height of all open images (32,767 when none).
void smallestImage(SInt32& w, SInt32& h) {
  w = h = 32767;
  for (SInt16 i = 1; i <= Npics; ++i) {
    if (const PicInfo* p = Getinfoforwin(Picwindow[i])) {
      w = std::min(w, p->ImageWidth);
      h = std::min(h, p->ImageHeight);
    }
  }
}

}  // namespace

// Code 7 is tested first, since it would otherwise mean one seventh. For a side of 1000 pixels, 7
// gives 750, 3 gives 333 (the fraction is dropped), 0 gives 2000 and any negative code gives 4000.
SInt32 Factorsize(SInt32 n, SInt16 g) {
  if (g == 7) return n * 3 / 4;
  if (g > 0) return n / g;
  if (g == 0) return n * 2;
  return n * 4;
}

// r comes in as the wanted content rectangle and goes out as the one that was chosen. Without a
// factor code the whole image is fitted to it in proportion; with one, the size follows from the
// image and r is then cut to the screen.
void Scaleimagewindow(Rect& r) {
  PicInfo* p = Info;
  if (p == NoInfo || p->ImageWidth <= 0 || p->ImageHeight <= 0) return;
  const SInt32 W = SInt32(Screenwidth) - Picbaseleft, H = SInt32(Screenheight) - Picbasetop;
  Rect origin{0, 0, 0, 0};
  if (p->Wptr) GetPortBounds(GetWindowPort(p->Wptr), &origin);
  const SInt32 x0 = origin.left, y0 = origin.top;
  p->SrcRect = p->PicRect;
  if (!SpecifiedReduction) {
    // Width leads, and height takes over if it is too large. A 2000 by 1000 image (a = 2) in a
    // width of 600 gets height 300 and magnification 0.3; if only 250 pixels are free below, the
    // height becomes 250, the width 500 and the magnification 0.25.
    const double a = double(p->ImageWidth) / p->ImageHeight;
    if (r.right - x0 > W) r.right = clamp16(W + x0);
    r.bottom = clamp16(Roundaway(r.right / a));
    if (r.bottom - y0 > H) r.bottom = clamp16(H + y0);
    r.right = clamp16(Roundaway(a * r.bottom));
    p->Magnification = double(r.right) / p->ImageWidth;
  } else {
    const SInt16 g = Specifiedreductionfactor;
    Picwidth = p->ImageWidth;
    Picheight = p->ImageHeight;
    r.right = clamp16(r.left + Factorsize(Picwidth, g));
    r.bottom = clamp16(r.top + Factorsize(Picheight, g));
    // Integer division can turn a very small side into 0, and the lower bound keeps the divisions
    // by Magnification below from dividing by zero.
    p->Magnification = std::max(double(r.right) / p->ImageWidth, 1.0 / 64);
    if (r.right - x0 > W) r.right = clamp16(W + x0);
    if (r.bottom - y0 > H) r.bottom = clamp16(H + y0);
    r = Rect{0, 0, SInt16(r.bottom - r.top), SInt16(r.right - r.left)};
    // Centre the shown part on the image point under the mouse.
    Point mouse{0, 0};
    if (p->Wptr) {
      GrafPtr savePort;
      GetPort(&savePort);
      SetPort(GetWindowPort(p->Wptr));
      GetMouse(&mouse);
      SetPort(savePort);
    }
    const double sm = p->SavedMagnification > 0 ? p->SavedMagnification : 1.0;
    // The mouse is converted through the view saved before the change, so Scaletofit must fill
    // sSrcRect and SavedMagnification first. With a saved left edge of 100, a scale of 2 and the
    // mouse at 50, the image column is 125.
    const SInt32 ix = p->sSrcRect.left + Roundaway(mouse.h / sm), iy = p->sSrcRect.top + Roundaway(mouse.v / sm);
    const SInt32 D = std::min<SInt32>(Roundaway(r.right / p->Magnification), p->ImageWidth);
    const SInt32 E = std::min<SInt32>(Roundaway(r.bottom / p->Magnification), p->ImageHeight);
    // D and E never exceed the image, so the upper bounds here are not negative. With D = 200 and
    // the mouse over column 50, the left edge would be -50 and becomes 0.
    const SInt32 left = std::clamp<SInt32>(ix - D / 2, 0, p->ImageWidth - D);
    const SInt32 top = std::clamp<SInt32>(iy - E / 2, 0, p->ImageHeight - E);
    p->SrcRect = Rect{SInt16(top), SInt16(left), SInt16(top + E), SInt16(left + D)};
    p->wRect = Rect{0, 0, clamp16(std::trunc(p->Magnification * E)), clamp16(std::trunc(p->Magnification * D))};
    if (p->Wptr) sizeTo(p->Wptr, p->wRect);
    // A window sized by a factor does not count as fitted, so the next Scaletofit switches fitting
    // on rather than off.
    p->ScaleToFitWindow = false;
    r = p->wRect;
  }
  Updatetitlebar();
}

void Scaletofit() {
  PicInfo* p = Info;
  if (Digitizing || p == NoInfo || !p->Wptr) return;
  p->ScaleToFitWindow = !p->ScaleToFitWindow;
  Killroi();
  if (p->ScaleToFitWindow) {
    // The view is saved before Scaleimagewindow runs, both for the way back and because the factor
    // branch reads it to find the point under the mouse.
    p->SavewRect = p->wRect;
    p->sSrcRect = p->SrcRect;
    p->SavedMagnification = p->Magnification;
    Rect b;
    Getwindowrect(p->Wptr, b);
    p->InitialLeft = b.left;
    p->InitialTop = b.top;
    GetPortBounds(GetWindowPort(p->Wptr), &p->wRect);
    p->SrcRect = p->PicRect;
    Scaleimagewindow(p->wRect);
    sizeTo(p->Wptr, p->wRect);
  } else {
    // In state 4 the saved view is not used; the window returns to its initial size at one to one.
    if (p->ZoomBoxState == 4) {
      p->ZoomBoxState = 0;
      p->wRect = p->SrcRect = p->initwRect;
      p->Magnification = 1.0;
    } else {
      p->wRect = p->SavewRect;
      p->SrcRect = p->sSrcRect;
      p->Magnification = p->SavedMagnification;
    }
    // Hiding the window lets the size and position change together, without the step between them
    // being seen.
    HideWindow(p->Wptr);
    sizeTo(p->Wptr, p->wRect);
    MoveWindow(p->Wptr, p->InitialLeft, p->InitialTop, false);
    ShowWindow(p->Wptr);
    Updatetitlebar();
  }
  invalidateContent(p);
  p->ZoomBoxState = 0;
}

// The new size has to come from switching the toggle on, so a fitted window is first switched off.
// Code 1 skips that step: on a fitted window the single toggle simply restores the saved view. The
// two globals are reset at the end, or the next ordinary fit would use the factor too.
void Resizeorvwindow(SInt16 g) {
  PicInfo* p = Info;
  if (p == NoInfo || p->Title.view() == "Zoom") return;
  SpecifiedReduction = true;
  Specifiedreductionfactor = g;
  if (g != 1 && p->ScaleToFitWindow) Scaletofit();
  Scaletofit();
  SpecifiedReduction = false;
  Specifiedreductionfactor = 1;
}

void Resizetolimits() {
  if (!Autoresizeafterload) return;
  if (DoingBRISCA && !Doingmfa) return;
  const PicInfo* p = Info;
  if (p == NoInfo) return;
  // Only the width decides, and a width equal to a limit is left alone. With a limit of 1024 and
  // code 2, an image 1500 wide is shown 750 wide.
  if (p->ImageWidth > Autoresizehighlimit) Resizeorvwindow(Autoreductionfactor);
  else if (p->ImageWidth < Autoresizelowlimit) Resizeorvwindow(Autoexpandfactor);
  // Codes apply to the image size, not to the current window, so this replaces an earlier
  // reduction instead of adding to it: a 4000-pixel image ends at 1000, not at 500.
  if (Info->ImageWidth > 3000) Resizeorvwindow(4);
}

void Unzoom() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  p->ScaleToFitWindow = false;
  p->wRect = p->SrcRect = p->initwRect;
  sizeTo(p->Wptr, p->wRect);
  Loadlut(p->CTable);
  Updatepicwindow();
  p->Magnification = 1.0;
  Updatetitlebar();
  p->ZoomBoxState = 0;
  // Code 10 is what Zoomin leaves for undo; it is dropped because the zoomed view it refers to is
  // gone.
  if (Whattoundo == 10) Whattoundo = 0;
  Showroi();
}

void Cascadeimages() {
  if (Npics < 1) return;
  Disabledensityslice();
  SInt32 x = Picbaseleft, y = Picbasetop;
  const bool option = Optionkeydown();
  for (SInt16 i = Npics; i >= 1; --i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    Info = p;
    HideWindow(p->Wptr);
    p->ScaleToFitWindow = false;
    p->ZoomBoxState = 0;
    if (option) {
      // With Option, all windows stay at the home position and are cut 5 pixels short of the
      // limit. With x = 10 and Screenwidth 1000, a 1200-pixel image gets a 985-pixel window.
      const SInt32 w = x + p->ImageWidth > Screenwidth ? Screenwidth - x - 5 : p->ImageWidth;
      const SInt32 h = y + p->ImageHeight > Screenheight ? Screenheight - y - 5 : p->ImageHeight;
      p->wRect = Rect{0, 0, clamp16(std::max<SInt32>(h, 1)), clamp16(std::max<SInt32>(w, 1))};
      p->SrcRect = p->wRect;
    } else {
      p->wRect = p->SrcRect = p->initwRect;
    }
    Killroi();
    p->Magnification = 1.0;
    sizeTo(p->Wptr, p->wRect);
    MoveWindow(p->Wptr, SInt16(x), SInt16(y), true);
    ShowWindow(p->Wptr);
    Updatetitlebar();
    if (!option) {
      x += Hpicoffset;
      y += Vpicoffset;
      // Once fewer than 40 pixels would remain below a window's top, y starts again at the top
      // while x keeps moving right, so the next series does not cover the last.
      if (y + 40 > Screenheight) y = Picbasetop;
    }
  }
  Picleft = Picbaseleft;
  Pictop = Picbasetop;
  Whattoundo = 0;
}

void Tileimages() {
  // With no window there is nothing to lay out (and no cell would ever fit).
  if (Npics < 1) return;
  Disabledensityslice();
  Picleft = Picbaseleft;
  Pictop = Picbasetop;
  const SInt32 g = Hgrout;
  SInt32 minW, minH;
  smallestImage(minW, minH);
  // The cell starts no larger than the smallest image, because without Option each window shows a
  // cell-sized part at one to one and must find that many pixels.
  SInt32 cw = std::max<SInt32>(1, std::min<SInt32>(minW, SInt32(Screenwidth) - Picleft - 2 * g));
  SInt32 ch = std::max<SInt32>(1, std::min<SInt32>(minH, SInt32(Screenheight) - Pictop - Titlebarheight));
  // This is a trial run that fills rows from the left and fails as soon as one cell passes the
  // bottom limit.
  auto fits = [&] {
    SInt32 x = Picleft, y = Pictop;
    for (SInt16 i = 1; i <= Npics; ++i) {
      if (x + cw > Screenwidth) {
        x = Picleft;
        y += Titlebarheight + ch;
      }
      if (y + ch > Screenheight) return false;
      x += cw + g;
    }
    return true;
  };
  // Shrink by 2 % steps, and by at least a pixel so small cells still shrink;
  // at one pixel the screen cannot hold more and the layout stops trying.
  while (!fits() && (cw > 1 || ch > 1)) {
    // Rounding alone could stall: 0.98 * 10 rounds back to 10, so the second term forces 9.
    cw = std::max<SInt32>(1, std::min(Roundaway(0.98 * cw), cw - 1));
    ch = std::max<SInt32>(1, std::min(Roundaway(0.98 * ch), ch - 1));
  }
  const SInt32 columns = std::max<SInt32>(1, (SInt32(Screenwidth) - Picleft) / std::max<SInt32>(1, cw + g));
  // The count is rounded up: 7 images in 3 columns need 3 rows.
  const SInt32 rows = Npics / columns + (Npics % columns ? 1 : 0);
  const bool option = OptionKeyWasDown;
  if (!option) {
    // Without Option the cells grow again to use up the width and height that the 2 % steps left
    // over, but still not past the smallest image.
    cw = std::clamp<SInt32>(Roundaway(double(SInt32(Screenwidth) - Picleft) / columns) - g - 1, 1, std::max<SInt32>(minW, 1));
    ch = std::clamp<SInt32>(Roundaway(double(SInt32(Screenheight) - Pictop) / rows) - Titlebarheight + 3, 1,
                            std::max<SInt32>(minH, 1));
  }
  SInt32 x = Picleft, y = Pictop;
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    if (x + cw > Screenwidth) {
      x = Picleft;
      y += Titlebarheight + ch + Vgrout;
    }
    // Scaleimagewindow, Killroi and the updates below work on the active image, so Info has to be
    // switched before they are called.
    Info = p;
    p->wRect = Rect{0, 0, SInt16(ch), SInt16(cw)};
    if (p->ScaleToFitWindow) {
      p->ScaleToFitWindow = false;
      p->SrcRect = p->wRect;
      p->Magnification = 1.0;
      p->ZoomBoxState = 0;
    }
    if (option) {
      p->ScaleToFitWindow = true;
      p->SrcRect = p->PicRect;
      Scaleimagewindow(p->wRect);
      p->ZoomBoxState = 2;
    } else {
      p->SrcRect = p->wRect;
      p->Magnification = 1.0;
      Updatetitlebar();
      p->ZoomBoxState = 1;
    }
    sizeTo(p->Wptr, p->wRect);
    Killroi();
    Updatepicwindow();
    MoveWindow(p->Wptr, clamp16(x), clamp16(y), true);
    // The step is the full cell width even if fitting made this window narrower, which keeps the
    // columns aligned.
    x += cw + g;
  }
  Whattoundo = 0;
}
