// The marching outline of the active image's selection.
#pragma once
#include "platform/quickdraw/quickdraw.h"

// One redraw of the outline with the next phase of the ants; the outline
// never stays in the image's pixels afterwards.
void Animateroi();
// Copies the rows under the selection back from the clean copy in the ROI
// undo buffer, when that copy is of this image.
void Restoreroirows();
// The 7 x 7 handles of a straight-line selection: ends and middle.
void Getlinehandles(Rect& end1, Rect& middle, Rect& end2);
// The outline pen for a scaled-to-fit image at magnification m (0 < m < 1).
SInt16 Outlinepensize(double magnification);
