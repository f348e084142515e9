// Background compensation: the switches (state/compensationsettings.h) that
// the compensation commands set and the raw import reads, their suppression
// around a load, and the compensation type of an image and its title suffix.
// Declared here, below the readers and the import that call them; defined in
// measure/compensation.cpp.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "state/compensationsettings.h"

// Saves and clears the four compensation switches; Restorecompensation
// puts them back. Calls nest: only the outermost pair saves and restores.
void Suppresscompensation();
void Restorecompensation();

// The compensation type of the active image, from the switches, and, while
// the option to show it is on, its suffix in the title ("-T", "-ST", "-Q",
// "-SQ", "-L" and "-SL" with the fit order, "-3pt", before a file-name
// suffix); the title bar and the Windows menu follow.
Str15 Compsuffix(SInt32 compType, SInt16 fitOrder);
void Setcomptype();
// The title without the suffix that compensation type gave it (any fit
// order); the title as it is when it holds none.
Str255 Removecompsuffix(const Str255& title, SInt32 compType);
// The session log's detail lines after a compensation whose display range
// (a selection's, the three points') cut n pixels, which show at its ends;
// nothing for n = 0.
void Logclippedpixels(SInt64 n);
// Rows the line fit left as they were (fewer than five points to fit; in a
// selection that limits the fit, the rows it does not cross): the scaling of
// the import and the compensation in place note them for the image just
// levelled, out of all its rows; Line by Line says so in the Info window
// (Saylinefitrows, after Clearlinefitrows before it).
void Notelinefitrows(SInt64 left, SInt64 rows);
void Clearlinefitrows();
void Saylinefitrows(bool inSelection);
