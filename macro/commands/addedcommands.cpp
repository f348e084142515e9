// The added macro procedures that run one routine of the processing,
// calibration and scanning-probe commands, and the line-shift function.
#include <algorithm>
#include <string>

#include "macro/commands/commands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/distortion.h"
#include "process/binary.h"
#include "process/lineshift.h"
#include "process/mosaic.h"
#include "process/registration.h"
#include "spm/compensate.h"
#include "spm/luts.h"
#include "spm/roughness.h"
#include "spm/xycalib.h"
#include "spm/zcalib.h"

namespace {

// makemosaic(orientation, order, samples, FFT size)
void makeMosaic() {
  Getlparen();
  const Str255 orientation = Getstringexpr();
  Getcomma();
  const Str255 order = Getstringexpr();
  Getcomma();
  const SInt32 samples = Getinteger();
  Getcomma();
  const SInt32 fftsize = Getinteger();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  Domosaicmacro(orientation, order, samples, fftsize);
}

void run(void (*routine)()) {
  if (Needimage()) routine();
}

}  // namespace

bool Addedcommand() {
  switch (Macrocommand) {
    case 282: run(Autoregister); return true;
    case 284: makeMosaic(); return true;
    case 294: run(Recompensate); return true;
    case 296: run(Matchluts); return true;
    case 298: run(Tiplocuseffect); return true;
    case 307: run(Applyxycalib); return true;
    case 309: run(Applyzcalib); return true;
    case 313: run(Calibdistortion); return true;
    case 314: run(Applycorrection); return true;
    case 316: Savedefaultdistcalib(); return true;
    case 317: Savedistcalibtofile(); return true;
    case 347: run(Cleanskeleton); return true;
    default: return false;
  }
}

double Lineshiftfunction() {
  Getlparen();
  const SInt32 row1 = Getinteger();
  Getcomma();
  const SInt32 row2 = Getinteger();
  Getrparen();
  if (Token == DoneT || !Needimage()) return 0;
  auto clamp16 = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); };
  return Calclineshift(clamp16(row1), clamp16(row2));
}
