// Names of the foreign formats, the TIFF signature test and the sanity
// check of image sizes read from file headers.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The display name of a format code; "Not Recognised" outside 0 .. 74.
Str255 Orvformatstr(SInt32 code);
// Whether the file begins with "II" 42 or "MM" 42.
bool Istifffile(const FSSpec& spec);
bool Istiffsignature(const UInt8* bytes, size_t n);
// True (after saying so) unless 2 <= width, height <= 16,381.
bool Xypixelsoutofrange(SInt32 width, SInt32 height);
