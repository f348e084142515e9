// Nanotec WDuZ image files (format code 43): a text header of
// "key: value" lines, then at the offset "Image header size" gives one
// image of little-endian 16-bit integers or 64-bit reals. One image window.
#pragma once
#include "platform/types.h"

bool Opennanotecimage();
