// Opening one file by its kind: the start of the open dispatch.
#pragma once
#include "platform/events/appleevents.h"
#include "platform/files/files.h"

// Opens the file as its kind says; true when an image was opened.
bool Doopen(const FSSpec& spec);
// The open-documents event: each named file through Doopen.
OSErr Handleopendocuments(const AppleEvent* event, AppleEvent* reply, SInt32 refCon);
