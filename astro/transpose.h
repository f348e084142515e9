// A set of RGB stacks, one per exposure, becomes three single-colour stacks
// of one slice per exposure: red, green and blue.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"

// The three stacks made (1 red, 2 green, 3 blue).
inline PicInfo* Astrorgbstack[4] = {};
// The co-adding of TIFF images runs: the source stacks stay open.
inline bool Coaddingtiffs = false;
// The base title of the last transposition.
inline Str255 Transposetitle;

// From the stacks of the astro image list (Numastroimages, Astroimagestack).
bool Transposergbstacks();
// The base title from the first and last listed titles.
Str255 Maketransposetitle(const Str255& first, const Str255& last);
// The listed frames came from camera raw files (their windows are shown reduced).
bool Israwframeset();
// Astro menu: the open RGB stacks, in window order, transposed.
void Transposecommand();
