// Readable paths of FSSpecs, and the natural order in which the
// program lists files ("scan2" before "scan10").
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

// The path from the volume down with ":" between the names; the spec's own
// name last when withname, else the path ends with the folder that holds it.
// The walk leaves the code of its last catalog call in Err.
Str255 Colonpathname(const FSSpec& spec, bool withname);
// The same with "/" between the names.
Str255 Fullpathname(const FSSpec& spec, bool withname);
// Fullpathname shortened toward n characters by replacing the folders after
// the volume with "...": the volume and the last name are always kept whole.
Str255 Abbrevpathname(const FSSpec& spec, bool withname, SInt16 n);
// The folder that holds the spec as the system names it ("/home/ann/scans"),
// shortened toward n characters in the same way ("/home/.../scans"); empty
// when the folder is not known.
Str255 Abbrevfolderpath(const FSSpec& spec, SInt16 n);
// The file or folder itself, with the path the system gives it, shortened in
// the same way; empty when it is not known.
Str255 Abbrevsystempath(const FSSpec& spec, SInt16 n);
// True when file a must come after file b in ascending natural order; false
// when a comes first or the names count as equal.
bool Needtoswap(const FSSpec& a, const FSSpec& b);
// The same on two names.
bool Needtoswapnames(const Str63& a, const Str63& b);
