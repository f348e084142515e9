// Compressed TIFF strips (LZW, Deflate, PackBits), decoded by libtiff.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

bool Tiffcompressionsupported(SInt32 compression);
// The pixel bytes of directory `index` (0 the first) of the file at path,
// strip after strip: exactly `bytes` of them, or false when the strips do
// not decode to that many.
bool Decodetiffstrips(const std::string& path, SInt32 index, size_t bytes, std::vector<UInt8>& out);
