// The c-axis orientation image (COI) of a KVP stack: every pixel in the
// colour of its orientation, masked pixels black, made with its pole figure
// and colour key beside it.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// Masking modes: 0 none, 1 the active mask as set, 2 the mask options dialog
// first (then as 1).
void Makecoi(SInt32 mode);
// Recolours the current image, a COI, from its KVP stack in its own style:
// how 0 every pixel; 1 masked pixels black, the others coloured; 3 only the
// pixels that are not black; else the rows are written back unchanged.
void Updatecoi(SInt32 how);
// With Caps Lock up, the pole figure of rec (a COI) goes to its right and the
// colour key below the pole figure.
void Followthiscoi(PicInfo* rec);
