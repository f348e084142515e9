// The cornea cell count (Brisca menu): the cells of a micrograph of corneal
// endothelium found as particles between their thinned borders, and the
// mean, standard deviation, mode and median of their sizes plotted and logged.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

void Countcorneacells();

// The statistics of a set of cell sizes, as the command reports them.
struct Corneastats {
  double mean = 0, sd = 0, median = 0;
  SInt16 modeBin = 0;
  SInt32 counts[23] = {};
  SInt32 cells = 0;     // the sizes given
  bool hasmode = false;  // a bin holds more than one cell: modeBin is the lowest of the fullest
};
// Empty sizes give all zeros.
Corneastats Corneasizestats(std::vector<double> sizes);
// The four statistics as the log and the histogram's caption write them:
// "none" for a mean, deviation or median of no cell, and for the mode where
// no bin of the histogram holds more than one cell (every size counted
// once: none is more frequent than another).
struct Corneatexts {
  std::string mean, sd, mode, median;
};
Corneatexts Corneastattexts(const Corneastats& s);
// The unsharp-mask kernel for an image width: 7, 11, 15 or 31; 0 below 128, -1 above 999.
SInt32 Corneakernel(SInt32 width);
