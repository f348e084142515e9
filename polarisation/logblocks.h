// Blocks of the module log that document a run's settings, and text plots of
// a histogram and of a look-up table.
#pragma once
#include "platform/types.h"
#include "polarisation/kestrasettings.h"

// The raw-stack order and parameters of a prestack preparation.
void Showprepstackparamsinlog();
// The analysis options of an azimuth/inclination run.
void Showdlogparamsinlog();
// The shared Histogram from level first to last, a line every step (at least 1).
void Showhistograminlog(SInt16 first, SInt16 last, SInt16 step);
// The 256 values of a table as 17 rows of bullets.
void Showlutinlog(Lutfilerec record);
// v right-aligned in width characters.
Str255 Rightnum(SInt32 v, int width);
// v with that many decimals, right-aligned in width characters.
Str255 Rightreal(double v, int width, int decimals);
