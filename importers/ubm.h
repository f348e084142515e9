// UBM profilometer height maps (format 19): a 128-byte header and 32-bit samples.
#pragma once

bool Openubmimage();
