// The parameter file of an Omicron SCALA scan: keyed lines "Key : value ;"
// and the channel blocks, a label in columns 1 to 29 and the value from
// column 30, each block ending with the line that names its data file.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "importers/headertext/lookups.h"
#include "importers/omicronscala/scala.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

namespace {

// Changes the letters A to Z only; other bytes, accented letters among them, stay as they are.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

// NaN and values beyond 32 bits give 0; the rest keep their low 16 bits.
SInt16 rounded16(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  const SInt32 r = Roundaway(v);
  return SInt16(UInt16(UInt32(r) & 0xFFFF));
}

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\n' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// A keyed text without the spaces before its semicolon.
Str255 keyText(const char* key) { return Str255(trimmed(Getstraftercolon(key, 0).view())); }

double number(SInt16 line) { return Stringtoreal(Getomscalablockvalue(line)); }

// "dd.mm.yyyy hh:mm" keeps a two-digit year; the date and the time stand
// two spaces apart.
Str31 dateText(const Str255& d) {
  // Cut to 31 characters before the edit and again after it, since doubling the space can add one.
  std::string s(d.view().substr(0, 31));
  const size_t sp = s.find(' ');
  // "11.07.2000 19:08" has its space at index 10: "11.07." + "00 " + " 19:08" gives "11.07.00
  // 19:08". With the space elsewhere it is only doubled, and a text without a space is kept.
  if (sp == 10) s = s.substr(0, 6) + s.substr(8, 3) + s.substr(10);
  else if (sp != std::string::npos) s = s.substr(0, sp + 1) + s.substr(sp);
  return Str31(std::string_view(s).substr(0, 31));
}

}  // namespace

bool Notomscalapar() {
  return Numstrings < 3 || Strbuffer[3].view().find("Parameter file for SPM data") == std::string_view::npos;
}

SInt16 Findomscalafileline(const Str255& name) {
  const std::string n = lower(name.view());
  // An empty name would be found in every line, so it is refused.
  if (n.empty()) return 0;
  // Searched from the end, so the last line that names the file wins. Lines count from 1, which
  // leaves 0 free to mean not found.
  for (SInt16 i = Numstrings; i >= 1; --i)
    if (lower(Strbuffer[size_t(i)].view()).find(n) != std::string::npos) return i;
  return 0;
}

SInt16 Findomscalachannelline() {
  const std::string n = lower(Natostr(FileSpec.name).view());
  if (n.size() < 4) return 0;
  // Stem and suffix are looked for separately, so the line still matches when something stands
  // between them.
  const std::string stem = n.substr(0, n.size() - 4), suffix = n.substr(n.size() - 4);
  for (SInt16 i = Numstrings; i >= 1; --i) {
    const std::string l = lower(Strbuffer[size_t(i)].view());
    if (l.find(stem) != std::string::npos && l.find(suffix) != std::string::npos) return i;
  }
  return 0;
}

// Lines outside the text and lines too short for a value give an empty string, so callers can
// count upwards from a block's last line without checking that the block is complete.
Str255 Getomscalablockvalue(SInt16 line) {
  if (line < 1 || line > Numstrings) return Str255();
  const std::string_view l = Strbuffer[size_t(line)].view();
  if (l.size() < 30) return Str255();
  // Column 30 is index 29. The value ends at the last semicolon, so one inside the value is kept.
  std::string_view v = l.substr(29);
  const size_t semi = v.rfind(';');
  if (semi != std::string_view::npos) v = v.substr(0, semi);
  return Str255(trimmed(v));
}

void Readomscalaparams(const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->OrvFormat = kFormatOmicronscala;
  p->isSPM = true;
  Str255 version = keyText("Version");
  // Index 1 is the first character of a Str255: "V2.2" becomes "2.2".
  if (!version.empty() && (version[1] == 'V' || version[1] == 'v')) version = Str255(version.view().substr(1));
  in.VersionText = version;
  p->ScanSizeX = Getrealaftercolon("Field X Size in nm", 0);
  p->ScanSizeY = Getrealaftercolon("Field Y Size in nm", 0);
  p->ScanPoints = rounded16(Getrealaftercolon("Image Size in X", 0));
  p->ScanLines = rounded16(Getrealaftercolon("Image Size in Y", 0));
  p->ScanStepX = Getrealaftercolon("Increment X", 0);
  p->ScanStepY = Getrealaftercolon("Increment Y", 0);
  in.Rotation = Getrealaftercolon("Scan Angle", 0);
  in.Bias = Getrealaftercolon("Gap Voltage", 0);
  in.Current = Getrealaftercolon("Feedback Set", 0);
  in.ScanRate = rounded16(Getrealaftercolon("Scan Speed", 0));
  in.TimePerPoint = rounded16(Getrealaftercolon("Topography Time per Point", 0));
  in.Date = dateText(keyText("Date"));
  Str255 note = keyText("User      ");
  // The separator is added even when one side or both are empty.
  note += " / ";
  note += keyText("Comment");
  in.Note = note;
  in.ScanNumber = "";

  const SInt16 l = Findomscalachannelline();
  p->XYUnit = "nm";
  if (l != 0) {
    // The block is read upwards from the line with the file name: l-1 the unit, l-2 the height per
    // count, l-3 and l-4 the highest and lowest height, l-5 and l-6 the highest and lowest raw
    // value. A change in the number of lines in a block would shift them all.
    const double perCount = number(SInt16(l - 2));
    Setreaderzscale(perCount, Getomscalablockvalue(SInt16(l - 1)), ctx);
    const double rmin = number(SInt16(l - 6)), rmax = number(SInt16(l - 5));
    // For raw values -32767 to 32766 over -163.835 to 163.83 nm, a lowest sample of 1000 lies
    // 33767 counts up, at -163.835 + 168.835 = 5 nm.
    const double pmin = number(SInt16(l - 4)), pmax = number(SInt16(l - 3));
    // The physical height of the lowest raw value of the image; a block
    // without a raw range takes the resolution instead.
    const double z = rmax != rmin ? pmin + (double(p->RawMin) - rmin) / (rmax - rmin) * (pmax - pmin)
                                  : pmin + (double(p->RawMin) - rmin) * perCount;
    // Damaged numbers can make z infinite or NaN; the offset is then 0.
    p->ZOffset = std::isfinite(z) ? single(z) : 0.0f;
    Doxyzcalib();
  } else {
    Putmessage(Str255("Omicron SCALA filename not found in parameter file. \r\rThe Z calibration will be undefined."));
    // Without a block there is no height scale, so the image is calibrated in x and y alone.
    Doxycalib();
  }
  // Runs with or without a channel block, and must come while Strbuffer still holds the parameter
  // text: loading point spectra replaces it with the lines of their own file.
  Omscalaspectrastep();
}
