// The astronomy settings' dialog: mode 0 from the Astro menu, mode 1 before
// a run of raw frames (darks and flats only when loaded). Answers the item
// that ended it, 1 OK or 2 Cancel (which gives back the settings of entry).
#pragma once
#include "platform/types.h"

SInt16 Astrooptionsdialog(SInt16 mode);
// AstroProcSuffix from the settings as they stand ("-DSg2Aa" by default).
void Makeastroprocsuffix();
