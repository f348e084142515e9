// The histogram of the current selection, which measurements and the
// histogram window count, and the two percentage measurements made from it.
#pragma once
#include "display/picinfo.h"  // Str11, PicInfo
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

// The histogram's most populated bin and its first and last well-populated
// bins (more than 32 pixels), as the smoothing finds them.
inline SInt16 Histomaxbin = 0;
inline SInt16 Histofirstbin = 0;
inline SInt16 Histolastbin = 0;
// Under redirected sampling, the image counted through the current image's
// selection; nil otherwise.
inline PicInfo* Redirectinfo = nullptr;

// Adds one to counts[b] for each of the n bytes b of line.
void Dohistogramofline(const UInt8* line, SInt32* counts, SInt32 n);
// Counts the pixels of the current selection of any shape (the whole image
// when none is showing), from the second image under redirected sampling.
// With FitEllipse set it also gathers the moment sums for the ellipse fit.
void Gethistogram();
// Redirectinfo for redirected sampling, or nil with the reason shown.
void Checkredirectsampling();
// Smooths Histogram in place: two rounds of two passes of (1 2 1)/4.
void Smoothhistogram();
// The whole image selected, its rectangle counted and smoothed.
void Getsmoothhistogram();
// The selection's rectangle counted and smoothed.
void Getsmoothhistoroi();
// The most populated bin of the smoothed whole-image histogram (4-252).
SInt16 Maxbininhistogram();
// The most populated bin of the smoothed histogram of the selection rectangle (4-255).
SInt16 Maxbininhistoroi();
// The pixels of levels 0-127 (dark) and 128-255 (light) of the whole image.
void Getlightanddark(SInt32& dark, SInt32& light);
// Counts the pixels of the current selection's rectangle.
void Getrecthistogram();
// A measurement of a density-sliced image: the row gets the share of pixels
// inside the slice in user column 3.
void Phasepercentage();
// A measurement of the whole thresholded image: the shares of pixels at or
// above the threshold and below it in user columns 3 and 4.
void Blackwhite();
// The main loop's follow-up when a selection drag ends or a click of the LUT
// tool lands in an image: a density-sliced image already measured takes a
// new phase-percentage row, a thresholded one a new black/white row (its
// selection kept).
void Remeasureareafractions();
