// VG scanning acoustic microscope files (format 4): 32-bit samples behind a
// big-endian header of linked blocks; their PEAK and BGND companions and
// the peak-minus-background image; the SAM options dialog.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

bool Opensamimage();

// 32-bit little-endian samples (height rows of stride values, of which the
// first width are shown) to the 8 bits of the current image, whose size
// they have. Each sample counts divisor times less; the range is scanned
// when DataMin and DataMax are both 0, and the look-up range taken when
// RawMin and RawMax are: widened by a sixteenth on each side with margin.
// The messages of failure name a SAM image (the UBM reader shares them).
bool Scale32to8bit(const std::vector<UInt8>& data, SInt32 stride, SInt32 divisor, bool margin);

// Dialog 1760.
void Samoptionsbox();
