// Readable paths of FSSpecs, and the natural order in which the
// program lists files ("scan2" before "scan10").
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

// The path from the volume down with ":" between the names, as the
// catalogue gives them; the spec's own name last when withname, else the path
// ends with the folder that holds it. What files store to find a folder
// again (FSMakeFSSpec reads it back); never shown. The walk leaves the code
// of its last catalog call in Err.
Str255 Colonpathname(const FSSpec& spec, bool withname);
// The path as the system names it ("/home/ann/scans/scan1.tif"), from the
// root down; the folder that holds the spec when !withname. A spec whose
// folder is not known gives just its name (withname) or the empty string,
// with dirNFErr in Err; noErr otherwise. Cut to 255 characters.
Str255 Fullpathname(const FSSpec& spec, bool withname);
// Fullpathname shortened toward n characters for display: the first folder
// below the root and the last name stay whole, the folders between go from
// the front, replaced by "..." ("/home/.../scans/scan1.tif"); a path of one
// or two names is never shortened, so the result may stay longer than n.
Str255 Abbrevpathname(const FSSpec& spec, bool withname, SInt16 n);
// The folder that holds the spec as the system names it, with a closing
// slash, so that a name appended to it names a file there (the form macros
// are given and take back); empty when the folder is not known.
Str255 Slashedfolderpath(const FSSpec& spec);
// True when file a must come after file b in ascending natural order; false
// when a comes first or the names count as equal.
bool Needtoswap(const FSSpec& a, const FSSpec& b);
// The same on two names.
bool Needtoswapnames(const Str63& a, const Str63& b);
