#include "importers/noran.h"

#include <cstring>

#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

namespace {

constexpr SInt32 kHeaderBytes = 4096;
constexpr SInt32 kKeyArea = 1000;  // keys start within the first 1,000 bytes

// Each occurrence of key (a text anywhere in the key area) has, four bytes
// before it, a 16-bit little-endian pointer to its value; the last
// occurrence whose value lies inside the header wins. The value's offset,
// or -1 when there is none.
SInt32 valueAt(const UInt8* h, const char* key, SInt32 width) {
  const SInt32 n = SInt32(std::strlen(key));
  SInt32 found = -1;
  for (SInt32 s = 0; s < kKeyArea; ++s) {
    if (std::memcmp(h + s, key, size_t(n)) != 0) continue;
    if (s < 4) continue;
    const SInt32 p = SInt16(h[s - 4] | h[s - 3] << 8);
    if (p >= 0 && p + width <= kHeaderBytes) found = p;
  }
  return found;
}

SInt16 intOf(const UInt8* h, const char* key) {
  const SInt32 p = valueAt(h, key, 2);
  return p < 0 ? 0 : SInt16(h[p] | h[p + 1] << 8);
}

// Two little-endian words, the one with the sign and exponent first.
double realOf(const UInt8* h, const char* key) {
  const SInt32 p = valueAt(h, key, 8);
  if (p < 0) return 0.0;
  auto word = [&](SInt32 at) { return UInt64(h[at]) | UInt64(h[at + 1]) << 8 | UInt64(h[at + 2]) << 16 | UInt64(h[at + 3]) << 24; };
  const UInt64 bits = word(p) << 32 | word(p + 4);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace

bool Opennoranimage() {
  Beginreader(true);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  static UInt8 h[kHeaderBytes + 16];
  std::memset(h, 0, sizeof h);
  SInt32 count = kHeaderBytes;
  const OSErr readErr = FSRead(ref, &count, h);
  const OSErr closeErr = FSClose(ref);
  Err = OSErr(readErr + closeErr);
  if (Err != noErr) {
    Messagestr = "Error reading parameters from file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\".";
    Putmessage(Messagestr);
    return false;
  }
  const SInt32 width = intOf(h, "xlen"), height = intOf(h, "ylen");
  if (Xypixelsoutofrange(width, height)) return false;
  // A negative offset (the field is signed) lies outside the file: refused.
  const SInt32 offset = SInt16(h[16] | h[17] << 8);
  Importcontext ctx = Readercontext(offset, width, height, kDepth8);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  ImageIsLoaded = true;
  PicInfo* p = Info;
  p->ImageClass = 1;
  p->isSPM = false;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanStepX = single(realOf(h, "pixel_size"));
  p->ScanStepY = single(realOf(h, "pixel_aspect_ratio") * p->ScanStepX);
  p->ScanSizeX = p->ScanPoints * p->ScanStepX;
  p->ScanSizeY = p->ScanLines * p->ScanStepY;
  p->Instrument.Bias = p->Instrument.Current = p->Instrument.Rotation = 0;
  p->Instrument.ScanRate = 0;
  p->Instrument.TimePerPoint = 0;
  p->Instrument.Value = 0;
  p->Instrument.Date = Str31(Getfiledate().view().substr(0, 31));
  p->XYUnit = "\xB5m";
  p->ZUnit = "";
  p->SourceFile = FileSpec;
  Doxycalib();
  Invertlut();
  return Finishoneimage();
}

ORVANE_READER(kFormatNoran, Opennoranimage);
