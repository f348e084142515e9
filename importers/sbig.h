// SBIG CCD camera files (format code 31). The header reader and the key
// look-ups serve the header listing too.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kSbigheader = 2048;

// The rows of the file being read are compressed (its first line says so);
// cleared on every way out of an open.
inline bool Sbigcompressed = false;

// The 2,048 header bytes of FileSpec as lines in Strbuffer (Err set when
// the file could not be read or ends inside them).
void Readsbigheader();
Str255 Getsbigstring(const Str255& key);
double Getsbigreal(const Str255& key);
SInt32 Getsbiginteger(const Str255& key);
