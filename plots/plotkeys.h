// Plot-window keys ("g" grid, "h" step height, "s" store a profile, "d"
// display the average of the stored ones) and the histogram copied into the
// plot window as a bar plot with calibrated x values.
#pragma once
#include "platform/types.h"

// Profiles stored for averaging (0 once an average was shown) and the
// length of the last one stored.
inline SInt16 Avgplotcount = 0;
inline SInt32 Prevplotcount = 0;

// A key typed with the plot window active; true when it was a plot key.
bool Doplotkeydown(char ch);
// Histogram (as the histogram command left it) as bars in the plot window.
void Copyhistogramtoplot();
