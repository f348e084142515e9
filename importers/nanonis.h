// Nanonis scan files (format code 60): a text header of ":KEY:" lines each
// followed by its value, ended by the bytes 0x1A 0x04, then every channel of
// the header's table as a forward and a backward image of big-endian
// samples. Each wanted channel becomes an image window, its backward scan a
// second one when BackScanNanonis is set.
#pragma once
#include "platform/types.h"

bool Opennanonisimage();
