// FSSpecs: the shared scratch FSSpec and
// Finder record, and the small operations every subsystem names files with.
// Nothing here shows a message: failure comes back as Errorfspec, a false or
// a code, with the platform's result in Err.
#pragma once
// The sentinels Emptyfspec and Errorfspec and Folderof live there.
#include "base/fspecs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline const Str63 kErrorName = "<< error >>";

// Scratch values each call may overwrite.
inline FSSpec Tempfspec;
inline FInfo Finderinfo;

bool Validfspec(const FSSpec& spec);
FSSpec Checkfilenamevalid(const FSSpec& spec);
bool Fileexists(const FSSpec& spec);
FSSpec Replacename(const FSSpec& spec, const Str255& name);
bool Imagehasfile();
bool Infofspecexists();
FSSpec Getfolderspec(const FSSpec& spec);
SInt32 Getdirid(const FSSpec& folder);
// A name holding the path separator ':' names no single item and is refused.
FSSpec Makefspecinfolder(const Str255& name, const FSSpec& folder);
OSErr Makenewfolder(const Str255& name, const FSSpec& parent, FSSpec& newFolder);
FSSpec Indexfileinfolder(const FSSpec& folder, SInt16 n, FInfo& info);
bool Insamefolder(const FSSpec& a, const FSSpec& b);
bool Samefolder(const FSSpec& a, const FSSpec& b);
bool Emptyorerror(const FSSpec& spec);
void Checkfilesize(SInt16 refNum, SInt32& count, SInt32 offset);
