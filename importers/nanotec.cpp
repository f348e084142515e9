#include "importers/nanotec.h"

#include <algorithm>
#include <cmath>
#include <string>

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
#include "importers/readerframe.h"
#include "measure/corruption.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

constexpr SInt32 kFirstRead = 2560;

bool missing(const Str255& s) { return s.view() == kNotfound; }

Str255 text(const char* key) {
  const Str255 t = Getstraftercolon(key, 0);
  return missing(t) ? Str255() : t;
}

single single0(double v) { return std::fabs(v) < 3e38 ? single(v) : 0.0f; }

// The number a key's value begins with (a unit may follow it): false when
// the key is missing or its value begins with no number.
bool leadingNumber(const char* key, double& v) {
  const Str255 t = Stripped(text(key));
  const size_t sp = t.view().find(' ');
  return Headernumber(Str255(t.view().substr(0, sp)), v);
}

// A key the image cannot be read without: its number, or the message.
bool required(const char* key, double& v) {
  if (missing(Getstraftercolon(key, 0))) return Missingkey(key);
  if (!leadingNumber(key, v)) return Unreadablekey(key, Stripped(text(key)));
  return true;
}
// A descriptive number (an angle, the set point): 0 where the value holds none.
double number(const char* key) {
  double v = 0;
  return leadingNumber(key, v) ? v : 0;
}
bool requiredWhole(const char* key, SInt32& v) {
  double d = 0;
  if (!required(key, d)) return false;
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::floor(d)) return Unreadablekey(key, Stripped(text(key)), "whole number");
  v = SInt32(d);
  return true;
}

// The unit of a "number unit" value: what follows its first space.
Str11 unitOf(const Str255& v) {
  const size_t sp = v.view().find(' ');
  return Str11(sp == std::string_view::npos ? v.view() : v.view().substr(sp + 1));
}

bool notWduz() {
  const Str255 rest = Getstrafter("SxM Image", 0);
  return missing(rest) || rest.view().find("file") == std::string_view::npos;
}

// "18/06/2021, 14:12:26.398" gives "18/06/21  14:12".
Str31 dateText() {
  Str255 t = Stripped(text("Acquisition time"));
  std::string s(Str31(t.view()).view());
  if (s.size() > 6) s.erase(6, std::min<size_t>(2, s.size() - 6));
  if (s.size() >= 9) s[8] = ' ';
  return Str31(std::string_view(s).substr(0, 15));
}

// The file offset just past the header's end marker and its line end, or
// -1 when the bytes read hold no marker.
SInt32 markerEnd() {
  static constexpr std::string_view kMarker = "[Header end]";
  const std::string_view bytes(reinterpret_cast<const char*>(Charbuffer + 1), size_t(std::max<SInt32>(Numbytes, 0)));
  const size_t at = bytes.find(kMarker);
  if (at == bytes.npos) return -1;
  size_t end = at + kMarker.size();
  if (end < bytes.size() && bytes[end] == '\r') ++end;
  if (end < bytes.size() && bytes[end] == '\n') ++end;
  return SInt32(end);
}

}  // namespace

bool Opennanotecimage() {
  Beginreader(false);
  if (Readtextheader(kFirstRead, "ORV image") < 0) return false;
  if (notWduz()) {
    Messagestr = "The file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is not an ORV image file.";
    Putmessage(Messagestr);
    return false;
  }
  // Headers reach 4.6 KB: the whole header is read when it is longer than
  // the first read, and it is split into lines up to its end only.
  SInt32 headerSize = 0;
  if (!requiredWhole("Image header size", headerSize)) return false;
  if ((headerSize > Numbytes || markerEnd() < 0) && Numbytes == kFirstRead) {
    // The size may fall short of the marker: read past it, and where the
    // marker is not yet in sight, as far as a header can reach.
    const SInt32 n = markerEnd() < 0 ? kCharbufferText - 1 : std::min(std::max(headerSize, kFirstRead) + 256, kCharbufferText - 1);
    const SInt32 count = Readheaderbytes(FileSpec, n, "ORV image");
    if (count < 0) return false;
    Numbytes = count;
    // The line ends were judged at the first read.
    const bool quiet = SuppressCorruptMessage, swapped = Fileiscorrupt;
    SuppressCorruptMessage = true;
    Convertcharstostrs(std::min(count + 1, kCharbufferText));
    SuppressCorruptMessage = quiet;
    Fileiscorrupt = swapped;
  }
  // Blanks may follow the marker up to the header size; a size that ends
  // before the marker is wrong, and the samples start after the marker.
  // Without a marker nothing says where they start.
  const SInt32 end = markerEnd();
  if (end < 0) return Corruptheader();
  if (end > headerSize && headerSize >= 0) {
    Messagestr = "The image header size read from file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" ends before the header does. The image is read from the end of the header.";
    Putcaution(Messagestr);
    headerSize = end;
  }
  // The samples' type: "short" (also where the key is absent, as in older
  // files) or "double"; another name is no type the samples can be read as.
  const Str255 type = Stripped(text("Image Data Type"));
  const bool real = type.view() == "double";
  if (!real && !type.empty() && type.view() != "short") return Unreadablekey("Image Data Type", type, "type of samples (short, double)");
  const Str255 version = Stripped(Getstrafter("Acquired with version", 0));
  SInt32 width = 0, height = 0;
  if (!requiredWhole("Number of columns", width) || !requiredWhole("Number of rows", height)) return false;
  if (Xypixelsoutofrange(width, height)) return false;
  // The scan's size and the data's span are the image's scales.
  double sizeX = 0, sizeY = 0, spanZ = 0;
  if (!required("X Amplitude", sizeX) || !required("Y Amplitude", sizeY) || !required("Z Amplitude", spanZ)) return false;
  Importcontext ctx = Readercontext(headerSize, width, height, real ? kDepth64Real : kDepth16Signed);
  // The samples end the file: a text-mode transfer or inserted or lost
  // bytes moved them.
  if (!Filelengthmatches(SInt64(headerSize) + Rawfileslicebytes(ctx))) return false;
  if (!Datainfile(ctx)) return false;
  if (!Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  in.DataType = Str31(text("Head type").view());
  if (in.DataType.view().find("AFM") != std::string_view::npos) p->ImageClass = 4;
  p->HeightLabel = Str31(text("Acquisition channel").view());
  in.ImageData = p->HeightLabel;
  in.VersionText = missing(version) ? Str255() : version;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  p->ScanSizeX = single0(sizeX);
  p->ScanSizeY = single0(sizeY);
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Rotation = single0(number("Angle"));
  in.Bias = single0(number("Set Point"));
  in.Setpoint = 0;
  in.Value = single0(number("Force constant"));
  in.TimePerPoint = 0;
  in.Date = dateText();
  in.Note = text("Comments");
  p->NameStem = "";
  p->XYUnit = unitOf(text("X Amplitude"));
  Str11 zunit = unitOf(text("Z Amplitude"));
  if (zunit.view() == "\xC5") zunit = "\x81";  // Å of Windows to Å of the program's character set
  // The Z amplitude is the span of the file's data, before any levelling
  // of the load narrowed the range of the pixels. Constant data have none:
  // every height is then the same.
  const SInt64 span = SInt64(p->DataMax) - p->DataMin;
  // The span is in the import's raw units: the value per file value is the
  // amplitude per raw unit times the raw units of one file value.
  const double zscale = span > 0 ? spanZ * ctx.UnitsPerValue / double(span) : 0.0;
  Setreaderzscale(zscale, Str255(zunit), ctx);
  Doxyzcalib();
  Checkunits();
  return Finishoneimage();
}

ORVANE_READER(kFormatNanotec, Opennanotecimage);
