// The histogram window: one bar per level of Histogram, in the colours of the
// LUT, with the density slice or the threshold marked.
#pragma once
#include "display/picinfo.h"

// Pixels per level across the window (1 or 2), and the height in levels of counts.
inline SInt16 HistoMag = 2;
inline SInt16 Hheight = 148;
inline PicInfo* Lasthistoinfo = nullptr;
inline bool UseGreyScaleHist = true;
inline bool Isprinting = false;
inline bool Doingkestrahistogram = false;

constexpr SInt16 kHistogramWindowKind = 89;

// Draws Histogram for Info into the histogram window (or the current port while printing).
void Drawhistogram();
// Opens the histogram window when it is closed; false when it cannot be made.
bool Openhistogramwindow();
// The scale of counts per pixel of bar height; 1 while the peak fits.
double Histogramscale(const SInt32 counts[256], SInt16 mode, SInt32 pixels, SInt32 top);
