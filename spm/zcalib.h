// The Z scale recalibrated against measured steps of known height, and the
// same ratio applied to other images.
#pragma once
#include "platform/types.h"

inline single Calstepheight = 0;

void Recalibratez();
void Applyzcalib();
