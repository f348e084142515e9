// The lattice calibration from clicked spots: each set of four clicks
// found and stored at the energy now shown, the surface spots indexed, the
// screen's radius measured.
#pragma once
#include "diffraction/leed.h"

// Radii of the spots found since the calibration began, for the mean.
inline SInt32 Leedradiussum = 0;
inline SInt32 Leedradiuscount = 0;
// The distortion warning of the last stored set (empty when none).
inline Str255 Leeddistortion;

// Finds the four spots clicked (Leedclick[1..4]) and makes them set n
// (2 low, 3 high, 1 surface) at Currentenergy.
void Storecalibrationset(int n);
// The index of surface spot i (1..4) from its click, through the low set.
void Indexsurfacespot(int i);
// The mean radius of the spots found; the current value when none were.
void Setmeanspotradius();
// The LEED screen's radius from a profile through the low set's centre.
void Measurescreenradius();
// The screen radius from a column profile whose index 0 is x = 4, the
// centre at profile index c; 0 when an edge is not found.
SInt32 Screenradiusfromprofile(const double* profile, int count, int c);
