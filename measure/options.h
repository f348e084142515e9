// The Measurement Options dialog: which quantities a measurement records,
// how the wand and the particle analysis measure, the layout of the results
// text and the number of rows of the result arrays.
#pragma once
#include "state/settings.h"  // the settings kept in the preferences
#include "platform/types.h"

// Companion of MaxMeasLong for 16-bit callers: the same, or 2,048 above 31,999.

// A new number of rows chosen in the dialog, for the preferences to keep
// for the next start (0 while unchanged).
inline SInt32 Newmaxmeasurements = 0;

constexpr SInt16 kMeasurementOptionsDialog = 4000;

void Domeasurementoptions();
