// The import path: the one door through which pixel data that are not in
// the program's own format reach an image window. A reader fills an
// Importcontext from its header and calls Importfile with the file; File >
// Import does the same with the user's settings.
#pragma once
#include <vector>

#include "fileio/import/importparams.h"
#include "platform/files/files.h"
#include "platform/types.h"

// Reads the file as ctx describes into a new image window, which is then
// Info; false when no image was made (the reason has been shown). The
// context may be changed as the import says (the kind after a TIFF, a
// repaired fixed range, the calibration switched off after an autoscaled
// stack).
bool Importfile(const FSSpec& spec, Importcontext& ctx);
// The same with the user's settings; an empty FSSpec asks for files.
bool Importfile(const FSSpec& spec);
// File > Import.
bool Importnavserv();
// Imports Fspecarray[0 .. Numfilesselected - 1] as one stack.
void Doimportasstack();

// The raw readers of Importfile (depth codes 1, 2, 3, 6; 4; 5).
bool Import16bitfile(const FSSpec& spec, Importcontext& ctx);
bool Import32bitfile(const FSSpec& spec, Importcontext& ctx);
bool Import64bitfile(const FSSpec& spec, Importcontext& ctx);

// File > Rescale (and the readers' display range): reads the current image's
// raw data again and spreads part of its range over the 8 bits — the raw
// values on grey levels ClipLow to ClipHigh when those clip levels are set
// (ClipLow above 0, ClipHigh at most 254), else the part the look-up table
// shows. A straight-line calibration keeps its values. False when the data
// can't be read again.
bool Rescaletoeightbits();

// The one caution for the images of a reader's file whose values span less
// than 32 raw units (gathered since Beginreader), naming each still open by
// its title; nothing when there are none. Ends the gathering.
void Endnarrowranges();
// The one caution for images with samples that hold no value (shown as
// kMissingpixel): how many lines were not scanned, naming each still open.
void Cautionmissingsamples(const std::vector<struct PicInfo*>& images);

// Bytes one slice of raw data of this geometry and depth occupies.
SInt64 Rawslicebytes(const Importcontext& ctx);
// The bytes one slice takes in the file: its pixels' and each row's prefix
// and suffix.
SInt64 Rawfileslicebytes(const Importcontext& ctx);

// Row decoders. Packed 12-bit: two pixels in three bytes (groups of four
// pixels in three little-endian words); values 0 .. 4,095.
void Read12bitline(const UInt8* packed, SInt32 width, SInt32* row);
// One SBIG row at p (at most avail bytes): a 16-bit little-endian stored
// length L, then the row plain (L = 2 × width) or as a first value and
// signed byte deltas, -128 escaping a full value. Returns the bytes the row
// takes (L + 2); sets SBIGdecomprErr when the row does not decode to L.
SInt64 Expandcompressedline(const UInt8* p, SInt64 avail, SInt32 width, SInt32* row);
// Numbers as text, separated by blanks, tabs, returns or line feeds, read
// as reals (a token that is not a finite number gives 0); returns the
// characters scanned for at most `width` values, and in numbers how many
// of them were numbers.
size_t Readtextvalues(const char* text, size_t n, SInt32 width, double* row, SInt32& numbers);
