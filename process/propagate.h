// Copying the look-up table (1), the spatial calibration (2), the density
// calibration (3) or the selection (4) of the current image to every open image.
#pragma once
#include "platform/types.h"

void Dopropagate(SInt16 kind);
