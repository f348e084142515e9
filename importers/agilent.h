// Agilent PicoView image files (format code 74): a text header of
// key-value lines naming one or more buffers (label, range, unit), the
// keyword "BINARY_32" on the data line, then the buffers' samples one after
// the other. Each wanted buffer, at most ten, becomes an image window.
#pragma once
#include "platform/types.h"

bool Openagilent();
