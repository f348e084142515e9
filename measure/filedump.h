// The file dump: the first bytes of a file, from an offset, as a table of
// positions, characters, numbers and the reals they could be, in a text
// window. Reached by opening a file with Caps Lock and Control held.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// The kind of the two real columns: 4-byte reals (both false), 6-byte
// reals (TurboReals) or 8-byte doubles (DoubleReals).
inline bool TurboReals = false;
inline bool DoubleReals = false;

constexpr SInt32 kDumpMaxBytes = 1400;

// Dumps the file in FileSpec after asking for the offset, count, signedness,
// byte order and kind of real (dialog 115).
void Dumptotextwindow();
// The table line of group k (bytes 4k .. 4k + 3) of the bytes read; bytes
// past the end of what was read show as the placeholder in the real columns.
Str255 Dumpline(const std::vector<UInt8>& bytes, SInt32 k, SInt32 offset);
