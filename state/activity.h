// Run-wide activity state owned by the file input and output code but read
// by the base library's messages before that code exists here.
#pragma once
#include "platform/types.h"

// True while the image browser walks a folder.
inline bool Browsing = false;
// The format code of the file being opened (19 UBM, 35 Philips SEM ...).
inline SInt16 Orvtoopen = 0;
