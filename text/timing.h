// The timing report of long operations: pixels done, seconds taken and speed,
// in the Info window, and the operation's name in the session log.
#pragma once
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// The tick count a timed operation started at.
inline SInt32 Startticks = 0;

// The report text for kpix kilopixels done in seconds; a cell-analysis run
// always reports megapixels.
Str255 Timingreport(SInt64 kpix, double seconds, const Str255& name, bool inMpix = false);
void Showtime(SInt32 startTicks, const Str255& name, Rect area);
