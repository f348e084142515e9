// Plot Profile (line profiles and column or row averages of a rectangle),
// the profile-plot options and the rebuilding of a line selection at a new
// line width.
#pragma once
#include "state/settings.h"  // the settings kept in the preferences
#include "platform/types.h"

inline bool UseRGBprofiles = false;

constexpr SInt16 kProfilePlotDialog = 5000;

void Plotdensityprofile();
void Doprofileplotoptions();
void Updateroilinewidth();
