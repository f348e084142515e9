// Orientation colours: a c-axis (azimuth, inclination) as a 24-bit pixel,
// its hue from the azimuth and faded to white with the inclination.
#pragma once
#include "platform/types.h"

// The hue ramp at value c (folded once by 180); channels untouched outside 0..180.
void Aztobgrb(SInt32 c, SInt16& red, SInt16& green, SInt16& blue);
// The packed pixel (bytes 0, red, green, blue in memory order) of an
// orientation in a colour-coding style (0 standard, 1 spectrum, else grey);
// 0 with black channels for an invalid pair.
UInt32 Azinctorgb(SInt32 az, SInt32 inc, SInt32 style, SInt16& red, SInt16& green, SInt16& blue);
