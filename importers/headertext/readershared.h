// What the instrument readers share once a header is read: the data kind
// of a channel from its name and the Z unit that goes with it, the tests
// that a header is of the reader's kind, and the placing or stacking of the
// several images one file gives.
#pragma once
#include "display/picinfo.h"
#include "platform/files/files.h"
#include "fileio/open/channels.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The data-type code of the channel being read (2 deflection, 5 height, 9 none of the known kinds).
inline SInt32 Nanodatatype = 9;
// AutoStackSPM, the setting that stacks the images of a multi-channel
// file, belongs to the channel choice (fileio/open/channels.h).

// Replaces a name holding one of the known kinds by that kind's name and sets Nanodatatype.
void Setdatatypeparams(Str255& name);
template <int N>
void Setdatatypeparams(PStr<N>& name) {
  Str255 s(name);
  Setdatatypeparams(s);
  name = PStr<N>(s.view().substr(0, N));
}
Str11 Setzunit(SInt32 code);

// True when header line 1 (or 2 for SPMLab) lacks the reader's signature.
bool Fileisnotdignanoii();
bool Fileisnotdignanoiii();
bool Fileisnotforcefile();
bool Fileisnotspmlab();
// JEOL SPM TIFF files: the scan sizes (singles at bytes 96 and 100 of
// Numbuffer) and the value at byte 108 lie in their ranges; sets
// little-endian byte order.
bool Fileisnotjeolspm();

// Up to n bytes of the file from offset into buf, the rest of the n bytes
// zeroed; the count read, or -1 when the file cannot be opened (Fspopenerr
// has said so with the context word). length, when given, gets the file's length.
SInt32 Readfilebytes(const FSSpec& spec, SInt64 offset, void* buf, SInt32 n, const Str255& context,
                     SInt32* length = nullptr);
// Bytes that no header text holds, as zeroed or erased blocks of a damaged
// file leave them: control characters other than tab, the line ends and
// page breaks, DEL and 0xFF. They would cut a value short unseen.
bool Holdsnontextbytes(const UInt8* b, SInt64 n);
// The caution for a text header of FileSpec's file that holds such bytes
// (the image itself may be sound): true when it was given.
bool Cautionnontextheader(const UInt8* b, SInt64 n);
// Little-endian numbers and the 6-byte real of the 48-bit real layout at a
// byte of a header read into memory.
SInt16 Int16at(const UInt8* b);
SInt32 Int32at(const UInt8* b);
single Real32at(const UInt8* b);
double Real64at(const UInt8* b);
single Sixbyterealat(const UInt8* b);

// Places the current image as image n of its file: 42 pixels right and
// down per image from the home position, over as many places as fit.
void Staggerspmimage(SInt16 n);
// Makes one stack of the n images of Orvstackinfoptr (mode 0) or
// Orvscaninfoptr (mode 1) when automatic stacking is on and they are of one size.
void Stackorvimages(SInt32 mode, SInt16 n);
