// Zeiss AxioVision images (format code 67): compound documents whose image
// size is found as the first plausible pair of 32-bit numbers in the 1,024
// bytes from 32,768 on, with signed 16-bit pixels 24 bytes after the pair.
// The document's directory is not walked.
#include "base/byteorder.h"
#include "base/messages.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Openzeissaxioimage();

namespace {

constexpr SInt32 kSearchAt = 32768;
constexpr SInt32 kSearchBytes = 1024;

bool plausible(SInt32 v) { return v >= 512 && v <= 2048; }

}  // namespace

bool Openzeissaxioimage() {
  Beginreader(false);
  UInt8 block[kSearchBytes] = {};
  const SInt32 got = Readfilebytes(FileSpec, kSearchAt, block, kSearchBytes, "Zeiss Axiom image");
  if (got < 0) return false;
  SInt32 k = 0, width = 0, height = 0;
  // Pairs at 4k and 4k + 4 that lie wholly in the bytes read.
  for (SInt32 i = 1; 4 * i + 8 <= got; ++i) {
    const SInt32 a = Int32at(block + 4 * i), b = Int32at(block + 4 * i + 4);
    if (plausible(a) && plausible(b)) {
      k = i;
      width = a;
      height = b;
      break;
    }
  }
  if (k == 0) {
    Putmessage("Error reading XY dimensions from Zeiss image file.");
    return false;
  }
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kSearchAt + 4 * k + 24, width, height, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 1;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  in.Bias = in.Current = in.Setpoint = in.Value = 0;
  in.ScanRate = 0;
  in.TimePerPoint = 0;
  in.Rotation = -999;
  p->ScanSizeX = p->ScanSizeY = 0;
  p->ScanStepX = p->ScanStepY = 0;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  in.Note = Natostr(FileSpec.name);
  p->XYUnit = Str11();
  p->ZUnit = Str15();
  Donocalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatAxiovision, Openzeissaxioimage);
