// Edge-preserving smoothing: each pixel takes the mean of the larger of the
// two classes into which its window's mean splits the window, written into an
// off-screen copy of the current image.
#pragma once
#include "display/picinfo.h"

// The window size used for a requested size: even sizes one less, 3..63.
SInt32 Epsilonsize(SInt32 requested);
// Rows and columns r .. h-r-1 of src (w x h) into dst, which holds a copy.
void Epsilonplane(const UInt8* src, SInt32 sb, UInt8* dst, SInt32 db, SInt32 w, SInt32 h, SInt32 n);
// The command, from the macro command "epsilon".
void Epsilon(SInt16 n);
