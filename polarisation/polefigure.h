// The pole figure of a KVP stack: its c-axes counted in a histogram over
// azimuth and inclination, smoothed, and drawn in the module's stereographic
// projection as multiples of a uniform density (pixel value / 32).
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// Cells [az][inc]; az and inc 0..180 are used. 32-bit: one cell of a large
// image can hold more than 32,767 counts.
inline SInt32 Polefighist[256][256] = {};
// The expected count per square degree of a uniform distribution over the
// hemisphere, and the largest smoothed cell, of the last histogram built.
// (Its orientation is Maxpfazi, Maxpfinc, state/settings.h.)
inline double Polefiguniform = 0;
inline SInt32 Polefigmaxcell = 0;

// Clears the cells.
void Clearpolefigure();
// Adds n pixels of one row (their azimuth, inclination and, when not nil,
// active-mask bytes; mask 255 is left out) to the cells; returns the number
// counted.
SInt64 Addpolefigurerow(const UInt8* az, const UInt8* inc, const UInt8* mask, SInt32 n);
// Counts the orientations of KVP stack s into the cells (cleared first):
// mode 0 every pixel, mode 1 the pixels the active mask (slice 5) leaves,
// any other mode none. Returns the number of pixels counted.
SInt64 Countpolefigure(const PicInfo* s, SInt32 mode);
// Smooths the cells in place by the mean of their 7 x 7 neighbourhood.
void Smoothpolefigure();
// The largest cell (inclination 90 skipped, first in az-then-inc order) into
// Polefigmaxcell, Maxpfazi and Maxpfinc; the two keep their values when
// every cell is 0.
void Findpolefiguremax();
// Counting, smoothing, uniform density and maximum of KVP stack s.
void Buildpolefigure(const PicInfo* s, SInt32 mode);
// The figure's pixel at plot point (x, y) from the cells: the 5 x 5 mean
// density in 1/32 of the uniform density, 1..254; 1 outside the projection
// and wherever the uniform density is 0.
UInt8 Polefigurepixel(SInt16 x, SInt16 y, double uniform);
// Makes the pole-figure window of coi from the current record's KVP stack;
// coi is the current image afterwards.
void Makepolefigure(PicInfo* coi, SInt32 mode);
