/*
 * Reports how long an operation took over a rectangle of pixels and how fast it went. Showtime
 * measures the time and scales the pixel count, has Timingreport lay out the text, shows it
 * through Messagestr, then logs the name unless it is a quiet one. Info must be set, as its fields
 * are read untested.
 */
#include "text/timing.h"

#include <cstdio>
#include <string>

#include "base/messages.h"
#include "cells/cellrun.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/identify/formattable.h"
#include "platform/events/events.h"
#include "text/textwindows.h"

Str255 Timingreport(SInt64 kpix, double seconds, const Str255& name, bool inMpix) {
  const double speed = seconds > 0 ? double(kpix) / seconds / 1024.0 : 0.0;
  char line[160];
  // inMpix is tested first and overrides the size: 2048 gives 2 Mpix, not 2048 kPix.
  if (inMpix || (kpix > 10239 && kpix <= 10485759))
    std::snprintf(line, sizeof line, "Pixels = %6lld Mpix", static_cast<long long>(kpix / 1024));
  else if (kpix <= 10239) std::snprintf(line, sizeof line, "Pixels = %6lld kPix", static_cast<long long>(kpix));
  else std::snprintf(line, sizeof line, "Pixels = %6lld Gpix", static_cast<long long>(kpix / 1048576));
  std::string s = line;
  std::snprintf(line, sizeof line, "\rTime   = %6.2f sec\rSpeed  = %6.2f Mpix/sec\r", seconds, speed);
  s += line;
  s += std::string(name.view());
  return Str255(s);
}

void Showtime(SInt32 startTicks, const Str255& name, Rect area) {
  const double seconds = double(SInt32(TickCount()) - startTicks) / 60.0;
  // Cut to whole kilopixels before the factors apply: 100 by 100 over 3 slices gives 27, not 29.
  SInt64 kpix = SInt64(SInt32(area.right) - area.left) * (SInt32(area.bottom) - area.top) / 1024;
  if (Info->StackInfo) kpix *= Info->StackInfo->nSlices;
  if (AstroBatchProc) kpix *= Numastrobatchimages;
  if (DoingBRISCA) kpix *= Cellstotalnumimages;
  Messagestr = Timingreport(kpix, seconds, name, DoingBRISCA);
  Showmessage(Messagestr);
  const std::string_view n = name.view();
  bool quiet = n.find("Mineral") != std::string_view::npos;
  if (n.substr(0, 4) == "Load") quiet = quiet || Formatdescriptorfor(Info->OrvFormat).quietLoad;
  if (!quiet) Sessionlog(name);
}
