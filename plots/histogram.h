// The histogram of the current selection, which measurements and the
// histogram window count, and the two percentage measurements made from it.
#pragma once
#include "display/picinfo.h"  // Str11
#include "platform/types.h"

inline SInt32 Histogram[256] = {};
// What the histogram window shows of its levels: the calibrated value of
// each, whether the levels run backwards, the decimals and unit of the
// values, and the density function kind of its image (10 none).
inline double Histovalue[256] = {};
inline bool Histoinvert = false;
inline SInt16 Histoprecz = 2;
inline Str11 Histozunit;
inline SInt32 Histofit = 10;
constexpr SInt16 kHistogramWindowKind = 89;

// Counts the pixels of the current selection of any shape (the whole image
// when none is showing). With FitEllipse set it also gathers the moment sums
// of the selection for the ellipse fit.
void Gethistogram();
// Counts the pixels of the current selection's rectangle.
void Getrecthistogram();
// A measurement of a density-sliced image: the row gets the share of pixels
// inside the slice in user column 3.
void Phasepercentage();
// A measurement of the whole thresholded image: the shares of pixels at or
// above the threshold and below it in user columns 3 and 4.
void Blackwhite();
