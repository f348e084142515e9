// The grid overlay: a parallelogram of cells laid over the image as a grid
// selection (kind 9), whose inner lines the selection drawing adds.
#pragma once
#include "platform/types.h"

// The measured cell of the last grid read-out: side lengths in pixels and
// the directions (degrees, anticlockwise on screen) of side a and of b from a.
inline double Gridcellalength = 0;
inline double Gridcellblength = 0;
inline double Gridaxisangle = 0;
inline double Gridcellangle = 0;

// Makes the selection (none, a rectangle or a four-sided polygon) a grid of
// NumGridRoiCellsN x NumGridRoiCellsM cells.
void Overlaygrid();
// The grid's cell sides into the Info window.
void Showgridvalues();

// The 8 x 8 handles of corners 2 (end of side a), 3 (end of side b) and 4.
void Getgridhandles(Rect& handle2, Rect& handle3, Rect& handle4);
// One step of dragging a handle to the mouse (image coordinates) in the
// mode Roimode says: 3 corner 2, 2 corner 3, 1 corner 4 (both sides scale
// along their own directions). The grid stays a parallelogram.
void Movegridroi(Point mouse);
