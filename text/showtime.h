// The time a long operation took, in the Info window and the session log.
#pragma once
#include "platform/quickdraw/quickdraw.h"
#include "platform/pstring.h"

// Seconds since startTicks, the pixels of r times the current image's slices,
// and the speed, shown and logged with the operation's name.
void Showtime(UInt32 startTicks, const Str255& name, const Rect& r);
