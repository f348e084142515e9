// File > Export: what the front window shows, in a form for other programs,
// in the format Exportaswhat names (preset by the File menu's update, chosen
// in the dialog's pop-up).
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// Asks for the file unless spec names one (a name with a folder, or with ':').
void Export(FSSpec spec);
Str255 Suggestedexportname();
