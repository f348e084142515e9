// The density calibration of the current image as a table of values.
#pragma once
#include "platform/types.h"

inline double Cvalue[256] = {};
inline double Mincvalue = 0.0;
inline double Maxcvalue = 255.0;
inline SInt16 Nknownvalues = 0;

// Fills Cvalue from Info's calibration function and its coefficients.
void Generatevalues();
// Makes the current image and the template uncalibrated.
void Removedensitycalibration();
