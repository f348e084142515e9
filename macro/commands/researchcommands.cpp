// The macro procedures of the research analyses: each reads its arguments,
// sets what the menu command reads and runs the same routine.
#include "macro/commands/commands.h"
#include "macro/codes.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "state/settings.h"
#include "spm/strands.h"
#include "spm/tangle.h"

namespace {

SInt16 percent(SInt32 v) { return SInt16(v < 1 ? 1 : v > 99 ? 99 : v); }

// strandlenopt(background, analysis, min ratio, show results, reset, show units, show title)
void strandOptions() {
  Getlparen();
  const SInt32 bk = Getinteger();
  Getcomma();
  const SInt32 an = Getinteger();
  Getcomma();
  const SInt32 ratio = Getinteger();
  bool flags[4] = {};
  for (bool& f : flags) {
    Getcomma();
    f = Getboolean();
  }
  Getrparen();
  if (Token == DoneT) return;
  // The dialog's ranges hold for a macro's values too.
  StrandBkThresh = percent(bk);
  StrandAnThresh = percent(an);
  StrandMinAspRatio = percent(ratio);
  StrandShowResults = flags[0];
  APReset = flags[1];
  StrandShowUnits = flags[2];
  StrandShowTitle = flags[3];
}

// nonlinearity(coefficient, difference): both variables receive the results.
void nonlinearity() {
  Getlparen();
  const SInt16 coeff = Getvarref();
  Getcomma();
  const SInt16 diff = Getvarref();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  Calctanglecoeff();
  Storevariable(coeff, Tanglecoeff);
  Storevariable(diff, Tanglediff);
}

}  // namespace

bool Researchcommand() {
  switch (Macrocommand) {
    case Macroproc::Curvature:  // curvature
      if (Needimage()) Curvature();
      return true;
    case Macroproc::Strandlenopt: strandOptions(); return true;
    case Macroproc::Strandlength:  // strandlength
      if (Needimage()) Strandlengths();
      return true;
    case Macroproc::Nonlinearity: nonlinearity(); return true;
    default: return false;
  }
}
