// Objects drawn into the active image in the foreground colour with a pen of
// Linewidth: lines, ovals, rectangles and brush strokes.
#pragma once
#include "platform/types.h"

enum : SInt16 { kDrawLine = 0, kDrawOval = 1, kDrawRect = 3, kDrawBrush = 5 };

// start and end in window coordinates of the active image. Marks the image
// changed and copies the changed area to its window.
void Drawobject(SInt16 kind, Point start, Point end);

// The line-width mark the tool palette shows: widths 1 to 5 as they are, 6 as
// 5, 7 and more as the widest mark (6).
inline SInt16 Linewidthmark = 1;
// Sets the mark from Linewidth and has the palette redrawn.
void Showlinewidth();
