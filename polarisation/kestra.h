// What the image windows need of the polarisation module.
#pragma once
#include "platform/types.h"

// The next window made belongs to the module (its own window definition).
inline bool Kestrawindow = false;
// Mask display settings that mark slices of a polarisation stack in its title.
inline bool KestraErrorMask = false;
inline bool KestraDefectMask = false;
inline bool KestraUserMask = false;
inline SInt16 UserMaskNum = 0;

// True when Info is any of the six windows of its polarisation set.
bool Isanykestra();
