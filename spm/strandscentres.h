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

// Each strand of `particles` (traced from the mask of a thresholded
// curvature, which reaches past a strand's sides and ends) measured again
// on its own outline: the pixels of values (w x h bytes, the strands high)
// that stand at least half way from the background about the particle to
// the strand's top, grown from the particle's centre line into the
// particle and up to three pixels about it. The length of that outline's
// centre line and its pixels, per label (0 unused); a strand whose values
// do not stand above its background has neither.
struct Strandhalves {
  std::vector<double> length;
  std::vector<SInt64> pixels;
};
Strandhalves Measureathalfheight(const Strandcentres& particles, const UInt8* values, SInt32 w, SInt32 h,
                                 double xunit = 1, double yunit = 1);
