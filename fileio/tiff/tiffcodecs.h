// Compressed TIFF strips (LZW, Deflate, PackBits), decoded by libtiff, which
// is loaded at the first compressed file (platform/tiffcodec/).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

bool Tiffcompressionsupported(SInt32 compression);
// Whether the decoder can be had on this machine; false with why not.
bool Tiffdecoderavailable(std::string& why);
// The pixel bytes of directory `index` (0 the first) of the file at path,
// strip after strip, into out: exactly `bytes` of them, or false when the
// strips do not decode to that many. Samples wider than a byte come out in
// the machine's own byte order, with any predictor undone.
bool Decodetiffstrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes);
bool Decodetiffstrips(const std::string& path, SInt32 index, size_t bytes, std::vector<UInt8>& out);
