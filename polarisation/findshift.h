// The lateral shift between two images by cross-correlation of their
// transforms. The polarisation module registers rotation images with it; the
// astronomy frame alignment and the lipid-body analysis hand it their own
// transforms.
#pragma once
#include "display/picinfo.h"

// The peak of an n x n 8-bit correlation image whose zero shift lies at
// (n div 2, n div 2), searched over the central 129 x 129 pixels (less for a
// smaller image) row by row from the top and left to right: the first of
// equal maxima wins, and nothing above 0 gives the centre. (x, y) is the
// peak's place relative to the centre.
void Findpeak(const UInt8* pixels, SInt32 rowBytes, SInt32 n, SInt16& x, SInt16& y);

// first and second are frequency-domain windows of the same square
// power-of-two size, as the forward transform makes them; Findshift closes
// both. (x, y) is the move that brings second's content onto first's (the
// peak of their correlation). False, with (0, 0), when the two are no such
// pair or the correlation could not be made: a failure never reads as a shift.
bool Findshift(PicInfo* first, PicInfo* second, SInt16& x, SInt16& y);
