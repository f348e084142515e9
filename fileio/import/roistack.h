// Import ROI Stack: the rectangle selected on the active image cut, at the
// same place, out of every file of that image's folder, one slice a file.
// Only the selected rows are read, straight from each file at the active
// image's pixel offset, so a long series of large frames of one layout
// shrinks to its region of interest without opening each file.
#pragma once
#include "platform/types.h"

// Works on the active image; does nothing unless it shows a rectangle and
// was read from an 8-bit file (new, imported or TIFF).
void Importroistack();
