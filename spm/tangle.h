// Specialist > Entanglement Coefficient: how straight (1) or randomly
// entangled (0) the elongated features of an image are, from the width of
// the azimuthal distribution of the autocorrelation of six tiles of the
// image's derivative.
#pragma once
#include "platform/types.h"

inline double Tanglecoeff = 0;
inline double Tanglediff = 0;

// The ratio of the widths of the half above and the half below the middle
// level of an azimuthal distribution p[0..n-1]; 0 for a plot with no
// rising or no falling crossing of its middle level.
double Tanglewidthratio(const single* p, SInt32 n);
// Whether an image of this size is near enough to the nominal 1080 x 875.
bool Tanglesizeok(SInt32 width, SInt32 height);
void Calctanglecoeff();
