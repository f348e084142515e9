// Removal of a sky-glow gradient from the co-added sums of a group of
// frames: a plane per colour, its slopes measured from four strips along the
// frame's edges, and the mean sky level less a pedestal of 7 a frame.
#pragma once
#include "platform/types.h"

// One colour's sum plane: brightness sums, element (row, col) at row x stride + col.
struct Skyplane {
  SInt16* data = nullptr;
  SInt32 stride = 0;
};

// The mean of the plane over the box from (left, top) to (right, bottom),
// both edges included, rounded half away from zero.
SInt32 Boxmean(const Skyplane& plane, SInt32 left, SInt32 top, SInt32 right, SInt32 bottom);

// Corrects the three planes of a width x height frame, the sums of n frames,
// in place, each element limited to 0 .. 16,383. A frame of 300 pixels or
// fewer in either direction has no room for the strips: nothing changes and
// the answer is false. The gradient terms are rounded up or down at random,
// up with the probability of their fraction, from the Toolbox generator.
bool Correctskygradient(Skyplane planes[3], SInt32 width, SInt32 height, SInt32 n);
