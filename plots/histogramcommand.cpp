/*
 * Counts an image's grey levels, finds the most frequent one and shows the result in the histogram
 * window, which can also be copied out to a new image. The menu command leads either to the
 * smoothed count of the selection rectangle or to Dohistogram, which counts, measures, sets the
 * marked range and only then opens the window. Results pass through shared globals: Histogram
 * holds the counts, and Histogrambelongsto ties them to the image they came from. An image without
 * a selection gets a temporary one over its whole area, removed again afterwards.
 */
#include "plots/histogramcommand.h"
#include "text/textwindows.h"
#include "process/pastecontrol.h"
#include "plots/plotwindow.h"
#include "display/titles.h"
#include "display/paste.h"
#include "display/newwindow.h"
#include "display/clipboard.h"

#include <algorithm>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/clipboard.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/titles.h"
#include "plots/plotwindow.h"
#include "process/pastecontrol.h"
#include "display/histogram.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"  // Precz
#include "display/thresholding.h"
#include "display/titles.h"      // Digitizing
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "plots/plotkeys.h"
#include "state/settings.h"  // Selecthistogram
#include "text/textwindows.h"

void Counthistogram() {
  PicInfo* p = Info;
  // Redirected sampling needs Gethistogram even for a rectangle, since that is the count which
  // reads the second image.
  if (p->RoiShowing && p->RoiType == kRoiRectangle && !RedirectSampling) Getrecthistogram();
  else Gethistogram();
  Histogrampixels = 0;
  Histogrammode = 0;
  for (int v = 0; v < 256; ++v) {
    Histogrampixels += Histogram[v];
    if (Histogram[v] > Histogram[Histogrammode]) Histogrammode = SInt16(v);
  }
  Histogrambelongsto = Info;
  Histogramtitle = Info->Title;
}

void Showhistogram() {
  if (!Openhistogramwindow()) {
    Putmemoryalert();
    return;
  }
  if (Histogrambelongsto == Info && Info != NoInfo) {
    Str255 title = Str255("Histogram of ") + Info->Title;
    SetWTitle(Histowindow, title.pascal());
  }
  Lasthistoinfo = nullptr;  // drawn afresh on a clean window
  SelectWindow(Histowindow);
  Drawhistogram();
}

void Dohistogram() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (Notinbounds()) return;
  if (Digitizing) {
    // The live histogram follows every captured frame.
    if (ContinuousHistogram) {
      ContinuousHistogram = false;
    } else {
      ContinuousHistogram = true;
      p->RoiType = kRoiNone;
      p->RoiShowing = false;
      p->RoiRect = p->SrcRect;
    }
    return;
  }
  // What the Info window reads out for a level under the mouse in the window.
  Histofit = p->DensityFunction;
  Histoprecz = Precz;
  Histoinvert = Invertingcalibrationfunction();
  Histozunit = p->ZUnit;
  for (int i = 0; i < 256; ++i) Histovalue[i] = Cvalue[i];
  // Remembers that the selection is a temporary one, so that Killroi below removes it but leaves a
  // selection the user made.
  const bool selectedAll = !p->RoiShowing;
  if (selectedAll) Selectall(false);
  Counthistogram();
  // The measurement fills the Info window; the row it adds is taken back.
  const SInt32 rows = Mcount;
  Thresholdingmode = 3;
  Computeresults();
  ShowCount = false;
  Showinfo();
  ShowCount = true;
  // Compared with the number of rows before, because a measurement that added no row must not cost
  // the user an earlier one.
  if (Mcount > rows) Undolastmeasurement(false);
  Findthresholdingmode();
  switch (Thresholdingmode) {
    // Marks from the threshold to the top level: a threshold of 120 gives 120 to 255.
    case 1:
      Histogramslicestart = Graymapthreshold;
      Histogramsliceend = 255;
      break;
    case 0:
      Histogramslicestart = Slicestart;
      Histogramsliceend = Sliceend;
      break;
    case 2: case 3:
      Histogramslicestart = 0;
      Histogramsliceend = 255;
      break;
    default: break;
  }
  if (Selecthistogram) Showhistogram();
  Whattoundo = 0;
  // Goes before the log entry is chosen, so that a whole-image count is not named after the
  // temporary selection.
  if (selectedAll) Killroi();
  if (!p->RoiShowing) {
    Sessionlog("Histogram");
  } else {
    switch (p->RoiType) {
      case kRoiPolygon: case kRoiFreehand: Sessionlog("Region Histogram"); break;
      case kRoiRectangle: Sessionlog("Rect Histogram"); break;
      case kRoiOval: Sessionlog("Oval Histogram"); break;
      case kRoiStraightLine: case kRoiFreeLine: case kRoiSegmentedLine: Sessionlog("Line Histogram"); break;
      default: break;
    }
  }
}

void Histogramcommand() {
  Histogramfrommenu = true;
  if (ShiftKeyWasDown) {
    if (Info != NoInfo && !Notinbounds()) {
      const bool selectedAll = !Info->RoiShowing;
      if (selectedAll) Selectall(false);
      Getsmoothhistoroi();
      Histogrambelongsto = Info;
      Histogramtitle = Info->Title;
      if (selectedAll) Killroi();
      Showhistogram();
    }
  } else {
    Dohistogram();
    // While digitising, Dohistogram has only switched the live histogram and counted nothing, so
    // there is nothing new to copy.
    if (OptionKeyWasDown && Info != NoInfo && !Digitizing) Copyhistogramtoplot();
  }
  Histogramfrommenu = false;
}

bool Duplicatehistowindow(const Str255& title) {
  if (!Histowindow) return false;
  Whattocopy = 7;
  Docopy();
  Rect r;
  GetWindowPortBounds(Histowindow, &r);
  if (!Newpicwindow(title, SInt16(r.right - r.left), SInt16(r.bottom - r.top))) return false;
  Pastetransfermode = 0;
  Dopaste();
  Killroi();
  PicInfo* p = Info;
  // Kind 10 is no calibration: the pixels are now a picture of a graph, not measured levels. It is
  // set before Generatevalues runs.
  p->DensityFunction = 10;
  p->XScale = 0;
  p->SpatiallyCalibrated = false;
  p->isFFT = false;
  p->PlotPrecision[0] = Plotprecx;
  p->PlotPrecision[2] = Plotprecz;
  Generatevalues();
  Updatetitlebar();
  Sessionlog("Duplicate Histogram");
  return true;
}

