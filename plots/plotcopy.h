// File > Duplicate of a plot window: the plot copied into a new image window.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// True when the front window is a plot that Duplicate copies.
bool Frontwindowisplot();
// Copies the front plot window into a new image window titled title, or by
// the plot's kind when title is empty ("Copy of Profile", "Copy of STS",
// "Copy of Profile FFT", "Autocorrelation"; the window's own title for the
// others). A copy of a user-data, user-histogram or spectrum plot keeps the
// plot's scales; withunits also gives it the plot's units and the image
// class of a plot image. False when nothing was made.
bool Duplicatefrontplot(const Str255& title, bool withunits);
