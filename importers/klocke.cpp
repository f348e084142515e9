// Klocke Atomikro images (format code 36): a parameter record at a fixed
// place, the image size in a second fixed block, and the pixels from byte
// 18,673: 8-bit, or 16-bit as two byte planes (the import's layout of this
// format). One file gives one image.
#include <algorithm>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

bool Openklockeimage();

namespace {

constexpr SInt32 kRecordAt = 17459, kSizeAt = 17593, kDataAt = 18673;

}  // namespace

bool Openklockeimage() {
  Beginreader(false);
  UInt8 rec[128], size[54];
  const SInt32 a = Readfilebytes(FileSpec, kRecordAt, rec, 128, "Klocke image");
  if (a < 0) return false;
  const SInt32 b = Readfilebytes(FileSpec, kSizeAt, size, 54, "Klocke image");
  if (b < 0) return false;
  if (a < 128 || b < 54 || rec[0] != 0x85) {
    Messagestr = Str255("Error reading PHYSDAT record from \"") + Natostr(FileSpec.name) + Str255("\".");
    Putmessage(Messagestr);
    return false;
  }
  const bool sixteen = rec[12] == 1;
  // Only the low halves of the 32-bit sizes count.
  const SInt32 width = Int16at(size + 20), height = Int16at(size + 24);
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kDataAt, width, height, sixteen ? kDepth16Unsigned : kDepth8);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  const single xf = Sixbyterealat(rec + 46), yf = Sixbyterealat(rec + 52), zf = Sixbyterealat(rec + 58);
  const single xs = Sixbyterealat(rec + 76), ys = Sixbyterealat(rec + 82), zs = Sixbyterealat(rec + 88);
  p->ImageClass = 2;
  p->isSPM = sixteen;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanStepX = single(double(xs) * xf);
  p->ScanStepY = single(double(ys) * yf);
  p->ScanSizeX = single(width * double(p->ScanStepX));
  p->ScanSizeY = single(height * double(p->ScanStepY));
  in.Bias = Sixbyterealat(rec + 70);
  in.Setpoint = Sixbyterealat(rec + 64);
  in.Rotation = -999;
  in.TimePerPoint = 0;
  in.Value = 0;
  p->NameStem = "";
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  in.Note = "";
  p->XYUnit = "nm";
  // A positive z factor: heights in nm; otherwise volts.
  const double z = zf > 0 ? double(zf) * zs : double(zs);
  const Str255 unit = zf > 0 ? "nm" : "V";
  if (sixteen) {
    Setreaderzscale(z, unit, ctx);
    Doxyzcalib();
  } else {
    Setreaderzscale(z, unit, ctx);
    Doxycalib();
    // 8-bit data: raw 0 to 65,535 over the grey levels, shown inverted.
    p->RawMin = 0;
    p->RawMax = 65535;
    p->ZOffsetValue = 65535;
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = 0;
    p->Coefficients[1] = 65535.0 / 253.0 * z;
    for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
    p->ZeroClip = false;
    Updatetitlebar();
    Generatevalues();
    SuppressLog = true;
    Invertlut();
    SuppressLog = false;
  }
  p->Changes = false;
  return Finishoneimage();
}

ORVANE_READER(kFormatKlocke, Openklockeimage);
