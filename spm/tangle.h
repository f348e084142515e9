// Specialist > Entanglement Coefficient, from the azimuthal distribution of
// the autocorrelation of six tiles of the image's derivative: how much of
// each tile's distribution lies along one direction, averaged over the
// tiles that have features. Features all along one direction give nearly
// 1; a network whose features point every way, about 0.4 to 0.8.
#pragma once
#include "platform/types.h"

inline double Tanglecoeff = 0;
inline double Tanglediff = 0;

// How much of an azimuthal distribution p[0..n-1] (the last point
// repeating the first direction) lies along one direction: its excess over
// a quarter of its range above its lowest direction, each direction
// weighted at twice its angle, summed and taken over the excess's total. 1
// when all of it lies in one direction and the direction a half turn on; 0
// for an even spread. -1 for a flat one.
double Tangleorder(const single* p, SInt32 n);
// Whether an image of this size is near enough to the nominal 1080 x 875.
bool Tanglesizeok(SInt32 width, SInt32 height);
void Calctanglecoeff();
