// Align and Co-Add: open RGB stacks of one star field split into colour
// stacks, each slice moved onto the first, and the slices combined pixel by
// pixel with a two-sigma rejection of outliers, as a sum, a square-root
// scaled sum or an average (levels: 0 white, 255 black).
#pragma once
#include "platform/types.h"

inline bool Astroalignok = true;

// One pixel of n slice values combined by mode (1 sum, 2 square root,
// 3 average); values further than two deviations from their mean are left out.
UInt8 Coaddpixel(const UInt8* values, SInt32 n, SInt16 mode);

// The w x h pixels of n slices (rowBytes apart, row by row) combined by mode into out.
void Coaddrows(const UInt8* const* slices, SInt32 n, SInt32 rowBytes, SInt32 w, SInt32 h, UInt8* out,
               SInt32 outRowBytes, SInt16 mode);

// Astro > Align and Co-Add > item mode.
void Coaddtiffimages(SInt16 mode);
// The frames of the astro image list aligned and co-added; the result is the
// current image. False when nothing was combined.
bool Doalignandsum();
