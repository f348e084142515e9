// Surface Data Format files in their text form (format code 45): a first
// line "aISO-<version>", key = value lines, a line holding "*", the
// heights as numbers in text, and more key = value lines at the end. One
// file gives one height image.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "state/activity.h"
#include "display/closing.h"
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
#include "measure/units.h"
#include "state/settings.h"
#include "text/logcontext.h"

bool Opensdfimage();

namespace {

constexpr SInt32 kHeadBytes = 512;
constexpr SInt32 kTailBytes = 2048;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

double realAfter(const char* key) {
  const Str255 t = Getstrafterequals(key);
  return t.view() == kNotfound ? 0.0 : Headerreal(t);
}

// A key the image is read or scaled by: there, and holding a number (a
// scale one other than 0). A value written as no finite number ("NaN",
// "inf") reads as such, for the calibration's own caution; a word, a blank
// or a number cut short is damage.
bool required(const char* key) {
  const Str255 t = Stripped(Getstrafterequals(key));
  if (t.view() == kNotfound) return Missingkey(key);
  double v = 0;
  if (!Headernumber(t, v)) return std::isfinite(Headerreal(t)) ? Unreadablekey(key, t) : true;
  // A spacing or a height of 0 a unit would make every pixel one place, or
  // every height one.
  if (v == 0 && std::strstr(key, "scale")) return Unreadablekey(key, t, "scale");
  return true;
}

// A whole number, rounded half away from zero; -1 beyond the 32-bit range.
SInt32 wholeAfter(const char* key) {
  const double v = realAfter(key);
  if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
  return Roundaway(v);
}

// Where the numbers begin: after the end (CR, LF or CR LF) of the first
// line that holds only "*", the line that ends the header; a "*" within a
// key's value does not count. -1 when no such line ends among the first
// 511 bytes.
SInt32 dataOffset(const UInt8* b, SInt32 n) {
  n = std::min<SInt32>(n, kHeadBytes - 1);
  SInt32 start = 0;
  for (SInt32 i = 0; i < n; ++i) {
    if (b[i] != 13 && b[i] != 10) continue;
    std::string_view line(reinterpret_cast<const char*>(b + start), size_t(i - start));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    SInt32 end = i + 1;
    if (b[i] == 13 && i + 1 < n && b[i + 1] == 10) end = i + 2;
    if (line == "*") return end;
    start = end;
    i = end - 1;
  }
  return -1;
}

// What the data hold, from offset up to the "*" that ends them (or the end
// of the file): their values, each a number written out, and any bytes no
// text holds (which would split a number in two and shift every height
// after it) or words among them.
struct Datascan {
  SInt64 values = 0;
  bool nontext = false, words = false;
};
Datascan scanData(SInt32 offset, SInt32 length) {
  static UInt8 chunk[65536];
  Datascan d;
  std::string token;
  auto flush = [&]() {
    if (token.empty()) return;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    d.words = d.words || end != token.c_str() + token.size();
    ++d.values;
    token.clear();
  };
  for (SInt64 at = offset; at < length; at += sizeof chunk) {
    const SInt32 n = Readfilebytes(FileSpec, at, chunk, SInt32(sizeof chunk), "ORV image");
    if (n <= 0) break;
    const UInt8* end = std::find(chunk, chunk + n, UInt8('*'));
    if (Holdsnontextbytes(chunk, end - chunk)) d.nontext = true;
    for (const UInt8* c = chunk; c < end; ++c) {
      if (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n') flush();
      else if (token.size() < 255) token += char(*c);
    }
    if (end != chunk + n) break;
  }
  flush();
  return d;
}

void fillRecord(SInt32 width, SInt32 height, const Str255& version, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  in.VersionText = version;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanStepX = single(realAfter("Xscale") * 1e9);
  p->ScanStepY = single(realAfter("Yscale") * 1e9);
  p->ScanSizeX = single(width * double(p->ScanStepX));
  p->ScanSizeY = single(height * double(p->ScanStepY));
  in.Rotation = single(realAfter("ImageAngleX"));
  in.Setpoint = single(realAfter("ImageTunnel"));
  in.Bias = single(realAfter("ImageBias"));
  in.Value = single(realAfter("ImageForce"));
  double speed = realAfter("ImageSpeed") * 1e6;
  if (!std::isfinite(speed)) speed = 0;
  in.TimePerPoint = Roundaway16(speed);
  Str255 date = Stripped(Getstrafterequals("ImageScanTime"));
  const std::string_view d = date.view();
  const size_t colon = d.find(':');
  in.Date = Str31(d.substr(0, colon == d.npos ? d.npos : std::min(d.size(), colon + 3)).substr(0, 31));
  const Str255 comment = Stripped(Getstrafterequals("ImageComments"));
  const std::string_view c = comment.view();
  in.Note = c.size() < 3 || comment.view() == kNotfound ? Str255() : Str255(c.substr(1, c.size() - 2));
  p->NameStem = "";
  // The stored numbers times Zscale are heights in metres.
  const double perNumber = realAfter("Zscale") * 1e9;
  Setreaderzscale(perNumber, "nm", ctx);
  p->XYUnit = "nm";
  Doxyzcalib();
}

}  // namespace

bool Opensdfimage() {
  Beginreader(true);
  SInt32 length = 0;
  UInt8 head[kHeadBytes];
  const SInt32 got = Readfilebytes(FileSpec, 0, head, kHeadBytes, "ORV image", &length);
  if (got < 0) return false;
  if (got < 5 || std::memcmp(head, "aISO-", 5) != 0) {
    Putmessage(Str255("The file ") + quotedName() + Str255(" is not an SDF image file."));
    return false;
  }
  const SInt32 offset = dataOffset(head, got);
  if (offset < 0) {
    Putmessage(Str255("The file ") + quotedName() + Str255(" has a header that is much larger than expected."));
    return false;
  }
  // The header's keys, a return, and the key lines among the last bytes of
  // the file. Lines of numbers are left out: they hold no keys, and long
  // ones would be reported as overlong parameter lines.
  std::memcpy(Charbuffer + 1, head, size_t(offset));
  SInt32 count = offset;
  Charbuffer[++count] = 13;
  const SInt32 tailAt = std::max<SInt32>(offset, length - kTailBytes);
  UInt8 tail[kTailBytes];
  const SInt32 t = Readfilebytes(FileSpec, tailAt, tail, kTailBytes, "ORV image");
  if (t < 0) return false;
  SInt32 i = 0;
  if (tailAt > offset)  // the first line is a part of one
    while (i < t && tail[i] != 13 && tail[i] != 10) ++i;
  while (i < t) {
    SInt32 e = i;
    while (e < t && tail[e] != 13 && tail[e] != 10) ++e;
    SInt32 k = i;
    while (k < e && (tail[k] == ' ' || tail[k] == '\t')) ++k;
    const bool number = k < e && std::strchr("0123456789+-.", tail[k]) != nullptr;
    if (!number && e > i) {
      std::memcpy(Charbuffer + count + 1, tail + i, size_t(e - i));
      count += e - i;
      Charbuffer[++count] = 13;
    }
    i = e + 1;
  }
  std::memset(Charbuffer + 1 + count, 0, size_t(kCharbufferSize - 1 - count));
  Charbuffer[0] = 0;
  Numbytes = count;
  Paramfspec = FileSpec;
  Convertcharstostrs(count + 1);
  const Str255 version(Strbuffer[1].view().substr(std::min<size_t>(5, Strbuffer[1].view().size())));
  for (const char* key : {"NumPoints", "NumProfiles", "Xscale", "Yscale", "Zscale"})
    if (!required(key)) return false;
  // Bytes no text holds in a header whose keys read: they may have cut
  // another key's line short.
  Cautionnontextheader(head, offset);
  const SInt32 width = wholeAfter("NumPoints"), height = wholeAfter("NumProfiles");
  if (Xypixelsoutofrange(width, height)) return false;
  // Every number takes a character and a separator: a file too short for
  // the points it names is damaged before an image of them is made.
  if (SInt64(width) * height > (SInt64(length) - offset + 1) / 2) return Damagedfile();
  // The data hold one number a point: one more or fewer is a count of the
  // header changed (NumPoints one less would leave numbers over and show
  // every profile after the first shifted).
  const Datascan data = scanData(offset, length);
  if (data.nontext || data.words) return Damagedfile();
  if (data.values != SInt64(width) * height) {
    Putmessage(Str255("File ") + quotedName() + Str255(" is damaged or not in the expected format: its header gives ") +
               Str255("NumPoints = ") + Long2str(width) + Str255(" and NumProfiles = ") + Long2str(height) +
               Str255(" (") + Str255(std::to_string(SInt64(width) * height)) + Str255(" points), and its data hold ") +
               Str255(std::to_string(data.values)) + Str255(data.values == 1 ? " number." : " numbers."));
    return false;
  }
  Importcontext ctx = Readercontext(offset, width, height, kDepthText);
  if (!Importreaderimage(ctx)) return false;
  if (Textvaluecount < SInt64(width) * height) {
    // Fewer numbers than the header promises: no image of guessed heights.
    Getridofwindow(Info);
    Putmessage(Str255("File ") + quotedName() + Str255(" is damaged or not in the expected format."));
    return false;
  }
  fillRecord(width, height, version, ctx);
  Checkunits();
  return Finishoneimage();
}

ORVANE_READER(kFormatSdf, Opensdfimage);
