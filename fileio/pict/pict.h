// Images as pictures: a PICT file is the own 512-byte header followed by a
// picture of one CopyBits of the image (or of its rectangular selection); a
// PICS file is a resource file whose 'PICT' resources 128, 129, ... are the
// slices of a stack.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

// File > Save As in the PICT format: the target check, then the writer.
void Savepictfile(const FSSpec& spec, bool selection);
// Writes the current image (or its rectangular selection) to spec through
// a new file, so a failure leaves any old file whole.
bool Writepictfile(const FSSpec& spec, bool selection);
void Writepicsfile(const FSSpec& spec);
// Opens a PICT file as a new image window; with revert set, redraws the
// current image from it instead (Revert to Saved).
bool Openpict(const FSSpec& spec, bool revert);
bool Openpics(const FSSpec& spec);

// The bytes of a PICT file of the current image (header and picture);
// empty when the picture could not be made.
std::vector<UInt8> Pictfilebytes(bool selection);
