/*
 * Averages the image around a centre, either by distance or by angle. Both commands turn a
 * straight-line selection around the centre, take the density profile along it at each angle into
 * Plotdata, and add it up in arrays of their own. At the end they overwrite Plotdata and Plotcount
 * with the averages and show them in the plot window. The selection is removed and SuppressLog put
 * back even when the user stops the run.
 */
#include "plots/radial.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/drawing.h"
#include "shell/floating.h"  // Toolcursor
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/profiles.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotwindow.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr double kPi = 3.1415926535898;

// The straight line from the centre at angle a (radians), as the selection.
void radius(PicInfo* p, SInt16 cx, SInt16 cy, SInt16 r, double a) {
  Killroi();
  p->RoiType = kRoiStraightLine;
  // End points in image coordinates; the region makes them the selection's own.
  p->LineX1 = cx;
  p->LineY1 = cy;
  // Image rows count downwards, so the sine is subtracted and the angle runs counterclockwise.
  // From centre (50, 50) with r = 20, a quarter turn ends at (50, 30).
  p->LineX2 = cx + std::round(r * std::cos(a));
  p->LineY2 = cy - std::round(r * std::sin(a));
  Makeregion();
  p->RoiShowing = true;
}

// Fills Plotdata and Plotcount for the current selection without showing a plot for each angle.
// ShowPlot is true afterwards, whatever it was before.
void profileOfRadius() {
  ShowPlot = false;
  Plotdensityprofile();
  ShowPlot = true;
}

// Sets up the run: the centre and radius, or false with the reason shown.
bool begin(SInt16& cx, SInt16& cy, SInt16& r, SInt32& n) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return false;
  Getdistributioncentre(cx, cy, r);
  if (r < 3) {
    Putmessage("The centre is too close to the edge of the image for a distribution.");
    return false;
  }
  // About one line per pixel of the circumference, at most 360: r = 20 gives 126 lines, and from r
  // = 58 on it is 360.
  n = std::min<SInt32>(Roundaway(2 * kPi * r), 360);
  return true;
}

// The plot of Plotdata with the image made to look calibrated in scale and unit.
void plotAs(PicInfo* p, double scale, const Str11& unit, SInt16 precx, const char* title) {
  // Setupplot takes scale and unit from the image, so p has to be the current image, and its own
  // calibration is put back right after the call.
  const bool keptCal = p->SpatiallyCalibrated;
  const double keptScale = p->XScale;
  const Str11 keptUnit = p->XYUnit;
  const SInt16 keptPrecx = Precx;
  p->SpatiallyCalibrated = true;
  p->XScale = scale;
  p->XYUnit = unit;
  Precx = precx;
  Setupplot(Zeropos, false);
  p->SpatiallyCalibrated = keptCal;
  p->XScale = keptScale;
  p->XYUnit = keptUnit;
  Precx = keptPrecx;
  if (Plotwindow) {
    SetWindowKind(Plotwindow, kUserPlotWindowKind);
    Plottitle = title;
    SetWTitle(Plotwindow, Plottitle.pascal());
  }
}

}  // namespace

// pt is in window coordinates. The cross is drawn in the window only, not in the image's pixels,
// so it doesn't enter the averages.
void Drawcentremark(Point pt) {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  MoveTo(SInt16(pt.h - 5), pt.v);
  LineTo(SInt16(pt.h + 5), pt.v);
  MoveTo(pt.h, SInt16(pt.v - 5));
  LineTo(pt.h, SInt16(pt.v + 5));
  Flushportofwindow(p->Wptr);
  SetPort(save);
}

void Getdistributioncentre(SInt16& cx, SInt16& cy, SInt16& r) {
  const PicInfo* p = Info;
  SetCursor(&Toolcursor[1]);
  if (!OptionKeyWasDown) {
    cx = SInt16(p->ImageWidth / 2);
    cy = SInt16(p->ImageHeight / 2);
  } else {
    Showmessage("Waiting for click...");
    Point pt = Getclickinwindow();
    // The mark needs the window position, so it is drawn before pt is converted to image
    // coordinates.
    Drawcentremark(pt);
    Screentooffscreen(pt);
    cx = SInt16(std::clamp<SInt32>(pt.h, 0, p->ImageWidth - 1));
    cy = SInt16(std::clamp<SInt32>(pt.v, 0, p->ImageHeight - 1));
  }
  // The largest radius that stays inside the image in all directions: for 100 by 80 pixels and the
  // middle (50, 40) it is 39. A centre on the edge gives -1, which begin refuses.
  r = SInt16(std::min({SInt32(cx), p->ImageWidth - cx, SInt32(cy), p->ImageHeight - cy}) - 1);
}

void Radialdistribution() {
  Startticks = SInt32(TickCount());
  SInt16 cx, cy, r;
  SInt32 n;
  if (!begin(cx, cy, r, n)) return;
  PicInfo* p = Info;
  const bool keptLog = SuppressLog;
  SuppressLog = true;
  Setupundo("Radial Distrib");
  // Sums and the radii that reached each distance.
  std::vector<double> sum(size_t(r) + 1, 0.0);
  // A profile may hold fewer than r points, so each distance is divided by its own count and not
  // by n.
  std::vector<SInt32> seen(size_t(r) + 1, 0);
  const double step = 2 * kPi / n;
  Openprogressbox("Calculating Radial Distrib...", Selectionbiggerthan(50));
  double a = 0;
  bool aborted = false;
  // The n angles stop one step short of the full turn, so the first direction isn't counted twice.
  for (SInt32 k = 1; k <= n && !aborted; ++k, a += step) {
    if (k % 20 == 0) Updateprogressbar(SInt16(k), SInt16(n));
    radius(p, cx, cy, r, a);
    profileOfRadius();
    for (SInt32 i = 0; i < std::min<SInt32>(r, Plotcount); ++i) {
      sum[size_t(i)] += Plotdata[size_t(i)];
      ++seen[size_t(i)];
    }
    aborted = Commandperiod();
  }
  Closeprogressbox();
  Killroi();
  SuppressLog = keptLog;
  if (aborted) return;
  Plotcount = r;
  for (SInt32 i = 0; i < r; ++i) Plotdata[size_t(i)] = single(seen[size_t(i)] ? sum[size_t(i)] / seen[size_t(i)] : 0.0);
  Computeplotminandmax();
  Plotisuserdata = true;
  if (p->isFFT) {
    // In a transform W pixels wide, distance i stands for i / W per pixel. With W = 512 and 4
    // pixels per unit the scale is 128, and distance 64 reads 0.5 per unit.
    const double scale = p->SpatiallyCalibrated && p->XScale > 0 ? p->ImageWidth / p->XScale : p->ImageWidth;
    Str255 unit = Str255("/") + Str255(p->SpatiallyCalibrated ? p->XYUnit : Str11("pix"));
    plotAs(p, scale, Str11(unit), SInt16(std::max(4 - Precx, 0)), "Radial Distribution");
  } else {
    plotAs(p, p->XScale, p->XYUnit, Precx, "Radial Distribution");
  }
  Showtime(Startticks, "Radial Distribution", p->PicRect);
}

void Azimuthaldistribution() {
  Startticks = SInt32(TickCount());
  SInt16 cx, cy, r;
  SInt32 n;
  if (!begin(cx, cy, r, n)) return;
  PicInfo* p = Info;
  const bool keptLog = SuppressLog;
  SuppressLog = true;
  Setupundo("Azimuth Distrib");
  const double step = 2 * kPi / n;
  std::vector<double> mean(size_t(n) + 1, 0.0);
  Openprogressbox("Calculating Azimuthal Dist...", Selectionbiggerthan(50));
  bool aborted = false;
  // Runs to n inclusive: the last line repeats the first direction, so the curve covers the full
  // turn from 0 to 360 degrees and needs n + 1 places.
  for (SInt32 k = 0; k <= n && !aborted; ++k) {
    if (k % 10 == 0) Updateprogressbar(SInt16(k), SInt16(n));
    radius(p, cx, cy, r, k * step);
    profileOfRadius();
    // The centre and the outermost point are left out.
    double s = 0;
    SInt32 c = 0;
    // At the smallest radius allowed, 3, this leaves the single point at index 1.
    for (SInt32 i = 1; i <= std::min<SInt32>(r - 2, Plotcount - 1); ++i, ++c) s += Plotdata[size_t(i)];
    mean[size_t(k)] = c > 0 ? s / c : 0.0;
    aborted = Commandperiod();
  }
  Closeprogressbox();
  Killroi();
  SuppressLog = keptLog;
  if (aborted) return;
  Plotcount = n + 1;
  for (SInt32 k = 0; k <= n; ++k) Plotdata[size_t(k)] = single(mean[size_t(k)]);
  Computeplotminandmax();
  Plotisuserdata = true;
  // Points per degree: 1 for 360 lines, 0.35 for 126.
  plotAs(p, (kPi / 180) / step, Str11("\xA1"), 0, "Azimuthal Distribution");
  Showtime(Startticks, "Azimuthal Distribution", p->PicRect);
}
