// Windows bitmaps (format code 30): 8- and 16-bit bitmaps of one plane,
// bottom row first (or top row first for a negative height), read as grey
// values through the raw import; other depths and compressed bitmaps are
// refused with a message that names them.
#pragma once

bool Openbitmapimage();
