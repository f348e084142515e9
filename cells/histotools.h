// Histogram and threshold tools of the cell analyses: background and modal
// grey, histogram shoulders and percentiles, edge sharpness, the
// maximum-entropy threshold, the contrast stretch of an RGB stack and the
// colour to hue conversion. They work on Histogram (plots/histogram.h) and
// leave their peaks in Histomaxbin and Histolastbin.
#pragma once
#include "platform/types.h"

// The histogram as fractions of its total, left by Findmaxentropythresh.
inline double Realhistogram[256] = {};

// Hue on a 0..240 scale (-1 for white), saturation and value of the complements.
void Rgbtohsv(SInt16 r, SInt16 g, SInt16 b, double& h, double& s, double& v);
void Findbackandmodalgrey(SInt16& back, SInt16& modal);
SInt16 Bumpinhistogram();
// The level pc per cent of the way from the histogram's peak to its end.
SInt16 Histogrampc(SInt16 pc);
double Fuzzyedge(SInt16 level);
void Enhancergbcontrast();
// -1 for an empty histogram.
SInt16 Findmaxentropythresh();
SInt16 Secondmaxinhistogram();
SInt16 Histomodetomaxpc(SInt16 pc);
void Findrgbhistolimits(SInt16& lo, SInt16& hi);
void Threshatmaxentropy();

// The levels of the stretch: the first and last level holding more than
// t counts of h (lo 255 and hi 0 when none does).
void Findstretchlimits(const SInt32* h, SInt32 t, SInt16& lo, SInt16& hi);
// The maximum-entropy threshold of 256 counts; -1 when they are all 0.
SInt16 Maxentropylevel(const SInt32* h);
