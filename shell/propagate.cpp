/*
 * Copies one group of settings from the active image to the other open image windows.
 * Dopropagation notes the active image in Sourceinfo, walks Picwindow and puts each record in
 * TempInfo before calling the routine for the chosen kind. Those routines take no arguments and
 * read both globals, so the two must be set first. Afterwards Info and the selected window go back
 * to the source.
 */
#include "shell/propagate.h"

#include <algorithm>
#include <iterator>

#include "display/displayglobals.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "shell/animate.h"
#include "text/sessionlog.h"

namespace {

PicInfo* Sourceinfo = nullptr;

// The title carries calibration marks: rebuilt with the target current.
void rebuildTitle() {
  PicInfo* saved = Info;
  Info = TempInfo;
  Updatetitlebar();
  Info = saved;
}

}  // namespace

void Propagatelut() {
  PicInfo* s = Sourceinfo;
  PicInfo* t = TempInfo;
  std::copy(std::begin(s->RedLut), std::end(s->RedLut), t->RedLut);
  std::copy(std::begin(s->GreenLut), std::end(s->GreenLut), t->GreenLut);
  std::copy(std::begin(s->BlueLut), std::end(s->BlueLut), t->BlueLut);
  t->NColors = s->NColors;
  t->LutStart = s->LutStart;
  t->LutEnd = s->LutEnd;
  t->LutMode = s->LutMode;
  std::copy(std::begin(s->CTable), std::end(s->CTable), t->CTable);
  t->FillColor1 = s->FillColor1;
  t->FillColor2 = s->FillColor2;
  t->SavedFillColor1 = s->SavedFillColor1;
  t->SavedFillColor2 = s->SavedFillColor2;
}

void Propagatexycalib() {
  PicInfo* s = Sourceinfo;
  PicInfo* t = TempInfo;
  t->XScale = s->XScale;
  t->YScale = s->YScale;
  t->PixelAspectRatio = s->PixelAspectRatio;
  t->XYUnit = s->XYUnit;
  t->SpatiallyCalibrated = s->SpatiallyCalibrated;
  t->Changes = true;
  rebuildTitle();
}

void Propagatezcalib() {
  PicInfo* s = Sourceinfo;
  PicInfo* t = TempInfo;
  t->ZeroClip = s->ZeroClip;
  t->DensityFunction = s->DensityFunction;
  t->NCoefficients = s->NCoefficients;
  std::copy(std::begin(s->Coefficients), std::end(s->Coefficients), t->Coefficients);
  t->ValueUnit = s->ValueUnit;
  t->Changes = true;
  rebuildTitle();
}

void Propagateroi() {
  PicInfo* t = TempInfo;
  // The source keeps its own selection, and windows titled "Info About" are passed over.
  if (t == Sourceinfo || t->Title.view().find("Info About") != std::string_view::npos) return;
  // Info stays on the target when this returns; Dopropagation resets it after its loop.
  Info = t;
  Restoreroi();
  Animateroi();
}

void Dopropagation(SInt16 kind) {
  // The range check also keeps kind a valid index into kTexts below.
  if (Info == NoInfo || kind < 1 || kind > 4) return;
  Sourceinfo = Info;
  // Saved before the loop so that Restoreroi has the current selection to give to the targets.
  if (Info->RoiShowing) Saveroi();
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    TempInfo = p;
    switch (kind) {
      case 1: Propagatelut(); break;
      case 2: Propagatexycalib(); break;
      case 3: Propagatezcalib(); break;
      case 4: Propagateroi(); break;
      default: break;
    }
  }
  Whattoundo = 0;
  Info = Sourceinfo;
  if (Info->Wptr) SelectWindow(Info->Wptr);
  // Indexed by kind, which starts at 1, so slot 0 is just a filler.
  static const char* const kTexts[] = {"", "Propagate LUT", "Propag XY Calib", "Propag Z Calib", "Propagate ROI"};
  Logstr = kTexts[kind];
  Setupundo(Logstr);
  Sessionlog(Logstr);
}
