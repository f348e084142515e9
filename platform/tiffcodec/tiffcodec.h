// Compressed TIFF strips, decoded by libtiff. libtiff and the codecs it links
// live in liborvane_tiff.so beside the program's code, opened at the first
// compressed TIFF, so that starting maps none of them.
#pragma once
#include <cstddef>
#include <string>

#include "platform/types.h"

namespace tiffcodec {

// Whether the library can be had; false with why not.
bool Available(std::string& why);

// The pixel bytes of directory `index` (0 the first) of the file at path,
// strip after strip, into out: exactly `bytes` of them. False when the
// library cannot be had (why says so) or the strips do not decode to that
// many (why is empty). Samples wider than a byte come out in the machine's
// own byte order, with any predictor undone.
bool Decodestrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes, std::string& why);

// Where the library is looked for from now on (empty: beside the program's
// code); the next use loads it again. For tests of a machine without it.
void Uselibraryat(const std::string& path);

}  // namespace tiffcodec
