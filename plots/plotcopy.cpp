/*
 * Recognises the plot kinds among the front windows and copies such a plot into a new image
 * window. Both functions switch on Currentwindow, and their lists of kinds must agree, or a plot
 * would be announced as copyable and then refused. Duplicateplotwindow does the copying; for user
 * and spectrum plots the scales left by the drawing of the axes are then stored through Info.
 */
#include "plots/plotcopy.h"

#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "plots/plotwindow.h"
#include "plots/spectroscopy.h"
#include "platform/windows/windows.h"

bool Frontwindowisplot() {
  switch (Currentwindow()) {
    case kPlotWindowKind: case kStsWindowKind: case kFftPlotWindowKind: case kAcPlotWindowKind:
    case kHistoPlotWindowKind: case kUserPlotWindowKind: case kUserHistoWindowKind: case kFtirPlotWindowKind:
      return true;
    default: return false;
  }
}

bool Duplicatefrontplot(const Str255& title, bool withunits) {
  WindowPtr front = Activewindow();
  const Str255 own = front ? Getwindowtitle(front) : Str255();
  auto named = [&](const char* deflt) { return title.empty() ? Str255(deflt) : title; };
  const Str255 ownOrGiven = title.empty() ? own : title;
  switch (Currentwindow()) {
    case kPlotWindowKind: return Duplicateplotwindow(named("Copy of Profile"));
    case kStsWindowKind: return Duplicateplotwindow(named("Copy of STS"));
    case kFftPlotWindowKind: return Duplicateplotwindow(named("Copy of Profile FFT"));
    case kAcPlotWindowKind: return Duplicateplotwindow(named("Autocorrelation"));
    case kHistoPlotWindowKind: return Duplicateplotwindow(ownOrGiven);
    case kUserPlotWindowKind: case kUserHistoWindowKind: case kFtirPlotWindowKind: {
      // Read before the copy is made, since a new window could change what Currentwindow returns.
      const SInt16 kind = Currentwindow();
      if (!Duplicateplotwindow(ownOrGiven)) return false;
      Info->XScale = Tempxscale;
      Info->YScale = Tempyscale;
      if (withunits) {
        Info->ImageClass = kind == kFtirPlotWindowKind ? 28 : 15;
        Info->XYUnit = Plotxunits;
        Info->ZUnit = Str15(Plotyunits.view());
      }
      return true;
    }
    default: return false;
  }
}
