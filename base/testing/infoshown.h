// Checking what the Info window shows.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/pstring.h"

// Whether the Info window now looks as it does when it shows text as a
// message (which it is then made to do).
bool Infowindowshows(const Str255& text);

// The Info window's pixels as the screen shows them, row by row.
std::vector<std::uint32_t> Infowindowpixels();
