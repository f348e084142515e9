// Selections that the measuring side builds for the image windows: grid lines
// of a grid selection and free or segmented line selections from points.
#pragma once
#include "platform/types.h"

// Draws the interior lines of Info's grid selection (kind 9) from its grid
// block, with the current pen, into the current port.
void Drawgridlines();
// Turns the points of Xcoordinates/Ycoordinates (window coordinates) into a
// free-line (4) or segmented-line (5) selection Linewidth pixels wide: the
// line is drawn with a square pen and the drawing traced. The points stay as
// the line's own, relative to the selection rectangle.
void Makenonstraightlineroi(SInt32 kind);
