// SPECS STM Aarhus multi-image files (".mul", format code 58): a directory
// of up to 64 images, then each image as a 128-byte header and signed
// 16-bit heights. The reader opens every image the channel choice admits;
// the splitter writes each image into a single-image file of the same
// format in a new folder beside the file.
#pragma once
#include "platform/types.h"

constexpr SInt16 kSpecsMaxImages = 64;
constexpr SInt32 kSpecsDirectoryBytes = 384;
constexpr SInt32 kSpecsImageHeaderBytes = 128;

// The directory of an open file: the number of images (entries before the
// first whose image number is 0) and the start of each in bytes, with the
// file's length as the entry after the last, so that image k extends from
// starts[k] to starts[k + 1].
struct Specsdirectory {
  SInt16 count = 0;
  SInt64 starts[kSpecsMaxImages + 2] = {};
  SInt32 length = 0;
  // The byte size of image k's block (may be negative for a damaged file).
  SInt64 bytes(SInt16 k) const { return starts[k + 1] - starts[k]; }
};

// Reads the directory of the file open as ref. False when the first 384
// bytes can't be read or an image starts inside the directory or past the
// file's end: such a file was cut short or lost bytes.
bool Readspecsdirectory(SInt16 ref, Specsdirectory& dir);

bool Openspecsimage();
// Split Multi-Image File of FileSpec: the folder "<name> folder" beside it,
// holding "<name>-<k>.mul" for each image k.
void Splitspecsfile();
