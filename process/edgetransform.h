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
