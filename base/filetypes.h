// What a file is: suffix tests, four-character types and their text, the
// lists of Finder types the program accepts, and Getfiletype, which gives
// every file one kind for the open dispatch and the folder listings.
#pragma once
// The kind globals (Textost ... Nullost) live there.
#include "base/fspecs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

bool Hassuffix(const Str255& s, const Str255& suffix);
bool Filespechassuffix(const FSSpec& spec, const Str255& suffix);
Str255 Removesuffix(const Str255& name);
Str255 Ostypetostr(OSType type);
OSType Strtoostype(const Str255& s);
// Sets Err (the Finder-information call) and Finderinfo.
OSType Getfiletype(const FSSpec& spec);
bool Filetypeisorv(OSType type);
bool Filetypeisimage(OSType type);
bool Filetyperecognised(OSType type);
