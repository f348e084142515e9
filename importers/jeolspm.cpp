/*
 * Reads the scan parameters that sit in the first 1,024 bytes of a TIFF and uses them to calibrate
 * its image. Detection and import share one path: readBlock fills the global Numbuffer,
 * Fileisnotjeolspm accepts or rejects the file, and fields are then decoded at fixed offsets.
 * Opening needs the TIFF imported first, because Setjeolspminfo completes the picture in Info and
 * takes its raw range from there.
 */
#include "importers/jeolspm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/numbers.h"
#include "base/byteorder.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/tiffinfo.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "measure/resultstext.h"

namespace {

constexpr SInt32 kBlock = 1024;

// The file's first 1,024 bytes into Numbuffer (zeros past its end).
bool readBlock(const FSSpec& spec, const char* context) {
  std::vector<UInt8> b;
  // A null context, used for detection, takes the direct read below, which fails without putting
  // up a message here.
  if (context ? !Readinstrumentbytes(spec, 0, kBlock, context, b) : false) return false;
  if (!context) {
    SInt16 ref = 0;
    if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
    SInt32 n = kBlock;
    b.resize(kBlock);
    // A read error still counts as success when some bytes arrived, so a file shorter than the
    // block keeps what it has.
    if (FSRead(ref, &n, b.data()) != noErr && n <= 0) n = 0;
    FSClose(ref);
    b.resize(size_t(std::max<SInt32>(n, 0)));
  }
  // Clearing first keeps bytes of a previously read file from showing through after a short read.
  std::memset(Numbuffer, 0, kBlock);
  std::memcpy(Numbuffer, b.data(), b.size());
  return true;
}

// Builds the value by shifts, so the result depends on neither Bend nor the host's order: bytes 00
// 00 80 3F give 0x3F800000, which is 1.0. Infinities and NaN become 0.
double blockreal(int at) {
  UInt8 b[4];
  std::memcpy(b, Numbuffer + at, 4);
  const UInt32 v = UInt32(b[0]) | (UInt32(b[1]) << 8) | (UInt32(b[2]) << 16) | (UInt32(b[3]) << 24);
  single f;
  std::memcpy(&f, &v, 4);
  return std::isfinite(f) ? double(f) : 0;
}

}  // namespace

bool Isjeolspmtiff(const FSSpec& spec) {
  // Detection must leave the byte-order globals as it found them, whatever the check does to them.
  const bool bend = Bend, lend = Lend, native = Native;
  const bool kind = readBlock(spec, nullptr) && !Fileisnotjeolspm();
  Bend = bend;
  Lend = lend;
  Native = native;
  return kind;
}

void Setjeolspminfo() {
  PicInfo* p = Info;
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  if (!readBlock(FileSpec, "SPM image")) return;
  if (Fileisnotjeolspm()) return;
  const SInt32 rawRange = p->RawMax - p->RawMin;
  Setinstrumentbase(p, 2, kFormatJeolspm, true);
  const SInt32 w = Numbuffer[92] | (Numbuffer[93] << 8), h = Numbuffer[94] | (Numbuffer[95] << 8);
  // The block's pixel counts where they are the image's; else the image's own.
  p->ScanPoints = SInt16(w > 0 && w <= 16381 ? w : p->ImageWidth);
  p->ScanLines = SInt16(h > 0 && h <= 16381 ? h : p->ImageHeight);
  const double sx = blockreal(96), sy = blockreal(100), low = blockreal(104), high = blockreal(108);
  p->ScanSizeX = single(sx);
  p->ScanSizeY = single(sy);
  // ScanPoints is the divisor here, which is why a stored count of zero was replaced above.
  p->ScanStepX = single(sx / p->ScanPoints);
  p->ScanStepY = single(sy / p->ScanLines);
  p->ZOffsetValue = rawRange;
  Instrumentinfo& in = p->Instrument;
  in.Bias = single(blockreal(412));
  const double current = blockreal(416);
  // Both limits are exclusive, so a current of 0, including one that was not finite, makes a force
  // image.
  if (in.Bias > -10 && in.Bias < 10 && current > 0 && current < 100) {
    in.Current = single(current);
  } else {
    // Out of the range of a tunnelling scan: a force image.
    p->ImageClass = 4;
    in.Bias = in.Current = 0;
  }
  in.ScanRate = 0;
  in.Setpoint = 0;
  // Clamped before rounding to fit 16 bits: 0.25 becomes 250, while 40 would be 40,000 and stops
  // at 32,767.
  const double tpp = std::clamp(blockreal(794) * 1000, -32768.0, 32767.0);
  in.TimePerPoint = Roundaway16(tpp);
  in.Rotation = single(blockreal(798));
  in.Value = 0;
  std::string comment;
  // The text ends at the first control byte or at offset 256, so it has at most 136 characters.
  for (int i = 120; i < 256 && Numbuffer[i] >= 32; ++i) comment.push_back(char(Numbuffer[i]));
  in.Note = Str255(comment);
  Commentstr = in.Note;
  p->XYUnit = "nm";
  Str15 unit = "nm";
  // An unknown mode is reported but the import goes on in nm. Mode 40 replaces the image class
  // chosen above.
  switch (Numbuffer[420]) {
    case 0: break;
    case 1: case 2: unit = "nA"; break;
    case 3: case 18: case 19: case 29: unit = "V"; break;
    case 26: unit = "\xA1"; break;
    case 40:
      unit = "\xA1";
      p->ImageClass = 5;
      break;
    default:
      Messagestr = "Error reading SPM imaging mode from file \"";
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\".";
      Putmessage(Messagestr);
      break;
  }
  // The block's height range spread over the raw values the import found.
  const double perCount = (high - low) / std::max<SInt32>(rawRange, 1);
  Setreaderzscale(perCount, Str255(unit.view()), kOwnimagecontext);
  p->ZOffset = single(low);
  Doxyzcalib();
}

bool Openjeolspmimage() {
  if (!Openinstrumenttiff()) return false;
  // Without a readable block the image is still finished, only without these parameters.
  Setjeolspminfo();
  return Finishoneimage();
}

ORVANE_READER(kFormatJeolspm, Openjeolspmimage);
