// RHK SM2 files (format 18): the page header as the reader takes it, the
// reader, and the import of line and curve pages.
#pragma once
#include <array>

#include "display/picinfo.h"  // Str11
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kSm2headerbytes = 512;
constexpr SInt16 kSm2maxpages = 20;
// A line of a line page: at most this many bytes, this many points shown,
// and this many lines of a page.
constexpr SInt32 kSm2linebytes = 8192;
constexpr SInt32 kSm2linepoints = 1024;
constexpr SInt32 kSm2maxlines = 10;

struct Sm2header {
  std::array<UInt8, kSm2headerbytes> bytes{};
  SInt16 page = 1;
  SInt32 start = 0, dataStart = 0;
  SInt16 version = 0;  // times 100
  SInt16 kind = 0, dataType = 0, lineType = 0, width = 0, height = 0, pageType = 0;
  SInt32 dataSize = 0;
  double xscale = 0, xoffset = 0, yscale = 0, yoffset = 0, zscale = 0, zoffset = 0;
  Str11 xunit, zunit;
  double angle = 0, current = 0, bias = 0, timeperpoint = 0;
  SInt16 direction = 0;
  Str31 acquisition;
  SInt32 dataOffset = 0;
  Str31 date;
  Str255 comment;
};

// The fields of the header in bytes.
void Readsm2header(Sm2header& h);
bool Openrhksm2image();
// A page of line scans or curves (data type 0 or 1): one plot window a
// line; the count of windows made.
SInt32 Loadsm2linepage(const Sm2header& h);
