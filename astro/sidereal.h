// Sidereal time: the Greenwich and local sidereal times of a moment, and the
// Info window's three lines of the time now.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// Greenwich mean sidereal time in hours (0 to 24) at the Julian date jd (UT).
double Greenwichsiderealhours(double jd);
// hh:mm:ss of a time in hours, taken into 0 to 24.
Str255 Hourstext(double hours);
// "GMT = ", "GST = " and "LST = " and their times in the Info window: the
// Greenwich time from the system clock, and the sidereal times at Greenwich
// and at the machine's longitude.
void Displaylst();
