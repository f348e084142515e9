// Seiko SPI single-image files (format code 52): a 2,944-byte binary header
// with the comment, the pixel sizes and the height step, then unsigned
// 16-bit data.
#include <string>

#include "base/keys.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Openseikoimage();

namespace {

constexpr SInt32 kHeader = 2944;

}  // namespace

bool Openseikoimage() {
  Beginreader(false);
  UInt8 h[kHeader];
  if (Readfilebytes(FileSpec, 0, h, kHeader, "SPM image") < 0) return false;
  const SInt32 width = UInt16(Int16at(h + 1402)), height = UInt16(Int16at(h + 1404));
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kHeader, width, height, kDepth16Unsigned);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 4;
  p->isSPM = true;
  in.VersionNumber = 0;
  in.VersionText = "";
  // The comment: from byte 40 up to the first control character, at most
  // through byte 120.
  std::string note;
  for (SInt32 i = 40; i <= 120 && h[i] >= 32; ++i) note += char(h[i]);
  in.Note = Str255(note);
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanStepX = single(Real64at(h + 152));
  p->ScanStepY = single(Real64at(h + 160));
  p->ScanSizeX = single(width) * p->ScanStepX;
  p->ScanSizeY = single(height) * p->ScanStepY;
  p->XYUnit = "nm";
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  in.Rotation = 0;
  in.Bias = in.Current = in.Value = 0;
  in.TimePerPoint = 0;
  Setreaderzscale(Real64at(h + 168), "nm", ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatSeiko, Openseikoimage);
