// Specialist > Entanglement Coefficient, from the azimuthal distribution of
// the autocorrelation of six tiles of the image's derivative: the width of
// the directions above the distribution's middle level over the width of
// those below, in a half turn, averaged over the tiles that cross their
// middle clearly. Features all along one direction (a narrow peak) give
// nearly 0; 1 means as many directions above the middle as below.
#pragma once
#include "platform/types.h"

inline double Tanglecoeff = 0;
inline double Tanglediff = 0;

// The ratio of the widths of the half above and the half below the middle
// level of an azimuthal distribution p[0..n-1]; 0 for a plot with no
// rising or no falling crossing of its middle level.
double Tanglewidthratio(const single* p, SInt32 n);
// Whether an azimuthal distribution p[0..n-1] (the last point repeating the
// first direction) crosses its middle level clearly: once up and once down in
// each half turn, each time from below to above a band of a tenth of its
// range around the middle. Noise about a flat distribution crosses it more
// often; the width ratio of such a plot says nothing.
bool Tangleclearcrossing(const single* p, SInt32 n);
// Whether an image of this size is near enough to the nominal 1080 x 875.
bool Tanglesizeok(SInt32 width, SInt32 height);
void Calctanglecoeff();
