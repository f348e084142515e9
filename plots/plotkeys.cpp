/*
 * Handles keys typed over the plot window and turns the current histogram into a bar plot. Stored
 * profiles are summed point by point in Avgplotdata with Avgplotcount as the divisor, and
 * displaying their average starts a new set. The histogram path fills the same Plotdata and makes
 * Histoplotinfo the current Info while Setupplot runs, then puts the image's record back.
 */
#include "plots/plotkeys.h"

#include <algorithm>
#include <cmath>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "base/numbers.h"
#include "display/windowplacement.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/distributions.h"  // Numbinsinhistoplot
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"  // Avgplotdata
#include "plots/stepheight.h"
#include "text/textwindows.h"

namespace {
// The record the histogram plot describes its axes with (data kind 23).
PicInfo Histoplotinfo;
}  // namespace

bool Doplotkeydown(char ch) {
  if (!Plotwindow) return false;
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  switch (ch) {
    case 'g':
      GridLines = !GridLines;
      Plotdrawnflag = true;
      Updateplotwindow();
      return true;
    case 'h':
      Calcstepheights(true);
      return true;
    case 's': {
      // The first profile replaces the old sum and zeroes the tail, so a longer one added later
      // starts from 0 there.
      if (Avgplotcount == 0) {
        std::copy(Plotdata.begin(), Plotdata.begin() + n, Avgplotdata.begin());
        std::fill(Avgplotdata.begin() + n, Avgplotdata.end(), 0.0f);
      } else {
        if (n != Prevplotcount)
          Putcaution(Str255("The line selection for this profile is not the same length as those") +
                     " selected for previous profiles. The average" + " profile will not be very meaningful.");
        for (SInt32 i = 0; i < n && i < SInt32(Avgplotdata.size()); ++i) Avgplotdata[size_t(i)] += Plotdata[size_t(i)];
      }
      Prevplotcount = n;
      ++Avgplotcount;
      Str255 m = Avgplotcount == 1 ? Str255("1 profile stored") : Long2str(Avgplotcount) + " profiles stored";
      m += "\r'S' to store current profile\r'D' to display average profile\r'H' to calculate step height";
      Showmessage(m);
      return true;
    }
    case 'd':
      if (Avgplotcount < 2) {
        Beep();
      } else {
        // Values 20, 40 and 90 at one point sum to 150 and show as 50. The average overwrites the
        // current curve, whose length sets how many points are shown.
        for (SInt32 i = 0; i < n && i < SInt32(Avgplotdata.size()); ++i)
          Plotdata[size_t(i)] = Avgplotdata[size_t(i)] / Avgplotcount;
        Computeplotminandmax();
        Actualplotmin = std::max(Actualplotmin, -1000000.0);
        Actualplotmax = std::min(Actualplotmax, 1000000.0);
        Setupplot(Plotstart, false);
        Showmessage(Str255("Average of ") + Long2str(Avgplotcount) + " profiles displayed");
      }
      // Reset after the beep too, so a single stored profile is forgotten and the next 's' starts
      // a new sum.
      Avgplotcount = 0;
      return true;
    default:
      return false;
  }
}

void Copyhistogramtoplot() {
  PicInfo* keep = Info;
  if (keep == NoInfo) return;
  const bool inverting = Invertingcalibrationfunction();
  Plotcount = 256;
  // Under an inverting calibration the bins run backwards so that x rises with the calibrated
  // value: level 250 lands at index 5.
  for (int i = 0; i < 256; ++i) Plotdata[size_t(i)] = single(Histogram[inverting ? 255 - i : i]);
  Cloneinfo(keep, &Histoplotinfo);
  PicInfo* p = &Histoplotinfo;
  p->Wptr = keep->Wptr;
  p->ImageClass = 23;
  Str255 title = Str255("Histogram of ") + keep->Title;
  Truncatestring(title, 31);
  p->Title = Str31(title);
  if (keep->DensityFunction == 10) {
    p->XScale = 1;
    p->XYUnit = "bin";
  } else {
    const double range = Cvalue[255] - Cvalue[0];
    // Bins per calibrated unit: values from 100 down to -27.5 span 127.5, which gives 2. Equal end
    // values would divide by zero and take 1 instead.
    p->XScale = range != 0 ? std::fabs(255.0 / range) : 1.0;
    p->XYUnit = keep->ZUnit;
  }
  Plotxscale = p->XScale;
  Plotxunits = p->XYUnit;
  p->ZUnit = "";
  Plotyunits = "";
  OrigInfo = keep;
  Info = p;
  Computeplotminandmax();
  // Precx and Precz are shared, so they hold this plot's precisions only until Setupplot has run
  // and are then put back.
  const SInt16 keptPrecx = Precx, keptPrecz = Precz;
  Precx = Setprecfromrange(256 / Plotxscale);
  Precz = Setprecfromrange(Actualplotmax - Actualplotmin);
  p->PlotPrecision[0] = Precx;
  p->PlotPrecision[2] = Precz;
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
  Plotisuserdata = true;
  // Drawn as bars, one a level.
  PlotAsHistogram = true;
  Numbinsinhistoplot = 256;
  Setupplot(Zeropos, false);
  PlotAsHistogram = false;
  Precx = keptPrecx;
  Precz = keptPrecz;
  if (Plotwindow) {
    SetWindowKind(Plotwindow, kHistoPlotWindowKind);
    SetWTitle(Plotwindow, title.pascal());
    Plottitle = title;
    if (Histowindow) {
      Movewindowtorightof(Plotwindow, Histowindow);
      // Moved, the window is drawn afresh at its new place.
      Rect all;
      GetWindowPortBounds(Plotwindow, &all);
      InvalWindowRect(Plotwindow, &all);
    }
  }
  Sessionlog("Plot Histogram Data");
  Info = keep;
}
