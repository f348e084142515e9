// The prepared video saved as an own TIFF stack beside the video file.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

void Savevideoasstack();
// The name the prepared video of this title is saved under in the folder of
// `video`: the title cut to 30 characters (less a trailing blank), then 2, 3,
// ... until a name is free; an empty FSSpec when none is.
FSSpec Preparedvideospec(const Str255& title, const FSSpec& video);
