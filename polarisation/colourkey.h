// Orientation colours: a c-axis (azimuth, inclination) as a 24-bit pixel,
// its hue from the azimuth and faded to white with the inclination.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The hue ramp at value c (folded once by 180); channels untouched outside 0..180.
void Aztobgrb(SInt32 c, SInt16& red, SInt16& green, SInt16& blue);
// The packed pixel (bytes 0, red, green, blue in memory order) of an
// orientation in a colour-coding style (0 standard, 1 spectrum, else grey);
// 0 with black channels for an invalid pair.
UInt32 Azinctorgb(SInt32 az, SInt32 inc, SInt32 style, SInt16& red, SInt16& green, SInt16& blue);

// Text into the current port in Monaco 9, left-justified at (h, v), keeping
// the port's font, size and text state.
void Drawkestralabel(const Str255& text, SInt16 h, SInt16 v);
// The projection circles and the compass letters of the module's plots, into
// the current port.
void Drawkestraplotframe();
// Redraws the current image, a colour key, from the projection in the style
// of its record.
void Updatewheel();
// Makes the colour key ("CLUT") of parent, its COI, and links it; parent is
// the current image again afterwards.
void Makecolourwheel(PicInfo* parent);
// A mouse-down in the current image, a colour key: its two strips switch the
// style of the key and its COI.
void Domousedowninclut();
