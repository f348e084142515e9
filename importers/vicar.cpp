// Planetary images with VICAR labels (format code 38): KEY=VALUE items from
// the file's start, the label's length in LBLSIZE. The samples are read as
// the label says: FORMAT (bytes, 16- or 32-bit integers, reals), INTFMT
// (the integers' byte order) or REALFMT (the reals'), and after NLB binary
// header records.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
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
#include "text/logcontext.h"

bool Openpdssimage();

namespace {

constexpr SInt32 kVicarfirst = 2048;  // read first, to find LBLSIZE

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// The item that begins with key and its equals sign; 0 for none.
SInt16 findItem(std::string_view key) {
  for (SInt16 i = 1; i <= Numstrings; ++i) {
    const std::string_view it = Strbuffer[size_t(i)].view();
    if (it.size() > key.size() && it.starts_with(key) && it[key.size()] == '=') return i;
  }
  return 0;
}
std::string rawValue(std::string_view key) {
  const SInt16 i = findItem(key);
  return i ? std::string(Strbuffer[size_t(i)].view().substr(key.size() + 1)) : std::string();
}

// A count of the label: absent (0, the file names none), a whole number
// from `least` on, or damage (false, with the message): a count read as 0
// where it said another would read binary records as the image.
bool labelCount(const char* key, SInt32 least, SInt32& v) {
  v = 0;
  if (!findItem(key)) return true;
  const std::string text = rawValue(key);
  if (!Headerwhole(Str255(text), v) || v < least) return Unreadablekey(key, Str255(text), least > 0 ? "count of bands" : "count");
  return true;
}

// The counts of the label that name one thing twice: the samples of a line
// (N1, and NS), the lines (N2, NL) and the bands (N3, NB), placed by the
// organisation of the file (ORG: bands after lines, BSQ; bands within
// lines, BIL; bands within pixels, BIP). Where both are given they agree
// in every sound label; one changed (a digit damaged) would read the image
// at another width. False after the message.
bool countsAgree() {
  const std::string org = Getvicarstring("ORG").str();
  const char* const bsq[3][2] = {{"N1", "NS"}, {"N2", "NL"}, {"N3", "NB"}};
  const char* const bil[3][2] = {{"N1", "NS"}, {"N2", "NB"}, {"N3", "NL"}};
  const char* const bip[3][2] = {{"N1", "NB"}, {"N2", "NS"}, {"N3", "NL"}};
  const auto& pairs = org == "BIL" ? bil : org == "BIP" ? bip : bsq;
  for (const auto& pair : pairs) {
    if (!findItem(pair[0]) || !findItem(pair[1])) continue;
    const SInt32 a = Getvicarinteger(pair[0]), b = Getvicarinteger(pair[1]);
    if (a == b) continue;
    Putmessage(Str255("The label of ") + quotedName() + Str255(" gives ") + Str255(pair[0]) + Str255("=") +
               Long2str(a) + Str255(" but ") + Str255(pair[1]) + Str255("=") + Long2str(b) +
               Str255(", which count the same: the label is damaged."));
    return false;
  }
  return true;
}

// The file holds records of RECSIZE bytes: the label's, NLB binary label
// records and N2 x N3 lines; a label at its end (EOL=1) follows them, and
// begins with its own LBLSIZE. A label grown by a few bytes (a value edited
// to more digits) pushes all of them along, so what follows the records is
// no label, or the file is longer than its records. Without an end label
// the file ends with its last line: one longer by whole records has lost a
// count of them (NLB read short), and would show binary records as lines.
bool labelLongerThanItSays(SInt32 recsize, SInt32 length) {
  if (recsize <= 0) return false;
  auto count = [](const char* key, const char* instead) {
    const SInt32 n = findItem(key) ? Getvicarinteger(key) : Getvicarinteger(instead);
    return SInt64(std::max<SInt32>(n, 1));
  };
  const SInt64 records = SInt64(std::max<SInt32>(Getvicarinteger("NLB"), 0)) + count("N2", "NL") * count("N3", "NB");
  const SInt64 end = SInt64(Vicarlabelsize) + records * recsize;
  // Records the file does not hold: a count changed (more bands), or a file cut short.
  if (end > length) return true;
  if (Getvicarinteger("EOL") != 1) return end != length;
  UInt8 next[8];
  if (end >= length) {
    // The label at the end lost, the image whole; or a count of records
    // read one more, the end label taken for the last line.
    Readfilebytes(FileSpec, end - recsize, next, 8, "image");
    return std::memcmp(next, "LBLSIZE=", 8) == 0;
  }
  Readfilebytes(FileSpec, end, next, 8, "image");
  return std::memcmp(next, "LBLSIZE=", 8) != 0;
}

}  // namespace

void Splitlabelitems(SInt32 n) {
  Numstrings = 0;
  std::string item;
  bool quoted = false, begun = false;
  auto flush = [&]() {
    if (!begun) return;
    Strbuffer[size_t(Numstrings)] = Str255(item);
    item.clear();
    begun = false;
  };
  auto begin = [&]() -> bool {
    if (begun) return true;
    if (Numstrings + 1 >= kMaxStrbuffer) return false;
    ++Numstrings;
    begun = true;
    return true;
  };
  for (SInt32 k = 1; k < n && k < kCharbufferText; ++k) {
    const UInt8 c = Charbuffer[k];
    if (c == 0) break;
    if (c == ' ' && !quoted) {
      flush();
      continue;
    }
    if (!begin()) break;
    if (c == '\'') {
      item += '\'';
      quoted = !quoted;
      if (!quoted) {
        flush();
        ++k;  // the character after a closing quote
      }
      continue;
    }
    if (c >= 32 && item.size() < 254) item += char(c);
  }
  flush();
}

void Readvicarlabel() {
  Vicarlabelsize = 0;
  Numstrings = 0;
  Err = noErr;
  SInt32 n = Readheaderbytes(FileSpec, kVicarfirst, "image");
  if (n < 0) {
    Err = fnfErr;
    return;
  }
  Paramfspec = FileSpec;
  Splitlabelitems(n + 1);
  const SInt32 size = Getvicarinteger("LBLSIZE");
  // A longer label is read whole, as far as the buffer holds it.
  if (size > kVicarfirst) {
    n = Readheaderbytes(FileSpec, std::min(size, kCharbufferText - 1), "image");
    if (n < 0) return;
    Splitlabelitems(n + 1);
  }
  Vicarlabelsize = size;
}

Str255 Getvicarstring(const Str255& key) {
  std::string v = rawValue(key.view());
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
  else if (!v.empty() && v.front() == '\'') v = v.substr(1);
  return Str255(v);
}
double Getvicarreal(const Str255& key) {
  const std::string v = rawValue(key.view());
  const double d = std::strtod(v.c_str(), nullptr);
  return std::isfinite(d) ? d : 0;
}
SInt32 Getvicarinteger(const Str255& key) {
  const double d = Getvicarreal(key);
  return d >= -2147483648.0 && d <= 2147483647.0 ? SInt32(d) : 0;
}

bool Openpdssimage() {
  Beginreader(false);
  Readvicarlabel();
  SInt32 length = 0;
  UInt8 probe[1];
  Readfilebytes(FileSpec, 0, probe, 1, "image", &length);
  if (Err != noErr || Vicarlabelsize < 1 || Vicarlabelsize >= length) {
    Putmessage(Str255("Error reading parameters from file ") + quotedName() + Str255("."));
    return false;
  }
  // The counts the records are read by: none of them may be read as 0
  // where the label says another.
  SInt32 nlb = 0, bands = 0, counted = 0;
  if (!labelCount("NLB", 0, nlb) || !labelCount("N3", 1, bands) || !labelCount("NB", 1, bands) ||
      !labelCount("RECSIZE", 0, counted) || !labelCount("N1", 0, counted) || !labelCount("N2", 0, counted) ||
      !labelCount("NS", 0, counted) || !labelCount("NL", 0, counted))
    return false;
  // NBB and NLB come together in the system label: one without the other
  // is a key lost (misspelt), and its binary records would be read as lines.
  if (findItem("NBB") && !findItem("NLB")) return Missingkey("NLB");
  if (!countsAgree()) return false;
  SInt32 width = Getvicarinteger("N1"), height = Getvicarinteger("N2");
  if (width == 0 && height == 0) {
    width = Getvicarinteger("NS");
    height = Getvicarinteger("NL");
  }
  if (Xypixelsoutofrange(width, height)) return false;
  if (!Getvicarstring("ENCODING_TYPE").empty())
    Putmessage("The image data has been encoded. The data will be loaded, but the image will (probably) not display correctly.");
  const std::string format = Getvicarstring("FORMAT").str();
  SInt32 depth = kDepth16Signed;
  bool real = false;
  if (format == "BYTE") depth = kDepth8;
  else if (format == "HALF" || format == "WORD" || format.empty()) depth = kDepth16Signed;
  else if (format == "FULL" || format == "LONG") depth = kDepth32;
  else if (format == "REAL") depth = kDepth32, real = true;
  else if (format == "DOUB") depth = kDepth64Real;
  else {
    Putmessage(Str255("VICAR files of the format ") + Str255(format) + Str255(" are not supported."));
    return false;
  }
  // The binary prefix of each line: a count the line's record holds, or a
  // label that cannot be read as it stands.
  const std::string nbbText = rawValue("NBB");
  // "NBB=" with no count after it is no label a program wrote: damage.
  if (findItem("NBB") && nbbText.empty()) return Damagedfile();
  char* end = nullptr;
  const double nbb = nbbText.empty() ? 0 : std::strtod(nbbText.c_str(), &end);
  SInt32 recsize = Getvicarinteger("RECSIZE");
  if (!nbbText.empty() && (end == nbbText.c_str() || *end != 0 || !(nbb >= 0) || nbb != std::floor(nbb) ||
                           nbb > std::max(0, recsize))) {
    Putmessage(Str255("The label of ") + quotedName() + Str255(" gives NBB=") + Str255(nbbText) +
               Str255(": a line of RECSIZE=") + Long2str(recsize) +
               Str255(" bytes cannot carry a binary prefix of that many bytes."));
    return false;
  }
  // A line's record is its binary prefix and its samples, in every
  // organisation: RECSIZE says so once more. (A label without it is read
  // by that size.)
  const SInt32 sampleBytes = depth == kDepth8 ? 1 : depth == kDepth16Signed ? 2 : depth == kDepth64Real ? 8 : 4;
  const SInt64 line = SInt64(nbb) + SInt64(Getvicarinteger("N1") ? Getvicarinteger("N1") : width) * sampleBytes;
  if (!findItem("RECSIZE")) {
    recsize = line > 0 && line <= 2147483647 ? SInt32(line) : 0;
  } else if (recsize != line) {
    Putmessage(Str255("The label of ") + quotedName() + Str255(" gives RECSIZE=") + Long2str(recsize) +
               Str255(", but its lines of ") + Long2str(width) + Str255(" samples of ") + Long2str(sampleBytes) +
               Str255(sampleBytes == 1 ? " byte" : " bytes") + Str255(" (FORMAT='") + Str255(format.empty() ? "HALF" : format) +
               Str255("') after NBB=") + Long2str(SInt32(nbb)) + Str255(" bytes take ") +
               Str255(std::to_string(line)) + Str255(": the label is damaged."));
    return false;
  }
  // The byte order of wider samples: HIGH or LOW (LOW when the oldest
  // labels leave it out). A label of the system that writes HOST always
  // gives it, so one without it there lost it.
  const Str255 intfmt = Getvicarstring("INTFMT");
  if (depth != kDepth8) {
    if (!findItem("INTFMT") && findItem("HOST")) return Missingkey("INTFMT");
    if (findItem("INTFMT") && intfmt != Str255("HIGH") && intfmt != Str255("LOW"))
      return Unreadablekey("INTFMT", intfmt, "byte order");
  }
  Bend = intfmt == Str255("HIGH");
  // Reals have an order of their own, REALFMT: IEEE (most significant
  // byte first), RIEEE (last) or VAX, the VAX's own forms, which the oldest
  // labels, without the key, mean. A label of the system that writes HOST
  // gives it, as it gives INTFMT.
  if (real || depth == kDepth64Real) {
    const Str255 realfmt = Getvicarstring("REALFMT");
    if (!findItem("REALFMT") && findItem("HOST")) return Missingkey("REALFMT");
    if (!findItem("REALFMT") || realfmt == Str255("VAX")) {
      Putmessage(Str255("The samples of ") + quotedName() + Str255(" are VAX reals (") +
                 Str255(findItem("REALFMT") ? "REALFMT='VAX'" : "a label without REALFMT") +
                 Str255("), which Orvane does not read."));
      return false;
    }
    if (realfmt != Str255("IEEE") && realfmt != Str255("RIEEE")) return Unreadablekey("REALFMT", realfmt, "real format");
    Bend = realfmt == Str255("IEEE");
  }
  const SInt64 offset = SInt64(Vicarlabelsize) + SInt64(Getvicarinteger("NLB")) * std::max(0, recsize);
  if (offset < 0 || offset >= length) return Damagedfile();
  if (labelLongerThanItSays(recsize, length)) return Damagedfile();
  Importcontext ctx = Readercontext(SInt32(offset), width, height, depth);
  ctx.Rowprefix = SInt32(nbb);  // each line's binary header, passed over
  ctx.ORV32isReal = real;
  ctx.ImportInvert = depth == kDepth8;  // bright is white, as the 16-bit scaling shows it
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  ImageIsLoaded = true;

  PicInfo* p = Info;
  p->Map = Maprecord{};
  p->ImageClass = 99;
  p->OrvFormat = kFormatPds;
  p->isSPM = false;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  double size = Getvicarreal("PIXSIZ");
  Str255 unit = Str11(Getvicarstring("DN_UNITS"));
  if (size != 0) {
    if (unit == Str255("METERS")) {
      unit = "m";
      if (size > 1000) {
        size /= 1000;
        unit = "km";
      }
    }
    p->ScanStepX = p->ScanStepY = single(size);
    p->XYUnit = Str11(unit);
  } else {
    p->ScanStepX = p->ScanStepY = 1.0f;
    p->XYUnit = "";
  }
  p->ScanSizeX = single(width) * p->ScanStepX;
  p->ScanSizeY = single(height) * p->ScanStepY;
  // "Sun Aug 01 12:30:00 1993" gives "01 Aug 93  12:30".
  const std::string dt = Str31(Getvicarstring("DAT_TIM")).str();
  std::string date;
  if (dt.size() == 24) date = dt.substr(8, 3) + dt.substr(4, 4) + dt.substr(22, 2) + "  " + dt.substr(11, 5);
  p->Instrument.Date = Str31(Str255(date));
  p->Instrument.Note = Str255(date);
  Commentstr = p->Instrument.Note;
  p->ZUnit = "";
  if (size != 0) Doxycalib();
  else Donocalib();
  p->SourceFile = FileSpec;
  return Finishoneimage();
}

ORVANE_READER(kFormatPds, Openpdssimage);
