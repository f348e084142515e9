// Two row-oriented routines: the horizontal shift between two rows of the
// current image by circular cross-correlation, and the combination of an
// RGB stack into one grey image that takes, around every pixel, the channel
// with the strongest local detail.
#pragma once
#include "display/picinfo.h"

// The RGB stack being combined, then the combined image.
inline PicInfo* Rgbinfo = nullptr;

// Pixels row 2 lies to the right of row 1 (rows clamped into the image).
SInt16 Calclineshift(SInt16 row1, SInt16 row2);
// The shift of two rows of width w by the largest circular cross-correlation sum.
SInt32 Lineshiftof(const UInt8* l1, const UInt8* l2, SInt32 w);
// The current image must be a three-slice RGB stack; leaves the contrast map
// (" MaxCon") and the combined image (" Wmean", current).
void Combinergb();
