// Process > Differential: the diagonal derivative of the image, offset to
// mid-grey (Option: three times as strong); with the histogram window in
// front, the derivative of the histogram, plotted.
#pragma once
#include "platform/types.h"

// The histogram derivative: a wide difference in the middle, narrow ones
// near the ends, 0 at bins 0 and 255.
void Histodiffop(const SInt32* a, single* d);
void Histodiffop(const single* a, single* d);

void Differential();
void Histodifferential();
// The second derivative into Histogram (rounded), the first left in User4.
void Histoseconddiff();
// The menu item: the image or the histogram, by the front window.
void Differentialcommand();
