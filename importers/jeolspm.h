// JEOL SPM TIFF files (format 22): a TIFF whose first 1,024 bytes are also
// the instrument's little-endian parameter block.
#pragma once
#include "platform/files/files.h"

// Whether the start of the file is a JEOL SPM parameter block (scan sizes
// and height range in range); an ordinary TIFF is not.
bool Isjeolspmtiff(const FSSpec& spec);
// Completes the image just imported (Info) from the parameter block; does
// nothing when the file does not open or holds no such block.
void Setjeolspminfo();
bool Openjeolspmimage();
