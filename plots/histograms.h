// The histogram of the current image (or its selection) that the histogram
// window shows and the threshold read-outs use.
#pragma once
#include "display/picinfo.h"

inline SInt32 Histogram[256] = {};
// The image whose histogram Histogram holds and the window shows.
inline PicInfo* Histogrambelongsto = nullptr;
// The range marked in the histogram window while thresholding or slicing.
inline SInt16 Histogramslicestart = 0;
inline SInt16 Histogramsliceend = 255;
// The level with the largest count (the first such) and the pixels counted.
inline SInt16 Histogrammode = 0;
inline SInt32 Histogrampixels = 0;
// Shares in percent of the pixels below and above the density slice.
inline single Belowslice = 0;
inline single Aboveslice = 0;
inline single Phasepercent = 0;

// Counts the pixels of the current image inside its selection (the whole image
// without one) into counts.
void Countlevels(SInt32 counts[256]);
// Fills Histogram for the current image and its selection.
void Gethistogram();
// Analyze > Histogram: fills Histogram and shows it in the histogram window.
void Dohistogram();
// After a threshold change: the thresholding mode of the current image.
void Updateblackwhite();
// After a slice change: the shares of the histogram inside, below and above the slice.
void Updatephasepercentage();
