// Options > Propagate: the active image's look-up table, spatial or density
// calibration, or selection copied to every open image window.
#pragma once
#include "platform/types.h"

// kind 1 LUT, 2 XY calibration, 3 Z calibration, 4 selection.
void Dopropagation(SInt16 kind);
void Propagatelut();
void Propagatexycalib();
void Propagatezcalib();
void Propagateroi();
