// Step heights: the profile of a straight line across a step of a terraced
// surface; the first and last thirds are the two terraces, each split into
// sixths. The height is the difference of the terrace means, the error the
// tilt of the terraces. The row goes into the results ("Step", "   ±").
#pragma once
#include "platform/types.h"

// A terrace was found not flat by the last computation.
inline bool SHwarningFlag = false;

struct Segmentstats {
  single mean = 0;
  single sd = 0;
  single error = 0;  // standard error of the mean
};

// Statistics of Plotdata[first .. last].
Segmentstats Calcmeananderror(SInt32 first, SInt32 last);
// fromkey: the profile is already in the plot window (the "h" key);
// otherwise the line's profile is taken first.
void Calcstepheights(bool fromkey);
