/*
 * Masks an image's power spectrum to a band of frequencies and transforms it back into a filtered
 * image. Filterusingfft makes the spectrum, has Lowestspot measure how far the nearest bright spot
 * lies from the centre, turns that distance into two radii with Lowfreqradii, clears what lies
 * inside and outside them and transforms again. The steps share the global Info, which several
 * calls replace, so it is set back to the spectrum's record before the stages that need it.
 */
#include "spm/lowfreq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/closing.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/clipboard.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/copies.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/realimage.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// Also leaves the square in the global Temprect. Its sides are 2h long: c = 128 and h = 96 give 32
// to 224.
Rect centred(SInt32 c, SInt32 h) {
  Temprect = MakeRect(SInt16(c - h), SInt16(c - h), SInt16(c + h), SInt16(c + h));
  return Temprect;
}

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

}  // namespace

// The factor 0.75 keeps the spot itself outside the cleared disc. For r0 = 20 and c = 128, r is
// 15, and R would be 120 but is held to 96.
void Lowfreqradii(double r0, SInt32 c, SInt32& r, SInt32& R) {
  r = Limit(Roundaway(0.75 * r0), 1, c / 2);
  R = Limit(8 * r, 0, (3 * c) / 4);
  if (r == 1) R = c;
}

SInt16 Spotthreshold(const SInt32* histogram, SInt32 b) {
  SInt64 count = 0;
  // A negative b is raised to 0 to keep the index in the table. With 200 pixels at 255 and 100 at
  // 254, the count passes 256 at 254, which is returned.
  for (SInt32 t = 255; t >= std::max<SInt32>(b, 0); --t) {
    count += histogram[t];
    if (count > 256) return SInt16(t);
  }
  return 128;
}

double Lowestspot() {
  PicInfo* F = Info;
  Medianfilter();
  Smooth();
  // A spectrum smaller than 256 is cropped to itself.
  const SInt32 cc = F->ImageHeight / 2;
  const SInt32 half = std::min<SInt32>(128, cc);
  Info = F;
  Killroi();
  F->RoiType = kRoiRectangle;
  F->RoiRect = centred(cc, half);
  Makeregion();
  F->RoiShowing = true;
  if (!Duplicate("FFT 256", false)) {
    Info = F;
    return half;
  }
  PicInfo* crop = Info;
  Unsharpmask15x15();
  PicInfo* sharp = Info != crop ? Info : nullptr;
  Smooth();
  Smooth();
  const SInt16 b = Maxbininhistogram();
  const SInt16 t = Spotthreshold(Histogram, b);
  Enablethresholding(t);
  Applylookuptable();
  Doopeningwithcountiter(2, 1);
  // The particle centres are compared with h, which is in pixels, so the scale goes first.
  Removexyscale();
  SInt32 count = 0;
  Doparticleanalysisxy(128, 2, 99, count);
  const double h = Info->ImageHeight / 2;
  // Squared distances are compared. Starting at h * h means that a crop without a usable spot
  // yields h.
  double best = h * h;
  for (SInt32 k = 1; k <= count; ++k) {
    const double dx = Xcenter[size_t(k)] - h, dy = Ycenter[size_t(k)] - h;
    const double d2 = dx * dx + dy * dy;
    // Within two pixels of the centre is the zero-frequency peak itself.
    if (d2 < best && d2 > 4) best = d2;
  }
  if (sharp && Infoexists(sharp)) {
    sharp->Changes = false;
    Getridofwindow(sharp);
  }
  if (Infoexists(crop)) {
    crop->Changes = false;
    Getridofwindow(crop);
  }
  Info = F;
  if (F->Wptr) SelectWindow(F->Wptr);
  return std::sqrt(best);
}

bool Filterusingfft() {
  if (Info == NoInfo || Isnotimage() || !Powerof2size()) return false;
  Startticks = SInt32(TickCount());
  PicInfo* src = Info;
  const Str255 title = src->Title;
  // The caller's setting is put back on both ways out below.
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Dofft(0);
  PicInfo* F = Info;
  if (F == src || !F->isFFT) {
    SuppressLog = keepLog;
    return false;
  }
  const SInt32 c = F->ImageWidth / 2;
  const double r0 = Lowestspot();
  SInt32 r = 1, R = c;
  Lowfreqradii(r0, c, r, R);
  Info = F;
  {
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(F->OffscreenPort, Osgdevice);
    PmForeColor(0);
    Rect disc = centred(c, r);
    PaintOval(&disc);
    SetGWorld(savePort, saveDevice);
  }
  // Everything beyond R is cleared to the background.
  Killroi();
  F->RoiType = kRoiOval;
  F->RoiRect = centred(c, R);
  Makeregion();
  F->RoiShowing = true;
  Invertroi();
  F->RoiShowing = true;
  Doclear();
  Killroi();
  Smooth();
  Smooth();
  Enablethresholding(96);
  Applylookuptable();
  Dofft(2);
  Info = F;
  Newwintitle(title + " RLF");
  SuppressLog = keepLog;
  Showtime(Startticks, "Remove Low Frequencies", F->PicRect);
  // With r = 4, a side of 256 and 10 pixels per unit, the lowest frequency is 4 / 256 * 10 = 0.16
  // and the longest period 6.40.
  const double s = F->ImageHeight, k = F->XScale != 0 ? F->XScale : 1.0;
  const double rr = r > 0 ? r : 1;
  Sessionlog(Str255("+Lowest Freq = ") + fixed(rr / s * k, 4, 2) + "/" + Str255(F->XYUnit));
  Sessionlog(Str255("+Longest Per = ") + fixed(s / rr / k, 4, 2) + " " + Str255(F->XYUnit));
  return true;
}

void Filterusingfftcommand() { Filterusingfft(); }
