/*
 * Ends density slicing by clearing the shared flag, without redrawing.
 */
#include "display/selection.h"

#include "display/displayglobals.h"

void Disabledensityslice() { DensitySlicing = false; }
