/*
 * Formats elapsed time, pixel count and speed into one buffer, which goes to Showmessage as it is
 * and to Sessionlog after the operation's name.
 */
#include "text/showtime.h"

#include <cstdio>

#include "base/messages.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "platform/events/events.h"
#include "text/textwindows.h"

void Showtime(UInt32 startTicks, const Str255& name, const Rect& r) {
  // A tick is a sixtieth of a second: 30 ticks for 5,000 pixels give 0.50 seconds and 10,000
  // pixels/second.
  const double seconds = double(TickCount() - startTicks) / 60.0;
  const SInt32 slices = (Info != NoInfo && Info->StackInfo) ? Info->StackInfo->nSlices : 1;
  const double pixels = double(r.right - r.left) * (r.bottom - r.top) * slices;
  char buf[200];
  // Within a single tick the time is 0, so the speed is left out instead of dividing by zero.
  if (seconds > 0)
    std::snprintf(buf, sizeof buf, "%.2f seconds, %.0f pixels, %.0f pixels/second", seconds, pixels, pixels / seconds);
  else
    std::snprintf(buf, sizeof buf, "%.2f seconds, %.0f pixels", seconds, pixels);
  Showmessage(Str255(buf));
  Sessionlog(name + "  " + buf);
}
