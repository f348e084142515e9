#include "spm/tangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/closing.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/windowplacement.h"
#include "state/macro.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "plots/radial.h"
#include "process/fft.h"
#include "process/scalerotate.h"
#include "spm/differential.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kNominalWidth = 1080, kNominalHeight = 875, kTolerance = 32;

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

void closeQuietly(PicInfo* p) {
  if (p && p != NoInfo && Infoexists(p)) {
    p->Changes = false;
    Getridofwindow(p);
  }
}

void selectRect(PicInfo* p, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  Info = p;
  Killroi();
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(top, left, bottom, right);
  Makeregion();
  p->RoiShowing = true;
}

}  // namespace

bool Tanglesizeok(SInt32 width, SInt32 height) {
  return std::abs(width - kNominalWidth) <= kTolerance && std::abs(height - kNominalHeight) <= kTolerance;
}

double Tangleorder(const single* p, SInt32 n) {
  // The last point repeats the first direction: m directions around the turn.
  const SInt32 m = n - 1;
  if (!p || m < 4) return -1;
  single mn = p[0], mx = p[0];
  for (SInt32 i = 0; i < m; ++i) mn = std::min(mn, p[i]), mx = std::max(mx, p[i]);
  if (!(mx > mn)) return -1;
  // The floor: a quarter of the range above the lowest direction. A
  // regular array of features gives its direction a lobe whose sidelobes
  // (the parts of a period that a ray sweeps at a slant) stand at most 22 %
  // of it high; below that floor they are no direction of their own.
  const double floor = mn + 0.25 * (mx - mn);
  // The excess over the floor as weights at twice each direction's angle:
  // the two ends of a direction (a half turn apart, as the
  // autocorrelation has them) add, directions a right angle apart cancel.
  double sum = 0, re = 0, im = 0;
  for (SInt32 i = 0; i < m; ++i) {
    const double w = std::max(0.0, double(p[i]) - floor), a = 4 * M_PI * i / m;
    sum += w;
    re += w * std::cos(a);
    im += w * std::sin(a);
  }
  return sum > 0 ? std::hypot(re, im) / sum : -1;
}

void Calctanglecoeff() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  PicInfo* src = Info;
  const SInt32 W = src->ImageWidth, H = src->ImageHeight;
  if (!Tanglesizeok(W, H)) {
    Putmessage(Str255("Image size outside tolerance for this routine.\rImage size = ") + Long2str(W) + " x " +
               Long2str(H) + "\rNominal size = 1080 x 875 (\xB1" "32) pixels");
    Tanglecoeff = Tanglediff = 0;
    return;
  }
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Killroi();
  ORVwindow = true;
  const bool keepMacro = Macro;
  Macro = true;
  Scaleby(0.5f, kRsBilinear);
  Macro = keepMacro;
  PicInfo* base = Info;
  if (base == src) {
    ORVwindow = false;
    SuppressLog = keepLog;
    return;
  }
  Setthiswindowtitle("Half Size");
  Differential();
  base = Info;
  double ratios[6] = {};
  double sum = 0;
  SInt32 used = 0;  // the tiles with features
  for (SInt32 k = 0; k < 6; ++k) {
    // The half-size image of the narrowest and lowest accepted sizes (524 x
    // 421) is too narrow for the third column at 274: the tiles keep
    // within it.
    const SInt16 left = SInt16(std::min<SInt32>(10 + 132 * (k % 3), base->ImageWidth - 256));
    const SInt16 top = SInt16(std::min<SInt32>(10 + 134 * (k / 3), base->ImageHeight - 256));
    selectRect(base, left, top, SInt16(left + 256), SInt16(top + 256));
    ORVwindow = true;
    char num[8];
    std::snprintf(num, sizeof num, "%2d", int(k));
    PicInfo* tile = Duplicate(base->Title + num, false) ? Info : nullptr;
    if (!tile) tile = Info;  // a copy that cannot be made: the run goes on with the active image
    ORVwindow = true;
    Doautocorrelation();
    SuppressLog = true;
    PicInfo* ac = Info != tile ? Info : nullptr;
    PicInfo* crop = nullptr;
    if (ac) {
      selectRect(ac, 96, 96, 160, 160);
      ORVwindow = true;
      if (Duplicate(ac->Title + " cen 64", false)) crop = Info;
    }
    ORVwindow = false;
    if (crop) Azimuthaldistribution();
    // A tile whose distribution is flat (no features: the same in every
    // direction) has no order to give: it is said and left out.
    const double r = crop ? Tangleorder(Plotdata.data(), Plotcount) : -1;
    if (r >= 0) {
      ratios[used++] = r;
      sum += r;
    }
    SuppressLog = false;
    Sessionlog(Str255("+NonLinC") + Long2str(k) + " = " + (r >= 0 ? fixed(r, 5, 3) : Str255("flat, no features")));
    SuppressLog = true;
    closeQuietly(crop);
    closeQuietly(ac);
    if (tile != base) closeQuietly(tile);
  }
  // Single precision, as the coefficient has always been given; over the
  // tiles that have a ratio.
  const single mean = used > 0 ? single(sum / used) : 0;
  single dev = 0;
  for (SInt32 k = 0; k < used; ++k) dev += single((ratios[k] - mean) * (ratios[k] - mean));
  Tanglecoeff = mean;
  Tanglediff = used > 0 ? std::sqrt(dev / single(used)) : 0;
  closeQuietly(base);
  if (Plotwindow) Err = OSErr(Closeawindow(Plotwindow));
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  SuppressLog = keepLog;
  ORVwindow = false;
  if (used == 0) {
    Showmessage("Non-Linearity: no tile has features (each is flat)");
    Sessionlog("NonLinC  = none");
    Sessionlog("+No tile has features: each is the same in every direction");
    return;
  }
  const Str255 line = fixed(Tanglecoeff, 4, 2) + " \xB1 " + fixed(Tanglediff, 4, 2);
  const Str255 tiles = used < 6 ? Str255(" (") + Long2str(used) + " of 6 tiles)" : Str255();
  // What the number means: near 1 all features along one direction; the
  // features of a network without a common direction read about 0.4 to
  // 0.8, not 0 (the fewer and longer the features of a tile, the higher):
  // a few dozen directions never spread evenly.
  Showmessage(Str255("Non-Linearity = ") + line + tiles + "\r1: aligned, 0.4-0.8: random (not 0)");
  Sessionlog(Str255("NonLinC  = ") + line);
  if (used < 6) Sessionlog(Str255("+Over ") + Long2str(used) + " of 6 tiles, the others flat");
  Sessionlog("+1 = all along one direction");
  Sessionlog("+0.4 to 0.8 = no common direction (not 0)");
}
