// The microneedle analysis: in colour images with a 100 µm scale bar in the
// lower right corner, the area of the region the user marks with two clicks,
// one row of the run's log per image.
#pragma once
#include <vector>

#include "platform/types.h"

// The cells menu's item 9: a folder and its sub-folders, or (Shift) one image.
void Microneedleanalysis();
void Microneedlesingle();
SInt16 Getmnaver();

// The bar length that one scan row's profile shows (values 1 .. b-10 above
// 250: last minus first position; 0 for no such value), and whether it counts.
SInt32 Mnabarlength(const std::vector<single>& profile, SInt32 b);
inline bool Mnabarcounts(SInt32 L) { return L >= 26 && L <= 124; }
// The thresholds from a 256-bin histogram: the standard rule (-1 when it has
// no local minimum) and the breach rule (-1 when its peaks or valley are missing).
SInt32 Mnastandardthreshold(const SInt32 (&h)[256]);
SInt32 Mnabreachthreshold(const SInt32 (&h)[256]);
