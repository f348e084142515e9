// The macro procedures of the scanning-probe analyses, registered here beside
// their menu commands (macro/registered.h): each reads its arguments, sets
// what the menu command reads and runs the same routine.
#include <algorithm>
#include <cmath>
#include <string>

#include "display/picinfo.h"
#include "display/selections.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/registered.h"
#include "macro/tokens.h"
#include "spm/compensate.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"
#include "spm/luts.h"
#include "spm/paramdump.h"
#include "spm/roughness.h"
#include "spm/strands.h"
#include "spm/tangle.h"
#include "spm/xycalib.h"
#include "spm/zcalib.h"
#include "state/compensationsettings.h"
#include "state/settings.h"

namespace {

SInt16 percent(SInt32 v) { return SInt16(v < 1 ? 1 : v > 99 ? 99 : v); }

SInt16 clamp16(SInt32 v) { return SInt16(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void run(void (*routine)()) {
  if (Needimage()) routine();
}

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

// The procedures that run one routine with its own settings.
void Recompensatemacro() { run(Recompensate); }
ORVANE_MACRO_COMMAND(recompensate, Recompensatemacro);
void Matchlutsmacro() { run(Matchluts); }
ORVANE_MACRO_COMMAND(matchluts, Matchlutsmacro);
void Tiplocuseffectmacro() { run(Tiplocuseffect); }
ORVANE_MACRO_COMMAND(tiplocuseffe, Tiplocuseffectmacro);
void Applyxycalibmacro() { run(Applyxycalib); }
ORVANE_MACRO_COMMAND(applyxycalib, Applyxycalibmacro);
void Applyzcalibmacro() { run(Applyzcalib); }
ORVANE_MACRO_COMMAND(applyzcalib, Applyzcalibmacro);

// compensation('tilt' | 'quad' | 'lbyl const|linear|quad')
void Compensationmacro() {
  const std::string text = Getoptionstring();
  if (Token == DoneT || !Needimage()) return;
  auto has = [&](const char* k) { return text.find(k) != std::string::npos; };
  SInt32 kind = 0;
  if (has("quad")) kind = 3;
  else if (has("tilt")) kind = 1;
  if (has("lbyl")) {
    kind = 5;
    if (has("const")) LineFitOrder = 0;
    if (has("linear")) LineFitOrder = 1;
    if (has("quad")) LineFitOrder = 2;
  }
  if (kind == 0) {
    Macroerror("Unknown compensation");
    return;
  }
  Docompensation(kind);
}
ORVANE_MACRO_COMMAND(compensation, Compensationmacro);

// changeluts(low, high)
void Changelutsmacro() {
  double v[2] = {};
  if (!Getreals(v, 2) || !Needimage()) return;
  // The range the dialog accepts: two different finite values.
  if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || single(v[0]) == single(v[1])) {
    Macroerror("Argument out of range");
    return;
  }
  Changelozval = single(v[0]);
  Changehizval = single(v[1]);
  Changeluts();
}
ORVANE_MACRO_COMMAND(changeluts, Changelutsmacro);

// settipradius(radius)
void Tipradiusmacro() {
  double r = 0;
  if (Getreals(&r, 1)) Tipradius = single(r);
}
ORVANE_MACRO_COMMAND(settipradius, Tipradiusmacro);

// recalibratex(x1, y1, x2, y2, x3, y3, a, b, angle, cells a, cells b)
void Recalibratexymacro() {
  Getlparen();
  SInt32 xy[6] = {};
  for (int k = 0; k < 6; ++k) {
    if (k > 0) Getcomma();
    xy[k] = Getinteger();
  }
  double lattice[3] = {};
  for (double& v : lattice) {
    Getcomma();
    v = Getreal();
  }
  SInt32 cells[2] = {};
  for (SInt32& c : cells) {
    Getcomma();
    c = Getinteger();
  }
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  // The routine reads the corners as a segmented line's, relative to the
  // selection rectangle: the macro gives image coordinates.
  for (int k = 0; k < 3; ++k) {
    Xcoordinates[k] = clamp16(xy[2 * k] - Info->RoiRect.left);
    Ycoordinates[k] = clamp16(xy[2 * k + 1] - Info->RoiRect.top);
  }
  Ncoordinates = 3;
  Newavector = single(lattice[0]);
  Newbvector = single(lattice[1]);
  Newtheta = single(lattice[2]);
  Unitcellsa = cells[0];
  Unitcellsb = cells[1];
  Recalibratexy();
}
ORVANE_MACRO_COMMAND(recalibratex, Recalibratexymacro);

// recalibratez
void Recalibratezmacro() { run(Recalibratez); }
ORVANE_MACRO_COMMAND(recalibratez, Recalibratezmacro);

// paramdump: the front image's scan parameters, as its format's dump writes them.
void Parameterdumpmacro() {
  if (Needimage()) Paramdumpmacro();
}
ORVANE_MACRO_COMMAND(paramdump, Parameterdumpmacro);
