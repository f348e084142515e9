/*
 * Zooms, scrolls and grows the active image's window, and runs a separate window titled "Zoom"
 * that shows a magnified copy of one source image. Every change of view recomputes SrcRect, wRect
 * and Magnification as needed and then redraws. Zoombox makes the copy and records the pair in
 * Zoomfrominfo and ZoomToInfo; after that Checkzoom and Showzoomat only shift the copy's SrcRect
 * to follow the mouse or a given point. Updatepicwindow draws whatever Info refers to, so code
 * that draws another image switches Info for the call and then puts it back.
 */
#include "display/zoom.h"

#include <algorithm>
#include <cmath>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "process/copies.h"
#include "display/stackservices.h"

namespace {

// Factors of the zoom window, kept between calls: its magnification and the
// reduction of its size against the source.
double zoomFactor = 2;
// Zoombox sets the pair to 2 and 4, or to 4 and 2 with Shift, and lowers reduction to 1 for a
// narrow source. The value of zoomFactor also tells which of the two kinds the open zoom window
// is.
double reduction = 4;

SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

// One direction is enough: a long strip passes when its short side fits. Callers therefore still
// have to cut the other side to the screen.
bool fitsScreen(const PicInfo* p, double mag) {
  return p->ImageWidth * mag + Picbaseleft < Screenwidth - 10 || p->ImageHeight * mag + Picbasetop < Screenheight - 10;
}

void resizeToWRect(PicInfo* p) {
  if (p->Wptr) SizeWindow(p->Wptr, p->wRect.right, p->wRect.bottom, false);
}

// The visible part of the zoom image, drawn into the zoom window.
void drawZoom() {
  PicInfo* keep = Info;
  Info = ZoomToInfo;
  Updatepicwindow();
  Info = keep;
}

// The zoom view centred on image point (x, y) of the source.
void centreZoomOn(double x, double y) {
  PicInfo* z = ZoomToInfo;
  // A 256-pixel window at factor 2 shows 128 image columns. Around x = 300 they start at 236;
  // around x = 20 they would start at -44 and are moved to 0. Limiting the part to the image size
  // keeps the clamp bounds below in order.
  const SInt32 zw = std::min<SInt32>(Roundaway(z->wRect.right / zoomFactor), z->ImageWidth);
  const SInt32 zh = std::min<SInt32>(Roundaway(z->wRect.bottom / zoomFactor), z->ImageHeight);
  const SInt32 left = std::clamp<SInt32>(Roundaway(x) - zw / 2, 0, z->ImageWidth - zw);
  const SInt32 top = std::clamp<SInt32>(Roundaway(y) - zh / 2, 0, z->ImageHeight - zh);
  z->SrcRect = MakeRect(top, left, top + zh, left + zw);
}

void drawReticle(bool ticks) {
  PicInfo* z = ZoomToInfo;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(z->Wptr));
  PenNormal();
  // Inverting the pixels keeps the lines visible on light and dark areas alike. Drawing them twice
  // in one place would erase them, so the reticle is drawn only over a freshly drawn picture.
  PenMode(patXor);
  const SInt16 cx = SInt16(z->wRect.right / 2), cy = SInt16(z->wRect.bottom / 2);
  for (int s : {-1, 1}) {
    // The arms run from 16 to 32 pixels out, which leaves the centre point itself uncovered.
    MoveTo(SInt16(cx + 16 * s), cy);
    LineTo(SInt16(cx + 32 * s), cy);
    MoveTo(cx, SInt16(cy + 16 * s));
    LineTo(cx, SInt16(cy + 32 * s));
    if (ticks) {
      MoveTo(SInt16(cx + 64 * s), SInt16(cy - 2));
      LineTo(SInt16(cx + 64 * s), SInt16(cy + 2));
      MoveTo(SInt16(cx - 2), SInt16(cy + 64 * s));
      LineTo(SInt16(cx + 2), SInt16(cy + 64 * s));
    }
  }
  PenNormal();
  SetPort(save);
}

// The zoom window and its source, or false when the zoom check has nothing to do.
bool zoomReady() {
  // The window is looked up by title each time, so a zoom window closed in the meantime is not
  // used. Caps Lock holds the view still.
  ZoomToInfo = Findpicinfo("Zoom");
  if (Capslockkeydown() || ZoomToInfo == NoInfo || !ZoomToInfo->Wptr) return false;
  if (!Zoomfrominfo || Zoomfrominfo == NoInfo || !Getinfoforwin(Zoomfrominfo->Wptr)) return false;
  return Info == ZoomToInfo || Info == Zoomfrominfo;
}

}  // namespace

// The hook lets code reach Zoomout without naming it, and has to be set before anything calls
// through it.
void Initzoom() { Zoomoutproc = Zoomout; }

// where is in the window's own coordinates. The scale doubles, the window grows if there is room,
// and the clicked point is brought to the centre as far as the image edges allow.
void Zoomin(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo) {
    Beep();
    return;
  }
  // The zoom copy keeps the scale Zoombox gave it, because centreZoomOn works with zoomFactor and
  // not with the record's Magnification.
  if (p == ZoomToInfo) return;
  if (OptionKeyWasDown) {
    Zoomout();
    Whattoundo = 0;
    return;
  }
  const double old = p->Magnification;
  if (old * 2 > kMaxMagnification) {
    p->Magnification = kMaxMagnification;
    return;
  }
  const double mag = old * 2;
  p->Magnification = mag;
  if (p->ZoomBoxState == 0 && fitsScreen(p, mag)) {
    const SInt32 w = std::min<SInt32>(SInt32(p->ImageWidth * mag), Screenwidth - Picbaseleft - 10);
    const SInt32 h = std::min<SInt32>(SInt32(p->ImageHeight * mag), Screenheight - Picbasetop - 10);
    Rect frame;
    Getwindowrect(p->Wptr, frame);
    // The window grows only if it would still fit from where it stands now; otherwise wRect stays
    // and just the visible part shrinks.
    if (frame.left + w <= Screenwidth + Picbaseleft && frame.top + h <= Screenheight + Picbasetop)
      p->wRect = MakeRect(0, 0, h, w);
  }
  const SInt32 gw = std::clamp<SInt32>(Roundaway(p->wRect.right / mag), 1, p->ImageWidth);
  const SInt32 gh = std::clamp<SInt32>(Roundaway(p->wRect.bottom / mag), 1, p->ImageHeight);
  // The click is converted with the old scale, since that is the one the user clicked in. With a
  // left edge of 100, a click at 60 and old scale 2, the point is column 130; if 80 columns are
  // shown, the new left edge is 90.
  const SInt32 left = std::clamp<SInt32>(SInt32(p->SrcRect.left + where.h / old - gw / 2.0), 0, p->ImageWidth - gw);
  const SInt32 top = std::clamp<SInt32>(SInt32(p->SrcRect.top + where.v / old - gh / 2.0), 0, p->ImageHeight - gh);
  p->SrcRect = MakeRect(top, left, top + gh, left + gw);
  // The content is trimmed to whole image pixels: 401 pixels at scale 4 show 100 columns and
  // become 400.
  p->wRect = MakeRect(0, 0, clamp16(SInt32(gh * mag)), clamp16(SInt32(gw * mag)));
  resizeToWRect(p);
  const bool shown = p->RoiShowing;
  // The selection is switched off while the picture is redrawn at the new scale, then shown again
  // on top of it.
  p->RoiShowing = false;
  Updatepicwindow();
  Updatetitlebar();
  Whattoundo = 10;
  p->RoiShowing = shown;
  if (shown) Showroi();
}

// The scale is halved and one of three cases applies: the whole image is shown in a resized
// window, the window stays and shows twice as much, or the window is larger than the image and its
// scale is taken from the window itself.
void Zoomout() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  // Below 64 displayed rows it beeps and changes nothing, so repeated calls cannot shrink an image
  // away.
  if (p->ImageHeight * p->Magnification < 64) {
    Beep();
    return;
  }
  const double old = p->Magnification;
  const double mag = old / 2;
  p->Magnification = mag;
  if (fitsScreen(p, mag)) {
    const SInt16 w = SInt16(std::min<SInt32>(SInt32(p->ImageWidth * mag), Screenwidth - Picbaseleft - 5));
    const SInt16 h = SInt16(std::min<SInt32>(SInt32(p->ImageHeight * mag), Screenheight - Picbasetop - 5));
    SizeWindow(p->Wptr, w, h, false);
    p->wRect = MakeRect(0, 0, h, w);
    p->SrcRect = p->PicRect;
  } else if (p->ImageWidth >= p->wRect.right && p->ImageHeight >= p->wRect.bottom) {
    // The window keeps its size; the visible part doubles about its centre.
    SInt32 w, h;
    // old / mag is 2, so the visible part doubles. At exactly one to one the size is taken from
    // the window, which avoids carrying along earlier rounding.
    if (mag != 1.0) {
      w = Roundaway(old * (p->SrcRect.right - p->SrcRect.left) / mag);
      h = Roundaway(old * (p->SrcRect.bottom - p->SrcRect.top) / mag);
    } else {
      w = p->wRect.right;
      h = p->wRect.bottom;
    }
    w = std::min<SInt32>(w, p->ImageWidth);
    h = std::min<SInt32>(h, p->ImageHeight);
    // Moving left by a quarter of the new width keeps the centre. Columns 200 to 300 become 200
    // wide starting at 150, so 250 stays in the middle. The next lines push the part back inside
    // the image.
    SInt32 left = std::max<SInt32>(p->SrcRect.left - w / 4, 0);
    if (left + w > p->ImageWidth) left = p->ImageWidth - w;
    SInt32 top = std::max<SInt32>(p->SrcRect.top - h / 4, 0);
    if (top + h > p->ImageHeight) top = p->ImageHeight - h;
    p->SrcRect = MakeRect(top, left, top + h, left + w);
    const bool shown = p->RoiShowing;
    p->RoiShowing = false;
    Updatetitlebar();
    Updatepicwindow();
    p->RoiShowing = shown;
    if (shown) Showroi();
    return;
  } else {
    // The window must be the same whole multiple of the image in both directions: 400 by 300 for a
    // 200 by 150 image gives 2. Any other ratio falls back to one to one through Unzoom.
    const double q = double(p->wRect.right) / p->ImageWidth;
    if (q != double(p->wRect.bottom) / p->ImageHeight || q != std::floor(q)) {
      Unzoom();
      return;
    }
    p->Magnification = q;
    p->SrcRect = p->PicRect;
  }
  Updatetitlebar();
  Updatepicwindow();
}

// The visible part keeps its size and stops at the image edges. If it is larger than the image,
// the upper bound becomes 0 and it rests at the origin. Nothing is drawn here; the caller has to
// redraw.
void Scrollby(PicInfo* p, SInt32 dh, SInt32 dv) {
  const SInt32 w = p->SrcRect.right - p->SrcRect.left, h = p->SrcRect.bottom - p->SrcRect.top;
  const SInt32 left = std::clamp<SInt32>(p->SrcRect.left + dh, 0, std::max<SInt32>(p->ImageWidth - w, 0));
  const SInt32 top = std::clamp<SInt32>(p->SrcRect.top + dv, 0, std::max<SInt32>(p->ImageHeight - h, 0));
  p->SrcRect = MakeRect(top, left, top + h, left + w);
}

void Scroll(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  if (Digitizing) Stopdigitizing();
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(p->Wptr));
  const Rect start = p->SrcRect;
  Point last = where;
  // Option as held when the button goes up.
  bool option = Optionkeydown();
  while (StillDown()) {
    option = Optionkeydown();
    Point m;
    GetMouse(&m);
    if (m.h != last.h || m.v != last.v) {
      // Each move is measured from the view at the start of the drag, so distance lost at an image
      // edge does not add up and the view follows when the mouse comes back.
      p->SrcRect = start;
      Scrollby(p, where.h - m.h, where.v - m.v);
      Updatepicwindow();
      last = m;
    }
    Suppressbeachball();
  }
  SetPort(save);
  Whattoundo = 0;
  if (p->RoiShowing) Showroi();
  if (option && Npics > 1) {
    // Copying SrcRect and Magnification to the other images is only meaningful when the sizes
    // match, because the same rectangle has to lie inside each image and suit its window.
    if (!Allsamesize()) {
      Puterror("Synchronized scrolling requires all images and all windows to be the same size.");
      return;
    }
    for (int i = 1; i <= Npics; ++i) {
      PicInfo* o = Getinfoforwin(Picwindow[i]);
      if (!o || o == p) continue;
      o->SrcRect = p->SrcRect;
      o->Magnification = p->Magnification;
      Info = o;
      Updatepicwindow();
    }
    // The loop made the other images active one by one for drawing; the scrolled one becomes
    // active again.
    Info = p;
  }
}

// The result is not an area but a set of limits: top and left hold the smallest height and width,
// bottom and right the largest. The minimum of 32 gives way for tiny images, so one 20 pixels wide
// at scale 1 gets 21 for both.
Rect Imagegrowlimits(const PicInfo* p) {
  if (p->ScaleToFitWindow) return Rect{0, 0, Screenheight, Screenwidth};
  double maxW = p->ImageWidth + 1, maxH = p->ImageHeight + 1;
  if (p->Magnification > 1) {
    maxW = std::round(maxW * p->Magnification);
    maxH = std::round(maxH * p->Magnification);
  }
  const SInt16 w = SInt16(std::clamp<double>(maxW, 1, 32767)), h = SInt16(std::clamp<double>(maxH, 1, 32767));
  return Rect{std::min<SInt16>(32, h), std::min<SInt16>(32, w), h, w};
}

void Growimagewindow(PicInfo* p, SInt16 width, SInt16 height) {
  if (!p || p == NoInfo || !p->Wptr) return;
  if (Digitizing) Stopdigitizing();
  // The old content area is marked for redrawing before wRect is replaced by the new one.
  InvalWindowRect(p->Wptr, &p->wRect);
  if (p->ScaleToFitWindow) {
    PicInfo* keep = Info;
    // Scaleimagewindow works on the active image, which need not be p.
    Info = p;
    Rect r{0, 0, height, width};
    Scaleimagewindow(r);
    p->wRect = Rect{0, 0, r.bottom, r.right};
    Info = keep;
  } else {
    const double m = p->Magnification;
    const double w = std::min<double>(width, std::trunc(p->ImageWidth * m));
    const double h = std::min<double>(height, std::trunc(p->ImageHeight * m));
    // The view keeps its centre.
    const double cx = p->SrcRect.left + (p->wRect.right * 0.5) / m;
    const double cy = p->SrcRect.top + (p->wRect.bottom * 0.5) / m;
    const double u = w / m, d = h / m;
    SInt32 left = std::max<SInt32>(Roundaway(cx - u / 2), 0);
    if (left + u > p->ImageWidth) left = Roundaway(p->ImageWidth - u);
    SInt32 top = std::max<SInt32>(Roundaway(cy - d / 2), 0);
    if (top + d > p->ImageHeight) top = Roundaway(p->ImageHeight - d);
    const SInt32 right = Roundaway(left + u), bottom = Roundaway(top + d);
    p->SrcRect = MakeRect(top, left, bottom, right);
    // The size is computed back from the rounded source rectangle, so the window matches the image
    // pixels it really shows.
    p->wRect = MakeRect(0, 0, clamp16(SInt32((bottom - top) * m)), clamp16(SInt32((right - left) * m)));
    p->SavewRect = p->wRect;
  }
  SizeWindow(p->Wptr, p->wRect.right, p->wRect.bottom, true);
  p->ZoomBoxState = 0;
}

// A zoom window is reused only for the same source and the same Shift state; otherwise the old one
// is closed and a new copy is made. The zoom copy itself cannot be a source.
void Zoombox() {
  ZoomToInfo = Findpicinfo("Zoom");
  PicInfo* src = Info;
  if (src == NoInfo || src == ZoomToInfo) return;
  const bool shift = ShiftKeyWasDown;
  if (ZoomToInfo != NoInfo) {
    if (Zoomfrominfo == src && (shift == (zoomFactor == 4))) {
      // Fresh pixels from the source, the view as it was.
      Copyimagefrominfo(src);
      Pasteimagetoinfo(ZoomToInfo);
      Info = src;
      BringToFront(ZoomToInfo->Wptr);
      drawZoom();
      return;
    }
    Getridofwindow(ZoomToInfo);
    ZoomToInfo = NoInfo;
    Info = src;
    if (src->Wptr) SelectWindow(src->Wptr);
  }
  Zoomfrominfo = src;
  // The user's blank-field reference stays the user's: the copy is made
  // through the blank-field duplicate, then given back its own kind.
  PicInfo* keepBlank = BlankFieldInfo;
  ORVwindow = true;
  const bool ok = Duplicate("Zoom", true);
  // The flag is lowered before the result is tested, so a failed Duplicate does not leave it set.
  ORVwindow = false;
  if (!ok) {
    Info = src;
    return;
  }
  PicInfo* z = Info;
  BlankFieldInfo = keepBlank;
  z->PictureType = src->PictureType == 7 ? 6 : src->PictureType;
  ZoomToInfo = z;
  z->SpatiallyCalibrated = false;
  z->DensityFunction = 10;
  z->isFFT = false;
  if (shift) {
    zoomFactor = 4;
    reduction = 2;
  } else {
    zoomFactor = 2;
    reduction = 4;
  }
  // A quarter of a 1600-pixel source is 400. A 300-pixel source gives 75, raised to 128. A
  // 100-pixel source is narrower than that minimum, so the window takes its full width and the
  // height below is worked out with reduction 1 as well.
  SInt32 w = Limit(Roundaway(src->ImageWidth / reduction), 128, 512);
  if (src->ImageWidth < w) {
    w = src->ImageWidth;
    reduction = 1;
  }
  // The window is never taller than the magnified image: 40 rows at factor 2 give 80 pixels, not
  // the minimum of 128.
  const SInt32 h = std::min<SInt32>(Limit(Roundaway(src->ImageHeight / reduction), 128, 512),
                                    SInt32(src->ImageHeight * zoomFactor));
  SizeWindow(z->Wptr, SInt16(w), SInt16(h), false);
  z->wRect = MakeRect(0, 0, h, w);
  z->Magnification = zoomFactor;
  centreZoomOn(src->ImageWidth / 2.0, src->ImageHeight / 2.0);
  Rect frame;
  Getwindowrect(src->Wptr, frame);
  // The window is centred on the top right corner of the source, or set fully to its right when
  // DoingAstroProc is on. The home position is applied last, so it wins if the screen is too
  // narrow for both limits.
  SInt32 top = std::max<SInt32>(frame.top - h / 2, Picbasetop);
  SInt32 left = DoingAstroProc ? frame.right : frame.right - w / 2;
  if (left + w > Screenwidth) left = Screenwidth - w;
  left = std::max<SInt32>(left, Picbaseleft);
  // The source stays the active image, with the zoom window merely lying in front of it.
  Info = src;
  SelectWindow(src->Wptr);
  BringToFront(z->Wptr);
  MoveWindow(z->Wptr, SInt16(left), SInt16(top), false);
  ShowWindow(z->Wptr);
  drawZoom();
}

// It is meant to be called over and over while waiting, as Highlevelgetclick does, and returns
// early when the mouse is off the source or the view would not change.
void Checkzoom() {
  if (!zoomReady()) return;
  WindowPtr front = Info->Wptr;
  if (!front) return;
  GrafPtr save;
  GetPort(&save);
  // GetMouse answers in the current port's coordinates, so the port is set first and the point
  // then made global to compare it with the source window's frame.
  SetPort(GetWindowPort(front));
  Point m;
  GetMouse(&m);
  LocalToGlobal(&m);
  SetPort(save);
  Rect frame;
  Getwindowrect(Zoomfrominfo->Wptr, frame);
  if (!PtInRect(m, &frame)) {
    if (DoingAstroProc) {
      Beep();
      Wait(6);
    }
    return;
  }
  const PicInfo* s = Zoomfrominfo;
  // With a left edge of 50, the mouse 120 pixels into the window and scale 2, the image column is
  // 110.
  const double x = s->SrcRect.left + (m.h - frame.left) / s->Magnification;
  const double y = s->SrcRect.top + (m.v - frame.top) / s->Magnification;
  const Rect before = ZoomToInfo->SrcRect;
  centreZoomOn(x, y);
  // With DoingAstroProc on, the picture is drawn again even when nothing moved, which gives the
  // inverting reticle a clean picture each time.
  if (before == ZoomToInfo->SrcRect && !DoingAstroProc) return;  // nothing moved
  drawZoom();
  if (DoingAstroProc) drawReticle(true);
}

// Unlike Checkzoom, this takes a point already in image coordinates, so the mouse and the source's
// scale play no part.
void Showzoomat(Point at) {
  ZoomToInfo = Findpicinfo("Zoom");
  if (Capslockkeydown() || ZoomToInfo == NoInfo || !ZoomToInfo->Wptr) return;
  if (!Zoomfrominfo || Zoomfrominfo == NoInfo) return;
  if (Info != ZoomToInfo && Info != Zoomfrominfo) return;
  centreZoomOn(at.h, at.v);
  drawZoom();
  if (DoingAstroProc) drawReticle(false);
}

// A button still held from before is waited out first, so only a new press counts, and presses
// outside the image content are ignored. The result is in window coordinates. Without an image
// window it is (0, 0), which a caller cannot tell from a click in the corner.
Point Highlevelgetclick() {
  Point where{0, 0};
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return where;
  GrafPtr save;
  GetPort(&save);
  Endmenuchoice();
  do {
    while (Button()) Suppressbeachball();
    while (!Button()) {
      Checkzoom();
      Suppressbeachball();
    }
    // The port is set after the wait, so that the click is read in the coordinates of the image
    // that was active on entry.
    SetPort(GetWindowPort(p->Wptr));
    GetMouse(&where);
  } while (!PtInRect(where, &p->wRect));
  SetPort(save);
  return where;
}
