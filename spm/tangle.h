// Specialist > Entanglement Coefficient: how much the features of an image
// share one direction, from the power of the gradient of six tiles of its
// half-size copy, spread over the directions. 0 when no direction is
// common to them, 1 when all lie along one; a tile of N features without a
// common direction reads about 1/sqrt(N) by chance.
#pragma once
#include <vector>

#include "platform/types.h"

inline double Tanglecoeff = 0;
inline double Tanglediff = 0;

// How much of a distribution over a half turn, w[0..m-1] (bin i about the
// angle pi (i + 0.5) / m), lies along one direction: with its lowest bin
// taken off every bin (the part that is the same in every direction),
// |sum w e^(2i angle)| / sum w. 1 when all of it lies in one direction,
// sin(2a) / (2a) for an even spread within a either side of one, 0 for
// one with no common direction. -1 when nothing is there (every bin 0).
double Tangleorder(const double* w, SInt32 m);
// The directions of the features of an n x n tile of bytes (n a power of
// two, rows `rowbytes` apart): the power of the tile's gradient (its
// power spectrum times the squared frequency) after its best plane is
// taken off, averaged over each of `bins` directions across a half turn,
// at the frequencies from n/64 (a period of 64 pixels) to n/2 (the
// finest). Empty when the transform cannot be had.
std::vector<double> Tangledirections(const UInt8* tile, SInt32 rowbytes, SInt32 n, SInt32 bins);
// Whether an image of this size is near enough to the nominal 1080 x 875.
bool Tanglesizeok(SInt32 width, SInt32 height);
void Calctanglecoeff();
