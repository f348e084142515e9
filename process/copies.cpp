/*
 * Copies whole 8-bit images, or clipped rectangles of them, straight between pixel planes, and
 * builds new windows from the current image. Most routines read the global Info as their source;
 * opening a window moves Info to the new image, so they hold the source in a local pointer first.
 * Copyimagefrominfo must succeed before Pasteimagetoinfo has anything to paste, since the two
 * share one static buffer. Outcomes come back through SOK, an ok parameter or a bool, depending on
 * the routine.
 */
#include "process/copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "state/macro.h"
#include "process/pastecontrol.h"
#include "process/processing.h"
#include "process/scalerotate.h"
#include "shell/filenew.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

// The image Copyimagefrominfo took, until the next one.
struct Transfer {
  // Rows are packed with no padding, so the stride is width. An empty vector means there is
  // nothing to paste.
  std::vector<UInt8> pixels;
  SInt32 width = 0, height = 0;
};
Transfer transfer;

// The plane points into t.pixels, so it is valid only until the vector is next assigned.
Pixelplane planeofbuffer(Transfer& t) { return Pixelplane{t.pixels.data(), t.width, t.width, t.height}; }

// A new window for the current image's copy, made to fit the screen when it is larger.
bool newwindowfor(const Str255& title, SInt32 w, SInt32 h) {
  // The sizes are checked as SInt32 before they are narrowed to SInt16 below.
  if (w < 1 || h < 1 || w > MaxPicWidth || h > MaxPicHeight) return false;
  if (!Newpicwindow(title, SInt16(w), SInt16(h))) return false;
  if (w > Screenwidth || h > Screenheight) Scaletofit();
  return true;
}

}  // namespace

// Clipping moves the source start and the destination start together, so pixels stay aligned. For
// a 20-wide source placed at left = -5 in a 10-wide destination, x0 becomes 5, left 0 and x1 15:
// source columns 5 to 14 land in columns 0 to 9.
void Copypixelrect(const PicInfo* src, Rect sr, PicInfo* dst, SInt32 left, SInt32 top) {
  if (!src || !dst || src == NoInfo || dst == NoInfo || !src->PixelBase || !dst->PixelBase) return;
  if (Is24bit(src) || Is24bit(dst)) return;  // byte for byte only between indexed images
  SInt32 x0 = sr.left, y0 = sr.top, x1 = sr.right, y1 = sr.bottom;
  // Clipped to the source, the destination following.
  if (x0 < 0) { left -= x0; x0 = 0; }
  if (y0 < 0) { top -= y0; y0 = 0; }
  x1 = std::min<SInt32>(x1, src->ImageWidth);
  y1 = std::min<SInt32>(y1, src->ImageHeight);
  // And to the destination.
  if (left < 0) { x0 -= left; left = 0; }
  if (top < 0) { y0 -= top; top = 0; }
  // These limits use the x0, y0, left and top already shifted above, so they have to come last.
  x1 = std::min<SInt32>(x1, x0 + dst->ImageWidth - left);
  y1 = std::min<SInt32>(y1, y0 + dst->ImageHeight - top);
  if (x1 <= x0 || y1 <= y0) return;
  const Pixelplane s = Planeof(src), d = Planeof(dst);
  for (SInt32 y = y0; y < y1; ++y) std::memcpy(d.row(top + y - y0) + left, s.row(y) + x0, size_t(x1 - x0));
  dst->Changes = true;
}

void Copyimagefrominfo(PicInfo* info) {
  // Cleared first, so that every early return reports failure.
  SOK = false;
  if (!info || info == NoInfo || !info->PixelBase || Is24bit(info)) return;
  try {
    transfer.pixels.assign(size_t(info->ImageWidth) * size_t(info->ImageHeight), 0);
  } catch (const std::bad_alloc&) {
    // Dropping the buffer makes a later Pasteimagetoinfo return without pasting an older image.
    transfer = Transfer();
    Putmemoryalert();
    return;
  }
  transfer.width = info->ImageWidth;
  transfer.height = info->ImageHeight;
  const Pixelplane s = Planeof(info), d = planeofbuffer(transfer);
  for (SInt32 y = 0; y < transfer.height; ++y) std::memcpy(d.row(y), s.row(y), size_t(transfer.width));
  SOK = true;
}

void Pasteimagetoinfo(PicInfo* info) {
  if (!info || info == NoInfo || !info->PixelBase || Is24bit(info) || transfer.pixels.empty()) return;
  // Centred as a paste of a different size is.
  const SInt32 left = info->ImageWidth / 2 - transfer.width / 2, top = info->ImageHeight / 2 - transfer.height / 2;
  const Pixelplane s = planeofbuffer(transfer), d = Planeof(info);
  // Rows falling outside the destination are skipped. With 10 buffered rows and a 6-row image, top
  // is -2 and y runs from 2 to 7.
  for (SInt32 y = std::max<SInt32>(0, -top); y < transfer.height && top + y < info->ImageHeight; ++y) {
    const SInt32 from = std::max<SInt32>(0, -left), to = std::min<SInt32>(transfer.width, info->ImageWidth - left);
    if (to <= from) continue;
    UInt8* dst = d.row(top + y) + left;
    const UInt8* src = s.row(y);
    // The transfer mode of the paste: 1 Or and 7 And combine the bits, the others copy.
    if (Pastetransfermode == 1)
      for (SInt32 x = from; x < to; ++x) dst[x] = UInt8(dst[x] | src[x]);
    else if (Pastetransfermode == 7)
      for (SInt32 x = from; x < to; ++x) dst[x] = UInt8(dst[x] & src[x]);
    else
      std::memcpy(dst + from, src + from, size_t(to - from));
  }
  info->Changes = true;
  // Updatepicwindow takes no argument and works on Info, so the target is swapped in for the call
  // and the caller's image put back.
  PicInfo* keep = Info;
  Info = info;
  Updatepicwindow();
  Info = keep;
}

void Makecopy(double scale) {
  if (Info == NoInfo || Isnotimage()) return;
  Selectall(false);
  Scaleby(single(scale), kRsNearest);
  // The scaling settings are left at nearest neighbour and 1, whatever they were before the call.
  Rsmethod = kRsNearest;
  Rshscale = Rsvscale = 1;
}

void Trimimagebord(SInt16 margin) {
  PicInfo* p = Info;
  if (p == NoInfo || Isnotimage()) return;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  // The bounds start inverted, so an image of zeros leaves right below left and is caught after
  // the scan.
  SInt32 top = H, left = W, bottom = 0, right = 0;
  const Pixelplane s = Planeof(p);
  for (SInt32 y = 0; y < H; ++y) {
    const UInt8* row = s.row(y);
    for (SInt32 x = 0; x < W; ++x)
      if (row[x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < left || bottom < top) return;  // no pixel that is not 0
  // From inclusive to exclusive edges. A single dot at (2, 3) in a 40 x 30 image with margin 10
  // gives right 13 and bottom 14, with left and top held at 0: a 13 x 14 copy.
  ++right;
  ++bottom;
  left = std::max<SInt32>(left - margin, 0);
  top = std::max<SInt32>(top - margin, 0);
  right = std::min<SInt32>(right + margin, W);
  bottom = std::min<SInt32>(bottom + margin, H);
  if (p->RoiShowing) Killroi();
  // Duplicate copies the selection when there is one, so the bounds are put up as a selection on
  // the source.
  p->RoiRect = MakeRect(SInt16(top), SInt16(left), SInt16(bottom), SInt16(right));
  p->RoiType = 1;
  Makeregion();
  p->RoiShowing = true;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  SOK = Duplicate(p->Title, false);
  SuppressLog = keepLog;
  // Info is the new copy after a successful Duplicate; the temporary selection is taken off the
  // source through p.
  p->RoiType = 6;
  p->RoiShowing = false;
  Sessionlog("Trim Image");
}

void Trimimagecommand() { Trimimagebord(OptionKeyWasDown ? 0 : 10); }

// The size is that of the box round the turned rectangle: w cos t + h sin t by w sin t + h cos t,
// written with the diagonal d and its angle alpha. For 100 x 40 at 30 degrees that is 106.6 by
// 84.6, rounded to 107 x 85.
void Rotatedsize(SInt32 w, SInt32 h, single angle, SInt32& nw, SInt32& nh) {
  const single d = std::sqrt(single(w) * w + single(h) * h);
  const double alpha = std::atan(double(h) / double(std::max<SInt32>(w, 1)));
  double t = std::fabs(double(angle));
  t = std::fmod(t, 360.0);  // a whole turn changes nothing
  // Folds the angle into 0 to 90, where the box repeats by symmetry: 270 becomes 90, and 150
  // becomes 30.
  if (t > 180) t -= 180;
  if (t > 90) t = 180 - t;
  t = t * M_PI / 180;
  nw = Roundaway(d * std::cos(alpha - t));
  nh = Roundaway(d * std::sin(alpha + t));
}

void Borderforrotation(single angle, const Str255& suffix, bool& ok) {
  ok = false;
  PicInfo* src = Info;
  if (src == NoInfo || Isnotimage() || Is24bit(src)) return;
  Str255 title = Str255(src->Title) + suffix;
  Truncatestring(title, MaxTitle);
  Newtitle = title;
  const SInt32 W = src->ImageWidth, H = src->ImageHeight;
  SInt32 nw = 0, nh = 0;
  Rotatedsize(W, H, angle, nw, nh);
  if (src->RoiShowing) Killroi();
  if (!newwindowfor(title, nw, nh)) return;
  ok = true;
  // The offsets are negative where the box is narrower or lower than the image, and Copypixelrect
  // then crops. A 20 x 10 image turned by 90 goes into 10 x 20 at (-5, 5).
  Copypixelrect(src, src->PicRect, Info, nw / 2 - W / 2, nh / 2 - H / 2);
  Updatepicwindow();
}

void Addrightborder(SInt16 n, bool& ok) {
  ok = false;
  PicInfo* src = Info;
  if (src == NoInfo || Isnotimage() || Is24bit(src) || n < 0) return;
  const SInt32 W = src->ImageWidth, H = src->ImageHeight;
  src->Changes = false;
  if (src->RoiShowing) Killroi();
  if (!newwindowfor(src->Title, W + n, H)) return;
  ok = true;
  PicInfo* dst = Info;
  Copypixelrect(src, src->PicRect, dst, 0, 0);
  Updatepicwindow();
  // The source is closed only after its pixels are copied. Err keeps a result of 2 and turns any
  // other into 0.
  Err = Closeawindow(src->Wptr) == 2 ? 2 : 0;
  // Makes the widened copy current again after the close.
  if (dst->Wptr) Info = Getinfoforwin(dst->Wptr);
}

void Newwintitle(const Str255& title) {
  if (!Info || Info == NoInfo) return;
  Str255 t = title;
  Truncatestring(t, MaxTitle);
  Setthiswindowtitle(t);
  Updatetitlebar();
  Updatewindowsmenuitem();
}

bool Duplicateoffscreen(const Str255& title) {
  // The flag holds only for this one Duplicate call and is restored whether or not it succeeds.
  const bool keep = ORVwindow;
  ORVwindow = true;
  const bool ok = Duplicate(title, false);
  ORVwindow = keep;
  return ok;
}
