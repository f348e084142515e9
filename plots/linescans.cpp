/*
 * Prepares line scans, ramps and IV curves for the plot window and keeps their numbers for later.
 * Applyivoptions changes Plotdata in place, the setup functions derive axis scales, units and
 * decimals and call Setupplot, and Savelinescandata copies the curve into a slot of Linescandata.
 * The slots are reused in turn, so Getlinescandata can fill the results columns only while a slot
 * still belongs to the current image; otherwise the user is told that the data are lost.
 */
#include "plots/linescans.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "base/numbers.h"

namespace {

// Decimals that tell neighbouring values of a range apart.
SInt16 precisionFor(double range) {
  // Written as a negation so that NaN is caught as well as zero and negative ranges.
  if (!(range > 0) || !std::isfinite(range)) return 2;
  // A range of 0.05 gives 2 + 2 = 4 decimals, a range of 250 gives -2 + 2 = 0.
  const double d = std::ceil(-std::log10(range)) + 2;
  return SInt16(std::clamp(d, 0.0, 6.0));
}

}  // namespace

namespace {

// The line-scan and ramp plots: a ramp's x axis spans its ramp size and
// stays in its own unit.
void setupcurveplot(SInt16 width, SInt16 height, bool ramp) {
  const PicInfo* p = Info;
  Plotxscale = p->XScale > 0 ? p->XScale : 1.0;
  // The scale is in points per unit: 200 points over a ramp of 4 give 50. The absolute value lets
  // a ramp run downwards.
  if (ramp && p->RampSize != 0 && std::isfinite(p->RampSize) && Plotcount > 0)
    Plotxscale = std::fabs(Plotcount / p->RampSize);
  Plotxunits = p->XYUnit;
  Plotyunits = Str11(p->ZUnit.view().substr(0, 11));
  // 500 points at 0.25 per nm span 2000 nm; the scale becomes 250 per micron and the axis 2
  // microns long.
  if (!ramp && Usemicrons && Plotxunits.view() == "nm" && Plotcount / Plotxscale > 1000) {
    Plotxscale *= 1000;
    Plotxunits = "\xB5m";
  }
  Plottitle = p->Title;
  Computeplotminandmax();
  // The plot takes the size asked for, whatever the profile settings say.
  const bool fixed = FixedSizePlot;
  // Setupplot takes its size from these globals; the user's values are put back once it returns.
  const SInt16 w = ProfilePlotWidth, h = ProfilePlotHeight;
  FixedSizePlot = true;
  ProfilePlotWidth = width;
  ProfilePlotHeight = height;
  Setupplot(MakePoint(0, 0), true);
  FixedSizePlot = fixed;
  ProfilePlotWidth = w;
  ProfilePlotHeight = h;
  if (Plotwindow) Updateplotwindow();  // leaves the frame's scales
  Plotprecx = precisionFor(ramp ? std::fabs(p->RampSize) : Plotcount / Plotxscale);
  Plotprecz = precisionFor(Actualplotmax - Actualplotmin);
  Precx = Plotprecx;
  Precz = Plotprecz;
}

}  // namespace

void Setuplinescanplot(SInt16 width, SInt16 height) { setupcurveplot(width, height, false); }

void Setuprampplot(SInt16 width, SInt16 height) { setupcurveplot(width, height, true); }

void Savelinescandata(bool twoCurves) {
  // Moves to the next slot, wrapping round, and overwrites what it holds. A number of -1, which
  // Findlinescandata leaves when it finds nothing, leads to slot 0.
  Linescandatanum = SInt16((Linescandatanum + 1) % kLinescanSlots);
  Linescanrec& r = Linescandata[Linescandatanum];
  const PicInfo* p = Info;
  r.Title = p->Title;
  r.Owner = Info;
  // The address alone could come to belong to a later image, so the ID is compared with it.
  r.OwnerID = Info->PicID;
  r.Count = std::clamp<SInt32>(Plotcount, 0, kLinescanPoints);
  r.Xunit = p->XYUnit;
  r.Yunit = Str11(p->ZUnit.view().substr(0, 11));
  r.Twocurves = twoCurves;
  r.X.assign(size_t(r.Count), 0.0f);
  r.Y.assign(size_t(r.Count), 0.0f);
  r.Y2.assign(twoCurves ? size_t(r.Count) : 0, 0.0f);
  const double scale = Plotxscale != 0 ? Plotxscale : 1.0;
  const double offset = Plothasxoffset() ? p->PlotXOffset : 0.0;
  for (SInt32 i = 0; i < r.Count; ++i) {
    r.X[size_t(i)] = single(i / scale + offset);
    r.Y[size_t(i)] = Plotdata[size_t(i)];
    if (twoCurves && size_t(i) < Tempplotdata.size()) r.Y2[size_t(i)] = Tempplotdata[size_t(i)];
  }
}

// The order matters: smoothing comes first, so the zero level is taken from the smoothed curve,
// and the derivative last.
void Applyivoptions(double xoffset, double xstep) {
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  std::vector<single>& d = Plotdata;
  if (SmoothSTS && n > 2) {
    // Keeps the unsmoothed value of the point before, since d already holds its average.
    single before = d[0];
    for (SInt32 i = 1; i + 1 < n; ++i) {
      const single here = d[size_t(i)];
      d[size_t(i)] = (before + here + d[size_t(i + 1)]) / 3;
      before = here;
    }
  }
  if (SetIatVzero && xstep != 0 && std::isfinite(xoffset / xstep)) {
    // The index of the point at zero: an offset of -2 and a step of 0.05 give 40.
    const double at = -xoffset / xstep;
    const SInt32 i = at >= 0 ? Roundaway(at) : -1;
    if (i >= 0 && i < n) {
      const single zero = d[size_t(i)];
      for (SInt32 k = 0; k < n; ++k) d[size_t(k)] -= zero;
    }
  }
  if (dIdV && n > 1 && xstep != 0) {
    std::vector<single> g(static_cast<size_t>(n));
    for (SInt32 i = 0; i < n; ++i) {
      // Inside, the slope spans two steps; the first and last points have one neighbour and use
      // one.
      const SInt32 a = std::max<SInt32>(i - 1, 0), b = std::min<SInt32>(i + 1, n - 1);
      g[size_t(i)] = single((double(d[size_t(b)]) - d[size_t(a)]) / (double(b - a) * xstep));
    }
    std::copy(g.begin(), g.end(), d.begin());
    if (Info && Info != NoInfo) Info->ZUnit = Str15((Info->ZUnit.str() + "/V").substr(0, 11));
  }
}

void Setupivplot() {
  const bool autoscale = AutoscalePlots;
  const double lo = ProfilePlotMin, hi = ProfilePlotMax;
  AutoscalePlots = AutoScaleSTS;
  ProfilePlotMin = Imin;
  ProfilePlotMax = Imax;
  Setuplinescanplot(IVplotWidth, IVplotHeight);
  AutoscalePlots = autoscale;
  ProfilePlotMin = lo;
  ProfilePlotMax = hi;
}

const Linescanrec* Findlinescandata() {
  const PicInfo* p = Info;
  Linescandatanum = -1;
  if (!p || p == NoInfo) return nullptr;
  for (SInt16 i = 0; i < kLinescanSlots; ++i)
    if (Linescandata[i].Owner == p && Linescandata[i].OwnerID == p->PicID && Linescandata[i].Count > 0)
      Linescandatanum = i;
  return Linescandatanum >= 0 ? &Linescandata[Linescandatanum] : nullptr;
}

bool Getlinescandata(SInt16& count, Str11& xunit, Str11& yunit) {
  if (!Info || Info == NoInfo) return false;
  const Linescanrec* r = Findlinescandata();
  if (!r) {
    Linescandatalost();
    return false;
  }
  // The record is never longer than its own columns nor the results table.
  const size_t n = std::min({size_t(r->Count), r->X.size(), r->Y.size(), User3.size(), User4.size(), User5.size()});
  for (size_t i = 0; i < n; ++i) {
    User3[i] = r->X[i];
    User4[i] = r->Y[i];
    // For a single curve, zeros replace what an earlier two-curve record left in this column.
    User5[i] = r->Twocurves && i < r->Y2.size() ? r->Y2[i] : 0.0f;
  }
  count = SInt16(n);
  xunit = r->Xunit;
  yunit = r->Yunit;
  return true;
}

void Linescandatalost() {
  const char* kind = "";
  switch (Info->ImageClass) {
    case 11: kind = "IV spectrum "; break;
    case 12: kind = "force curve "; break;
    case 13: kind = "scope plot "; break;
    case 14: kind = "line scan "; break;
    case 21: kind = "spot profile "; break;
    default: break;
  }
  Putmessage(Str255("The data associated with this ") + Str255(kind) + Str255("have been overwritten and so the ") +
             Str255("plot values cannot be found."));
}
