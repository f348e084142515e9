// The cornea cell count (Brisca menu): the cells of a micrograph of corneal
// endothelium found as particles between their thinned borders, and the
// mean, standard deviation, mode and median of their sizes plotted and logged.
#pragma once
#include <vector>

#include "platform/types.h"

void Countcorneacells();

// The statistics of a set of cell sizes, as the command reports them.
struct Corneastats {
  double mean = 0, sd = 0, median = 0;
  SInt16 modeBin = 0;
  SInt32 counts[23] = {};
};
// Empty sizes give all zeros.
Corneastats Corneasizestats(std::vector<double> sizes);
// The unsharp-mask kernel for an image width: 7, 11, 15 or 31; 0 below 128, -1 above 999.
SInt32 Corneakernel(SInt32 width);
