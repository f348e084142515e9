// The added macro procedures that run one routine of the processing and
// calibration commands (the scanning-probe ones register in
// spm/macrocommands.cpp), and the line-shift function.
#include <algorithm>
#include <string>

#include "macro/commands/commands.h"
#include "macro/codes.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/distortion.h"
#include "process/binary.h"
#include "process/lineshift.h"
#include "process/mosaic.h"
#include "process/registration.h"

namespace {

// makemosaic(orientation, order, samples, FFT size)
void makeMosaic() {
  // The whole argument list is read before anything is checked, in the order the macro writes it,
  // since each call moves the interpreter on through the text.
  Getlparen();
  const Str255 orientation = Getstringexpr();
  Getcomma();
  const Str255 order = Getstringexpr();
  Getcomma();
  const SInt32 samples = Getinteger();
  Getcomma();
  const SInt32 fftsize = Getinteger();
  Getrparen();
  // When the token is DoneT after the arguments, the values are not used; Needimage is then not
  // called either.
  if (Token == DoneT || !Needimage()) return;
  Domosaicmacro(orientation, order, samples, fftsize);
}

// Skips the routine when Needimage returns false.
void run(void (*routine)()) {
  if (Needimage()) routine();
}

}  // namespace

// The result tells whether the code belongs to this group, not whether the routine ran: true also
// comes back when run or makeMosaic stopped early. False leaves the command to the caller.
bool Addedcommand() {
  switch (Macrocommand) {
    case Macroproc::Autoregister: run(Autoregister); return true;
    case Macroproc::Makemosaic: makeMosaic(); return true;
    case Macroproc::Calibdistort: run(Calibdistortion); return true;
    case Macroproc::Applycorrect: run(Applycorrection); return true;
    // This save and the next start without the image check that run makes.
    case Macroproc::Savedefdist: Savedefaultdistcalib(); return true;
    case Macroproc::Savedistcali: Savedistcalibtofile(); return true;
    case Macroproc::Cleanskeleto: run(Cleanskeleton); return true;
    default: return false;
  }
}

// Gives 0 when the token is DoneT after the arguments or Needimage returns false, so a macro
// cannot tell that from a computed shift of 0.
double Lineshiftfunction() {
  Getlparen();
  const SInt32 row1 = Getinteger();
  Getcomma();
  const SInt32 row2 = Getinteger();
  Getrparen();
  if (Token == DoneT || !Needimage()) return 0;
  // Row numbers are limited to the 16-bit range before the narrowing: 40000 becomes 32767, where a
  // plain cast would wrap it to -25536.
  auto clamp16 = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); };
  return Calclineshift(clamp16(row1), clamp16(row2));
}
