// A plot of a results column drawn into an image window of its own (a plot
// image), which can be saved and measured like any image; the plot window
// keeps the same curve.
#pragma once
#include "display/picinfo.h"  // Str11
#include "platform/pstring.h"
#include "platform/types.h"

// Plots count values of column (1-9, as Plotuserarray) in steps of xstep
// from xorigin, then draws the plot into a new image titled title, which
// becomes current. With FixedSizePlot the plot has the profile-plot size.
// False when nothing was made (the plot's message has been given).
bool Plotusercolumnimage(const Str255& title, SInt16 column, SInt32 count, double xstep, double xorigin,
                         const Str11& xunit, const Str11& yunit);
