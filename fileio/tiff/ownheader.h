// The program's private 512-byte image header ("RIVUZARE"): what TIFF and
// PICT files cannot say of an image (look-up table, spatial and density
// calibration, stack values, instrument parameters, module flags). Written
// little-endian; read in the byte order of its file (Lend/Bend).
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

constexpr SInt32 kIpicHeaderBytes = 512;
constexpr SInt16 kIpicHeaderVersion = 203;

// The header of the current image (Info); with the selection flag the given
// height and width stand in the size fields.
void Buildipicheader(UInt8* header, SInt16 height, SInt16 width, bool selection);
// The unit code written at offset 172: the image's own code (units.h) from
// micrometres to miles, 9 for pixels (and an uncalibrated image), 10 ("other",
// named by the unit text) for every other unit, nanometres too.
SInt16 Headerunitcode(const PicInfo& p);
// Fills Info, TempStackInfo and the globals from a header read from a file
// whose SourceKind Info already carries.
void Parseipicheader(const UInt8* header, const FSSpec& file);

// Writes the header at the file's mark; a write error goes to Checkio.
OSErr Writeipicheader(SInt16 refNum, SInt16 height, SInt16 width, bool selection);
// Reads the header at Info->HeaderOffset; false (after Checkio) when it can't.
bool Readipicheader(SInt16 refNum, const FSSpec& file);
