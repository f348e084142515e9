// The parameter dumps: for the front image, the full parameter set of the
// file it was read from, in a text window, by the image's format.
#pragma once
#include "platform/types.h"

// Set while a reader runs to list its file's header instead of making images.
inline bool Doingparamdump = false;

// The formats whose dump is built.
bool Hasparamdump(SInt32 format);
// The dump of the front image's format, of the file the image came from.
// With no image open it lists a file the user chooses (an RHK SM4 file:
// files of spectra alone give no image to start from).
void Doprintordumpparams();
