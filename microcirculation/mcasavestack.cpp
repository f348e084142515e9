// Saving the prepared video as a stack.
#include "microcirculation/mcasavestack.h"

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "text/textwindows.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "text/logcontext.h"

// Saves the prepared video beside its source under a name no file has yet. Savevideoasstack blanks
// the border of the first slice, asks Preparedvideospec for a free name and saves only if it gets
// one; an empty name means there is none. The step is called through the Mcasteps table, which is
// filled while the program starts.
FSSpec Preparedvideospec(const Str255& title, const FSSpec& video) {
  std::string name(title.view().substr(0, 30));
  if (!name.empty() && name.back() == ' ') name.pop_back();
  FSSpec spec = Replacename(video, Str255(name));
  // An earlier prepared video (or the source itself) is never written over:
  // the numbers go on past 9 until a name is free.
  for (SInt32 k = 2; Fileexists(spec); ++k) {
    // The plain name and the numbers 2 to 999 have all been tried when k reaches 1000.
    if (k > 999) return FSSpec{};
    spec = Replacename(video, Str255(name) + Numtogpcstr(k));
  }
  return spec;
}

void Savevideoasstack() {
  if (Numframes <= kMcaMinFrames || Abortmca() || !Mcasavevideo || !Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  // Clearinvalidborder paints only the frame now current, so slice 1 must be selected first.
  Resettosliceblind(1);
  Clearinvalidborder(255, 1);
  Updatemcaprogressbox("Saving Video As TIFF...");
  FileSpec = Mcavideofspec;
  const FSSpec spec = Preparedvideospec(Info->Title, Mcavideofspec);
  if (spec.name.empty()) {
    const Str255 why = "The prepared video was not saved: every name for it is taken in the folder.";
    if (Doingmcabatch) Sessionlog(Str255("+") + why);
    else Putmessage(why);
    return;
  }
  Saveaswhat = 0;
  Saveas(spec);
  Refreshsessionlog();
}

void Registersavestacksteps() {
  Mcasteps.savevideoasstack = Savevideoasstack;
}

namespace {
// The comma expression runs the registration during static initialisation; the constant's value
// has no use.
const bool registered = (Registersavestacksteps(), true);
}  // namespace
