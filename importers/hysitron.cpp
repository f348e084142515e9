// Hysitron TriboScan images (format code 73, ".bcrf"): a header of
// key = value lines in 16-bit text, then one image of 32-bit reals at the
// offset the header gives (in 16-bit characters).
#include <algorithm>
#include <cmath>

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
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "state/settings.h"
#include "text/logcontext.h"

bool Openhysitronimage();

namespace {

constexpr SInt32 kHeaderBytes = 4096;

double number(const char* key) {
  const Str255 t = Getstrafterequals(key);
  return t.view() == kNotfound ? 0.0 : Stringtoreal(t);
}

SInt32 whole(const char* key) {
  const double v = number(key);
  if (!(v > -1073741824.0 && v < 1073741824.0)) return -1;
  return Roundaway(v);
}

// A unit after its "=": blanks removed, so that "xunit=nm" and
// "xunit = nm" both give nm.
Str11 unitOf(const char* key) {
  const Str255 t = Getstrafterequals(key);
  if (t.view() == kNotfound) return Str11();
  return Str11(Stripped(t).view().substr(0, 11));
}

}  // namespace

bool Openhysitronimage() {
  Beginreader(false);
  SInt32 count = Readheaderbytes(FileSpec, kHeaderBytes, "ORV image");
  if (count < 0) return false;
  Convunicodetochars(count);
  std::fill(Charbuffer + count + 1, Charbuffer + std::min(kCharbufferSize, 2 * kHeaderBytes + 2), UInt8(0));
  Numbytes = count;
  Paramfspec = FileSpec;
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  const SInt32 width = whole("xpixels"), height = whole("ypixels");
  if (Xypixelsoutofrange(width, height)) return false;
  const SInt32 offset = 2 * whole("headersize");
  Importcontext ctx = Readercontext(offset, width, height, kDepth32);
  ctx.ORV32isReal = true;
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 4;
  const Str255 version = Getstrafter("TriboScan Version ", 0);
  in.VersionText = version.view() == kNotfound ? Str255() : Stripped(version);
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = single(number("xlength"));
  p->ScanSizeY = single(number("ylength"));
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  p->XYUnit = unitOf("xunit");
  p->ZOffset = 0;
  in.Rotation = in.Bias = in.Setpoint = in.Value = 0;
  in.TimePerPoint = 0;
  p->NameStem = "";
  in.Date = "";
  // Each real times bit2nm is a height; the import multiplied the reals by its own scale.
  Setreaderzscale(number("bit2nm"), Str255(unitOf("zunit")), ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatHysitron, Openhysitronimage);
