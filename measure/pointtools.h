// The point and angle tools, which add a result row per click, and the
// blank field saved from the Camera window.
#pragma once
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// A click of the point tool (window coordinates): marks the point and
// records its position and value; Shift takes the last point back.
void Dopoints(Point where);
// The angle tool from a click (window coordinates): two arms drawn with the
// mouse, the angle between them recorded.
void Findangle(Point where);
// The angle between arms at directions a1 and a2 (degrees), at most 180.
double Anglebetween(double a1, double a2);
// The mean of the last blank field saved, read by the frame capture.
inline SInt16 Blankfieldmean = 0;
// Special > Save Blank Field: the Camera window's image, inverted, kept as
// the blank field.
void Saveblankfield();
