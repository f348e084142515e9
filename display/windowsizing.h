// Sizing image windows: Scale to Fit and back, sizes by a factor code around
// the mouse, the automatic resizing after a load, one-to-one display, and the
// Cascade and Tile layouts of all image windows.
#pragma once
#include "platform/types.h"

// A factor code for the next fit (7: three quarters, n > 0: 1/n, 0: twice,
// negative: four times).
inline bool SpecifiedReduction = false;
inline SInt16 Specifiedreductionfactor = 1;
// The image size a fit with a factor code last worked from.
inline SInt32 Picwidth = 0;
inline SInt32 Picheight = 0;

// The size that factor code g gives an image side of n pixels.
SInt32 Factorsize(SInt32 n, SInt16 g);
void Scaletofit();
void Scaleimagewindow(Rect& r);
void Resizeorvwindow(SInt16 g);
void Resizetolimits();
void Unzoom();
void Cascadeimages();
void Tileimages();
