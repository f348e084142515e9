// State of the cell-analysis framework that other subsystems read.
#pragma once
#include "platform/types.h"

// True while a cell-analysis module run is in progress.
inline bool DoingBRISCA = false;
// The images a cell-analysis run goes through.
inline SInt32 Cellstotalnumimages = 0;
