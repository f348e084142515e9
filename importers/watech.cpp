// WA Technology tunnelling-microscope images (format code 5): a binary
// header with the instrument's full-scale values, gains, scan window and a
// comment, then 8-bit pixels. The scan size and the height scale are worked
// out from the instrument values; pixels that are not square are stretched.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/semtools.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "spm/paramdump.h"
#include "text/logcontext.h"

// Reads the header into a local buffer, lets the shared reader code import the pixels, then fills
// the new image's record from fixed header offsets. The import has to come first, because
// everything after it writes to the image that Info then points to. The scan size and height scale
// are products and quotients of header reals, so both are tested for being finite before they are
// used. A failed read or import returns false, while a missing scale still leaves an open image.
bool Openwatechimage();

namespace {

// Also the file offset of the first pixel. The header reads below, the last ending at byte 587,
// stay inside it.
constexpr SInt32 kHeader = 768;

// False for NaN and both infinities, which arbitrary header bytes can encode and a zero gain can
// produce.
bool isreal(double v) { return std::isfinite(v); }

}  // namespace

bool Openwatechimage() {
  Beginreader(false);
  UInt8 h[kHeader];
  if (Readfilebytes(FileSpec, 0, h, kHeader, "STM image") < 0) return false;
  const SInt32 width = Int16at(h), height = Int16at(h + 2);
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kHeader, width, height, kDepth8);
  // Tested before the import: a 12 by 6 image needs 768 + 72 = 840 bytes.
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  in.VersionNumber = Int16at(h + 6);
  char text[64];
  std::snprintf(text, sizeof text, "%4.2f", in.VersionNumber / 100.0);
  in.VersionText = text;
  const double tpp = Real64at(h + 172);
  // The range test precedes the 16-bit rounding, so a huge or non-finite time becomes 0 instead of
  // overflowing.
  in.TimePerPoint = isreal(tpp) && std::fabs(tpp) < 32767 ? Roundaway16(tpp) : 0;
  // The year's last two digits (the 3rd and 4th of a four-digit year).
  std::snprintf(text, sizeof text, "%d/%d/%02d  %d:%02d", h[13], h[12], ((Int16at(h + 14) % 100) + 100) % 100, h[8], h[11]);
  in.Date = Str31(std::string_view(text).substr(0, 31));
  const double heightGain = Real64at(h + 16), adcGain = Real64at(h + 180), fsdhvz = Real64at(h + 284);
  const double fsdhva = Real64at(h + 75), fsddac = Real64at(h + 83), headAmp = Real64at(h + 91);
  const double piezoX = Real64at(h + 99), piezoZ = Real64at(h + 107);
  {
    // The constants the parameter dump lists, kept with this image.
    auto kept = std::make_shared<Savedparams>();
    kept->format = kFormatWatech;
    kept->source = FileSpec;
    kept->values = {fsdhva, fsddac, headAmp, piezoX, piezoZ, adcGain, fsdhvz};
    p->Keptparams = kept;
  }
  // A window from 0 to 1024 is half of fsdhva: with fsdhva 200 and piezoX 10 the width is 0.5 *
  // 200 * 10 = 1000.
  p->ScanSizeX = single((Real64at(h + 147) - Real64at(h + 131)) / 2048 * fsdhva * piezoX);
  p->ScanSizeY = single((Real64at(h + 155) - Real64at(h + 139)) / 2048 * fsdhva * piezoX);
  p->RawMax = Int16at(h + 52);
  p->RawMin = Int16at(h + 54);
  const double rawRange = double(p->RawMax) - p->RawMin;
  double zrange = 0;
  Str255 unit;
  p->ZOffset = 0;
  switch (h[195]) {
    case 0:
      zrange = 255 * heightGain / 32768 * fsdhvz * piezoZ / adcGain;
      unit = "\x81";
      break;
    case 1:
      // With heightGain 32768, fsddac 10, adcGain 4 and headAmp 50 this gives 255 * 2.5 * 2 = 1275
      // nA.
      zrange = 255 * heightGain / 32768 * fsddac / adcGain * 100 / headAmp;
      p->ZOffset = single(p->RawMin / 32768.0 * fsddac / adcGain * 100 / headAmp);
      unit = "nA";
      break;
    default:
      Putmessage("This does not appear to be a topographic or current image. The Z scale calibration cannot be "
                 "determined.");
      break;
  }
  if (!isreal(p->ZOffset)) p->ZOffset = 0;
  // Spreads zrange over the raw span. Equal raw limits, a non-finite zrange or an unknown image
  // kind all give 0.
  const double perStep = rawRange != 0 && isreal(zrange) ? zrange / rawRange : 0.0;
  in.Bias = single(Real64at(h + 115) / 1000);
  in.Current = single(Real64at(h + 123) / 1000);
  in.Value = 0;
  in.Rotation = -999;
  std::string comment;
  for (SInt32 i = 487; i < 487 + 100 && h[i] != 0 && h[i] != 10 && h[i] != 13; ++i) comment += char(h[i]);
  in.Note = Str255(comment);
  Commentstr = Str255(std::string(p->Title.view()) + "\r" + comment);
  Setreaderzscale(perStep, unit, ctx);
  // Without a usable scan size the image stays open but uncalibrated, hence true is returned
  // although SOK is false.
  if (!isreal(p->ScanSizeX) || !isreal(p->ScanSizeY) || p->ScanSizeX == 0 || p->ScanSizeY == 0) {
    Putmessage(Str255("Error reading STM parameters from file \"") + Natostr(FileSpec.name) +
               Str255("\".\r\rImage scale cannot be determined."));
    Donocalib();
    Finishoneimage();
    SOK = false;
    return true;
  }
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  p->XYUnit = "\x81";
  Doxyzcalib();
  // Square pixels: the shorter side is stretched.
  const double aspect = p->PixelAspectRatio;
  // The aspect acts as y step over x step: 0.5 doubles the width, 2 doubles the height.
  // Differences within 0.0001 are left alone.
  if (aspect < 0.9999) SOK = Resize(Str255(p->Title), single(1 / aspect), 1.0f);
  else if (aspect > 1.0001) SOK = Resize(Str255(p->Title), 1.0f, single(aspect));
  // Goes through Info, not p, to reach whichever image is current after Resize.
  Info->Changes = false;
  return Finishoneimage();
}

ORVANE_READER(kFormatWatech, Openwatechimage);
