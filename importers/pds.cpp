// Planetary images with PDS labels (format code 39): "KEY = value" lines up
// to END, the image located by ^IMAGE in records (or bytes), its geometry
// and sample type in the label's IMAGE object, and the map projection.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/readershared.h"
#include "importers/planetary.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "state/settings.h"
#include "text/logcontext.h"

bool Openpdsfimage();

namespace {

constexpr SInt32 kPdslabel = 65536;  // the most label bytes read

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Lines first .. last of the IMAGE object; the whole label when it has none.
void imageObject(SInt16& first, SInt16& last) {
  first = 1;
  last = Numstrings;
  for (SInt16 i = 1; i <= Numstrings; ++i) {
    const std::string line = Strbuffer[size_t(i)].str();
    const size_t eq = line.find('=');
    if (eq == line.npos) continue;
    if (trimmed(line.substr(0, eq)) == "OBJECT" && trimmed(line.substr(eq + 1)) == "IMAGE") {
      first = i;
      for (SInt16 k = i + 1; k <= Numstrings; ++k) {
        const std::string l = Strbuffer[size_t(k)].str();
        const size_t e = l.find('=');
        if (e != l.npos && trimmed(l.substr(0, e)) == "END_OBJECT") {
          last = k;
          return;
        }
      }
      return;
    }
  }
}

std::string rawValue(std::string_view key, bool inImage) {
  SInt16 first = 1, last = Numstrings;
  if (inImage) imageObject(first, last);
  for (SInt16 i = first; i <= last; ++i) {
    const std::string line = Strbuffer[size_t(i)].str();
    const size_t eq = line.find('=');
    if (eq != line.npos && trimmed(line.substr(0, eq)) == key) return trimmed(line.substr(eq + 1));
  }
  return "";
}

// The unit text between two marks of a value ("<KM/PIXEL>": "KM" between < and /).
std::string between(const std::string& v, char a, char b) {
  const size_t i = v.find(a);
  if (i == v.npos) return "";
  const size_t j = v.find(b, i + 1);
  return j == v.npos ? "" : v.substr(i + 1, j - i - 1);
}

void readMapProjection(PicInfo* p) {
  Maprecord& m = p->Map;
  m = Maprecord{};
  const std::string type = Getpdsstring("MAP_PROJECTION_TYPE").str();
  if (type == "SINUSOIDAL") m.Projection = 0;
  else if (type == "MERCATOR") m.Projection = 1;
  else return;
  const std::string res = rawValue("MAP_RESOLUTION", false);
  if (between(res, '/', '>') == "DEGREE") m.Resolution = Getpdsreal("MAP_RESOLUTION");
  if (single(m.Resolution) == 0) return;
  const double minLat = Getpdsreal("MINIMUM_LATITUDE"), maxLat = Getpdsreal("MAXIMUM_LATITUDE");
  m.MinLatitude = minLat;
  m.WestLongitude = Getpdsreal("WESTERNMOST_LONGITUDE");
  const double perLine = p->ImageHeight > 0 ? (maxLat - minLat) / p->ImageHeight : 0;
  if (std::fabs(perLine * m.Resolution - 1) < 0.001) {
    m.Georeferenced = true;
  } else {
    Putmessage(Str255("Georeferencing parameters in file \"") + Natostr(FileSpec.name) +
               Str255("\" are not self-consistent."));
  }
}

// The label says where it ends twice: at its END line, which must come
// before the image it places, and, for a file of records, in the count of
// them (FILE_RECORDS), which the file holds exactly. A label grown or
// shrunk by a few bytes (a value edited to more or fewer digits) moves
// everything after it: the file is longer than its records by a part of
// one, or shorter by less than one.
bool labelLongerThanItSays() {
  const std::string_view text(reinterpret_cast<const char*>(Charbuffer + 1), size_t(std::max<SInt32>(Numbytes, 0)));
  for (size_t at = 0; at < text.size();) {
    size_t e = text.find_first_of("\r\n", at);
    if (e == text.npos) e = text.size();
    if (trimmed(text.substr(at, e - at)) == "END") {
      while (e < text.size() && (text[e] == '\r' || text[e] == '\n')) ++e;
      if (SInt64(e) > Pdsdataoffset) return true;
      break;
    }
    at = e + 1;
  }
  const SInt32 record = Getpdsinteger("RECORD_BYTES"), records = Getpdsinteger("FILE_RECORDS");
  if (rawValue("RECORD_TYPE", false) != "FIXED_LENGTH" || record <= 0 || records <= 0) return false;
  const SInt64 end = SInt64(record) * records;
  SInt32 length = 0;
  UInt8 probe[1];
  Readfilebytes(FileSpec, 0, probe, 1, "image", &length);
  // (A writer may leave the last record short of its padding.)
  return length > end || (length < end && end - length < record);
}

// Where an object of the label begins, from its pointer's text: a record
// (from 1) of RECORD_BYTES, or a byte (from 1) with <BYTES>; -1 for a
// pointer into another file or none.
SInt64 pointerByte(const std::string& ptr, SInt32 record) {
  if (ptr.empty() || ptr[0] == '(' || ptr[0] == '"') return -1;
  char* end = nullptr;
  const double at = std::strtod(ptr.c_str(), &end);
  if (end == ptr.c_str() || !(at >= 1) || at > 1e15) return -1;
  return ptr.find("<BYTES>") != ptr.npos ? SInt64(at) - 1 : SInt64(record) * (SInt64(at) - 1);
}

// A file of records keeps each object in whole records, one after another:
// the image ends in the last record before the object that follows it (or
// the end of the file's records). Counts that leave a record or more unread
// (LINES or LINE_SAMPLES read short, ^IMAGE a record early) or run into the
// next object are damage. True when the label places the image so; files
// without fixed-length records are not judged.
bool imageFillsItsRecords(SInt64 imageBytes) {
  const SInt32 record = Getpdsinteger("RECORD_BYTES"), records = Getpdsinteger("FILE_RECORDS");
  if (rawValue("RECORD_TYPE", false) != "FIXED_LENGTH" || record <= 0 || records <= 0) return true;
  SInt64 next = SInt64(record) * records;
  for (SInt16 i = 1; i <= Numstrings; ++i) {
    const std::string line = Strbuffer[size_t(i)].str();
    const size_t eq = line.find('=');
    if (eq == line.npos) continue;
    const std::string key = trimmed(line.substr(0, eq));
    if (key.size() < 2 || key[0] != '^' || key == "^IMAGE") continue;
    const SInt64 at = pointerByte(trimmed(line.substr(eq + 1)), record);
    if (at > Pdsdataoffset && at < next) next = at;
  }
  const SInt64 end = SInt64(Pdsdataoffset) + imageBytes;
  return end <= next && next - end < record;
}

}  // namespace

void Readpdslabel() {
  Pdsdataoffset = 0;
  Err = noErr;
  const SInt32 n = Readtextheader(kPdslabel, "image");
  if (n < 0) {
    Err = fnfErr;
    Numstrings = 0;
    return;
  }
  // ^IMAGE = 22 (records of RECORD_BYTES, from 1), or ^IMAGE = 12345 <BYTES> (from 1).
  const std::string ptr = rawValue("^IMAGE", false);
  const SInt64 offset = pointerByte(ptr, Getpdsinteger("RECORD_BYTES"));  // -1 for a detached file: not here
  if (offset >= 1 && offset < 2147483647) Pdsdataoffset = SInt32(offset);
}

Str255 Getpdsstring(const Str255& key, bool inImage) {
  std::string v = rawValue(key.view(), inImage);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return Str255(v);
}
double Getpdsreal(const Str255& key, bool inImage) {
  const std::string v = rawValue(key.view(), inImage);
  const double d = std::strtod(v.c_str(), nullptr);  // "16.0 <KM>" reads 16.0
  return std::isfinite(d) ? d : 0;
}
SInt32 Getpdsinteger(const Str255& key, bool inImage) {
  const double d = Getpdsreal(key, inImage);
  return d >= -2147483648.0 && d <= 2147483647.0 ? SInt32(d) : 0;
}

bool Openpdsfimage() {
  Beginreader(false);
  Readpdslabel();
  if (Err != noErr || Pdsdataoffset == 0) {
    Putmessage(Str255("Error reading parameters from file ") + quotedName() + Str255("."));
    return false;
  }
  if (labelLongerThanItSays()) return Damagedfile();
  const SInt32 width = Getpdsinteger("LINE_SAMPLES", true), height = Getpdsinteger("LINES", true);
  if (Xypixelsoutofrange(width, height)) return false;
  if (!Getpdsstring("ENCODING_TYPE", true).empty())
    Putmessage("The image data has been encoded. The data will be loaded, but the image will (probably) not display correctly.");
  const SInt32 bits = Getpdsinteger("SAMPLE_BITS", true);
  const std::string type = Getpdsstring("SAMPLE_TYPE", true).str();
  // Every IMAGE object gives both; without the type, 16-bit samples have no
  // byte order to be read in.
  if (rawValue("SAMPLE_BITS", true).empty()) return Missingkey("SAMPLE_BITS");
  if (bits != 8 && bits != 16) {
    char b[96];
    std::snprintf(b, sizeof b, "PDS files with %d bits per sample are not supported.", int(bits));
    Putmessage(b);
    return false;
  }
  // The bytes before and after each line, passed over: counts a record holds.
  SInt32 gaps[2] = {0, 0};
  const char* keys[2] = {"LINE_PREFIX_BYTES", "LINE_SUFFIX_BYTES"};
  for (int k = 0; k < 2; ++k) {
    const std::string text = rawValue(keys[k], true);
    if (text.empty()) continue;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (end == text.c_str() || (end && *end != 0 && *end != '<') || !(v >= 0) || v != std::floor(v) || v > 1e6) {
      Putmessage(Str255("The label of ") + quotedName() + Str255(" gives ") + Str255(keys[k]) + Str255(" = ") +
                 Str255(text) + Str255(", which is no count of bytes a line can carry."));
      return false;
    }
    gaps[k] = SInt32(v);
  }
  // The byte order and sign the label names (bytes need none). A type the
  // standard does not name is damage, not a default order: a plain INTEGER
  // or UNSIGNED_INTEGER is most significant byte first, as the standard says.
  if (type.empty() && bits == 16) return Missingkey("SAMPLE_TYPE");
  static constexpr std::string_view kTypes[] = {"MSB_INTEGER", "MSB_UNSIGNED_INTEGER", "LSB_INTEGER", "LSB_UNSIGNED_INTEGER",
                                                "INTEGER", "UNSIGNED_INTEGER", "SUN_INTEGER", "SUN_UNSIGNED_INTEGER",
                                                "MAC_INTEGER", "MAC_UNSIGNED_INTEGER", "PC_INTEGER", "PC_UNSIGNED_INTEGER",
                                                "VAX_INTEGER", "VAX_UNSIGNED_INTEGER"};
  if (!type.empty() && std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes))
    return Unreadablekey("SAMPLE_TYPE", Str255(type), "integer sample type");
  const bool little = type.rfind("LSB", 0) == 0 || type.rfind("PC_", 0) == 0 || type.rfind("VAX", 0) == 0;
  const bool big = !type.empty() && !little;
  const bool signedData = !type.empty() && type.find("UNSIGNED") == type.npos;
  Bend = big;
  const SInt32 bands = rawValue("BANDS", true).empty() ? 1 : std::max<SInt32>(Getpdsinteger("BANDS", true), 1);
  if (!imageFillsItsRecords(SInt64(height) * bands * (gaps[0] + gaps[1] + SInt64(width) * (bits / 8))))
    return Damagedfile();
  Importcontext ctx =
      Readercontext(Pdsdataoffset, width, height, bits == 8 ? kDepth8 : signedData ? kDepth16Signed : kDepth16Unsigned);
  ctx.ImportInvert = bits == 8;
  ctx.Rowprefix = gaps[0];
  ctx.Rowsuffix = gaps[1];
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  ImageIsLoaded = true;

  PicInfo* p = Info;
  p->ImageClass = Getpdsstring("SPACECRAFT_NAME") == Str255("MAGELLAN") ? 22 : 99;
  p->OrvFormat = kFormatPdslabel;
  p->isSPM = false;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  const double scale = Getpdsreal("MAP_SCALE");
  if (single(scale) != 0) {
    std::string unit = between(rawValue("MAP_SCALE", false), '<', '/').substr(0, 11);
    if (unit == "M") unit = "m";
    else if (unit == "KM") unit = "km";
    p->ScanStepX = p->ScanStepY = single(scale);
    p->XYUnit = Str11(Str255(unit));
  } else {
    p->ScanStepX = p->ScanStepY = 1.0f;
    p->XYUnit = "";
  }
  p->ScanSizeX = single(width) * p->ScanStepX;
  p->ScanSizeY = single(height) * p->ScanStepY;
  readMapProjection(p);
  // "1993-08-01T12:30:00" gives "01/08/93  12:30".
  const std::string t = Str31(Getpdsstring("PRODUCT_CREATION_TIME")).str();
  std::string date;
  if (t.size() >= 16) date = t.substr(8, 2) + "/" + t.substr(5, 2) + "/" + t.substr(2, 2) + "  " + t.substr(11, 5);
  p->Instrument.Date = Str31(Str255(date));
  p->Instrument.Note = Getpdsstring("DATA_SET_ID") + Str255("  ") + Str255(date);
  Commentstr = p->Instrument.Note;
  p->ZUnit = "";
  if (single(scale) != 0) Doxycalib();
  else Donocalib();
  p->SourceFile = FileSpec;
  return Finishoneimage();
}

ORVANE_READER(kFormatPdslabel, Openpdsfimage);
