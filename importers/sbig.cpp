// SBIG CCD camera files (format code 31): a 2,048-byte text header of
// "key = value" lines, then rows of unsigned 16-bit little-endian samples,
// plain or in the camera's per-row difference compression (decoded by the
// import path, bounded by the bytes the file holds).
#include "importers/sbig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/keys.h"
#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "measure/corruption.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "state/activity.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

bool Opensbigimage();

namespace {

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// The text after the first "=" of the first line that begins with key,
// from its second character on; empty (and false) when there is none.
bool valueOf(std::string_view key, std::string& out) {
  for (SInt16 i = 1; i <= Numstrings; ++i) {
    const std::string_view line = Strbuffer[size_t(i)].view();
    if (!line.starts_with(key)) continue;
    const size_t eq = line.find('=');
    if (eq == line.npos) return false;
    out = eq + 2 <= line.size() ? std::string(line.substr(eq + 2)) : std::string();
    return true;
  }
  return false;
}

}  // namespace

void Readsbigheader() {
  Err = noErr;
  Sbigcompressed = false;
  const bool quiet = SuppressCorruptMessage;
  SuppressCorruptMessage = true;
  const SInt32 n = Readtextheader(kSbigheader, "SBIG image");
  SuppressCorruptMessage = quiet;
  if (n < 0) {
    Err = fnfErr;
    Numstrings = 0;
    return;
  }
  if (n < kSbigheader) Err = eofErr;  // the file ends inside its header
  Sbigcompressed = Numstrings >= 1 && Strbuffer[1].view().find("Compressed") != std::string_view::npos;
}

Str255 Getsbigstring(const Str255& key) {
  std::string v;
  return valueOf(key.view(), v) ? Str255(v) : Str255();
}
double Getsbigreal(const Str255& key) {
  std::string v;
  if (!valueOf(key.view(), v)) return 0;
  const double d = std::strtod(v.c_str(), nullptr);
  return std::isfinite(d) ? d : 0;
}
SInt32 Getsbiginteger(const Str255& key) {
  const double d = Getsbigreal(key);
  return d >= -2147483648.0 && d <= 2147483647.0 ? SInt32(d) : 0;
}

bool Opensbigimage() {
  Beginreader(false);
  Readsbigheader();
  if (Err != noErr) {
    Putmessage(Str255("Error reading parameters from file ") + quotedName() + Str255("."));
    Sbigcompressed = false;
    return false;
  }
  const SInt32 width = Getsbiginteger("Width"), height = Getsbiginteger("Height");
  if (Xypixelsoutofrange(width, height)) {
    Sbigcompressed = false;
    return false;
  }
  Importcontext ctx = Readercontext(kSbigheader, width, height, kDepth16Unsigned);
  ctx.ComprSBIG = Sbigcompressed;
  const bool logLut = !(OptionKeyWasDown || Optionkeydown());
  ctx.DoLogLUT = logLut;
  // Plain rows must all lie in the file; compressed ones are bounded by
  // the bytes the file holds as they are decoded.
  if (!Sbigcompressed && !Datainfile(ctx)) return false;
  SBIGdecomprErr = false;
  // Sky frames are never levelled; the calibration's title follows what was done.
  Suppresscompensation();
  struct Restore {
    ~Restore() { Restorecompensation(); }
  } restore;
  SOK = Importreaderimage(ctx);
  const bool compressed = Sbigcompressed;
  Sbigcompressed = false;
  if (!SOK) return false;
  ImageIsLoaded = true;
  if (SBIGdecomprErr)
    Putmessage(Str255("Error decompressing SBIG image data in ") + quotedName() + Str255("."));

  PicInfo* p = Info;
  p->ImageClass = 20;
  p->OrvFormat = kFormatSbig;
  p->isSPM = false;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  // A focal length of 0 (or none) gives no angular scale, as missing pixel sizes do.
  const double focal = Getsbigreal("Focal_length") * 25.4;
  double xs = 0, ys = 0;
  if (focal > 0) {
    xs = Getsbigreal("X_pixel_size") / focal * 206265;
    ys = Getsbigreal("Y_pixel_size") / focal * 206265;
  }
  if (!std::isfinite(xs) || !std::isfinite(ys)) xs = ys = 0;
  if (xs != 0) {
    p->ScanStepX = single(xs);
    p->ScanStepY = single(ys);
    p->XYUnit = "\"";
  } else {
    p->ScanStepX = p->ScanStepY = 1.0f;
    p->XYUnit = "";
  }
  p->ScanSizeX = single(width) * p->ScanStepX;
  p->ScanSizeY = single(height) * p->ScanStepY;
  p->Instrument.Value = single(Getsbiginteger("Exposure") / 100);  // whole seconds
  const std::string d = Getsbigstring("Date").str(), t = Getsbigstring("Time").str();
  std::string date;
  if (d.size() >= 6) date = d.substr(3, 3) + d.substr(0, 3) + d.substr(d.size() - 2);
  else date = d;
  date += "  " + t.substr(0, std::min<size_t>(5, t.size()));
  p->Instrument.Date = Str31(Str255(date));
  const std::string first = Numstrings >= 1 ? Strbuffer[1].str().substr(0, 5) : std::string();
  p->Instrument.Note = Str255(first) + Getsbigstring("Note");
  Commentstr = p->Instrument.Note;
  if (xs == 0) {
    Donocalib();
  } else if (logLut) {
    p->ZUnit = "";
    Doxycalib();
  } else {
    // Counts become electrons; the level of the lowest count is kept.
    Setreaderzscale(2.3, "e", ctx);
    p->ZOffset = single(2.3 * double(p->RawMin));
    Doxyzcalib();
  }
  Finishoneimage();
  p->SourceFile = FileSpec;
  Str255 log = "Load SBIG";
  if (!compressed) log += " Unc";
  if (logLut) {
    log += " Log LUT";
    char g[24];
    std::snprintf(g, sizeof g, " g=%.0f", Loglutgamma);
    p->Title = Str31(Str255(p->Title) + Str255(g));
    Updatetitlebar();
  }
  if (!Browsing && !Batch) Showtime(Startticks, log, p->PicRect);
  return true;
}

ORVANE_READER(kFormatSbig, Opensbigimage);
