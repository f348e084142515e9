// Colour-table and palette files: the raw 768-byte table, the "ICOL" palette
// (little-endian in files, big-endian in palette resources), the older palette
// of up to 32 colours, and colour tables in the resource fork of other files.
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "platform/files/files.h"

constexpr size_t kPaletteHeaderSize = 32;
constexpr size_t kRawTableSize = 768;
constexpr size_t kOldPaletteSize = 128;

// A palette as the files carry it.
struct Palette {
  SInt32 count = 0;
  SInt32 entries = 0;  // colours read of each component (32 for an older palette)
  SInt32 lutStart = 0;
  SInt32 lutEnd = 255;
  RGBColor fill1, fill2;
  UInt8 red[256] = {}, green[256] = {}, blue[256] = {};
};

enum class Paletteread { ok, notIcol, damaged };

// "ICOL" palette bytes; a count above 256 is read as 256; a count of 0 or less,
// or fewer colour bytes than the count needs, is damaged.
Paletteread Readicolpalette(const UInt8* data, size_t size, bool bigEndian, Palette& out);
// The older palette: 128 bytes, a count of 1 or more (above 32 read as 32).
bool Readoldpalette(const UInt8* data, size_t size, Palette& out);
// The current image's palette as "ICOL" bytes: the header, then the colours.
std::vector<UInt8> Writeicolpalette(bool bigEndian);
// Puts a palette into the current image's base palette, range and fill colours.
void Setpalette(const Palette& p);

// The 32-byte header of the current image's palette, in the machine's order.
void Initpaletteheader(UInt8 (&header)[kPaletteHeaderSize]);

void Opencolortable(const FSSpec& spec);
void Doimportlut(const FSSpec& spec);
void Openicolfile(const FSSpec& spec);
void Openoldpalette(const FSSpec& spec);
void Importpalette(OSType type, const FSSpec& spec);

// What the open dispatch tells apart before it reads: a colour-table file's kind.
enum class Colortablekind { raw, icol, old };
Colortablekind Colortablekindof(SInt32 length, const UInt8* first4);
