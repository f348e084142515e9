// Whether the volume of a save has room for the file about to be written.
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"

// The bytes the save of the current image (or of its selection) writes.
SInt64 Neededfilebytes(SInt16 height, SInt16 width, bool selection);
// True when the save may go on; otherwise says there is no room.
bool Roomforfile(const FSSpec& target, SInt16 height, SInt16 width, bool selection);
// True when the volume has more than 32,768 bytes beyond `needed` free.
bool Volumehasroom(SInt16 vRefNum, SInt64 needed);
SInt32 Bytestomegabytes(UInt64 bytes);
