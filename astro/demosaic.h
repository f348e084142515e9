// A corrected raw frame becomes an 8-bit RGB stack: each photosite's value,
// mapped to 8 bits, goes to the slice of its colour, and the interpolation
// then fills each slice's other positions from their neighbours.
#pragma once
#include "platform/types.h"

// The demosaicing of a frame that is neither NEF nor PEF uses G R / B G.
bool Demosaic(SInt32 width, SInt32 height);
// D7100 frames only: one RGB pixel of each 2 × 2 cell; halves Nefwidth and
// Nefheight.
bool Demosaicathalfsize(SInt32 width, SInt32 height);
void Interpolatebayergrid();
// Demosaic and Interpolatebayergrid in one, the same pixels; frames of even
// sizes that the mosaic holds whole take one pass over the mosaic.
bool Demosaicfull(SInt32 width, SInt32 height);
// The 8-bit value of raw value v of colour c (1 red, 2 green, 3 blue) under
// the mapping table of the demosaicing in progress.
UInt8 Mapraw(SInt32 v, SInt16 c);
// The table of plain opens, element i for raw level i.
UInt8 Plainrawlevel(SInt32 i);
