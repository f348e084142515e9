// SPMLab single-channel images (format code 64): a text header of
// key=value lines whose second line names SPMLab, then 32-bit real data
// from the header's data offset.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Openspmlabimage();

namespace {

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// The number after the key's "=", as a double (the lookups' singles lose
// digits of large offsets); 0 when the key is absent.
double numberof(const char* key) {
  const Str255 t = Getstrafterequals(Str255(key));
  if (t.view() == kNotfound) return 0;
  const double v = Stringtoreal(t);
  // Infinity and NaN count as absent too. rounded relies on this, since NaN would pass both its
  // comparisons unchanged.
  return std::isfinite(v) ? v : 0;
}

SInt32 rounded(double v) {
  // Limited before rounding, so a huge header number gives the end of the SInt32 range.
  v = v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v;
  return Roundaway(v);
}

// Callers pass the room in the string they fill, such as 31 for a Str31; the line end is dropped
// before the cut.
Str255 textof(const char* key, size_t most) {
  std::string t(Getstrafterequals(Str255(key)).view());
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  return Str255(std::string_view(t).substr(0, most));
}

// "Mar 03 2008 14:25:10" becomes "03 Mar 08  14:25".
Str31 datefrom(const std::string& t) {
  // Positions count from 1, both ends included. Past the end of t nothing is added, so a short
  // date gives a short result.
  auto part = [&](size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i <= to && i <= t.size(); ++i) s += t[i - 1];
    return s;
  };
  std::string d = part(5, 6) + " " + part(1, 3) + " " + part(10, 11) + " " + part(12, 17);
  d = d.substr(0, 31);
  // With a one-digit hour the fixed columns also catch the colon before the seconds: "Mar 03 2008
  // 9:25:10" gives "03 Mar 08  9:25:", and the colon is cut off.
  if (d.size() >= 16 && d[15] == ':') d = d.substr(0, 15);
  return Str31(d);
}

}  // namespace

// The key lookups need the header that Readtextheader loads, so it runs first. Every check on size
// and length comes before the import, and the fields of Info are filled in only after it succeeds.
bool Openspmlabimage() {
  Beginreader(false);
  if (Readtextheader(2048, "image") < 0) return false;
  if (Fileisnotspmlab()) return Corruptheader();
  const double version = numberof("Version=");
  if (version >= 2.0) {
    char v[32];
    std::snprintf(v, sizeof v, "%.2f", version);
    Putmessage(Str255("The version number of SPMLab image file ") + quotedName() + Str255(" is v") + Str255(v) +
               Str255(". Some parameters may not be read correctly."));
  }
  const double rx = numberof("ResolutionX"), ry = numberof("ResolutionY");
  // A size that is absent or too large becomes 0 and is left to the range check. What remains is
  // at most 32767, so the SInt16 casts below keep its value.
  const SInt32 width = std::fabs(rx) < 32767 ? rounded(rx) : 0, height = std::fabs(ry) < 32767 ? rounded(ry) : 0;
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(rounded(numberof("DataOffset")), width, height, kDepth32);
  // The depth gives only the sample's width; this marks the 32 bits as a real.
  ctx.ORV32isReal = true;
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  in.VersionText = textof("Version=", 255);
  // Version 1.5 is stored as 150; the bound of 300 keeps the product within SInt16.
  in.VersionNumber = SInt16(rounded(std::fabs(version) < 300 ? version * 100 : 0));
  p->ImageClass = 4;
  p->isSPM = true;
  in.OperatingMode = Str31(textof("Mode", 31));
  Str255 channel = textof("DataName", 31);
  in.ImageData = channel;
  Setdatatypeparams(channel);
  p->HeightLabel = Str31(channel.view().substr(0, 31));
  in.DataType = p->HeightLabel;
  p->ScanSizeX = single(numberof("ScanRangeX"));
  p->ScanSizeY = single(numberof("ScanRangeY"));
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  // Square pixels of the x size.
  p->ScanStepX = p->ScanStepY = p->ScanSizeX / single(width);
  in.Rotation = single(numberof("Rotation"));
  in.Setpoint = single(numberof("SetPoint"));
  in.Bias = 0;
  in.Current = 0;
  in.TimePerPoint = 0;
  in.Value = 0;
  in.Date = datefrom(std::string(textof("CreationTime", 31).view()));
  in.Note = Natostr(FileSpec.name);
  p->ZOffset = 0;
  p->XYUnit = "\xB5m";
  std::string unit(Setzunit(Nanodatatype).view());
  // The transfer coefficient yields micrometres for heights; other units, such as nA, stay as they
  // are.
  if (unit == "nm") unit = "\xB5m";
  Setreaderzscale(numberof("ZTransferCoefficient"), Str255(unit), ctx);
  // Runs once the scan sizes, units and Z scale are set. An absent ScanRangeX was read as 0 and
  // leaves the image without spatial calibration.
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatSpmlab, Openspmlabimage);
