// Folder stepping: the image files of a folder opened one at a time, in the
// folder listing's alphanumeric order, from the keyboard (Command-arrows)
// and from macros. Every file opens through Doopen.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline FSSpec CurrentFSpec;
// Keep stepping in the folder last chosen with Option instead of the folder
// of the active window.
inline bool Fixedfolder = false;

// The file stepping starts from: the active image's or text's file, else
// (or always with Fixedfolder) the file last opened.
void Getcurrentfspec();
// Lower case, with "all" replaced by the full list of image types.
Str255 Expandtypelist(const Str255& types);
// The folder's full path and, in count, its listed files of the types;
// "<< No folder selected >>" when the folder chooser was cancelled.
Str255 Getfolderinfo(SInt16& count, const Str255& types);
bool Openfirstfile(const Str255& types);
// Opens the file step entries of the listing away whose type is in types;
// false, with a beep, past either end. A step of 0 opens nothing.
bool Opennextfile(SInt16 step, const Str255& types);
