// The kind of the current image's spatial unit and how many of it make a
// centimetre.
#pragma once
#include "platform/types.h"

// "pm" 12, "Å" 11, "nm" 0, "µm" 1, "mm" 2, "cm" 3, "m"/"meter" 4, "km" 5,
// "inch" 6, "ft" 7, "mile" 8; "pixel" 9 (factor 0, and the image loses its
// spatial calibration); any other unit 10 (factor 1).
void Getunitskind(SInt32& code, double& factor);
