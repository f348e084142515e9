// Checking what the Info window shows.
#pragma once
#include "platform/pstring.h"

// Whether the Info window now looks as it does when it shows text as a
// message (which it is then made to do).
bool Infowindowshows(const Str255& text);
