#include "plots/linescans.h"

#include <algorithm>
#include <cmath>

#include "display/displayglobals.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "measure/calibration.h"
#include "plots/plotwindow.h"
#include "shell/settings.h"
#include "text/textwindows.h"

namespace {

// Decimals that tell neighbouring values of a range apart.
SInt16 precisionFor(double range) {
  if (!(range > 0) || !std::isfinite(range)) return 2;
  const double d = std::ceil(-std::log10(range)) + 2;
  return SInt16(std::clamp(d, 0.0, 6.0));
}

}  // namespace

void Setuplinescanplot(SInt16 width, SInt16 height) {
  const PicInfo* p = Info;
  Plotxscale = p->XScale > 0 ? p->XScale : 1.0;
  Plotxunits = p->XYUnit;
  Plotyunits = Str11(p->ZUnit.view().substr(0, 11));
  if (Usemicrons && Plotxunits.view() == "nm" && Plotcount / Plotxscale > 1000) {
    Plotxscale *= 1000;
    Plotxunits = "\xB5m";
  }
  Plottitle = p->Title;
  Computeplotminandmax();
  // The plot takes the size asked for, whatever the profile settings say.
  const bool fixed = FixedSizePlot;
  const SInt16 w = ProfilePlotWidth, h = ProfilePlotHeight;
  FixedSizePlot = true;
  ProfilePlotWidth = width;
  ProfilePlotHeight = height;
  Setupplot(MakePoint(0, 0), true);
  FixedSizePlot = fixed;
  ProfilePlotWidth = w;
  ProfilePlotHeight = h;
  if (Plotwindow) Updateplotwindow();  // leaves the frame's scales
  Plotprecx = precisionFor(Plotcount / Plotxscale);
  Plotprecz = precisionFor(Actualplotmax - Actualplotmin);
  Precx = Plotprecx;
  Precz = Plotprecz;
}

void Savelinescandata(bool twoCurves) {
  Linescandatanum = SInt16((Linescandatanum + 1) % kLinescanSlots);
  Linescanrec& r = Linescandata[Linescandatanum];
  const PicInfo* p = Info;
  r.Title = p->Title;
  r.Owner = Info;
  r.Count = std::clamp<SInt32>(Plotcount, 0, kLinescanPoints);
  r.Xunit = p->XYUnit;
  r.Yunit = Str11(p->ZUnit.view().substr(0, 11));
  r.Twocurves = twoCurves;
  r.X.assign(size_t(r.Count), 0.0f);
  r.Y.assign(size_t(r.Count), 0.0f);
  r.Y2.assign(twoCurves ? size_t(r.Count) : 0, 0.0f);
  const double scale = Plotxscale != 0 ? Plotxscale : 1.0;
  for (SInt32 i = 0; i < r.Count; ++i) {
    r.X[size_t(i)] = single(i / scale);
    r.Y[size_t(i)] = Plotdata[size_t(i)];
    if (twoCurves && size_t(i) < Tempplotdata.size()) r.Y2[size_t(i)] = Tempplotdata[size_t(i)];
  }
}
