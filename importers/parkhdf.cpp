// Park Scientific HDF images (format code 11). The container's own
// structures are not walked: its fields are found by fixed distances from
// landmarks in the 500 bytes from offset 768 (the container's signature, a
// run of four zero bytes that ends the channel label, a path beginning
// "C:\", the units between zero bytes), and the one image of signed 16-bit
// little-endian values always begins at offset 16,384.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Openparkhdfimage();

namespace {

constexpr SInt32 kHeaderAt = 768;
constexpr SInt32 kHeaderBytes = 500;
constexpr SInt32 kTextBlockAt = 1024;
constexpr SInt32 kTextBlockBytes = 256;
constexpr SInt32 kParamBytes = 160;
constexpr SInt32 kDataAt = 16384;

// The header bytes by element: element k (1 to 500) is file byte 767 + k;
// elements outside hold zero.
struct Elements {
  UInt8 e[kHeaderBytes + 1] = {};
  UInt8 operator[](SInt32 k) const { return k >= 1 && k <= kHeaderBytes ? e[k] : 0; }
  bool at(SInt32 k, const char* s) const {
    for (SInt32 i = 0; s[i]; ++i)
      if (k + i > kHeaderBytes || (*this)[k + i] != UInt8(s[i])) return false;
    return true;
  }
  std::string chars(SInt32 from, SInt32 to) const {
    std::string t;
    for (SInt32 k = std::max<SInt32>(from, 1); k <= to && k <= kHeaderBytes; ++k) t += char(e[k]);
    return t;
  }
};

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

bool refuse(const char* why) {
  Messagestr = Str255("The header of image file ") + quotedName() + Str255(why) + Str255(" The image will not be loaded.");
  Putmessage(Messagestr);
  return false;
}

Str11 unit(const Elements& b, SInt32 k) {
  std::string u = b.chars(k, k + 1);
  if (u == "um") u = "\xB5m";
  return Str11(u);
}

}  // namespace

bool Openparkhdfimage() {
  Beginreader(false);
  static Elements b;
  b = Elements();
  if (Readfilebytes(FileSpec, kHeaderAt, b.e + 1, kHeaderBytes, "image") < 0) return false;
  SInt32 d = 0;
  for (SInt32 k = 1; k + 7 <= 64 && !d; ++k)
    if (b.at(k, "NCSA HDF")) d = k;
  if (!d) return refuse(" is corrupt.");
  const std::string version = b.chars(d + 17, d + 19);
  SInt32 run = 0;
  for (SInt32 i = 64; i <= 199 && !run; ++i)
    if (!b[i] && !b[i + 1] && !b[i + 2] && !b[i + 3]) run = i;
  if (!run) return refuse(" does not contain the information expected.");
  const SInt32 e = run - 1;
  // The label runs back from e to the nearest zero byte; without one within
  // 33 bytes the file gives no label.
  SInt32 j = 0;
  for (SInt32 k = e; k >= e - 32 && !j; --k)
    if (!b[k]) j = k;
  const std::string label = j ? b.chars(j + 1, e) : std::string();
  SInt32 m = j ? j + 10 : e;
  if (m % 2) ++m;

  UInt8 param[kParamBytes] = {};
  Readfilebytes(FileSpec, kHeaderAt + m, param, kParamBytes, "image");
  Readfilebytes(FileSpec, kTextBlockAt + m, b.e + 1, kTextBlockBytes, "image");
  const SInt32 width = Int16at(param + 36), height = Int16at(param + 38);
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kDataAt, width, height, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  in.VersionText = Str255(version);
  in.ImageData = Str255(label.substr(0, 31));
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = Real32at(param + 52);
  p->ScanSizeY = Real32at(param + 56);
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Rotation = Real32at(param + 68);
  in.TimePerPoint = 0;
  in.ScanRate = 0;
  in.Bias = in.Current = in.Value = 0;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  // The source name follows the path that begins "C:\".
  std::string source = Natostr(FileSpec.name).str();
  for (SInt32 s = 1; s <= 249; ++s) {
    if (!b.at(s, "C:\\") && !b.at(s, "c:\\")) continue;
    SInt32 z = s;
    while (z < 250 && b[z]) ++z;
    if (z < 250) {
      source.clear();
      for (SInt32 k = z + 1; k <= 250 && b[k]; ++k) source += char(b[k]);
    }
    break;
  }
  in.Note = Str255(source);
  Str255 id = Getnumstrfromfilename(Natostr(FileSpec.name));
  if (id.view() == "0") {
    SInt32 last = 0;
    for (SInt32 k = 1; k + 2 <= kHeaderBytes; ++k)
      if (b.at(k, "hdf")) last = k;
    id = last ? Str255(b.chars(last - 9, last - 2)) : Str255("0");
  }
  in.ScanNumber = Str255(id.view().substr(0, 31));
  SInt32 u = 0;
  for (SInt32 k = m; k + 8 <= kHeaderBytes && !u; ++k)
    if (!b[k] && !b[k + 3] && b[k + 2] == 'm' && b[k + 5] == 'm') u = k;
  Str11 xy = " ", z = " ";
  if (u) {
    xy = unit(b, u + 1);
    z = unit(b, u + 7);
  } else {
    Putcaution(Str255("Units for xyz axes not found in header of image file ") + quotedName() + Str255("."));
  }
  p->XYUnit = xy;
  Setreaderzscale(Real32at(param + 100), z, ctx);
  p->SourceFile = FileSpec;
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatParkhdf, Openparkhdfimage);
