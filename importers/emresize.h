// The resizing of electron-microscope tools: the active image replaced by
// a copy stretched by two factors, its spatial calibration kept true. The
// readers whose pixels are not square call it right after loading.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// A copy of the active image titled title, stretched by h across and v
// down, replaces it (the old window is closed) and becomes the active
// image; false when no image is open or the copy can't be made.
bool Resize(const Str255& title, single h, single v);
