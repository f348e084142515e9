// File > Split Multi-Image File: the first chosen file, when it is a SPECS
// multi-image file (".mul"), is cut into single-image files in a new folder.
#pragma once

// False when the dialog was cancelled or the file is not a ".mul" file.
bool Splitmultiimagefile();
