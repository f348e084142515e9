// Camera and instrument tags of TIFF directories: the camera model and
// dates, the EXIF directory, the Nikon maker note and the sub-directories
// of camera raw files, and the listing of every entry in the session log
// while Caps Lock is held.
#pragma once
#include "fileio/tiff/tiffreader.h"
#include "platform/pstring.h"
#include "platform/types.h"

// A camera raw reader is reading the file's directories.
inline bool OpeningNEF = false;
inline bool OpeningPEF = false;
inline Str255 Nikonmodel;
inline Str255 Pentaxmodel;
inline SInt32 Nikond = 0;
inline SInt32 Pentaxd = 0;
inline Str31 Dslrdate;
inline Str31 Exifdatestamp;
inline Str31 Nefdatestamp;
inline Str31 Pefdatestamp;
inline SInt32 Nefiso = 0;
inline SInt32 Nefwidth = 0;
inline SInt32 Nefheight = 0;
inline bool Nefiscompressed = false;
inline SInt32 Nefdataoff = 0;
inline SInt32 Nefcurveoff = 0;
inline double Nefred = 1.0;
inline double Nefblue = 1.0;

// The acquisition parameters of one image of a JPK file, from its private
// tags (the channel reader interprets them).
struct Jpkparamrec {
  Str31 t32768, t32769, t32776, t32771, t32772, t32773, t32848;
  double t32788 = 0;
  Str31 t32816;
  double t32819 = 0, t32841 = 0, t32834 = 0, t32835 = 0, t32836 = 0;
  SInt16 t32896 = 0;
  Str15 t32897;
  // Calibration slots at 32912 + 48 s: the slot's name, its kind of
  // calibration, the unit of its values and the two factors that turn a
  // raw sample into them.
  struct Channel {
    Str15 name, calibration;
    PStr<11> unit;
    double factor = 0, offset = 0;
  } channel[8];
};
inline Jpkparamrec Jpkparams[21];
// The file whose directories are walked is a JPK file (its first directory
// holds JPK's own tags): the later directories' tags are kept too.
inline bool Jpktiff = false;
// The file is a TIFF whose first directory holds JPK's own tags, whatever
// its name says (the byte order and the format globals are left as found).
bool Tiffisjpk(const FSSpec& spec);
// The same for a Zeiss LSM file (tag 34412 in the first directory).
bool Tiffislsm(const FSSpec& spec);

// The start of a directory's listing, kept for the summary that Caps Lock
// with Shift shows at the end of every directory.
inline Str255 Tiffsummary;
// The summary at the end of a directory: the kept listing and the next
// directory's offset in the Info window. Returns what was shown.
Str255 Showtiffsummary(SInt32 nextIfd);

// The number after "NIKON D" (up to a blank), else 0.
SInt32 Nikonmodelcode(const Str255& model);
// 1 "*ist D ", 2 "K10D", 3 "K-5" in a text beginning "PENTAX", else 0.
SInt32 Pentaxmodelcode(const Str255& model);
// The four-letter name of a tag in the listing ("?   " for others).
const char* Tiffabbrev(UInt16 tag);

// One 12-byte directory entry as it stands in the file.
struct Tiffentry {
  UInt16 tag = 0;
  UInt16 type = 0;
  UInt32 count = 0;
  UInt32 value = 0;   // a single SHORT is the value itself
  UInt8 field[4] = {};  // the value field in file order
};
Tiffentry Readtiffentry(const UInt8* bytes);
// An ASCII value: from the entry's own field when it fits, else at most 32
// characters at its offset.
Str255 Readtiffstring(const Tiffsource& f, const Tiffentry& e);
double Readtiffrational(const Tiffsource& f, UInt32 offset);

// A line of the directory listing, only while Caps Lock was down.
void Logtiffline(const Str255& text);
void Logtiffentry(const Tiffsource& f, const Tiffentry& e, bool first);
// The model and date tags of a main directory.
void Handlemodel(const Tiffsource& f, const Tiffentry& e);
void Handledate(const Tiffsource& f, const Tiffentry& e);
void Handleexif(const Tiffsource& f, UInt32 offset);
void Handlemakernote(const Tiffsource& f, UInt32 offset);
void Handlesubifd(const Tiffsource& f, UInt32 offset);
// Stores the entry in the record of the current JPK image (tag 32848
// starts the next one; images above 20 are not kept). A reader that walks
// the directories itself names the record of each in Jpkdirectory: a
// preview directory may carry the channel tag too, and then counting the
// tag would give every image the record of the directory before it.
inline SInt32 Jpkdirectory = -1;
void Storejpkparam(const Tiffsource& f, const Tiffentry& e);
double Readtiffdouble(const Tiffsource& f, UInt32 offset);
