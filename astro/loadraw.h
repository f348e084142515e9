// Astro menu: one raw light frame opened for astronomical processing, with
// the dark and flat corrections as far as they are loaded and switched on.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

// The frame number of a camera file: the four characters before the first
// "." ("0000" when the "." stands at position 4 or before, or is missing).
Str255 Getastrofilenum(const FSSpec& spec);
void Loadastroraw();
