// The program's own TIFF file: a little-endian TIFF header and first
// directory, the private header at 256, pixels from 768, the colour map of
// indexed-colour images, one small directory per further stack slice and
// the slice-label footer of a stack. The same writer writes raw pixel data
// (Saveaswhat 6) and the size-prefixed MCID layout (7).
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "platform/files/files.h"
#include "platform/types.h"

// What Writetifffile is about to write for the current image.
struct Tifflayout {
  bool rgb = false;          // one interleaved RGB image
  SInt32 width = 0;          // of the image or the selection
  SInt32 height = 0;
  SInt32 pixelBytes = 0;     // n
  SInt32 colorMapBytes = 0;  // 0 or 1,536
  SInt32 extraIfdBytes = 0;  // 90 per further slice
  SInt32 recordBytes = 0;    // the astro processing record (description tag), before the footer
  SInt32 tailBytes = 0;      // the footer of a stack
  SInt32 dataOffset = kOwnDataOffset;
  SInt64 recordOffset() const { return SInt64(dataOffset) + pixelBytes + colorMapBytes + extraIfdBytes; }
  SInt64 fileBytes() const { return recordOffset() + recordBytes + tailBytes; }
};
Tifflayout Gettifflayout(SInt16 height, SInt16 width, bool selection);

// The first 256 bytes of the file (268 with a colour map, whose last 12
// the private header then covers).
void Buildtiffdir(UInt8* out, const Tifflayout& layout);
// The 90-byte directory of slice i (2 .. slices), found at `at`.
void Buildextraifd(UInt8* out, SInt32 i, SInt32 width, SInt32 height, SInt32 at, bool last);
// The 36,044-byte slice-label footer of the current stack.
void Buildtifffooter(UInt8* out, SInt32 slices);

// Writes the current image (or its rectangular selection of height x width)
// to spec. The new contents go to a temporary file beside spec that takes
// its name only once complete, so a failed save leaves the old file as it
// was; the failure is reported and the answer is false.
bool Writetifffile(const FSSpec& spec, SInt16 height, SInt16 width, bool selection);
