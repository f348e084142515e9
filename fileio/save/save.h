// Save As, Save and Save All of image windows, the name the save dialog
// proposes, and the checks before an own TIFF or raw file is written.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// File > Save As; an empty spec (or one without a folder) asks the user.
void Saveas(FSSpec spec);
// File > Save: an image bound to its own TIFF file is written in place,
// anything else goes to Save As; text windows save their text.
void Savefile();
// File > Save All: the first image asks for the folder, the others follow.
void Saveall();
// A file named without asking: a name with a volume, or a path with ':'.
bool Namedtarget(const FSSpec& spec);
Str255 Suggestedsavename();
void Createimagefile(const FSSpec& spec, SInt16 height, SInt16 width, bool selection);
void Saveselection(const FSSpec& spec, bool pict);
