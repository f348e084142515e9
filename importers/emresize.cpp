/*
 * Stretches the active image by drawing it into a newly made window, then adjusts the calibration
 * and closes the old window. Info names the active image, so it is switched between the old and
 * new records in a fixed order, and the old window stays open until the copy is done. On failure
 * the old image is made active again.
 */
#include "importers/emresize.h"

#include <cmath>

#include "base/closing.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/settings.h"

namespace {

SInt32 roundhalfaway(double v) { return SInt32(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

bool Resize(const Str255& title, single h, single v) {
  PicInfo* old = Info;
  Picwidth = old && old != NoInfo ? old->ImageWidth : 0;
  Picheight = old && old != NoInfo ? old->ImageHeight : 0;
  if (Picwidth == 0) {
    Putmessage("You must have an SEM image open to use this command.");
    return false;
  }
  Rshscale = h;
  Rsvscale = v;
  Selectall(false);
  Showwatch();
  const Rect from = old->PicRect;
  const SInt32 w = from.right - from.left, ht = from.bottom - from.top;
  const double nw = double(w) * h, nh = double(ht) * v;
  // A factor that no window can take fails like a window that can't be made.
  const bool fits = std::isfinite(nw) && std::isfinite(nh) && nw >= 1 && nh >= 1 && nw <= MaxPicWidth && nh <= MaxPicHeight;
  const bool wasOff = ORVwindow;
  ORVwindow = true;
  // The size test comes first, so Newpicwindow is not called with a size that the cast to 16 bits
  // would spoil.
  const bool made = fits && Newpicwindow(title, SInt16(roundhalfaway(nw)), SInt16(roundhalfaway(nh)));
  ORVwindow = wasOff;
  if (!made) {
    Info = old;
    Killroi();
    return false;
  }
  PicInfo* p = Info;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  // CopyBits colours its result by the port's fore and back colours, so both are set before the
  // copy.
  PmForeColor(255);
  PmBackColor(0);
  CopyBits(GetPortBitMapForCopyBits(old->OffscreenPort), GetPortBitMapForCopyBits(p->OffscreenPort), &from,
           &p->PicRect, srcCopy, nullptr);
  SetGWorld(savePort, saveDevice);
  // The selection made by Selectall belongs to the old image, so that one must be active while
  // Killroi removes it.
  Info = old;
  Killroi();
  Info = p;
  p->Changes = true;
  if (p->ImageSize > Undobufsize) Putwarning();
  // The new record is a clone of the old one: its scale follows the stretch.
  const SInt32 nwidth = p->ImageWidth, nheight = p->ImageHeight;
  if (p->SpatiallyCalibrated) {
    // With h 1, v 2 and 10 pixels per unit on a square-pixel 100 by 100 image, XScale stays 10,
    // the aspect ratio becomes 0.5 and YScale 20, so the height is still 10 units.
    p->XScale = double(nwidth) / w * p->XScale;
    p->PixelAspectRatio = h * p->PixelAspectRatio / v;
    p->YScale = p->XScale / p->PixelAspectRatio;
  }
  Picwidth = nwidth;
  Picheight = nheight;
  Getridofwindow(old);
  Info = p;
  p->ScanPoints = SInt16(nwidth);
  p->ScanLines = SInt16(nheight);
  if (!p->SpatiallyCalibrated) p->XScale = p->YScale = 1.0;
  p->ScanSizeX = single(nwidth / p->XScale);
  p->ScanSizeY = single(nheight / p->YScale);
  p->ScanStepX = single(1 / p->XScale);
  p->ScanStepY = single(1 / p->YScale);
  Updatepicwindow();
  return true;
}
