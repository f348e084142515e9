/*
 * Copies one property of the current image to the open images by walking the window list once. The
 * source is held in a local because Info, the current image that helpers such as Updatetitlebar
 * and Restoreroi work through, is switched to a target and back inside the loop. The source itself
 * is visited too, except for the selection.
 */
#include "process/propagate.h"

#include <cstring>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

void copylut(const PicInfo* s, PicInfo* t) {
  std::memcpy(t->RedLut, s->RedLut, 256);
  std::memcpy(t->GreenLut, s->GreenLut, 256);
  std::memcpy(t->BlueLut, s->BlueLut, 256);
  t->LutStart = s->LutStart;
  t->LutEnd = s->LutEnd;
  t->NColors = s->NColors;
  t->LutMode = s->LutMode;
  std::memcpy(t->CTable, s->CTable, sizeof(s->CTable));
  t->FillColor1 = s->FillColor1;
  t->FillColor2 = s->FillColor2;
  t->ColorTableID = s->ColorTableID;
  t->InvertedColorTable = s->InvertedColorTable;
  t->IdentityFunction = s->IdentityFunction;
}

void copyxy(const PicInfo* s, PicInfo* t) {
  t->XScale = s->XScale;
  t->YScale = s->YScale;
  t->PixelAspectRatio = s->PixelAspectRatio;
  t->XYUnit = s->XYUnit;
  t->SpatiallyCalibrated = s->SpatiallyCalibrated;
}

void copyz(const PicInfo* s, PicInfo* t) {
  t->DensityFunction = s->DensityFunction;
  t->NCoefficients = s->NCoefficients;
  t->ZeroClip = s->ZeroClip;
  std::memcpy(t->Coefficients, s->Coefficients, sizeof(s->Coefficients));
  t->ZUnit = s->ZUnit;
}

}  // namespace

void Dopropagate(SInt16 kind) {
  PicInfo* source = Info;
  // The range check also keeps kNames[kind - 1] within its four entries.
  if (source == NoInfo || kind < 1 || kind > 4) return;
  // Must come before the loop: Restoreroi puts this saved selection on each target.
  Saveroi();
  for (SInt16 i = 1; i <= Npics; ++i) {
    TempInfo = Getinfoforwin(Picwindow[i]);
    if (!TempInfo) continue;
    switch (kind) {
      case 1: copylut(source, TempInfo); break;
      case 2:
      case 3:
        if (kind == 2) copyxy(source, TempInfo);
        else copyz(source, TempInfo);
        // Calibrations mark the image as changed; a table or a selection does not.
        TempInfo->Changes = true;
        Info = TempInfo;
        Updatetitlebar();
        Info = source;
        break;
      default:
        // Any title containing these words is passed over, wherever they stand in it.
        if (TempInfo == source || TempInfo->Title.view().find("Info About") != std::string_view::npos) break;
        Info = TempInfo;
        Restoreroi();
        Info = source;
        break;
    }
  }
  Whattoundo = 0;
  Info = source;
  if (source->Wptr) SelectWindow(source->Wptr);
  static const char* const kNames[4] = {"Propagate LUT", "Propag XY Calib", "Propag Z Calib", "Propagate ROI"};
  Logstr = kNames[kind - 1];
  Setupundo(Logstr);
  Sessionlog(Logstr);
}
