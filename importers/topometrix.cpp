// TopoMetrix images (format code 10): a short text preamble, a binary
// parameter block and unsigned 16-bit pixels from the offset the preamble
// names. Version 5 (a "5" at byte 2) keeps its block at 452 with double
// reals; the older layout at 254 with single reals.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Opentopometriximage();

namespace {

constexpr SInt32 kPreambleBytes = 254;
constexpr SInt32 kBlockBytes = 2048;
constexpr SInt32 kKindAt = 2704;  // version 5: the kind of scan, up to its NUL
constexpr SInt32 kKindMax = 251;

// The decimal number of the preamble's four characters; -1 when they hold
// none (the data offset then names no place in the file).
SInt32 decimalAt(const UInt8* b, SInt32 n) {
  SInt32 i = 0;
  while (i < n && b[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (b[i] == '-' || b[i] == '+')) negative = b[i++] == '-';
  SInt32 v = 0, digits = 0;
  for (; i < n && std::isdigit(b[i]); ++i, ++digits) v = v * 10 + (b[i] - '0');
  if (digits == 0) return -1;
  return negative ? -v : v;
}

std::string chars(const UInt8* b, SInt32 from, SInt32 to) {
  return std::string(reinterpret_cast<const char*>(b + from), size_t(to - from + 1));
}

// A two-character unit; the NUL padding of a one-letter unit is no part of it.
Str11 unitOf(char first, char second) {
  std::string u{first, second};
  while (!u.empty() && (u.back() == '\0' || u.back() == ' ')) u.pop_back();
  if (u == "um") u = "\xB5m";
  return Str11(u);
}

SInt16 roundedShort(double v) {
  if (!std::isfinite(v)) return 0;
  return Roundaway16(v);
}

}  // namespace

bool Opentopometriximage() {
  Beginreader(false);
  UInt8 pre[kPreambleBytes] = {};
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, pre, kPreambleBytes, "SPM image", &length) < 0) return false;
  const bool v5 = pre[2] == '5';
  static UInt8 block[kBlockBytes];
  Readfilebytes(FileSpec, v5 ? 452 : kPreambleBytes, block, kBlockBytes, "SPM image");
  const SInt32 offset = decimalAt(pre + 8, 4);
  const SInt32 width = Int16at(block + 152), height = Int16at(block + 156);
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(offset, width, height, kDepth16Unsigned);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 4;
  p->isSPM = true;
  const std::string version = chars(pre, 2, 5);
  in.VersionText = Str255(version);
  const double number = Stringtoreal(Str255(version));
  in.VersionNumber = number == kNoNumber ? 0 : roundedShort(number * 100);
  std::string kind;
  if (v5) {
    UInt8 k[kKindMax + 1] = {};
    Readfilebytes(FileSpec, kKindAt, k, kKindMax, "SPM image");
    kind = reinterpret_cast<const char*>(k);
    if (kind.find("STM") != kind.npos) p->ImageClass = 2;
    else if (kind.find("AFM") != kind.npos) p->ImageClass = 4;
    else if (kind.find("SNOM") != kind.npos) p->ImageClass = 6;
  }
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  double perCount;
  if (v5) {
    p->ScanSizeX = single(Real64at(block + 172));
    p->ScanSizeY = single(Real64at(block + 188));
    perCount = Real64at(block + 196);
    p->ZOffset = single(Real64at(block + 204));
    in.Bias = single(Real64at(block + 1388));
    in.Current = single(Real64at(block + 1396));
    in.TimePerPoint = roundedShort(Real64at(block + 1420) * 10);
    in.Rotation = single(Real64at(block + 1468) * 180 / M_PI);
  } else {
    p->ScanSizeX = Real32at(block + 168);
    p->ScanSizeY = Real32at(block + 176);
    perCount = Real32at(block + 180);
    p->ZOffset = single(double(Real32at(block + 948)) * p->RawMin);
    in.Bias = in.Current = 0;
    in.TimePerPoint = 0;
    in.Rotation = -999;
  }
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Value = 0;
  in.ScanRate = 0;
  // Date and time stand two blanks apart.
  std::string date = v5 ? chars(pre, 13, 18) + chars(pre, 21, 28) : chars(pre, 14, 27);
  date = std::string(date.c_str());  // no NUL of an unset date in the text
  if (date.size() > 31) date.resize(31);
  if (const size_t blank = date.find(' '); blank != date.npos) date.insert(blank + 1, 1, ' ');
  in.Date = Str31(std::string_view(date).substr(0, 31));
  std::string note;
  for (SInt32 i = 33; i <= 99 && pre[i] != 0 && pre[i] != '\n' && pre[i] != '\r'; ++i) note += char(pre[i]);
  in.Note = Str255(note);
  in.ScanNumber = "";
  Str11 xy, z;
  if (v5) {
    z = unitOf(char(block[220]), char(block[221]));
    xy = unitOf(char(block[230]), char(block[231]));
    in.DataType = Str31(chars(block, 240, 243).c_str());
    in.OperatingMode = Str31(std::string_view(kind).substr(0, 31));
  } else {
    // Each unit is a little-endian word read as its high byte, then its low.
    z = unitOf(char(block[197]), char(block[196]));
    xy = unitOf(char(block[207]), char(block[206]));
  }
  p->XYUnit = xy;
  Setreaderzscale(perCount, z, ctx);
  p->SourceFile = FileSpec;
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatTopometrix, Opentopometriximage);
