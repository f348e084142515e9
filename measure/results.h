// The count of measurements in the results table.
#pragma once
#include "platform/types.h"
#include "platform/windows/windows.h"

inline SInt16 Mcount = 0;
// The results window (nil while closed), and whether the table holds
// measurements not yet saved.
inline WindowPtr Resultswindow = nullptr;
inline bool UnsavedResults = false;
