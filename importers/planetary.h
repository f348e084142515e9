// Planetary images with VICAR labels (format code 38) and PDS labels (39):
// the label readers and key look-ups, which the header listing uses too.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// What the last label read left: the VICAR label size (its data offset
// before any binary header records) and the PDS data offset; 0 when the
// label could not be read.
inline SInt32 Vicarlabelsize = 0;
inline SInt32 Pdsdataoffset = 0;

// The VICAR label of FileSpec cut into items, one a line of Strbuffer.
void Readvicarlabel();
// Items cut from bytes 1 .. n - 1 of Charbuffer: a blank outside quotes
// ends an item; a quoted value stays whole.
void Splitlabelitems(SInt32 n);
Str255 Getvicarstring(const Str255& key);
double Getvicarreal(const Str255& key);
SInt32 Getvicarinteger(const Str255& key);

// The PDS label of FileSpec as lines of Strbuffer, up to its END line.
void Readpdslabel();
// The value of the first "KEY = value" line of the key (inside the IMAGE
// object when inImage and the label has one), blanks and quotes trimmed.
Str255 Getpdsstring(const Str255& key, bool inImage = false);
double Getpdsreal(const Str255& key, bool inImage = false);
SInt32 Getpdsinteger(const Str255& key, bool inImage = false);
