// The density calibration of the current image as a table of values.
#pragma once
#include "platform/types.h"

inline double Cvalue[256] = {};
inline double Mincvalue = 0.0;
inline double Maxcvalue = 255.0;
inline SInt16 Nknownvalues = 0;

// The goodness and deviation of the last fit to the density standards
// (their known values are Standardvalues, with the start-up settings).
inline double Fitgoodness = 0.0;
inline double Fitsd = 0.0;

// The value of pixel value x under density function kind f with
// coefficients c; 0 where a logarithm or root has no real answer.
double Densityvalue(SInt32 f, const double* c, double x);
// Fills Cvalue from Info's calibration function and its coefficients.
void Generatevalues();
// Makes the current image and the template uncalibrated.
void Removedensitycalibration();
