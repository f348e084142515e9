// The forward transform of the edges of the centred square of a slice: how
// the alignment commands compare two slices by their transforms.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"

// Slice n of stack (shown when draw), its centred square of side pixels
// duplicated under title, edges run on the copy, then the copy transformed
// and closed; the stack is current again with no selection. The transform's
// window, or nil when a step gave none.
PicInfo* Edgetransform(PicInfo* stack, SInt16 n, SInt16 side, bool draw, const Str255& title, void (*edges)());

// The 3 x 3 filters leave a square's outermost rows and columns as they
// were: in a sparse field whose interior the edge filter takes to nothing,
// that frame alone would stand out, the same in both squares, and pull the
// correlation to no shift. This gives them the values just inside them.
void Replicateborder(PicInfo* p);
