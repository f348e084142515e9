// The corrections of a raw polarisation stack (Kestrarawinfo) before its
// prestack is made: camera response, flat field, empty stage, and the
// registration of its rotation images.
#pragma once
#include "platform/types.h"

// Grey value g = 255 - stored value through the camera table (when loaded).
void Applycameralut();
// Divides every slice by the stack's smoothed flat-field slice (when there is one).
void Applyflatfield();
// The mean stored value of the flat-field slice after smoothing it twice.
double Flatfieldstats();
// Scales each rotation to the mean empty-stage level (when the table is loaded).
void Applyemptystagelut();

// The rms difference of the first and last rotation, logged.
void Comparerot0and180();
// Measures the 0-180 shift, registers the rotations when it is significant,
// and answers the crop margin (a multiple of 4).
SInt16 Checklateralshift();
void Registerrotations();
// The margin for a shift of squared length s: 0 up to 2, else 4 x round((floor(sqrt s) + 1) / 4).
SInt16 Bordershift(SInt32 s);
