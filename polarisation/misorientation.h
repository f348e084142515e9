// Grey images derived from the orientations of a KVP stack: the angle of
// every c-axis to one reference direction (MOI) and the misorientation
// across each pixel to its left and right neighbours (OGI).
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// The title suffix of a misorientation image: "-H", "-E", "-N" or "-az°/inc°".
Str255 Moititlesuffix(SInt32 az, SInt32 inc);
// One row: the angle of each (a[x], i[x]) to (az, inc), 0..90 degrees.
void Misorrow(const UInt8* a, const UInt8* i, SInt32 width, SInt32 az, SInt32 inc, UInt8* out);
// One row: the sum of the misorientations to the left and right neighbours,
// 0 in the first and last columns.
void Gradientrow(const UInt8* a, const UInt8* i, SInt32 width, UInt8* out);

// The misorientation image of the current record's KVP stack against
// (az, inc); it becomes the current image. Nil, with nothing made, without
// an open stack, for an invalid reference or when the copy fails.
PicInfo* Makemoi(SInt32 az, SInt32 inc);
// The orientation-gradient image of the current image of a set.
PicInfo* Makeogi();
