/*
 * Marks grey levels by rewriting the active image's LUT. Thresholding brings LutStart and LutEnd
 * together at one level with white and black as fill colours, and keeps the former values in the
 * image record until it is switched off. Density slicing colours the levels Slicestart to Sliceend
 * over the LUT kept when slicing began. Each kind of drag has one tracking loop, shared by the LUT
 * and histogram windows, which differ only in how they read the level under the mouse.
 */
#include "display/thresholding.h"

#include <algorithm>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/outlines.h"
#include "measure/readouts.h"
#include "plots/histogramcommand.h"
#include "text/logcontext.h"

namespace {
bool analysisRuns() { return DoingKaryotype || DoingMineral || DoingBRISCA; }

bool histogramShowsInfo() { return Histowindow && Histogrambelongsto == Info; }


// The threshold drag; level() reads the level under the mouse in the window's port.
template <typename Level>
void thresholdDrag(WindowPtr w, Level level) {
  Clearinfowindow();
  Drawlabels("Thresh:", "", "");
  GrafPtr savePort;
  GetPort(&savePort);
  Trackmouse([&] {
    // GetMouse answers in the current port's coordinates, so the tracked window's port is set just
    // for the reading and the caller's is back before anything is redrawn.
    if (w) SetPort(GetWindowPort(w));
    const SInt32 t = level();
    SetPort(savePort);
    Thresholdstep(t);
    Suppressbeachball();
  });
}

template <typename Level>
void sliceDrag(WindowPtr w, Level level) {
  Drawlabels("Lower:", "Upper:", "");
  GrafPtr savePort;
  GetPort(&savePort);
  if (w) SetPort(GetWindowPort(w));
  SInt32 v = level();
  // Chosen once, at the press: the slice moves under the mouse during the drag, and choosing again
  // on each pass could turn a move into a change of one edge.
  const Slicedrag mode = Slicedragmode(v, Slicestart, Sliceend);
  SInt32 last = v;
  Trackmouse([&] {
    if (w) SetPort(GetWindowPort(w));
    v = level();
    SetPort(savePort);
    Moveslice(mode, v, v - last, Slicestart, Sliceend);
    last = v;
    // While Option is held the kept LUT shows instead of the slice; the call after the loop draws
    // the slice again.
    Drawdensityslice(Optionkeydown());
    Showlutvalues(Slicestart, Sliceend);
    Updatephasepercentage();
    Flushportbuffer();
    Suppressbeachball();
  });
  SetPort(savePort);
  Drawdensityslice(false);
}
}  // namespace

void Enablethresholding(SInt16 level) {
  PicInfo* p = Info;
  // Only the first call saves. A later call, to change the level, would otherwise save the
  // threshold itself and Disablethresholding could not bring back the former LUT.
  if (!p->Thresholding) {
    p->SavedLutStart = p->LutStart;
    p->SavedLutEnd = p->LutEnd;
    p->SavedFillColor1 = p->FillColor1;
    p->SavedFillColor2 = p->FillColor2;
  }
  p->LutStart = p->LutEnd = level;
  p->FillColor1 = Whitergb;
  p->FillColor2 = Blackrgb;
  if (!analysisRuns()) {
    Updatelut();
    Updatemap();
  }
  p->Thresholding = true;
  if (!Macro && !analysisRuns()) Selectluttool();
}

void Disablethresholding() {
  PicInfo* p = Info;
  if (!p->Thresholding) return;
  p->LutStart = p->SavedLutStart;
  p->LutEnd = p->SavedLutEnd;
  p->FillColor1 = p->SavedFillColor1;
  p->FillColor2 = p->SavedFillColor2;
  Updatelut();
  Updatemap();
  p->Thresholding = false;
}

double Thresholdvalue(SInt32 level) {
  // An uncalibrated image has no value beside its level.
  if (Info->DensityFunction == 10) return kNoCalibratedValue;
  return level * Info->Coefficients[1] + Info->Coefficients[0];
}

void Thresholdstep(SInt32 level) {
  PicInfo* p = Info;
  p->LutStart = p->LutEnd = level;
  Updatelut();
  Updatemap();
  Show1zvalue(level, Thresholdvalue(level));
  Updateblackwhite();
  if (histogramShowsInfo()) {
    Histogramslicestart = Histogramsliceend = SInt16(level);
    Drawhistogram();
  }
  Flushportbuffer();
}

void Updatethreshold() { thresholdDrag(Lutwindow, [] { return Getvloc(); }); }

void Updatethresholdh() { thresholdDrag(Histowindow, [] { return Gethloc() / HistoMag; }); }

SInt32 Gethloc() {
  Point pt;
  GetMouse(&pt);
  const SInt32 mag = std::clamp<SInt32>(HistoMag, 1, 2);
  // With HistoMag 2 the range is 0 to 510. An h of 100 mirrors to 410, which the callers divide by
  // HistoMag to get level 205.
  SInt32 h = std::clamp<SInt32>(pt.h, 0, 255 * mag);
  if (Invertingcalibrationfunction()) h = 255 * mag - h;
  return h;
}

void Enabledensityslice() {
  if (DensitySlicing) return;
  // Must come before Drawdensityslice, which overwrites the image's colour table and reads the
  // kept one as its source.
  Setuplutundo();
  DensitySlicing = true;
  Drawdensityslice(false);
  Selectluttool();
  LastDenSliceInfo = Info;
}

void Disabledensityslice() {
  if (!DensitySlicing) return;
  DensitySlicing = false;
  Undolutchange();
  if (Screendepth() != 8) {
    Updatepicwindow();
    if (Lutwindow) {
      Rect r;
      GetWindowPortBounds(Lutwindow, &r);
      InvalWindowRect(Lutwindow, &r);
    }
  }
  SetSliceForLUT = false;
  if (Histowindow) Drawhistogram();
}

void Drawdensityslice(bool restore) {
  PicInfo* p = Info;
  if (restore) {
    Undolutchange();
    if (Screendepth() != 8) {
      Drawlut();
      Updatepicwindow();
    }
    return;
  }
  // Every redraw starts from the LUT kept when slicing began.
  const ColorSpec* saved = (UndoInfo && UndoInfo != p) ? UndoInfo->CTable : p->CTable;
  ColorSpec s[256];
  std::copy(saved, saved + 256, s);
  for (int i = 0; i < 256; ++i) {
    RGBColor c = s[i].rgb;
    if (SetSliceForLUT) {
      // Only the borders are coloured here, two entries each: a slice of 100 to 150 colours 99,
      // 100, 150 and 151.
      if (i == Slicestart - 1 || i == Slicestart || i == Sliceend || i == Sliceend + 1) c = Slicecolor;
    } else if (p->ImageClass == 24) {
      if (i <= Slicestart) c = Extracolors[1];
      else if (i >= Sliceend) c = Extracolors[2];
    } else if (i >= Slicestart && i <= Sliceend) {
      c = Slicecolor;
    }
    p->CTable[i].rgb = c;
  }
  Loadlut(p->CTable);
  if (Screendepth() != 8) {
    if (Screendepth() > 2) Drawlut();
    Updatepicwindow();
  }
  if (histogramShowsInfo()) {
    Histogramslicestart = Slicestart;
    Histogramsliceend = Sliceend;
    Drawhistogram();
  }
}

// The outer quarters of the slice pull their edge and the middle moves the whole. For 100 to 139,
// q is 10: v up to 110 gives lower, v from 130 gives upper, and 111 to 129 gives both.
Slicedrag Slicedragmode(SInt32 v, SInt32 start, SInt32 end) {
  const SInt32 q = (end - start + 1) / 4;
  Slicedrag mode = v <= start + q ? Slicedrag::lower : Slicedrag::both;
  if (v > end - q) mode = Slicedrag::upper;
  // A one-level slice is easier to move than to widen.
  if (start == end && start >= 2 && start <= 253 && std::abs(v - start) <= 2) mode = Slicedrag::both;
  return mode;
}

// Keeps 1 <= start <= end <= 254 for a slice that starts out so. An edge stops at the other edge
// instead of crossing it. A moved slice keeps its width w: with 100 to 139, v above 253 gives 215
// to 254, and a step that would pass a limit is not taken.
void Moveslice(Slicedrag mode, SInt32 v, SInt32 dv, SInt16& start, SInt16& end) {
  const SInt32 w = end - start + 1;
  switch (mode) {
    case Slicedrag::lower:
      start = SInt16(std::min<SInt32>(v <= 0 ? 1 : std::min<SInt32>(v, 254), end));
      break;
    case Slicedrag::upper:
      end = SInt16(std::max<SInt32>(std::min<SInt32>(v, 254), start));
      break;
    case Slicedrag::both:
      if (v <= 1) {
        start = 1;
        end = SInt16(w);
      } else if (v > 253) {
        start = SInt16(255 - w);
        end = 254;
      } else if (start + dv > 0 && end + dv <= 254) {
        start = SInt16(start + dv);
        end = SInt16(end + dv);
      }
      break;
  }
}

void Updatedensityslice() { sliceDrag(Lutwindow, [] { return Getvloc(); }); }

void Updatedensitysliceh() { sliceDrag(Histowindow, [] { return Gethloc() / HistoMag; }); }
