// Clicks in the Tools palette: choosing a tool, the double-click shortcuts,
// the line widths and the pop-up of the line-selection kinds.
#pragma once
#include "platform/types.h"
#include "platform/windows/windows.h"

// A click in the Tools window, in global coordinates.
void Dotoolsclick(Point where);
// Redraws the palette at once.
void Redrawcurrenttool();
// Held on the line-selection tool: the pop-up of straight, freehand and
// segmented lines.
void Chooselinekind();
