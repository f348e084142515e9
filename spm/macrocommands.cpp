// The macro procedures of the research analyses, registered here beside their
// menu commands (macro/registered.h): each reads its arguments, sets what the
// menu command reads and runs the same routine.
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/registered.h"
#include "macro/tokens.h"
#include "spm/strands.h"
#include "spm/tangle.h"
#include "state/settings.h"

namespace {

SInt16 percent(SInt32 v) { return SInt16(v < 1 ? 1 : v > 99 ? 99 : v); }

}  // namespace

// curvature
void Curvaturemacro() {
  if (Needimage()) Curvature();
}
ORVANE_MACRO_COMMAND(curvature, Curvaturemacro);

// strandlenopt(background, analysis, min ratio, show results, reset, show units, show title)
void Strandoptionsmacro() {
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
ORVANE_MACRO_COMMAND(strandlenopt, Strandoptionsmacro);

// strandlength
void Strandlengthmacro() {
  if (Needimage()) Strandlengths();
}
ORVANE_MACRO_COMMAND(strandlength, Strandlengthmacro);

// nonlinearity(coefficient, difference): both variables receive the results.
void Nonlinearitymacro() {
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
ORVANE_MACRO_COMMAND(nonlinearity, Nonlinearitymacro);
