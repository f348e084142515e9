// SPM > Calculations' three further research tools: the domains of one
// periodicity (a spot clicked on the power spectrum), a wave packet summed
// from thirty cosine waves, and montages of event images for a search by eye.
#pragma once
#include "platform/types.h"

// The spot's two discs have this radius in spectrum pixels on a transform
// 256 pixels wide, and in proportion on others, so that the map's
// resolution (the square's side over the radius, about 10 pixels) and the
// band of periodicities each disc takes in are the same at every size.
constexpr SInt32 kDomainDiscRadius = 25;
SInt32 Domaindiscradius(SInt32 side);
// The odd Gaussian kernel that closes the fringes of one period into a
// domain: the period rounded up to odd, 3 to 99 pixels.
SInt32 Domainkernelsize(double period);
// Find Domains: the transform of the current image, a click on a spot of its
// spectrum, and a new image "Domains of <title>" holding the regions whose
// periodicity is the spot's (black) on white.
void Finddomainswithrows();

// Wave Packet: user array 5 (indices 1 to 250) gets the sum of the thirty
// waves, plotted as "WARP". Wavepacketvalue is one point of the sum.
SInt32 Wavepacketvalue(SInt32 x);
void Calcwavepacket();

// Event Montage: with two stacks open, one of five signal slices and one of
// background slices, eight montages "Higgs montage 1" .. "8" of 10 x 7
// cells, each saved (the first asks where; the others go beside it).
constexpr SInt16 kMontageWidth = 1952;
constexpr SInt16 kMontageHeight = 1472;
constexpr SInt32 kMontageCell = 160;
constexpr SInt32 kMontageMargin = 176;
constexpr SInt32 kMontageGridColour = 64;
constexpr SInt32 kMontageCount = 8;
// The cells (column, row) of the five signal slices, slice 1 first.
constexpr SInt32 kSignalCells[5][2] = {{1, 2}, {3, 7}, {6, 6}, {8, 3}, {10, 4}};
void Huntthehiggs();
