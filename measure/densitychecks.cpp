/*
 * Guards a density calibration: function 10 and an inverting function pass unasked; otherwise
 * answer 1 removes the calibration and any other aborts the macro.
 */
#include "measure/densitychecks.h"

#include "base/keys.h"
#include "base/messages.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/calibration.h"

bool Checkcalibration() {
  if (Info->DensityFunction == 10 || Invertingcalibrationfunction()) return true;
  if (Putmessagewithcancel("This operation will result in loss of density calibration.") != 1) {
    Abortmacro();
    return false;
  }
  Removedensitycalibration();
  return true;
}
