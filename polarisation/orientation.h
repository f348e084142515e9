// Arithmetic of c-axis orientations (azimuth, inclination in whole degrees;
// an axis, so (az, inc) is the same as (az + 180, 180 - inc)).
#pragma once
#include "platform/types.h"

// Equivalent pairs to one form: az 0..179 with inc 0..179, for histograms.
void Setazinc180(SInt32& az, SInt32& inc);
// Equivalent pairs to one form: az 0..359 with inc 0..90, for colouring.
void Setazinc360(SInt32& az, SInt32& inc);
// Dot product of the two unit vectors; -99 when either pair is invalid.
long double Dotproduct(SInt32 az1, SInt32 inc1, SInt32 az2, SInt32 inc2);
// Angle between the two axes in whole degrees 0..90; 0 when either is invalid.
SInt16 Misorangle(SInt32 az1, SInt32 inc1, SInt32 az2, SInt32 inc2);
