/*
 * Stretches the current SEM picture into a new window, computes pixels per micron, runs a
 * calibration with compensation held off, and shows the SEM options dialog. Resize reads the
 * picture from the global Info and leaves its replacement there. The dialog edits the global
 * settings directly, so its cancel has to put back the values saved on entry.
 */
#include "importers/semtools.h"

#include <cmath>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/toolpalette.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "fileio/import/compensation.h"
#include "process/processing.h"
#include "process/scalerotate.h"
#include "state/init.h"
#include "state/settings.h"

namespace {

constexpr SInt16 kSemOptionsDialog = 1600;

// A side stretched by f, rounded half away from zero; 0 for what no window
// can take (not a number, below one pixel or wider than a picture).
SInt32 roundedsize(SInt32 n, double f, SInt32 most) {
  // A side of 5 at 0.5 gives 2.5, so 3; the range is checked before the narrowing to 32 bits.
  const SInt64 v = Roundaway64(n * f);  // not a number gives 0
  return v >= 1 && v <= most ? SInt32(v) : 0;
}

}  // namespace

void Calibrateuncompensated(void (*calibration)()) {
  Suppresscompensation();
  calibration();
  Restorecompensation();
}

// Magnification 1000 at a width of 1230 gives 10.
double Pixelspermicron(double magnification, SInt32 width) { return magnification * width / 123.0 / 1000.0; }

// The old picture is closed only after its pixels and scales are carried over, so a refused size
// or a failed window leaves it current. Picwidth, Picheight, Rshscale and Rsvscale are already
// overwritten by then.
bool Resize(const Str255& title, single h, single v) {
  PicInfo* old = Info;
  if (old == NoInfo || !old) {
    Putmessage("You must have an SEM image open to use this command.");
    return false;
  }
  Picwidth = old->ImageWidth;
  Picheight = old->ImageHeight;
  Rshscale = h;
  Rsvscale = v;
  Showwatch();
  const SInt32 W = old->ImageWidth, H = old->ImageHeight;
  const SInt32 nw = roundedsize(W, h, MaxPicWidth), nh = roundedsize(H, v, MaxPicHeight);
  const bool wasOff = ORVwindow;
  ORVwindow = true;
  const bool made = nw > 0 && nh > 0 && Newpicwindow(title, SInt16(nw), SInt16(nh));
  ORVwindow = wasOff;
  if (!made) {
    Info = old;
    Killroi();
    return false;
  }
  PicInfo* p = Info;
  const Rect from = old->PicRect;
  // The one nearest-neighbour mapping of Scale and Rotate.
  Copyscaledplane(Planeof(old), from, Planeof(p), p->PicRect);
  p->Changes = true;
  if (p->ImageSize > Undobufsize) Putwarning();
  if (p->SpatiallyCalibrated && W > 0) {
    // XScale counts pixels per unit, so it grows with the width and the real extent stays the
    // same. With h = 2, v = 1, XScale 10 and ratio 1, XScale becomes 20, the ratio 2 and YScale 20
    // / 2 = 10.
    p->XScale = double(nw) / W * p->XScale;
    p->PixelAspectRatio = h * p->PixelAspectRatio / v;
    if (p->PixelAspectRatio != 0) p->YScale = p->XScale / p->PixelAspectRatio;
  }
  Picwidth = nw;
  Picheight = nh;
  Getridofwindow(old);
  // Set again, whatever closing the old window left in Info.
  Info = p;
  p->ScanPoints = SInt16(nw);
  p->ScanLines = SInt16(nh);
  // Without a calibration one pixel counts as one unit, so the scan size below equals the pixel
  // count.
  if (!p->SpatiallyCalibrated) p->XScale = p->YScale = 1.0;
  if (p->XScale != 0 && p->YScale != 0) {
    p->ScanSizeX = single(nw / p->XScale);
    p->ScanSizeY = single(nh / p->YScale);
    p->ScanStepX = single(1 / p->XScale);
    p->ScanStepY = single(1 / p->YScale);
  }
  return true;
}

void Semoptionsbox() {
  const SInt32 standard = VideoStandard;
  const bool resize = Autoresizeafterload;
  const SInt16 factor = Autoreductionfactor;
  Displaydialog(kSemOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  // Two versions of one picture: the one of this platform is shown.
  HideDialogItem(d, UseORVdlogs || Macosx ? 16 : 17);
  bool done = false;
  do {
    // Each pass redraws the buttons from the globals, so the cases below need only change those.
    Setdlogitem(d, 7, VideoStandard == 0);
    Setdlogitem(d, 8, VideoStandard == 1);
    Setdlogitem(d, 10, Autoresizeafterload);
    for (SInt16 item = 12; item <= 15; ++item) {
      // Items 12 to 15 stand for factors 5 down to 2: 17 - 12 = 5.
      Setdlogitem(d, item, Autoreductionfactor == 17 - item);
      // The control calls name only an item, so Dlogref must hold this dialog when they run.
      Dlogref = d;
      if (Autoresizeafterload) Enabledialogcontrol(item);
      else Disabledialogcontrol(item);
    }
    Dlogref = d;
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 1: done = true; break;
      case 2:
        VideoStandard = standard;
        Autoresizeafterload = resize;
        Autoreductionfactor = factor;
        done = true;
        break;
      case 7: VideoStandard = 0; Playsound(1105); break;
      case 8: VideoStandard = 1; Playsound(1106); break;
      case 10: Autoresizeafterload = !Autoresizeafterload; break;
      case 12: case 13: case 14: case 15: Autoreductionfactor = SInt16(17 - Itemhit); break;
      case 16: case 17: Playsound(1901); break;
      case 20: Dohelpbutton(); break;
      default: break;
    }
  } while (!done);
  Dlogref = d;
  Dismissdialog();
}
