// The settings of the Process menu's commands that the preferences keep or
// start-up sets: the rolling ball, convolutions, the binary and rank
// filters, and scaling and rotation.
#pragma once
#include "platform/types.h"

// Background subtraction (process/background.h).
inline SInt16 BallRadius = 50;
inline bool FasterBackgroundSubtraction = true;

// Convolutions (process/convolve.h).
// Map results linearly into the grey range instead of clipping them.
inline bool ScaleConvolutions = true;
// At most this many cores for the rows of a convolution (0: as many as help).
inline SInt32 Convolutioncores = 0;

// The neighbourhood filters (process/filter.h).
// Binary erosion and dilation: the neighbour count, the sum threshold the
// engine compares against (count x 255) and the passes of a command.
inline SInt16 BinaryCount = 4;
inline SInt16 Binarythreshold = 4 * 255;
inline SInt16 BinaryIterations = 1;
// The Rank Filters dialog's choice: 0 median, 1 min, 2 max, 3 min then max,
// 4 max then min, 5 hybrid median 5x5, 6 find edges 5x5; and its passes.
inline SInt32 Rankfilter = 0;
inline SInt16 Rankiterations = 1;

// Scale and Rotate (process/scalerotate.h).
// Degrees; positive turns the image clockwise on screen.
inline double Rsangle = 0.0;
// Show the dialog even while a macro or another command drives it.
inline bool rsInteractive = false;
// At most this many cores for the rows of a resampling (0: as many as help).
inline SInt32 Resamplecores = 0;

enum : SInt32 { kRsBilinear = 0, kRsNearest = 1, kRsBicubic = 2 };
