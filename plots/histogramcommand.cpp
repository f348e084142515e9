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
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/records.h"
#include "display/selections.h"  // Precz
#include "display/thresholding.h"
#include "measure/calibration.h"
#include "measure/outlines.h"

void Counthistogram() {
  Gethistogram();
  Histogrampixels = 0;
  Histogrammode = 0;
  for (int v = 0; v < 256; ++v) {
    Histogrampixels += Histogram[v];
    if (Histogram[v] > Histogram[Histogrammode]) Histogrammode = SInt16(v);
  }
  Histogrambelongsto = Info;
}

void Dohistogram() {
  if (Info == NoInfo) return;
  if (Notinbounds()) return;
  Counthistogram();
  if (!Openhistogramwindow()) {
    Putmemoryalert();
    return;
  }
  // What the Info window reads out for a level under the mouse in the window.
  for (int i = 0; i < 256; ++i) Histovalue[i] = Cvalue[i];
  Histoinvert = Invertingcalibrationfunction();
  Histoprecz = Precz;
  Histozunit = Info->ZUnit;
  Histofit = Info->DensityFunction;
  Str255 title = Str255("Histogram of ") + Info->Title;
  SetWTitle(Histowindow, title.pascal());
  Lasthistoinfo = nullptr;  // a fresh histogram is drawn on a clean window
  Histogramslicestart = Info->Thresholding ? SInt16(std::clamp<SInt32>(Info->LutStart, 0, 255)) : Slicestart;
  Histogramsliceend = Info->Thresholding ? Histogramslicestart : Sliceend;
  SelectWindow(Histowindow);
  Drawhistogram();
}

void Updateblackwhite() { Findthresholdingmode(); }

void Updatephasepercentage() {
  if (Histogrambelongsto != Info || Histogrampixels <= 0) return;
  SInt64 below = 0, inside = 0, above = 0;
  for (int v = 0; v < 256; ++v) {
    if (v < Slicestart) below += Histogram[v];
    else if (v > Sliceend) above += Histogram[v];
    else inside += Histogram[v];
  }
  Belowslice = single(100.0 * below / Histogrampixels);
  Aboveslice = single(100.0 * above / Histogrampixels);
  Phasepercent = single(100.0 * inside / Histogrampixels);
}

bool Duplicatehistowindow(const Str255& title) {
  Whattocopy = 7;
  Docopy();
  WindowPtr w = Activewindow();
  if (!w || Whatsonclip != 2) return false;
  Rect r;
  GetWindowPortBounds(w, &r);
  if (!Newpicwindow(title, SInt16(r.right - r.left), SInt16(r.bottom - r.top))) return false;
  Pastetransfermode = 0;
  Dopaste();
  Killroi();
  PicInfo* p = Info;
  p->DensityFunction = 10;
  p->SpatiallyCalibrated = false;
  p->isFFT = false;
  p->PlotPrecision[0] = Plotprecx;
  p->PlotPrecision[2] = Plotprecz;
  Updatetitlebar();
  Sessionlog("Duplicate Histogram");
  return true;
}
