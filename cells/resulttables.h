// Result images and text tables of the cell analyses: windows fitted to the
// screen and kept, regions kept as named selections, and the aligned text
// of the result tables (pads, bars, text histograms, mean ± sd cells) that
// go to the session log through Diagnosticlog. Texts are Mac OS Roman.
#pragma once
#include <string>

#include "base/strings.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// Displayavgstddev leaves its result in the shared scratch text Tempstr too.

void Fitwindowtoscreen();
// rgn becomes the current image's selection and is kept in slot under name.
void Saveroirgn(RgnHandle rgn, SInt16 slot, const Str255& name);
void Keepwindow(bool undo, SInt16 position);
Str255 Titlepadspaces();
Str255 Folderpadspaces(SInt16 folder);
Str255 Titlehistobar(double x);
// A vertical text histogram of values[1..n] in 5 % bins, into the session log.
void Showhistoinslog(const double* values, SInt16 n);
void Showhistolonginslog(const SInt32* values, SInt16 n);
Str255 Displayavgstddev(double mean, double sd);

// The lines Showhistoinslog writes, without the log: for callers that save them.
std::string Histoinslogtext(const double* values, SInt16 n);
