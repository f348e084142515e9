// Small commands on the current image's look-up table: the LUT options
// dialog, a random LUT, fixing the colours of values 0 and 255, and a scale
// bar of the LUT's levels drawn into a rectangular selection.
#pragma once
#include "display/picinfo.h"

void Dolutoptions();
// Gives the base palette n colours (1 to 256) by interpolation.
void Resamplepalette(SInt16 n);
void Showrandomlut();
void Makerandompalette();
void Fixcolors();
// The displayed entry nearest in colour to entry index (0 or 255).
void Findnearestcolour(SInt16 index, SInt16& result);
void Drawscale();
