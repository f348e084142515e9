// The centre lines of thin strands in a binary image, and their lengths: the
// strands are thinned to lines one pixel wide, the short stubs that bumps of
// an outline leave are cut off, and each line is measured along its course
// (its pixel steps smoothed, so that a staircase counts as the slope it
// draws) up to where the strand's end cap begins. A strand's length so comes
// out the same in every direction, and a closed loop measures its whole
// contour.
#pragma once
#include <vector>

#include "platform/types.h"

struct Strandcentres {
  SInt32 count = 0;            // 8-connected strands of the mask
  std::vector<SInt32> label;   // per pixel: 0 outside, else 1..count
  std::vector<double> length;  // per label (0 unused): centre-line length in the units given
  std::vector<SInt64> pixels;  // per label: its pixels
  std::vector<UInt8> line;     // per pixel: 1 on the measured centre lines
};

// mask holds w x h bytes, row by row, non-zero inside a strand; xunit and
// yunit are the width and height of a pixel in the units wanted.
Strandcentres Tracestrandcentres(const UInt8* mask, SInt32 w, SInt32 h, double xunit = 1, double yunit = 1);
