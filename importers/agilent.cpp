#include "importers/agilent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "state/activity.h"
#include "base/keys.h"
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
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 10240;

bool missing(const Str255& s) { return s.view() == kNotfound; }

Str255 textAfter(const char* key, SInt16 line) {
  const Str255 t = Getstrafter(key, line);
  return missing(t) ? Str255() : t;
}

// The number a key's value begins with; false when it begins with none.
bool leadingNumber(const char* key, SInt16 line, double& v) {
  const Str255 t = Stripped(textAfter(key, line));
  return Headernumber(Str255(t.view().substr(0, t.view().find(' '))), v);
}

// A descriptive number (an angle, a speed): 0 where the value holds none.
double numberAfter(const char* key, SInt16 line) {
  double v = 0;
  return leadingNumber(key, line, v) && std::isfinite(v) ? v : 0;
}

// A number the image is read or scaled by: missing or holding none is damage.
bool required(const char* key, SInt16 line, double& v) {
  if (missing(Getstrafter(key, line))) return Missingkey(key);
  if (!leadingNumber(key, line, v)) return Unreadablekey(key, Stripped(textAfter(key, line)));
  return true;
}

SInt32 wholeAfter(const char* key) {
  const double v = numberAfter(key, 0);
  if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
  return Roundaway(v);
}

single single0(double v) { return std::fabs(v) < 3e38 ? single(v) : 0.0f; }

struct Scan {
  Str31 version;
  SInt32 dataStart = 0;
  bool wide = true;  // "BINARY_32"
  bool numbered = false;
};

// "Www Mmm dd hh:mm:ss yyyy" gives "dd Mmm yyyy"; other forms stay as read.
Str31 dateText() {
  const Str31 d(Stripped(textAfter("dateModified", 0)).view());
  if (d.length() != 24) return d;
  Str255 r = Extractstr(Str255(d), 9, 11);
  r += Extractstr(Str255(d), 5, 8);
  r += Rightstr(Str255(d), 4);
  return Str31(r.view());
}

void fillRecord(const Scan& s, SInt16 k, SInt16 labelLine, const Str255& label, SInt32 width, SInt32 height,
                const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  const Str31 mode(Stripped(textAfter("mode", 0)).view());
  in.DataType = mode;
  if (mode.view().find("AFM") != std::string_view::npos) {
    p->ImageClass = 4;
    in.AFMMode = mode;
    in.DataType = "AFM";
  }
  p->HeightLabel = Str31(label.view());
  in.ImageData = label;
  in.VersionText = Str255(s.version);
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = single0(numberAfter("xLength", 0) * 1e9);
  p->ScanSizeY = single0(numberAfter("yLength", 0) * 1e9);
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Rotation = single0(numberAfter("scanAngle", 0));
  in.Bias = in.Setpoint = in.Value = 0;
  const double speed = numberAfter("scanSpeed", 0);
  const double tpp = speed > 0 ? 1e6 / speed / width : 0;
  in.TimePerPoint = SInt16(std::clamp<SInt32>(Roundaway(tpp), 0, 32767));
  in.Date = dateText();
  in.Note = textAfter("comment", 0);
  p->NameStem = "";
  p->XYUnit = "nm";
  Str255 unit = Stripped(textAfter("bufferUnit", labelLine));
  unit = Str255(Str11(unit.view()).view());
  if (unit.view() == "um") unit = "\xB5m";
  // A 32-bit word holds its 24-bit sample in the top three bytes: read
  // whole, it spans the buffer's range with 31 bits; 16-bit samples span
  // it with their own width.
  const double range = numberAfter("bufferRange", labelLine);
  Setreaderzscale(s.wide ? range * std::ldexp(1.0, -31) : range / 65536.0, unit, ctx);
  if (s.numbered) {
    p->Title = Str31((Str255(p->Title) + Str255(" #") + Long2str(k)).view());
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Doxyzcalib();
}

bool importBuffer(const Scan& s, SInt16 k, SInt16 labelLine, const Str255& label) {
  const SInt32 width = wholeAfter("xPixels"), height = wholeAfter("yPixels");
  if (Xypixelsoutofrange(width, height)) return false;
  // Buffers follow each other at their own sample width.
  const SInt64 at = SInt64(s.dataStart) + SInt64(k - 1) * width * height * (s.wide ? 4 : 2);
  if (at > 0x7FFFFFFF) return false;
  Importcontext ctx = Readercontext(SInt32(at), width, height, s.wide ? kDepth32 : kDepth16Unsigned);
  ctx.ORV32isReal = false;
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  fillRecord(s, k, labelLine, label, width, height, ctx);
  return true;
}

}  // namespace

bool Openagilent() {
  Beginreader(false);
  if (Readtextheader(kHeaderBytes, "SPM image") < 0) return false;
  if (Strbuffer[1].view().find("fileType") == std::string_view::npos) return Corruptheader();
  Scan s;
  Str255 v = Stripped(textAfter("version", 0));
  const size_t sp = v.view().find(' ');
  if (sp != std::string_view::npos) v = Str255(v.view().substr(sp + 1));
  s.version = Str31(v.view());
  // The data begin past the line end of the first "BINARY_32": CR LF, or a
  // lone LF or CR where the file was written with those.
  static constexpr char kKey[] = "BINARY_32";
  const UInt8* b = Charbuffer + 1;
  const UInt8* e = b + Numbytes;
  const UInt8* at = std::search(b, e, kKey, kKey + 9);
  if (at == e) {
    Messagestr = "The header of image file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\"";
    Messagestr += char(13);
    Messagestr += " is not formatted as expected.";
    Messagestr += char(13);
    Messagestr += "The image will not be loaded.";
    Putmessage(Messagestr);
    return false;
  }
  const UInt8* after = at + 9;
  if (after < e && *after == '\r') ++after;
  if (after < e && *after == '\n') ++after;
  s.dataStart = SInt32(after - b);
  s.wide = Stripped(textAfter("data", 0)).view() == "BINARY_32";
  // The scan's size and every buffer's range are the images' scales: one
  // that holds no number is damage, found before any window is made.
  double scale = 0;
  if (!required("xLength", 0, scale) || !required("yLength", 0, scale)) return false;
  SInt64 buffers = 0;
  for (SInt16 l = Findspecificstrpos("bufferLabel", 0); l != 0; l = Findspecificstrpos("bufferLabel", l), ++buffers)
    if (!required("bufferRange", l, scale)) return false;
  // The buffers end the file: a text-mode transfer (which changes the line
  // ends of the header and the bytes of the samples) or bytes inserted or
  // lost moved them.
  const SInt32 w = wholeAfter("xPixels"), h = wholeAfter("yPixels");
  if (buffers > 0 && w > 0 && h > 0 && !Filelengthmatches(s.dataStart + buffers * w * h * (s.wide ? 4 : 2))) return false;
  Beginchannels();
  SInt16 line = 0;
  for (SInt16 k = 1; k <= kMaxChannels; ++k) {
    line = Findspecificstrpos("bufferLabel", line);
    if (line == 0) break;
    if (k == 1) s.numbered = Findspecificstrpos("bufferLabel", line) != 0;
    const Str255 label = Stripped(textAfter("bufferLabel", SInt16(line - 1)));
    bool ok = true;
    if (Oktodisplay(k, label)) {
      const bool more = Findspecificstrpos("bufferLabel", line) != 0;
      ok = importBuffer(s, k, line, label);
      if (ok) Channelloaded(k, "Agilent PicoView", more);
    } else {
      Channelskipped(k, Str255());
    }
    // Browsing shows the first buffer only.
    if (Browsing || !ok) break;
  }
  return Endchannels();
}

ORVANE_READER(kFormatAgilent, Openagilent);
