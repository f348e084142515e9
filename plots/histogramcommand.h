// Analyze > Histogram: the histogram of the current image or its selection in
// the histogram window, and the read-outs that follow threshold and slice drags.
#pragma once
#include "display/picinfo.h"
#include "plots/histogram.h"

// The image whose histogram Histogram holds and the window shows.
inline PicInfo* Histogrambelongsto = nullptr;
// The range marked in the histogram window while thresholding or slicing.
inline SInt16 Histogramslicestart = 0;
inline SInt16 Histogramsliceend = 255;
// The level with the largest count (the first such) and the pixels counted.
inline SInt16 Histogrammode = 0;
inline SInt32 Histogrampixels = 0;
// The share in percent of the pixels inside the density slice.
inline single Phasepercent = 0;

// Fills Histogram for the current image and its selection, with its mode and count.
void Counthistogram();
// Analyze > Histogram: fills Histogram and shows it in the histogram window.
void Dohistogram();
// File > Duplicate with the histogram window in front: its picture in a new,
// uncalibrated image window titled title; false when none was made.
bool Duplicatehistowindow(const Str255& title);
// After a threshold change: the thresholding mode of the current image.
void Updateblackwhite();
// After a slice change: the shares of the histogram inside, below and above the slice.
void Updatephasepercentage();
