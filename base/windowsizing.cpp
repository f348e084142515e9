/*
 * Switches the active image between a fitted window and its earlier one, keeping the way back in
 * the image's own PicInfo record. Going in, the state is saved first, because Scaleimagewindow
 * then overwrites the magnification and the rectangle passed to it. Both routines return without
 * effect while Info is NoInfo.
 */
#include "base/windowsizing.h"

#include <algorithm>
#include <cmath>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/titles.h"
#include "platform/windows/windows.h"

namespace {

// Clamped before the cast, since converting a double outside SInt16's range is undefined.
SInt16 roundHalfAway(double v) { return SInt16(std::clamp(std::round(v), -32767.0, 32767.0)); }

void sizeTo(PicInfo* p, const Rect& r) {
  SizeWindow(p->Wptr, SInt16(r.right - r.left), SInt16(r.bottom - r.top), true);
}

}  // namespace

void Scaleimagewindow(Rect& r) {
  PicInfo* p = Info;
  if (p == NoInfo || p->ImageWidth <= 0 || p->ImageHeight <= 0) return;
  p->SrcRect = p->PicRect;
  const SInt32 roomW = Screenwidth - Picbaseleft, roomH = Screenheight - Picbasetop;
  const double aspect = double(p->ImageWidth) / p->ImageHeight;
  if (r.right > roomW) r.right = SInt16(roomW);
  r.bottom = roundHalfAway(r.right / aspect);
  // When too tall, the height is cut and the width follows: a 1000 x 1000 image with r.right 1000
  // and room for 1200 x 800 ends at 800 x 800, magnification 0.8.
  if (r.bottom > roomH) r.bottom = SInt16(roomH);
  r.right = roundHalfAway(aspect * r.bottom);
  p->Magnification = double(r.right) / p->ImageWidth;
  Updatetitlebar();
}

void Scaletofit() {
  PicInfo* p = Info;
  if (Digitizing || p == NoInfo || !p->Wptr) return;
  p->ScaleToFitWindow = !p->ScaleToFitWindow;
  Killroi();
  if (p->ScaleToFitWindow) {
    p->SavewRect = p->wRect;
    p->sSrcRect = p->SrcRect;
    p->SavedMagnification = p->Magnification;
    Rect content;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
    p->InitialLeft = content.left;
    p->InitialTop = content.top;
    GetWindowPortBounds(p->Wptr, &p->wRect);
    p->SrcRect = p->PicRect;
    Scaleimagewindow(p->wRect);
    sizeTo(p, p->wRect);
  } else {
    // State 4 passes over the saved values and returns to initwRect at magnification 1.
    if (p->ZoomBoxState == 4) {
      p->ZoomBoxState = 0;
      p->wRect = p->SrcRect = p->initwRect;
      p->Magnification = 1.0;
    } else {
      p->wRect = p->SavewRect;
      p->SrcRect = p->sSrcRect;
      p->Magnification = p->SavedMagnification;
    }
    // Hidden meanwhile, so that the resize and the move don't show as separate steps.
    HideWindow(p->Wptr);
    sizeTo(p, p->wRect);
    MoveWindow(p->Wptr, p->InitialLeft, p->InitialTop, false);
    ShowWindow(p->Wptr);
    Updatetitlebar();
  }
  Rect all;
  GetWindowPortBounds(p->Wptr, &all);
  InvalWindowRect(p->Wptr, &all);
  p->ZoomBoxState = 0;
}
