// The FSSpecs the whole program shares, and the folder lookups the
// messages need.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

// No file chosen, and the result of a failed FSSpec operation.
// Set at start-up and never changed afterwards.
inline FSSpec Emptyfspec;
inline FSSpec Errorfspec;
// The file last opened or dumped (the session log's Image column and
// Getfiledate name it).
inline FSSpec FileSpec;

// The name of the folder that holds spec; "<< error >>" when it can't be
// read. Err := the catalogue call's result.
Str255 Folderof(const FSSpec& spec);

// The four-character kinds every file is mapped to; set at start-up.
inline OSType Textost = 0;
inline OSType Pictost = 0;
inline OSType Tiffost = 0;
inline OSType Movost = 0;
inline OSType Aviost = 0;
inline OSType Bmpost = 0;
inline OSType Iorvost = 0;
inline OSType Nullost = 0;
