// State of the file input and output code that its callers share: the
// format of the next save, the file being opened, the header to expect,
// and what the TIFF reader learnt of the last directory it read.
#pragma once
#include "display/stackinfo.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kOwnHeaderOffset = 256;
constexpr SInt32 kOwnDataOffset = 768;
constexpr SInt32 kColorMapBytes = 1536;
constexpr SInt32 kExtraIfdBytes = 90;
constexpr SInt32 kFooterBytes = 36044;
constexpr SInt32 kFooterLabels = 900;
constexpr SInt32 kMaxSelectedFiles = 1024;

// 0 TIFF, 1 PICT, 2 QuickTime movie, 3 PICS, 4 palette, 5 outline, 6 raw
// pixel data, 7 MCID.
inline SInt32 Saveaswhat = 0;
// 0 raw pixel data, 1 MCID, 2 text, 3 look-up table, 4 measurements, 5 plot
// values, 6 histogram values, 7 XY coordinates.
inline SInt32 Exportaswhat = 0;
// 3 .. 7 write 72, 150, 300, 600 or 1,200 dots per inch; anything else the
// image's own scale per centimetre.
inline SInt32 SetFileRes = 0;
// 0 none, 1 Save All started, 2 its folder is known (Savefspec).
inline SInt32 Saveallstate = 0;
inline FSSpec Savefspec;
inline FSSpec DefaultFSpec;
inline FSSpec MostRecFSpec;
inline bool Calledviasavefile = false;

// The header the next Openheader expects (0 own raw, 1 PICT, 2 TIFF, 3
// size-prefixed raw, 4 and 5 decided by the first bytes, 6 raw of a given
// geometry).
inline SInt16 Whattoopen = 0;
inline bool Useexistinglut = false;
inline bool ImageIsLoaded = false;
inline bool OpeningRGB = false;
// Files of several samples a section (Zeiss LSM channels) open as one stack
// of every plane in file order, not as one window a channel.
inline bool StackMultiSampleImages = false;
inline SInt32 Filesize = 0;
// The file kind of the file being opened as Getfiletype gave it.
inline OSType Actualfiletype = 0;
inline bool BigTextFile = false;

// TIFF directory facts of the file being read.
inline SInt16 Tiffisorv = 0;
inline bool Tiffisdiscontiguous = false;
inline bool TIFFis16bit = false;
inline bool TIFFis32bit = false;
inline bool IntelByteOrder = true;
inline bool Doinglzw = false;
inline bool Doingpackbits = false;
inline SInt32 Rgbtiff12 = 0;
inline SInt32 Rgbtiff16 = 0;
inline SInt32 Leicaparamoffset = 0;
inline SInt32 Leoparamoffset = 0;
inline SInt32 Leocommentpos = 0;
inline SInt32 Zeissparamoffset = 0;
inline SInt32 Jpkimagenum = 0;
// The companion files of a scan, found by the identification.
inline FSSpec Paramfspec;
inline FSSpec Spectraspec;
inline FSSpec Frictionspec;
inline bool Hasimageid = false;
inline bool Hasparamid = false;
inline bool Hasspectraid = false;
inline bool Hasfrictionid = false;
// The file was a companion, skipped without loading.
inline bool Noimagetoload = false;
inline SInt32 Pefwidth = 0;
inline SInt32 Pefheight = 0;
inline SInt32 Pefdataoff = 0;
inline double Exifexpt = 0;
inline SInt32 Exifiso = 0;

// The stack fields a header reader fills before the opener builds the stack.
struct TempStack {
  SInt16 nSlices = 0;
  SInt16 CurrentSlice = 1;
  single SliceSpacing = 0.0f;
  single FrameInterval = 0.0f;
  SInt32 StackType = 0;
};
inline TempStack TempStackInfo;

// The files chosen in the open dialog (slots 0 .. Numfilesselected - 1).
inline FSSpec Fspecarray[kMaxSelectedFiles + 1];
inline SInt32 Numfilesselected = 0;
inline bool Openasstack = false;
// The modifier keys held as the files being opened were chosen in the Open
// dialog (EventRecord bits); 0 outside such an open.
inline UInt32 Openchoicemodifiers = 0;
inline Str255 Navservwintitle;
