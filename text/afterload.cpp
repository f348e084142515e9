#include "text/afterload.h"

#include <cmath>

#include "base/numbers.h"
#include "display/flips.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "fileio/identify/formattable.h"
#include "fileio/import/compensation.h"
#include "state/macro.h"
#include "fileio/import/importcalib.h"
#include "state/settings.h"
#include "text/comments.h"
#include "text/logcontext.h"

void Doaftereachimageloaded(bool sourceFlips, bool levelledOnLoad) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  FileSpec = p->SourceFile;
  if (AutoGetFinderCom) Getfindercomment();
  else Constructfindercomment();
  if (levelledOnLoad) Setcomptype();
  else p->CompType = 0;
  const auto inSet = [&](const auto& set) { return p->OrvFormat >= 0 && size_t(p->OrvFormat) < set.size() && set[size_t(p->OrvFormat)]; };
  if (sourceFlips && inSet(Needsvertflip)) Flipimagevert();
  if (sourceFlips && inSet(Needshorizflip)) Flipimagehoriz();
  Changedisplayprecision();
  p->Changes = false;
}

SInt16 Leedenergystep(SInt16 startEnergy, SInt16 endEnergy, SInt32 slices) {
  if (slices < 2) return 0;
  return Roundaway16(double(endEnergy - startEnergy) / double(slices - 1));
}

void Doautoafterload(const FSSpec&) {
  PicInfo* p = Info;
  if (AutoSetPenColour) {
    Setforegroundcolor(SetPenBlack ? 255 : 0);
    Setbackgroundcolor(SetPenBlack ? 0 : 255);
  }
  if (p == NoInfo) return;
  if (p->OrvFormat == kFormatNone) p->ImageClass = 0;
  if (p->LEEDIVstack && p->StartEnergy > 0 && p->EndEnergy > 0 && p->StackInfo) {
    const SInt32 slices = p->StackInfo->nSlices;
    p->FirstFrame = 1;
    p->LastFrame = SInt16(slices);
    p->EnergyStep = Leedenergystep(p->StartEnergy, p->EndEnergy, slices);
  }
}

void Doautoaftersave() {
  // The comment goes into the file just written: an image in front whose
  // save went through (it is unchanged now), built from the chosen parts
  // without asking, as for a folder of files.
  if (!AutoSetFinderCom || Info == NoInfo || Currentwindow() != kImageWindowKind || Info->Changes) return;
  const bool keepMacro = Macro;
  Macro = true;
  Setfindercomment();
  Macro = keepMacro;
}
