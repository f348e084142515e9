// Reading the header of an image file into the current image record: the
// program's own raw files and the older "VODI" ones, size-prefixed raw data,
// and TIFF files (own and foreign, either byte order) one directory at a
// time, with the private header, the colour map and the slice-label footer.
#pragma once
#include <memory>
#include <vector>

#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/types.h"

struct Importcontext;

struct Tiffdirinfo {
  SInt32 width = 0;
  SInt32 height = 0;
  SInt16 bitsPerSample = 8;
  SInt16 samplesPerPixel = 1;
  SInt16 planarConfig = 1;
  bool zeroIsBlack = false;
  SInt32 dataOffset = 0;
  SInt32 colorMapOffset = 0;
  SInt32 headerOffset = -1;
  double resolution = 0;   // pixels a unit across (XResolution); 0 without both resolutions
  double yResolution = 0;  // and down (YResolution)
  SInt32 resUnit = 2;  // 0 centimetre, 1 inch, 2 none
  SInt32 nextIfd = 0;
  SInt32 compression = 1;
  SInt32 rowsPerStrip = 0;
  SInt32 stripCount = 0;  // strips of the directory
  SInt64 secondStrip = -1;  // the second strip's offset, when there are several
  SInt16 sampleFormat = 1;  // 1 unsigned integers, 2 signed, 3 reals
};

// An open file read through bounds-checked positioned reads.
struct Tiffsource {
  SInt16 ref = 0;
  SInt32 length = 0;
  // When set, the bytes are read from here instead (decoded strips).
  const std::vector<UInt8>* memory = nullptr;
  // n bytes at offset; false (Err set) when they aren't all in the file.
  bool readAt(SInt64 offset, void* buf, SInt32 n) const;
  // The last stretch of the file read for small reads: a directory's tags
  // and the values they point at come from one read, not one each.
  struct Window;
  mutable std::shared_ptr<Window> window = nullptr;
};

bool Opentiffheader(const Tiffsource& f, SInt32& firstIfd);
bool Opentiffdirectory(const Tiffsource& f, SInt32 offset, Tiffdirinfo& dir, bool keepWideSamples);
// Reads the header Whattoopen names into Info; false when the file can't be
// opened as such (a message has been shown).
bool Openheader(const Tiffsource& f, const FSSpec& spec, Tiffdirinfo& dir);
// The 1,536-byte colour map at Info->SpareOffset into the image's table.
void Gettiffcolormap(const Tiffsource& f);
// The slice labels of an own stack into its slice records; the labels of
// slice 1 .. count (at most 900). Nothing when the footer is absent.
void Opentifffooter(const Tiffsource& f, SInt32 slicesEnd);
// The import parameters of a TIFF's first directory (16- and 32-bit samples
// kept as they are); false when the file is not a readable TIFF.
bool Gettiffparameters(const FSSpec& spec, Importcontext& ctx, bool& hasColorMap);
// The instrument the first directory of a TIFF file names by its private
// tags (Tiffisorv of the directory walk: 22, 25, 27, 37 or 72), read
// quietly; 0 for any other TIFF or a file that is none.
SInt16 Tiffinstrumentcode(const FSSpec& spec);
// The first directory of a TIFF file, read quietly; false when the file is
// not a TIFF whose directory can be read.
bool Tifffirstdirectory(const FSSpec& spec, Tiffdirinfo& dir);
// Where the last of what the directories from firstIfd place in the file
// ends: the directories (the chain, sub-directories and EXIF ones), the
// values their entries point at, and the strips and tiles.
SInt64 Tiffextent(const Tiffsource& f, SInt32 firstIfd);
// The count of line feeds a text-mode transfer made a return and a line
// feed each, or 0 when the file shows no such transfer: every line feed of
// it follows a return, and the file less one byte for each still holds
// all its directories place (a sound file holds line feeds of their own in
// its numbers and pixels).
SInt64 Tifflinefeedsmadecrlf(const Tiffsource& f, SInt32 firstIfd);
// The same, said: true after the message that the file is damaged so.
bool Tiffmadecrlfmessage(const Tiffsource& f, SInt32 firstIfd, const FSSpec& spec);
// The spatial scale of the directory's resolution tags into p: pixels a
// centimetre or an inch, across and down; none (and not calibrated)
// without them, or at 72 or 96 an inch both ways, the screen's.
void Settiffresolution(PicInfo* p, const Tiffdirinfo& dir);
