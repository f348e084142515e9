// Process Raw Images: each folder of camera frames becomes one calibrated,
// aligned, co-added colour image, written into its middle frame's window.
#pragma once
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

inline SInt16 Numvetoes = 0;

void Procastrodslr();
// The letters of the alignment settings: "A" on stars, then "a" when they are
// picked automatically and "m" when the first frame is chosen by hand; "Ac"
// by cross-correlation; none without alignment.
Str255 Alignletters();
// The letters of the alignment, co-adding and gradient settings (also kept
// in AstroProcSuffix).
Str255 Makealignsuffix();
// The first word of the folder's name and a space before the title, cut to 31.
Str255 Prefixfoldername(const Str255& folder, const Str255& title);
// One result pixel from a sum of brightnesses s over d frames.
UInt8 Astrosumpixel(SInt64 s, SInt32 d, SInt16 mode);
