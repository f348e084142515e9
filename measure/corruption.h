// Text headers whose line ends a file transfer has converted: the same
// conversion has changed the bytes of those values in the data behind the
// header. The check warns once; the one conversion that can be undone (CR
// and LF exchanged) is undone by the 16-bit import of that file.
#pragma once
#include "platform/types.h"

// The last check found CRs and LFs exchanged. A reader hands it to its
// import (Importcontext::FileIsCorrupt); the open dispatch clears it once
// the reader is done, so no later import sees it.
inline bool Fileiscorrupt = false;

// Headers whose line ends are their own (camera files that end lines in
// LF CR) are not judged: set around such a reader's header split.
inline bool SuppressCorruptMessage = false;

// Looks at the line ends among bytes 1 to 33 of Charbuffer; the message
// names FileSpec. Orvtoopen 9 (NanoScope III) also requires CR LF.
void Checkforcorruption();

// What the check finds in text (text[0] is the file's first byte): 0 none,
// 1 CRs and LFs swapped, 2 CRs changed to LFs, 3 LFs changed to CRs, 4 LFs
// stripped (only when crlfRequired).
SInt16 Linendfault(const UInt8* text, SInt32 n, bool crlfRequired);
