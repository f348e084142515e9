// The area fractions from the histogram: the phase percentage of a density
// slice (with the shares below and above it) and the black and white
// fractions of a thresholded image, each a new row of results; the update
// routines follow slice and threshold drags on the last row.
#include <algorithm>
#include <string>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/events/events.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "state/settings.h"

namespace {

// The total count of the last computation.
SInt64 Phasetotal = 0;

SInt64 countBetween(SInt32 lo, SInt32 hi) {
  SInt64 n = 0;
  for (SInt32 v = std::max(lo, 0); v <= std::min(hi, 255); ++v) n += Histogram[v];
  return n;
}

single percentOf(SInt64 part) { return Phasetotal > 0 ? single(100.0 * double(part) / double(Phasetotal)) : 0.0f; }

void sharesOutside() {
  Belowslice = percentOf(countBetween(0, Slicestart - 1));
  Aboveslice = percentOf(countBetween(Sliceend + 1, 255));
}

void selectImageWindow() {
  if (Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
}

void blackWhiteOfLastRow(SInt32 t) {
  const SInt64 white = countBetween(0, t - 1), black = countBetween(t, 255);
  const SInt64 all = black + white;
  if (Mcount < 1 || size_t(Mcount) >= User3.size() || size_t(Mcount) >= User4.size()) return;
  User3[size_t(Mcount)] = all > 0 ? single(100.0 * double(black) / double(all)) : 0.0f;
  User4[size_t(Mcount)] = all > 0 ? single(100.0 * double(white) / double(all)) : 0.0f;
  User3label = " B %";
  User4label = " W %";
}

}  // namespace

void Phasepercentage() {
  Findthresholdingmode();
  Dohistogram();
  Phasetotal = countBetween(0, 255);
  Computeresults();
  if (Mcount < 1 || size_t(Mcount) >= User3.size()) return;
  User3[size_t(Mcount)] = percentOf(countBetween(Histogramslicestart, Histogramsliceend));
  User3label = " Ph%";
  sharesOutside();
  Measurements |= Measurementbit(14);
  Measurements &= ~Measurementbit(15);
  Showinfo();
  Appendresults();
  selectImageWindow();
  Previousthresholdingmode = Thresholdingmode;
  PhaseCalculated = true;
}

void Blackwhite() {
  Findthresholdingmode();
  Selectall(false);
  Getrecthistogram();
  Histogrambelongsto = Info;
  Histogramtitle = Info->Title;
  Killroi();
  Phasetotal = countBetween(0, 255);
  Computeresults();
  blackWhiteOfLastRow(Info->LutStart);
  Measurements |= Measurementbit(14) | Measurementbit(15);
  Showinfo();
  Appendresults();
  selectImageWindow();
  Previousthresholdingmode = Thresholdingmode;
  BWcalculated = true;
}

void Updatephasepercentage() {
  Findthresholdingmode();
  // The shares follow the drag on the histogram held for this image.
  if (Histogrambelongsto == Info && Histogrampixels > 0) {
    Phasetotal = Histogrampixels;
    Belowslice = percentOf(countBetween(0, Slicestart - 1));
    Aboveslice = percentOf(countBetween(Sliceend + 1, 255));
    Phasepercent = percentOf(countBetween(Slicestart, Sliceend));
  }
  if (!PhaseCalculated && !BWcalculated) return;
  if (Info == NoInfo) return;
  if (Info->Title != Histogramtitle) {
    Phasepercentage();
    return;
  }
  Phasetotal = countBetween(0, 255);
  if (Mcount >= 1 && size_t(Mcount) < User3.size()) User3[size_t(Mcount)] = percentOf(countBetween(Slicestart, Sliceend));
  User3label = " Ph%";
  sharesOutside();
  Showinfo();
  if (Thresholdingmode != Previousthresholdingmode) Showhistogram();
  Previousthresholdingmode = Thresholdingmode;
}

void Updateblackwhite() {
  Findthresholdingmode();
  if (!PhaseCalculated && !BWcalculated) return;
  if (Info == NoInfo) return;
  if (Info->Title != Histogramtitle) {
    Blackwhite();
    return;
  }
  Phasetotal = countBetween(0, 255);
  const SInt32 t = Info->LutStart;
  blackWhiteOfLastRow(t);
  Showinfo();
  if (!Button()) {
    Histogramslicestart = SInt16(t);
    Histogramsliceend = 255;
    Showhistogram();
  }
  Previousthresholdingmode = Thresholdingmode;
}

void Remeasureareafractions() {
  if (Info == NoInfo || !Info->Wptr) return;
  if (DensitySlicing && PhaseCalculated) Phasepercentage();
  if (Info != NoInfo && Info->LutStart == Info->LutEnd && BWcalculated) {
    // Counted over the whole image: the selection the user moved stays.
    Heldselection held;
    Blackwhite();
    held.Giveback();
  }
}
