// The interactive threshold adjustment of the cell analyses: the image is
// density-sliced from the automatic threshold, the user moves the threshold
// with the arrow keys, in the LUT or in the histogram, and accepts it (Return,
// Enter, a click in the image), finishes (Escape) or vetoes the image (v).
#pragma once
#include "platform/types.h"

// The particulate-matter analysis's and the parasite count's cell background
// grey levels, which the logged percentage is measured from.
inline SInt16 Pmacellbkgd = 0;
inline SInt16 Pcacellbkgd = 0;

// level: the automatic threshold; value: the per-cent setting it stands for;
// kind 1 cell, 2 nucleus, 3 particle. Returns the threshold chosen.
SInt16 Useradjust(SInt16 level, SInt16 value, SInt16 kind);
// The percentage the log line shows for a chosen threshold (0 where its
// divisor would be 0).
SInt32 Adjustpercent(SInt16 level, SInt16 value, SInt16 kind, SInt16 chosen);
