// State of the cell-analysis framework that other subsystems read.
#pragma once

// True while a cell-analysis module run is in progress.
inline bool DoingBRISCA = false;
