// What the shell needs of the diffraction module.
#pragma once
#include "platform/types.h"

struct PicInfo;

// Electron energies of the calibration frames, 1-based; entries 2 and 3 of
// at least 1 mean the calibration is complete.
inline SInt16 Calibenergy[4] = {0, 0, 0, 0};
// The LEED I-V stack the diffraction analysis works on (the last movie of
// energies opened); cleared when its window closes.
inline PicInfo* Leedivinfo = nullptr;
