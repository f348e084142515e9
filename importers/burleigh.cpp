// Burleigh tunnelling-microscope images (format code 3): a small binary
// header whose first real is the version, 16-bit unsigned pixels, and in
// the older layout a 40-byte parameter trailer at the end of the file.
#include <cmath>
#include <cstdio>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

// Loads a scanning-microscope image by reading the header for size and layout, importing the
// 16-bit pixels into a new active image, and then filling that image's instrument record. The
// layout decides where the pixels start and where scan size, Z range, gain and bias come from. The
// import must come first, because Info and the raw minimum and maximum used for scaling belong to
// the imported image. An unrecognised layout or an unreadable trailer still gives an image, but
// without calibration.
bool Openburleighimage();

namespace {

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

double divisorOf(SInt16 code) {
  switch (code) {
    case 2: return 2;
    case 3: return 10;
    case 4: return 50;
    case 5: return 250;
    default: return 1;  // code 1, and codes the format does not define
  }
}

// Sizes above 32,767 arrive as negative numbers and are lifted by 65,536: -32,768 becomes 32,768,
// while 1,200 stays as it is.
double sizeOf(SInt32 v) { return v < 0 ? double(v) + 65536.0 : double(v); }

}  // namespace

bool Openburleighimage() {
  Beginreader(false);
  UInt8 h[80];
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, h, 80, "STM image", &length) < 0) return false;
  const SInt32 width = Int16at(h + 4), height = Int16at(h + 6);
  if (Xypixelsoutofrange(width, height)) return false;
  // This is the upper half of the little-endian version real at byte 0: 2.1 is stored as
  // 0x40066666 and 3.1 as 0x40466666, so 2.6 (0x40266666) matches neither.
  const UInt16 layout = UInt16(Int16at(h + 2));
  const bool older = layout == 0x4006, newer = layout == 0x4046;
  if (!older && !newer) {
    Putmessage(Str255("The version of the Burleigh STM image ") + quotedName() + Str255(" was not recognised.\r") +
               Str255("The image may not load correctly."));
  }
  Importcontext ctx = Readercontext(newer ? 260 : 8, width, height, kDepth16Unsigned);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  // Rounding absorbs the inexact real, so 3.1 gives 310 and not 309; NaN, infinity or a value too
  // big for 16 bits gives 0.
  const double v = double(Real32at(h)) * 100;
  in.VersionNumber = std::isfinite(v) && std::fabs(v) < 32767 ? Roundaway16(v) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%4.2f", in.VersionNumber / 100.0);
  in.VersionText = text;
  in.Value = 0;
  in.Rotation = -999;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  in.Note = Natostr(FileSpec.name);
  p->NameStem = "";
  p->XYUnit = "\x81";
  double zrange = 0, zgain = 0;
  SInt16 unitCode = -1;
  bool scaled = newer;
  const double rawRange = double(p->RawMax) - p->RawMin;
  double z = 0;
  if (older) {
    UInt8 t[40];
    // A file shorter than the trailer counts as a failed read, which avoids a negative offset.
    const SInt32 got = length >= 40 ? Readfilebytes(FileSpec, length - 40, t, 40, "STM image") : 0;
    if (got < 40) {
      Putmessage(Str255("Error reading STM parameters from file ") + quotedName() + Str255(".\r\r") +
                 Str255("Image scale cannot be determined."));
      Donocalib();
      SOK = false;
      ImageIsLoaded = true;
      return Finishoneimage();
    }
    const double div = divisorOf(Int16at(t + 26));
    p->ScanSizeX = single(sizeOf(Int32at(t + 12)) / div);
    p->ScanSizeY = single(sizeOf(Int32at(t + 16)) / div);
    zrange = Int32at(t + 20);
    in.TimePerPoint = SInt16(Int16at(t + 24) * 50);
    unitCode = Int16at(t + 28);
    zgain = Int16at(t + 30);
    in.Bias = single(Real32at(t + 32) / 1000.0);
    in.Setpoint = Real32at(t + 36);
    // The range over the gain is spread across the raw values present: 2000 / 4 over 1,000 counts
    // is 0.5 per count. A flat image or a zero gain gives 0 instead of a division by zero.
    z = zgain != 0 && rawRange > 0 ? zrange / zgain / rawRange : 0;
    scaled = true;
  } else if (newer) {
    p->ScanSizeX = single(Int32at(h + 22));
    p->ScanSizeY = single(Int32at(h + 26));
    zrange = Int32at(h + 30);
    unitCode = Int16at(h + 34);
    zgain = Int16at(h + 40);
    in.TimePerPoint = SInt16(Int16at(h + 42) * 50);
    in.Bias = Real32at(h + 56);
    in.Setpoint = Real32at(h + 60);
    in.Value = Real32at(h + 64);
    // Here the divisor is a fixed 4,096 counts, whatever the image holds: 2000 / 4 / 4096 is about
    // 0.122 per count.
    z = zgain != 0 ? zrange / zgain / 4096.0 : 0;
  }
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  Str255 unit = p->ZUnit;
  if (unitCode == 0) unit = "pA";
  if (unitCode == 1) unit = "\x81";
  if (!scaled) {
    // An unknown version gives neither scan size nor Z scale.
    Donocalib();
    return Finishoneimage();
  }
  Setreaderzscale(z, unit, ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatBurleigh, Openburleighimage);
