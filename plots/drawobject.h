// Objects drawn into the active image in the foreground colour with a pen of
// Linewidth: lines, ovals, rectangles and brush strokes.
#pragma once
#include "platform/types.h"

enum : SInt16 { kDrawLine = 0, kDrawOval = 1, kDrawRect = 3, kDrawBrush = 5 };

// start and end in window coordinates of the active image. Marks the image
// changed and copies the changed area to its window.
void Drawobject(SInt16 kind, Point start, Point end);
// The brush in image coordinates of the current port: dots of Linewidth
// along the segment, the start point left out (one dot when p1 = p2).
void Drawbrushline(Point p1, Point p2);
void Paintbrushdot(SInt16 h, SInt16 v);

// Sets the palette's line-width mark (Lineindex) from Linewidth: widths 1 to 5
// as they are, 6 as 5, 7 and more as the widest mark (6); the palette is redrawn.
void Showlinewidth();
