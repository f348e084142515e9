// Targa pictures (format code 17): grey (8-bit) and true-colour (24- or
// 32-bit) pictures, plain or run-length coded, in either row order. A grey
// picture becomes one image; a colour one an RGB stack and, when not
// browsing, the 8-bit colour image made from it.
#pragma once
#include <vector>

#include "platform/types.h"

// The picture decoded top row first, left to right: one byte a pixel for
// grey, red, green and blue for colour. An empty text when it worked,
// else why not (a refusal that names the kind, or "damaged").
struct Targapicture {
  SInt32 width = 0, height = 0, channels = 0;
  std::vector<UInt8> pixels;
};
const char* Decodetarga(const UInt8* file, size_t n, Targapicture& out);

bool Opentgaimage();
