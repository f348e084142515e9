// Video stabilisation: the shifts of the four squares measured at every
// fifth frame, interpolated and smoothed, then taken back frame by frame.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

void Stabilisevideo();
// The info line of frame f from its four shifts in Sh ("F  5  M=1.000  R= 0.0°  S= 0").
Str255 Assessframestability(SInt32 f);
void Interpolateshifts();
void Smoothshifts();
void Setwarppoints(SInt32 f);
void Warpvideo();
