// The histogram window: one bar per level of Histogram, in the colours of the
// LUT, with the density slice or the threshold marked.
#pragma once
#include "base/infowindow.h"  // Doingkestrahistogram
#include "display/picinfo.h"
#include "measure/resultstext.h"  // Isprinting
#include "plots/histogram.h"  // Histogram, kHistogramWindowKind

// Pixels per level across the window (1 or 2), and the height in levels of counts.
inline SInt16 HistoMag = 2;
inline SInt16 Hheight = 148;
inline PicInfo* Lasthistoinfo = nullptr;
inline bool UseGreyScaleHist = true;


// Draws Histogram for Info into the histogram window (or the current port while printing).
void Drawhistogram();
// Opens the histogram window when it is closed; false when it cannot be made.
bool Openhistogramwindow();
// The scale of counts per pixel of bar height; 1 while the peak fits.
double Histogramscale(const SInt32 counts[256], SInt16 mode, SInt32 pixels, SInt32 top);
