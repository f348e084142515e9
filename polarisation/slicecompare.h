// Comparing and registering the slices of a raw polarisation stack: the rms
// difference of two slices, their lateral shift, the move of a slice, and a
// text plot of the shifts for the module log.
#pragma once
#include "display/picinfo.h"

// The rms grey-value difference of slices a and b of the current stack
// (each row's sum of squares divided by the width, integer division).
double Slicedifference(SInt16 a, SInt16 b);
// The same between two images of equal size; -1 when their sizes differ.
double Imagedifference(PicInfo* first, PicInfo* second);
// The shift of slice b against slice a of the current stack, measured on the
// centred 256 x 256 edge image (smaller images: their largest power-of-two
// square), entered in the shift plot with mark. False when it could not be
// measured; the plot then gets no mark.
bool Sliceshift(SInt16 a, SInt16 b, SInt16& x, SInt16& y, char mark);
// Moves the current slice's content by (-dx, -dy), the margin uncovered and
// the last row and column in the background.
void Offsetrotslice(SInt16 dx, SInt16 dy);
// The shift plot: empty, and written into the module log.
void Clearrotshiftstrs();
void Showrotshiftinlog();
// Row r (1 to 32) of the shift plot.
Str255 Rotshiftrow(SInt16 r);
