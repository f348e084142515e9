// Analyze > Histogram: the histogram of the current image or its selection in
// the histogram window, and the read-outs that follow threshold and slice drags.
#pragma once
#include "display/picinfo.h"
#include "plots/histogram.h"

// The image whose histogram Histogram holds and the window shows.
inline PicInfo* Histogrambelongsto = nullptr;
inline Str255 Histogramtitle;
// The range marked in the histogram window while thresholding or slicing.
inline SInt16 Histogramslicestart = 0;
inline SInt16 Histogramsliceend = 255;
// The level with the largest count (the first such) and the pixels counted.
inline SInt16 Histogrammode = 0;
inline SInt32 Histogrampixels = 0;
// The share in percent of the pixels inside the density slice.
inline single Phasepercent = 0;
// A phase percentage or black/white fraction has been measured: slice and
// threshold drags then update the last row of results.
inline bool PhaseCalculated = false;
inline bool BWcalculated = false;

// Fills Histogram for the current image and its selection, with its mode and count.
void Counthistogram();
// Counts the current image (or selection), measures it for the Info window and
// shows the histogram window; while digitising it switches the live histogram.
void Dohistogram();
// Opens or brings forward the histogram window and has it redrawn.
void Showhistogram();
// The menu command: Shift the smoothed histogram of the selection rectangle;
// Option the histogram copied into the plot window as bars.
void Histogramcommand();
// The histogram window copied into a new image window; false when it cannot be made.
bool Duplicatehistowindow(const Str255& title);
// After a threshold change: the thresholding mode of the current image.
void Updateblackwhite();
// After a slice change: the shares of the histogram inside, below and above the slice.
void Updatephasepercentage();
