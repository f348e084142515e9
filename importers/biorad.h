// Bio-Rad PIC confocal files (format code 44): a 76-byte header, then the
// images of one size back to back (8-bit, or 16-bit where the header says
// so), then notes. Every image opens as a window of the file's list, and
// the list becomes one stack when automatic stacking is on.
#pragma once

bool Openbioradimage();
