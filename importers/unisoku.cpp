// Unisoku tunnelling-microscope scans (format code 51): a data file of
// nothing but unsigned 16-bit little-endian pixels, and beside it a text
// parameter file named up to the data file's first "." and "HDR", whose
// labelled blocks give the size, the scan parameters and the height scale.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/companion.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "base/keys.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"

bool Openunisokuimage();

namespace {

constexpr SInt32 kMaxParamBytes = 262144;

Str255 quoted(const FSSpec& f) { return Str255("\"") + Natostr(f.name) + Str255("\""); }

// The parameter file's name: the data file's up to and including its first
// ".", then "HDR" (the bare name and "HDR" without a ".").
Str255 paramName(const FSSpec& data) {
  const std::string n(Natostr(data.name).view());
  const size_t dot = n.find('.');
  return Str255((dot == std::string::npos ? n : n.substr(0, dot + 1)) + "HDR");
}

// The value line of a key: n lines after the first line holding it (letter
// case counts), or line n of the text when none holds it.
std::string valueline(const char* key, SInt16 n) {
  SInt32 at = 0;
  for (SInt16 i = 1; i <= Numstrings; ++i)
    if (Strbuffer[size_t(i)].view().find(key) != std::string_view::npos) {
      at = i;
      break;
    }
  const SInt32 line = at + n;
  if (line < 1 || line > Numstrings) return std::string();
  std::string s(Strbuffer[size_t(line)].view());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string stripped(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Item k (from 1) of a value line: its blank-separated words; when fewer
// remain than asked for, the whole rest counts as the item.
std::string item(const std::string& line, int k) {
  std::string rest = stripped(line);
  for (int i = 1; i < k; ++i) {
    const size_t b = rest.find(' ');
    if (b == std::string::npos) break;
    rest = stripped(rest.substr(b + 1));
  }
  return rest.substr(0, rest.find(' '));
}

// A whole number as the text begins with it (0 without digits), held in 16 bits.
SInt16 whole(const std::string& s) {
  const long v = std::strtol(s.c_str(), nullptr, 10);
  return SInt16(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

double realof(const std::string& s) { return Stringtoreal(Str255(s.substr(0, 255))); }

// The length of a file, or -1 when it can't be opened (Fspopenerr has said so).
SInt32 filelength(const FSSpec& f, const char* kind) {
  SInt16 ref = 0;
  if (Fspopenerr(f, ref, kind)) return -1;
  SInt32 length = 0;
  if (GetEOF(ref, &length) != noErr) length = 0;
  FSClose(ref);
  return length;
}

}  // namespace

bool Openunisokuimage() {
  Beginreader(false);
  const FSSpec data = FileSpec;
  Paramfspec = Findcompanion(data, paramName(data));
  const SInt32 paramLength = filelength(Paramfspec, "STM parameter");
  if (paramLength < 0) return false;
  Filesize = paramLength;
  if (paramLength > kMaxParamBytes) {
    Putmessage(Str255("The parameter file ") + quoted(Paramfspec) + Str255(" is larger than the 256 Kb buffer allocated."));
    return false;
  }
  const SInt32 count = Readheaderbytes(Paramfspec, paramLength, "STM parameter");
  if (count < 0) return false;
  Numbytes = count;
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  if (Numstrings < 1 || Strbuffer[1].view().find(":STM data") == std::string_view::npos) {
    Putmessage(Str255("The parameter file ") + quoted(Paramfspec) + Str255(" is corrupt. The image file ") +
               quoted(data) + Str255(" will not be loaded."));
    return false;
  }
  const std::string volume = valueline("data volume", 1);
  const SInt16 width = whole(item(volume, 1)), height = whole(item(volume, 2));
  if (Xypixelsoutofrange(width, height)) return false;
  const std::string dims = valueline("x;y dimension", 1);
  if (whole(item(dims, 1)) != 1 || whole(item(dims, 2)) != 1) {
    Putmessage(Str255("The file ") + quoted(data) +
               Str255(" does not contain an image. Orvane does not yet support this file format."));
    return false;
  }
  const SInt32 dataLength = filelength(data, "STM image");
  if (dataLength < 0) return false;
  Filesize = dataLength;
  if (dataLength == 0) {
    Putmessage(Str255("The image file ") + quoted(data) + Str255(" is empty."));
    return false;
  }
  FileSpec = data;
  Importcontext ctx = Readercontext(0, width, height, kDepth16Unsigned);
  ctx.FileIsCorrupt = false;  // the line ends checked were the parameter file's
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  in.VersionNumber = whole(item(valueline("format version", 1), 1));
  char text[32];
  std::snprintf(text, sizeof text, "%4.2f", in.VersionNumber / 100.0);
  in.VersionText = text;
  p->ScanPoints = width;
  p->ScanLines = height;
  const std::string xs = valueline("x_data", 2), ys = valueline("y_data", 2);
  p->ScanSizeX = single(realof(item(xs, 2)) - realof(item(xs, 1)));
  p->ScanSizeY = single(realof(item(ys, 2)) - realof(item(ys, 1)));
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Rotation = 0;
  in.Bias = single(realof(item(valueline("stm voltage", 1), 1)));
  in.Current = single(realof(item(valueline("current", 1), 2)));
  in.Value = 0;
  // The scan time (item 3 of its line) has no place in the record.
  in.TimePerPoint = 0;
  const std::string date = valueline("date", 1) + "  " + valueline("time", 2).substr(0, 5);
  in.Date = Str31(std::string_view(date).substr(0, 31));
  const std::string note = valueline("sample name", 1) + " / " + valueline("remark", 1);
  in.Note = Str255(std::string_view(note).substr(0, 255));
  p->XYUnit = Str255(std::string_view(stripped(valueline("x_data -> unit", 1))).substr(0, 11));
  const std::string zunit = stripped(valueline("z_data -> unit", 1)).substr(0, 11);
  // "max; min": the raw bounds (whole numbers) and the physical bounds.
  const std::string bounds = valueline("max; min", 2);
  const double rawHigh = whole(item(bounds, 1)), rawLow = whole(item(bounds, 2));
  const double high = realof(item(bounds, 3)), low = realof(item(bounds, 4));
  // Equal raw bounds give no height step: the image stays without one.
  const double perStep = rawHigh != rawLow ? (low - high) / (rawLow - rawHigh) : 0.0;
  p->ZOffset = single(high);
  Setreaderzscale(perStep, Str255(zunit), ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatUnisoku, Openunisokuimage);
