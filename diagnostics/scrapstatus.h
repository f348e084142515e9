// What the system clipboard holds in pictures and text, and the program's
// own clipboard bookkeeping, in the Info window.
#pragma once
#include "platform/pstring.h"

// The message as Showscrapstatus shows it.
Str255 Scrapstatustext();
void Showscrapstatus();
