#include "text/afterload.h"

#include <cmath>
#include <string>

#include "base/messages.h"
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
#include "text/sessionlog.h"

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

namespace {

// A LEED stack read from its file with the energies of its first and last
// frames: its frames lie evenly between them. Energies the energy command
// could not have given, or a file of one frame, give none, the first with a
// word. (A stack saved before its energies were given is no I-V stack.)
void takeleedenergies(PicInfo* p) {
  const SInt32 slices = p->StackInfo ? p->StackInfo->nSlices : 0;
  auto given = [](SInt16 e) { return e >= kLeedLowestEnergy && e <= kLeedHighestEnergy; };
  if (slices >= 2 && given(p->StartEnergy) && given(p->EndEnergy)) {
    p->FirstFrame = 1;
    p->LastFrame = SInt16(slices);
    p->EnergyStep = Leedenergystep(p->StartEnergy, p->EndEnergy, slices);
    p->LivInts[2] = p->EnergyStep, p->LivInts[3] = 1, p->LivInts[4] = SInt16(slices);
    return;
  }
  if (slices >= 2) {
    const std::string energies = std::to_string(p->StartEnergy) + " and " + std::to_string(p->EndEnergy) + " eV";
    const std::string range = std::to_string(kLeedLowestEnergy) + " to " + std::to_string(kLeedHighestEnergy) + " eV";
    Showmessage(Str255("LEED energies " + energies + "\rlie outside " + range + ":\rthe stack opens without\renergies."));
    Sessionlog(Str255("+LEED energies of " + p->Title.str()));
    Sessionlog(Str255("+  " + energies + ", outside " + range + ":"));
    Sessionlog("+  the stack opens without energies");
  }
  p->LEEDIVstack = false;
  p->StartEnergy = p->EndEnergy = p->EnergyStep = p->FirstFrame = p->LastFrame = 0;
  for (SInt16& v : p->LivInts) v = 0;
}

}  // namespace

void Doautoafterload(const FSSpec&) {
  PicInfo* p = Info;
  if (AutoSetPenColour) {
    Setforegroundcolor(SetPenBlack ? 255 : 0);
    Setbackgroundcolor(SetPenBlack ? 0 : 255);
  }
  if (p == NoInfo) return;
  if (p->LEEDIVstack) takeleedenergies(p);
  // A LEED stack keeps its kind, which its file's energies go with.
  if (p->OrvFormat == kFormatNone && p->ImageClass != kLeedStackKind) p->ImageClass = 0;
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
