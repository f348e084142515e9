// Radial and azimuthal distributions of the active image around a centre:
// the mean value at each distance over all directions, and the mean value
// along each direction over all distances, sampled along radii with the
// ordinary line profile and shown as user-data plots (kind 103).
#pragma once
#include "platform/types.h"

// Analyze > Radial Distribution (with Option the centre is clicked).
void Radialdistribution();
// Analyze > Azimuthal Distribution.
void Azimuthaldistribution();
// The centre (the image's, or with Option the next click) and the largest
// radius that stays inside the image.
void Getdistributioncentre(SInt16& cx, SInt16& cy, SInt16& r);
// A cross of two 10-pixel strokes at pt in the image window.
void Drawcentremark(Point pt);
