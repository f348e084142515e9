// RGB stacks (three slices: red, green, blue, 0 full intensity) turned into an
// 8-bit image in the system colour table or into a 24-bit image.
#pragma once
#include "display/picinfo.h"

// ConvertRGBmode (0 no automatic conversion, 8 to 8-bit indexed, 24 to
// 24-bit) is a preference of state/settings.h.
#include "state/settings.h"
// The RGB stack is closed once its 24-bit image is made.
inline bool Openonly24 = false;

void Convertrgbtoimage(bool ask);
SInt16 Convertrgbdlog();
void Convertrgbto8bit();
void Convertrgbto24bit();
// The index of the system-table colour nearest to the slice values r, g, b.
SInt16 Rgbtosyslutindex(SInt16 r, SInt16 g, SInt16 b);
// One row: three slice rows to system-table indexes.
void Rgbrowtoindexes(const UInt8* r, const UInt8* g, const UInt8* b, UInt8* out, SInt32 count);
