// Rename Files: the file identifier labels in the names of a folder's
// scanning-probe files replaced by new ones, the run numbers kept.
#pragma once
#include "platform/files/files.h"

// The folder the last run worked in; vRefNum 0 while none was chosen.
inline FSSpec FolderSpec;

void Renamefiles();
