// SPA-LEED files: two-dimensional scans (format code 32, ".d2d") become
// images of their 16-bit counts; one-dimensional spot profiles (format
// code 33, ".d1d") become plots copied into image windows, their values kept
// in the line-scan store. Both carry a short comment in the header.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// The comment of the 128 header bytes from offset 228: the first of the
// five big-endian words at its start that is not zero gives its length
// (1 to 99), and its characters follow that word.
Str255 Spaleedcomment(const UInt8* area);

bool Openspaleed();
bool Openspaleedprofile();
