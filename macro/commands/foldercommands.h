// The folder-stepping functions of macros: getfolderinf (a string
// function) and openfirstfil, opennextfile, openprevfile (numeric).
#pragma once
#include "platform/pstring.h"

// The value of openfirstfil, opennextfile or openprevfile (1 or 0) when
// Macrocommand is one of them; false otherwise.
bool Folderfunction(double& value);
// getfolderinf(types, count): the folder's path; count := its files of those types.
Str255 Getfolderinfomacro();
