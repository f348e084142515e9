/*
 * Opens square images of signed 16-bit samples and fills the record that Info points to. Both
 * readers settle the side first, one from a header key and the other from the file's length, then
 * check it and the data's extent before importing. The record is filled in only after the import,
 * since Info then refers to the new image. One reader calibrates in nanometres; the other leaves
 * its images uncalibrated and may stack two.
 */
#include "importers/nanoscope2.h"

#include <cmath>

#include "state/activity.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 2000;
constexpr SInt32 kImageOffset = 2048;
constexpr SInt32 kDemoBlock = 40960;

bool missing(const Str255& s) { return s.view() == kNotfound; }

// An absent key and a value that is not finite both read as 0, so a header without num_samp gives
// a side of 0, which the range check refuses.
double number(const char* key) {
  const Str255 t = Getstrafterequals(key, 0);
  if (missing(t)) return 0;
  const double v = Stringtoreal(t);
  return std::isfinite(v) ? v : 0;
}

single single0(double v) { return std::fabs(v) < 3e38 ? single(v) : 0.0f; }

SInt32 rounded(double v) {
  // The test is negated so that NaN, which fails both comparisons, also gives -1.
  if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
  return Roundaway(v);
}

// "Tue Jan 25 14:47:32 2005" style: day, month, year, then the time.
Str31 dateText() {
  Str255 t = Getstrafterequals("time", 0);
  if (missing(t)) return Str31();
  t = Str255(Str31(t.view()).view());
  Str255 r = Extractstr(t, 9, 11);
  r += Extractstr(t, 5, 9);
  r += Extractstr(t, 24, 25);
  r += " ";
  r += Extractstr(t, 12, 17);
  return Str31(r.view());
}

// Works on whichever image Info points to, so it has to run again after the second import.
void demoRecord() {
  PicInfo* p = Info;
  p->ImageClass = 4;
  p->isSPM = true;
  p->Instrument.DataType = "AFM";
  p->Instrument.Date = "";
  p->Instrument.Note = Natostr(FileSpec.name);
  p->Instrument.TimePerPoint = 0;
  p->Instrument.Value = 0;
  p->NameStem = "";
  Donocalib();
}

// The side of a demo file's images from its size measure.
SInt32 demoSide(SInt32 m) {
  // m is the side of one square holding all the samples. One image of side 128 measures 128 and
  // two measure 181 (128 times the root of 2), hence two bands for each side. A measure between
  // the bands, such as 160, gives 0.
  if ((m >= 128 && m <= 150) || (m >= 180 && m <= 200)) return 128;
  if ((m >= 256 && m <= 300) || (m >= 360 && m <= 400)) return 256;
  if ((m >= 512 && m <= 600) || (m >= 720 && m <= 800)) return 512;
  return 0;
}

}  // namespace

bool Opendignano2image() {
  Beginreader(false);
  if (Readtextheader(kHeaderBytes, "image") < 0) return false;
  if (Fileisnotdignanoii()) return Corruptheader();
  const SInt32 n = rounded(number("num_samp"));
  if (Xypixelsoutofrange(n, n)) return false;
  Importcontext ctx = Readercontext(kImageOffset, n, n, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  Str255 type = Getstrafterequals("h_id", 0);
  in.DataType = missing(type) ? Str31() : Str31(type.view());
  const std::string_view dt = in.DataType.view();
  // The last match wins: a type naming both AFM and MFM gets 5, and one naming none keeps 2.
  p->ImageClass = 2;
  if (dt.find("STM") != dt.npos) p->ImageClass = 2;
  if (dt.find("AFM") != dt.npos) p->ImageClass = 4;
  if (dt.find("MFM") != dt.npos) p->ImageClass = 5;
  p->isSPM = true;
  const single size = single0(number("scan_sz"));
  p->ScanSizeX = p->ScanSizeY = size;
  p->ScanPoints = p->ScanLines = SInt16(n);
  p->ScanStepX = p->ScanStepY = size / single(n);
  in.Rotation = single0(number("rotate"));
  in.Bias = single0(number("bias_volt[0]") / 1000.0);
  in.Setpoint = single0(number("setpoint"));
  in.TimePerPoint = 0;
  in.Value = 0;
  in.Date = dateText();
  in.Note = Natostr(FileSpec.name);
  p->NameStem = "";
  p->XYUnit = "nm";
  Setreaderzscale(number("z_scale") / 16384.0, "nm", ctx);
  Doxyzcalib();
  return Finishoneimage();
}

bool Opendignanodemoimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  FSClose(ref);
  // Negative when the file is shorter than the block; m is then 0 and so is the side, with no root
  // taken.
  const double bytes = double(length) - kDemoBlock;
  const SInt32 m = bytes > 0 ? rounded(std::sqrt(bytes / 2)) : 0;
  const SInt32 w = demoSide(m);
  if (Xypixelsoutofrange(w, w)) return false;
  Importcontext ctx = Readercontext(kDemoBlock, w, w, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  demoRecord();
  // The second image carries no kind name: any choice of kind takes it.
  if (m > 4 * w / 3 && Oktodisplaychannel(2, Str255())) {
    // For w = 128 the threshold is 170: a single image measures at most 150, two at least 180.
    Numimagesloaded = 1;
    // Kept before the next import, after which Info refers to the second image.
    Orvstackinfoptr[1] = Info;
    Staggerspmimage(1);
    Importcontext second = Readercontext(kDemoBlock + 2 * w * w, w, w, kDepth16Signed);
    if (!Datainfile(second) || !Importreaderimage(second)) return ImageIsLoaded = false;
    Info->Title = Str31((Str255(Info->Title) + Str255(" #2")).view());
    Updatetitlebar();
    Updatewindowsmenuitem();
    demoRecord();
    Numimagesloaded = 2;
    Orvstackinfoptr[2] = Info;
    Staggerspmimage(2);
    Stackorvimages(0, 2);
    ImageIsLoaded = true;
    return true;
  }
  return Finishoneimage();
}

ORVANE_READER(kFormatNanoscope2, Opendignano2image);
ORVANE_READER(kFormatNanoscopedemo, Opendignanodemoimage);
