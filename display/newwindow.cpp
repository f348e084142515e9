/*
 * Builds image windows in stages that work through the global Info. newPicWindow checks the size,
 * clones the active record, makes the clone Info and gets its pixel buffer; buildWindow then wraps
 * that buffer in an offscreen port, opens the window and links it to the record. When a stage
 * fails, what was made before it is released and the old Info comes back. Duplicate makes its copy
 * by the same path and fills it from the source, while Invertpic changes the active image's bytes
 * in place.
 */
#include "display/newwindow.h"

#include <cstring>
#include <new>

#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/neighbours.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "platform/memory/memory.h"
#include "polarisation/kestra.h"

namespace {

Str255 numberText(SInt32 v) { return Str255(std::to_string(v)); }

// The offscreen port whose pixel map addresses the record's buffer.
CGrafPtr makeOffscreenPort(PicInfo* p, bool deep) {
  // NewGWorldFromPtr draws straight into p->PixelBase and does not own it, so disposing of the
  // port leaves the buffer alone, and the buffer must stay in place while the port is in use.
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  GDHandle dev = deep ? Osgdevice32 : Osgdevice;
  SetGDevice(dev);
  CTabHandle table = nullptr;
  if (!deep && dev && (*dev)->gdPMap) table = (*(*dev)->gdPMap)->pmTable;
  GWorldPtr world = nullptr;
  OSErr e = NewGWorldFromPtr(&world, deep ? 32 : 8, &p->PicRect, table, dev, 0, p->PixelBase, p->RowBytes);
  if (e == noErr && world) {
    SetGWorld(world, dev);
    Setportrectvisrgn(world, p->PicRect);
    PmForeColor(ForegroundIndex);
    PmBackColor(BackgroundIndex);
  }
  SetGWorld(savePort, saveDevice);
  return e == noErr ? world : nullptr;
}

// Info must already hold the image's size, PixelBase and RowBytes. On false no window or port is
// left, but the record and its pixels still belong to the caller.
bool buildWindow(const Str255& rawName, bool deep) {
  PicInfo* p = Info;
  Str255 name = rawName;
  Removepath(name);
  p->PicRect = MakeRect(0, 0, p->ImageHeight, p->ImageWidth);

  // The port first: when it cannot be had, nothing else has been made.
  CGrafPtr port = makeOffscreenPort(p, deep);
  if (!port) return false;

  // This window takes the current position and the next one is stepped on: with Picleft 10 and
  // Hpicoffset 20 this one opens at 10 and the next at 30. If an image of this size would run past
  // the screen from there, both coordinates go back to the base.
  SInt32 left = Picleft, top = Pictop;
  Picleft = SInt16(Picleft + Hpicoffset);
  Pictop = SInt16(Pictop + Vpicoffset);
  if (Picleft + p->ImageWidth > Screenwidth || Pictop + p->ImageHeight > Screenheight) {
    Picleft = Picbaseleft;
    Pictop = Picbasetop;
  }
  // The window is cut to the screen, not the image: 2000 pixels from left 10 on a 1200 screen give
  // 1200 - 10 - 4 = 1186. The floor of 1 keeps the rectangle from being empty when the position is
  // near the edge.
  SInt32 width = p->ImageWidth, height = p->ImageHeight;
  if (left + width > Screenwidth) width = Screenwidth - left - 4;
  if (top + height > Screenheight) height = Screenheight - top - 4;
  width = std::max<SInt32>(width, 1);
  height = std::max<SInt32>(height, 1);
  // These modes open the window far off to the left; InitialLeft below still gets the normal
  // position.
  SInt32 cleft = (ORVwindow || OpeningPlugInWindow || Stacking) ? -10000 : left;
  Rect bounds = MakeRect(top, cleft, top + height, cleft + width);

  Str255 title = name;
  // The marks go on the window's title alone. p->Title and the Windows menu get the plain name, so
  // Duplicate does not carry the marks into new names.
  if (!SuppressDiamonds) {
    bool spatial = p->SpatiallyCalibrated;
    if (spatial) title += Str255(" \x13");
    if (p->DensityFunction != 10) {
      if (!spatial) title += Str255(" ");
      title += char(215);
    }
  }
  SInt16 proc = name.view() == "Zoom" ? 1024 : Kestrawindow ? 1058 : 1031;
  WindowPtr w = NewCWindow(nullptr, &bounds, title, true, proc, WindowPtr(-1), true, 0);
  if (!w) {
    DisposeGWorld(port);
    return false;
  }
  p->Wptr = w;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(w));
  Setforecolour(255);
  Setbackcolour(0);
  SetPort(savePort);
  p->wRect = MakeRect(0, 0, height, width);
  SelectWindow(w);
  SetWindowKind(w, kImageWindowKind);
  Setinfoforwin(w, p);

  Str255 t = name;
  Truncatestring(t, MaxTitle);
  p->Title = t;
  Extendwindowsmenu(t, p->ImageSize, w);
  p->PicNumber = Npics;
  p->PicID = Nextpid--;
  p->OffscreenPort = port;

  p->Magnification = p->SavedMagnification = 1.0;
  // Magnification 1 with these rectangles equal to the window's shows the top left part of the
  // image pixel for pixel, even when the window was cut to the screen.
  p->SrcRect = p->initwRect = p->SavewRect = p->sSrcRect = p->wRect;
  p->RoiShowing = false;
  p->RoiType = 6;
  p->InitialLeft = SInt16(left);
  p->InitialTop = SInt16(top);
  p->RoiRgn = NewRgn();
  p->SpsRgn = NewRgn();
  p->NewPic = true;
  p->ScaleToFitWindow = false;
  OpPending = false;
  p->Changes = false;
  p->ZoomBoxState = 0;
  if (p->DensityFunction == 10 && InvertPixelValues) Invertgraylevels();
  p->Revertable = p->hasSTS = p->hasSPS = false;
  Whattoundo = 0;
  return true;
}

// The title without its file suffix, and the suffix with its dot.
void splitSuffix(const Str255& title, Str255& stem, Str255& suffix) {
  // The last dot counts: "a.b.tif" gives "a.b" and ".tif". A name without a dot, or whose last dot
  // comes first, is all stem.
  std::string s = title.str();
  size_t dot = s.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    stem = title;
    suffix = "";
  } else {
    stem = s.substr(0, dot);
    suffix = s.substr(dot);
  }
}

}  // namespace

bool Makenewwindow(const Str255& name) { return buildWindow(name, false); }
bool Makenewwindow24(const Str255& name) { return buildWindow(name, true); }

namespace {

bool newPicWindow(const Str255& name, SInt16 width, SInt16 height, bool filled) {
  if (width < 2 || height < 2) {
    // The size asked for, and the least an image can have, so the user can tell why.
    Putmessage(Str255("Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not ") +
               numberText(width) + " by " + numberText(height) + ".");
    return false;
  }
  if (width > MaxPicWidth) {
    Putmessage(Str255("Image width = ") + numberText(width) + " (max = " + numberText(MaxPicWidth) + ").");
    return false;
  }
  if (height > MaxPicHeight) {
    Putmessage(Str255("Image height = ") + numberText(height) + " (max = " + numberText(MaxPicHeight) + ").");
    return false;
  }
  // When the active image's window stands at the base left, the new one goes one step from where
  // that window is now. Names containing "Camera" keep the running position.
  if (Info != NoInfo && Info->Wptr && name.view().find("Camera") == std::string_view::npos) {
    Rect b;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &b);
    if (b.left == Picbaseleft) {
      Picleft = SInt16(b.left + Hpicoffset);
      Pictop = SInt16(b.top + Vpicoffset);
    }
  }
  if (Npics >= MaxPics) return false;
  Killoperation();
  Disabledensityslice();

  PicInfo* old = Info;
  // Getimagememory frees the record with delete when the pixels can't be had.
  PicInfo* p = new (std::nothrow) PicInfo;
  if (!p) {
    Putmemoryalert();
    return false;
  }
  Info = p;
  // The clone brings the old image's fields along, so those a new image must not inherit are reset
  // further down.
  Cloneinfo(old, p);
  p->ImageWidth = width;
  p->ImageHeight = height;
  Ptr pixels = Getimagememory(old);
  if (!pixels) return false;  // the record is gone and Info is the old one again
  p->PixelBase = pixels;
  bool ok = Newwindow24 ? Makenewwindow24(name) : Makenewwindow(name);
  if (!ok) {
    // PixelHandle lives in the record, so it is disposed of before the delete, and Info must then
    // leave the deleted record.
    DisposeHandle(p->PixelHandle);
    delete p;
    Info = old;
    Putmemoryalert();
    return false;
  }
  if (!Newwindow24) {
    // A new image starts as the background colour throughout; one its
    // caller fills costs no pass of its own over the pixels.
    if (!filled) {
      std::memset(p->PixelBase, UInt8(BackgroundIndex), size_t(p->ImageSize));
    } else if (p->RowBytes > p->ImageWidth) {
      for (SInt32 y = 0; y < p->ImageHeight; ++y)
        std::memset(p->PixelBase + SInt64(y) * p->RowBytes + p->ImageWidth, UInt8(BackgroundIndex),
                    size_t(p->RowBytes - p->ImageWidth));
    }
  }
  p->KestraKind = 0;
  p->Changes = p->BinaryPic = p->hasSTS = p->hasSPS = p->LatLongValid = false;
  p->StraightenLength = p->StraightenWidth = 0;
  for (double& a : p->AstroPosition) a = 0.0;
  p->AstroInt = 2;
  // isFFT still has the old image's value here. FFTSource keeps it before the next line clears it,
  // and Duplicate reads it to convert the scale.
  p->FFTSource = p->isFFT;
  p->isFFT = p->wasFFT = p->CommentIsCaption = false;
  Updatetitlebar();
  return true;
}

}  // namespace

bool Newpicwindow(const Str255& name, SInt16 width, SInt16 height) { return newPicWindow(name, width, height, false); }
bool Newpicwindowtofill(const Str255& name, SInt16 width, SInt16 height) {
  return newPicWindow(name, width, height, true);
}

bool Duplicate(const Str255& rawName, bool blank) {
  if (Info == NoInfo || Is24bit(Info) || Npics >= MaxPics) return false;
  Whattoundo = 0;
  if (!blank && (Notrectangular() || Notinbounds())) return false;
  PicInfo* src = Info;
  bool wholeImage = !src->RoiShowing || blank;
  Rect r = wholeImage ? src->PicRect : src->RoiRect;
  if (wholeImage) {
    Selectall(true);
    Killroi();
  }
  Showwatch();
  Str255 name = rawName;
  if (name.empty()) {
    Str255 stem, suffix;
    splitSuffix(src->Title, stem, suffix);
    std::string s = stem.str();
    auto endsWith = [&](std::string_view e) { return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0; };
    const StackInfo* st = src->StackInfo;
    // The number goes before the suffix: "cell copy 2.tif" becomes "cell copy 3.tif", and 9 goes
    // back to 1, so names can repeat.
    if (endsWith(" copy")) {
      name = Appendbeforesuffix(src->Title, " 2");
    } else if (s.size() >= 7 && s.compare(s.size() - 7, 6, " copy ") == 0 && s.back() >= '1' && s.back() <= '9') {
      s.back() = s.back() == '9' ? '1' : char(s.back() + 1);
      name = Str255(s) + suffix;
    } else if (st && st->StackType == 1) {
      std::string t = src->Title.str();
      size_t dot = t.find('.');
      if (dot != std::string::npos && dot > 0) t = t.substr(0, dot);
      name = Str255(t) + " " + Rgbchar(st->CurrentSlice);
    } else {
      name = Appendbeforesuffix(src->Title, " copy");
    }
    Truncatestring(name, MaxTitle);
  }
  SInt32 w = SInt32(r.right) - r.left, h = SInt32(r.bottom) - r.top;
  // Every row is copied whole below.
  if (!Newpicwindowtofill(name, SInt16(w), SInt16(h))) return false;
  // Info is now the copy and src the source. Their strides may differ, so each side uses its own
  // RowBytes; a column is one byte because 24-bit images were refused above.
  PicInfo* dst = Info;
  for (SInt32 y = 0; y < h; ++y)
    std::memcpy(dst->PixelBase + ptrdiff_t(y) * dst->RowBytes,
                src->PixelBase + ptrdiff_t(r.top + y) * src->RowBytes + r.left, size_t(w));
  if (blank) {
    dst->PictureType = 7;
    BlankFieldInfo = dst;
  }
  dst->ScanPoints = SInt16(w);
  dst->ScanLines = SInt16(h);
  if (dst->FFTSource) {
    // The scale of a transform's copy is inverted: width 256 with XScale 4 gives 64, a step of
    // 1/64 and, for unit "mm", the unit "/mm". A zero scale stays zero and leaves its step alone,
    // which avoids dividing by it.
    if (dst->XScale != 0.0) dst->XScale = w / dst->XScale;
    if (dst->YScale != 0.0) dst->YScale = h / dst->YScale;
    if (dst->XScale != 0.0) dst->ScanStepX = single(1.0 / dst->XScale);
    if (dst->YScale != 0.0) dst->ScanStepY = single(1.0 / dst->YScale);
    dst->XYUnit = Str255("/") + dst->XYUnit;
    dst->isFFT = false;
    dst->wasFFT = true;
    dst->FFTSource = false;
  }
  dst->ImageClass = 99;
  dst->ScanSizeX = dst->ScanPoints * dst->ScanStepX;
  dst->ScanSizeY = dst->ScanLines * dst->ScanStepY;
  Updatepicwindow();
  Sessionlog("Duplicate");
  return true;
}

// A byte v becomes 255 - v (200 gives 55), so a second call restores the image. Nothing is redrawn
// here; that is left to the caller.
void Invertpic() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  // A 24-bit pixel takes four bytes and all four are inverted. Bytes past the image's width keep
  // their values.
  SInt32 bytes = Is24bit(p) ? p->ImageWidth * 4 : p->ImageWidth;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < bytes; ++x) row[x] = UInt8(255 - row[x]);
  }
  p->Changes = true;
}
