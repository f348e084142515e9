#include "spm/tangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

double Tanglewidthratio(const single* p, SInt32 n) {
  if (n < 2) return 0;
  single mx = 0, mn = 1e9f;
  for (SInt32 i = 0; i < n; ++i) mx = std::max(mx, p[i]), mn = std::min(mn, p[i]);
  const single mid = mn + (mx - mn) * 0.5f;
  SInt32 a = -1, b = -1;
  for (SInt32 i = 0; i + 1 < n; ++i) {
    if (p[i] <= mid && mid < p[i + 1]) a = i;
    if (p[i] >= mid && mid > p[i + 1]) b = i;
  }
  // A flat plot crosses its middle level nowhere: no width to compare.
  if (a < 0 || b < 0) return 0;
  const SInt32 h = n / 2;
  const double num = b > a ? b - a : h + b - a, den = b > a ? h + a - b : a - b;
  return den != 0 ? num / den : 0;
}

bool Tangleclearcrossing(const single* p, SInt32 n) {
  // The last point repeats the first direction: m directions around the turn.
  const SInt32 m = n - 1;
  if (m < 4) return false;
  single mx = p[0], mn = p[0];
  for (SInt32 i = 0; i < m; ++i) mx = std::max(mx, p[i]), mn = std::min(mn, p[i]);
  if (!(mx > mn)) return false;
  const single mid = mn + (mx - mn) * 0.5f, band = (mx - mn) * 0.1f;
  // Around the turn from the first direction clearly on one side.
  SInt32 start = -1;
  for (SInt32 i = 0; i < m && start < 0; ++i)
    if (p[i] > mid + band || p[i] < mid - band) start = i;
  if (start < 0) return false;
  bool above = p[start] > mid;
  SInt32 ups = 0, downs = 0;
  for (SInt32 k = 1; k <= m; ++k) {
    const single v = p[(start + k) % m];
    if (!above && v > mid + band) above = true, ++ups;
    else if (above && v < mid - band) above = false, ++downs;
  }
  return ups == 2 && downs == 2;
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
  SInt32 used = 0;  // the tiles whose distribution crosses its middle clearly
  for (SInt32 k = 0; k < 6; ++k) {
    const SInt16 left = SInt16(10 + 132 * (k % 3)), top = SInt16(10 + 134 * (k / 3));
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
    // A tile whose distribution crosses its middle level nowhere clearly
    // (noise about a flat one) has no width ratio: it is said and left out.
    const bool clear = crop && Tangleclearcrossing(Plotdata.data(), Plotcount);
    const double r = clear ? Tanglewidthratio(Plotdata.data(), Plotcount) : 0;
    if (clear) {
      ratios[used++] = r;
      sum += r;
    }
    SuppressLog = false;
    Sessionlog(Str255("+NonLinC") + Long2str(k) + " = " + (clear ? fixed(r, 5, 3) : Str255("no clear crossing")));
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
    Showmessage("Non-Linearity: no tile's distribution crosses its middle level clearly");
    Sessionlog("NonLinC  = none");
    Sessionlog("+No tile crosses its middle level clearly");
    return;
  }
  const Str255 line = fixed(Tanglecoeff, 4, 2) + " \xB1 " + fixed(Tanglediff, 4, 2);
  const Str255 tiles = used < 6 ? Str255(" (") + Long2str(used) + " of 6 tiles)" : Str255();
  // What the number means: the width of the directions above the middle
  // level of the distribution over those below, in a half turn.
  Showmessage(Str255("Non-Linearity = ") + line + tiles + "\r0: one direction, 1: half the directions high");
  Sessionlog(Str255("NonLinC  = ") + line);
  if (used < 6) Sessionlog(Str255("+Over ") + Long2str(used) + " of 6 tiles, the others unclear");
  Sessionlog("+0 = one direction, 1 = half the directions above mid");
}
