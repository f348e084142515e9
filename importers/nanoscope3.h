// NanoScope III and later image files (format code 9): a text header of
// backslash-key lines, then the binary data of each channel (height,
// deflection, amplitude, phase ...). Every wanted channel, at most ten,
// becomes a calibrated image window.
#pragma once
#include "platform/types.h"
#include "state/readersettings.h"

bool Opendignano3image();

// The file version the header's "Version:" value gives (0x05310001 gives
// 531; 0 for a value of 8 characters or fewer).
SInt32 Nanoscopeversion();
