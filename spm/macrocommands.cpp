// The macro procedures of the scanning-probe analyses, registered here beside
// their menu commands (macro/registered.h): each reads its arguments, sets
// what the menu command reads and runs the same routine.
#include <string>

#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/registered.h"
#include "macro/tokens.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"
#include "spm/strands.h"
#include "spm/tangle.h"
#include "state/settings.h"

namespace {

SInt16 percent(SInt32 v) { return SInt16(v < 1 ? 1 : v > 99 ? 99 : v); }

SInt16 clamp16(SInt32 v) { return SInt16(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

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

// differential
void Differentialmacro() {
  if (Needimage()) Differential();
}
ORVANE_MACRO_COMMAND(differential, Differentialmacro);

// houghtransfo(radius)
void Houghtransformmacro() {
  SInt32 r = 0;
  if (Getintegers(&r, 1) && Needimage()) {
    HoughSize = clamp16(r);
    Dohoughtransform();
  }
}
ORVANE_MACRO_COMMAND(houghtransfo, Houghtransformmacro);

// imagecorrela
void Imagecorrelationmacro() {
  if (Needimage()) Imagecorrstack();
}
ORVANE_MACRO_COMMAND(imagecorrela, Imagecorrelationmacro);

// setsizedisto("circle bright showplot ..."): each keyword counts wherever
// it stands; "dark" is tested after "bright"; the switches not named are off.
void Sizedistoptionsmacro() {
  const std::string text = Getoptionstring();
  if (Token == DoneT) return;
  auto has = [&](const char* k) { return text.find(k) != std::string::npos; };
  if (has("circle")) Houghshape = 1;
  if (has("bright")) InvertHough = true;
  if (has("dark")) InvertHough = false;
  MaskShapesFound = has("maskfound");
  MakeHoughProfile = has("showplot");
  MakeHoughStack = has("makestack");
  ShowShapesFound = has("showfound");
  ListHoughResults = has("listresults");
  ListHoughXY = has("listxy");
}
ORVANE_MACRO_COMMAND(setsizedisto, Sizedistoptionsmacro);

// sizedistribu(min, max, increment, line width, threshold)
void Sizedistributionmacro() {
  SInt32 v[5] = {};
  if (Getintegers(v, 5) && Needimage()) {
    HoughMin = clamp16(v[0]);
    HoughMax = clamp16(v[1]);
    HoughInc = clamp16(v[2]);
    HoughLineWidth = clamp16(v[3]);
    HoughThreshLevel = clamp16(v[4]);
    Sizedistribution();
  }
}
ORVANE_MACRO_COMMAND(sizedistribu, Sizedistributionmacro);

// recalcsizedi(threshold)
void Recalcsizedistmacro() {
  SInt32 level = 0;
  if (Getintegers(&level, 1) && Needimage()) {
    HoughThreshLevel = clamp16(level);
    Recalcsizedist();
  }
}
ORVANE_MACRO_COMMAND(recalcsizedi, Recalcsizedistmacro);
