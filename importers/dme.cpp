// DME Rasterscope and DualScope images (format code 15): a 4,048-byte
// binary header with 6-byte reals, signed 16-bit pixels line after line,
// then one big-endian Z code per line whose low four bits are the line's
// Z exponent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

// Reads the header and the per-line Z codes, checks signature, versions and sizes, imports the
// pixels and then fills the new image's scan and instrument values. A wrong signature, a size out
// of range or missing pixel data ends the load; doubtful versions, sizes or Z codes bring a
// message and the load goes on. One Z scale, the header's factor times two to the first line's
// exponent, serves the whole image, and lines with differing codes are reported.
bool Opendmeimage();

namespace {

constexpr SInt32 kMaxZcodeLines = 1024;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

Str255 versionText(SInt32 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v / 100.0);
  return b;
}

}  // namespace

bool Opendmeimage() {
  Beginreader(false);
  UInt8 h[400];
  if (Readfilebytes(FileSpec, 0, h, 400, "image") < 0) return false;
  UInt8 zf[8];
  Readfilebytes(FileSpec, 3291, zf, 8, "image");
  const SInt32 headerSize = UInt16(Int16at(h + 10));
  const SInt32 dataSize = Int32at(h + 12);
  const SInt32 width = Int16at(h + 306), height = Int16at(h + 310);
  std::vector<UInt8> codes;
  if (height > kMaxZcodeLines) {
    Putcaution(Str255("The DME image ") + quotedName() +
               Str255(" is too large to perform the z scaling. The indicated Z values will be incorrect."));
  } else if (height > 0 && width > 0) {
    // The size check comes further down, so this branch is entered for positive sizes only; a
    // negative height would turn into a huge size_t.
    codes.assign(size_t(height) * 2, 0);
    // The codes follow the pixels: for 12 by 5 pixels after 4,048 bytes they start at 4,168.
    const SInt64 at = headerSize + SInt64(width) * height * 2;
    const SInt32 got = Readfilebytes(FileSpec, at, codes.data(), height * 2, "image");
    // Keeps just the whole two-byte codes that were read; a failed read leaves none, and the
    // exponent below is then 0.
    codes.resize(size_t(std::max<SInt32>(got, 0)) / 2 * 2);
  }
  const std::string_view sig(reinterpret_cast<const char*>(h), 6);
  if (sig != "RSCOPE" && sig != "DSCOPE") return Corruptheader();
  const SInt32 fileVersion = h[6] * 100 + h[7], programVersion = h[8] * 100 + h[9];
  // At most one version caution appears: the file version is looked at only when the program
  // version is within 4.00 to 4.10.
  if (programVersion < 400 || programVersion > 410) {
    Putcaution(Str255("The program version of the DME image file ") + quotedName() + Str255(" is v") +
               versionText(programVersion) + Str255(". Some parameters may not be read correctly."));
  } else if (fileVersion < 400 || fileVersion > 410) {
    Putcaution(Str255("The file version of the DME image file ") + quotedName() + Str255(" is v") +
               versionText(fileVersion) + Str255(". Some parameters may not be read correctly."));
  }
  if (Xypixelsoutofrange(width, height)) return false;
  if (headerSize != 4048)
    Putcaution(Str255("The header size of ") + quotedName() + Str255(" is ") + Long2str(headerSize) +
               Str255(", but I was expecting it to be 4048. The image may not load correctly."));
  // Each line takes two bytes per pixel plus its two-byte code, so 12 by 5 pixels give 26 * 5 =
  // 130. With 16-bit sizes the product stays within 32 bits.
  const SInt32 expected = (2 * width + 2) * height;
  if (dataSize != expected)
    Putcaution(Str255("The image data size of ") + quotedName() + Str255(" is ") + Long2str(dataSize) +
               Str255(", but I was expecting it to be ") + Long2str(expected) +
               Str255(". The image may not load correctly."));
  Importcontext ctx = Readercontext(headerSize, width, height, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->isSPM = true;
  in.DataType = Str31(sig);
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = Sixbyterealat(h + 314);
  p->ScanSizeY = Sixbyterealat(h + 320);
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Setpoint = Sixbyterealat(h + 370);
  in.Bias = Sixbyterealat(h + 376);
  switch (h[393]) {
    case 1: p->ImageClass = 2; break;
    case 3: p->ImageClass = 5; break;
    default: p->ImageClass = 4; break;
  }
  in.TimePerPoint = 0;
  in.Rotation = -999;
  in.Value = 0;
  std::string date = std::string(reinterpret_cast<const char*>(h + 16), 8) + "  " +
                     std::string(reinterpret_cast<const char*>(h + 25), 5);
  for (char& c : date)
    if (UInt8(c) < 32) c = ' ';  // unset bytes of the header
  in.Date = Str31(date);
  // The note is a length byte followed by its text; a length of 0 or above 19 gives an empty note,
  // not a shortened one.
  const UInt8 len = h[338];
  in.Note = len >= 1 && len <= 19 ? Str255(std::string_view(reinterpret_cast<const char*>(h + 339), len)) : Str255();
  p->NameStem = "";
  // The first line's exponent; without the codes (too many lines) none.
  const SInt32 exponent = codes.size() >= 2 ? codes[1] & 0x0F : 0;
  // A factor of 0.05 with first code 0x0003 gives 0.05 * 8 = 0.4 per count.
  const double z = double(Sixbyterealat(zf)) * std::ldexp(1.0, exponent);
  p->ZOffset = single(z * p->RawMin);
  if (height >= 2 && codes.size() >= 4) {
    // All 16 bits of each code are compared with the first line's, and the loop stops at the first
    // difference so that the message appears once.
    for (size_t i = 2; i + 1 < codes.size(); i += 2)
      if (codes[i] != codes[0] || codes[i + 1] != codes[1]) {
        Putmessage(Str255("The z scale of DME image ") + quotedName() +
                   Str255(" is not the same for each line of the image. Orvane does not yet handle such images correctly."));
        break;
      }
  }
  p->XYUnit = "\x81";
  Setreaderzscale(z, "\x81", ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatDme, Opendmeimage);
