// The look-up table as a bare 768-byte file, the colour table with its
// palette settings ("ICOL"), and the selection outline ("Iout"). All three
// replace an old file only when the new one is complete, and never replace
// a file of another kind.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

constexpr size_t kOutlineHeaderSize = 72;
constexpr SInt16 kOutlineVersion = 203;

// The outline file of the current selection; empty after telling the user
// why there is none to save.
std::vector<UInt8> Outlinebytes();

void Savelut(const FSSpec& spec);
void Savecolortable(const FSSpec& spec);
void Saveoutline(const FSSpec& spec);
// Reads an outline file and makes it the current image's selection (a new
// "Untitled" image when none is open).
void Openoutline(const FSSpec& spec);
// The same from the file's bytes; a damaged file gets a message.
void Openoutlinebytes(const UInt8* data, size_t size);
