#include "importers/asylum.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "state/activity.h"
#include "base/filetypes.h"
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
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "spm/paramdump.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 384;
constexpr SInt32 kNoteBytes = 131072;
constexpr SInt32 kMaxLayers = 16;

template <int N>
PStr<N> cut(std::string_view s) {
  return PStr<N>(s.substr(0, N));
}

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

Str255 shortForm(const Str31& kind) {
  static constexpr std::pair<const char*, const char*> kShort[] = {
      {"Height", "Height"}, {"Deflection", "Defl"}, {"Amplitude", "Ampl"}, {"ZSensor", "ZSens"},
      {"Phase", "Phase"},   {"Lateral", "Lat"},     {"Frequency", "Freq"}, {"Current", "Cur"},
      {"Potential", "Pot"}, {"Capacitance", "Cap"}};
  for (const auto& [name, form] : kShort)
    if (kind.view() == name) return form;
  return Str255(kind);
}

// The Z unit of a data kind; the last match wins; false when none matches.
bool zUnitOf(std::string_view kind, Str15& unit) {
  static constexpr std::pair<const char*, const char*> kUnits[] = {
      {"Height", "m"},   {"ZSensor", "m"},  {"Deflection", "m"}, {"Amplitude", "m"},
      {"UserIn", "V"},   {"InputQ", "V"},   {"Lateral", "V"},    {"Potential", "V"},
      {"Frequency", "Hz"}, {"Current", "A"}, {"Phase", "\xA1"},  {"Count", ""}};
  bool found = false;
  for (const auto& [part, u] : kUnits)
    if (has(kind, part)) {
      unit = u;
      found = true;
    }
  return found;
}

// The text after the colon of the first note line that begins with key
// and a colon, blanks removed; empty when there is none. from is the line
// after which the search starts; the line found goes into at.
Str255 noteValue(std::string_view key, SInt16 from, SInt16* at = nullptr) {
  for (SInt32 i = std::max<SInt32>(from, 0) + 1; i <= std::min<SInt32>(Numstrings, kMaxStrbuffer); ++i) {
    const std::string_view l = Strbuffer[size_t(i)].view();
    if (l.size() > key.size() && l.substr(0, key.size()) == key && l[key.size()] == ':') {
      Str255 v(l.substr(key.size() + 1));
      Stripspaces(v);
      if (at) *at = SInt16(i);
      return v;
    }
  }
  return Str255();
}

struct File {
  SInt32 width = 0, height = 0;
  double stepX = 0, stepY = 0;
  SInt16 layers = 0;  // in the file
  SInt16 version = 0;
};

void fillRecord(const File& f, const Str31& kind, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 4;
  in.VersionText = Long2str(f.version);
  in.VersionNumber = f.version;
  p->isSPM = true;
  if (!kind.empty()) p->HeightLabel = kind;
  in.ImageData = p->HeightLabel;
  if (f.layers >= 2) {
    p->Title = cut<31>((Removesuffix(Str255(p->Title)) + Str255(" ") + shortForm(kind)).view());
    Updatewindowsmenuitem();
  }
  p->ScanPoints = SInt16(f.width);
  p->ScanLines = SInt16(f.height);
  p->ScanStepX = single(f.stepX * 1e6);
  p->ScanStepY = single(f.stepY * 1e6);
  p->ScanSizeX = single(f.width * f.stepX * 1e6);
  p->ScanSizeY = single(f.height * f.stepY * 1e6);
  p->XYUnit = "\xB5m";
  in.Rotation = Getrealaftercolon("ScanAngle", 0);
  in.Bias = in.Setpoint = 0;
  in.Value = 0;
  in.TimePerPoint = 0;
  SInt16 dateLine = 0;
  const Str255 date = noteValue("Date", 0, &dateLine);
  in.Date = Asylumdate(date, dateLine ? noteValue("Time", dateLine) : Str255());
  p->NameStem = "";
  p->ZOffset = 0;
  // One value of the file is one of its unit.
  double perValue = 1;
  Str15 unit = p->ZUnit;
  zUnitOf(kind.view(), unit);
  if (unit.view() == "m" || unit.view() == "A") {
    perValue = 1e9;
    unit = unit.view() == "m" ? "nm" : "nA";
  }
  Setreaderzscale(perValue, Str255(unit), ctx);
  Doxyzcalib();
}

// The parts of an Igor binary wave of version 5 after its 64-byte file
// header, as that header sizes them: the wave header and data, then the
// formula, the note, the units and the dimension labels.
struct Waveparts {
  SInt64 wave = 0;       // the 320-byte wave header and the data
  SInt64 noteAt = 0, note = 0;
  SInt64 labelsAt = 0, labels = 0;  // of the layer dimension
  SInt64 end = 0;        // where the wave ends; Asylum's thumbnails may follow
};

Waveparts partsOf(const UInt8* h) {
  Waveparts w;
  SInt64 size[15];
  for (int i = 0; i < 15; ++i) size[i] = Int32at(h + 4 + 4 * i);
  // wave, formula, note, data units, dimension units 0-3, dimension labels 0-3, indices, options 1 and 2
  w.wave = size[0];
  w.noteAt = 64 + size[0] + size[1];
  w.note = size[2];
  w.labelsAt = w.noteAt + size[2] + size[3] + size[4] + size[5] + size[6] + size[7] + size[8] + size[9];
  w.labels = size[10];
  w.end = 64;
  for (SInt64 v : size) w.end += v;
  for (SInt64 v : size)
    if (v < 0) w.end = -1;
  return w;
}

// The header's checksum: its 192 words add up to 0.
bool checksumHolds(const UInt8* h) {
  UInt16 sum = 0;
  for (int i = 0; i < kHeaderBytes; i += 2) sum = UInt16(sum + UInt16(h[i] | h[i + 1] << 8));
  return sum == 0;
}

// The note and the layers' labels stand where the header places them, as
// far as the file holds them: the note text alone (no zero or control
// bytes), each label a name ended by a zero within its slot. Bytes
// inserted, lost or repeated in the data before them move them: the note
// then begins with samples or runs into the labels, and each label slot
// begins with the end of what preceded it.
bool partsInPlace(const Waveparts& w, SInt32 layers, SInt64 length) {
  constexpr SInt64 kMostChecked = SInt64(16) << 20;
  const SInt64 to = std::min({length, w.labelsAt + w.labels, w.noteAt + kMostChecked});
  if (w.noteAt >= to) return true;
  std::vector<UInt8> b(size_t(to - w.noteAt));
  if (Readfilebytes(FileSpec, w.noteAt, b.data(), SInt32(b.size()), "ORV image") != SInt32(b.size())) return false;
  const SInt64 noteIn = std::min<SInt64>(w.note, SInt64(b.size()));
  if (Holdsnontextbytes(b.data(), noteIn) || std::find(b.begin(), b.begin() + noteIn, 0) != b.begin() + noteIn)
    return false;
  for (SInt32 slot = 0; slot <= std::min(layers, kMaxLayers); ++slot) {
    const SInt64 at = w.labelsAt - w.noteAt + 32 * SInt64(slot);
    if (32 * SInt64(slot + 1) > w.labels || at + 32 > SInt64(b.size())) break;
    const UInt8* l = b.data() + at;
    const UInt8* zero = std::find(l, l + 32, 0);
    if (zero == l + 32 || (slot > 0 && zero == l)) return false;
    for (const UInt8* c = l; c < zero; ++c)
      if (*c < 32 || *c == 127) return false;
  }
  return true;
}

}  // namespace

Str31 Asylumkindname(const Str31& label) {
  const std::string_view l = label.view();
  size_t q = l.find("Trace");
  if (q == l.npos) q = l.find("Retrace");
  return q == l.npos ? Str31() : cut<31>(l.substr(0, q));
}

Str31 Asylumdate(const Str255& date, const Str255& time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view d = date.view();
  std::string out;
  const size_t p = d.find(", 20");
  auto digits = [&](size_t at, size_t n) {
    if (at + n > d.size()) return false;
    for (size_t i = at; i < at + n; ++i)
      if (d[i] < '0' || d[i] > '9') return false;
    return true;
  };
  if (p != d.npos && p >= 7 && p + 6 <= d.size()) {
    // "Tue, Jun 12, 2012": day, month, the year's last two digits.
    out = std::string(d.substr(p - 2, 2)) + std::string(d.substr(p - 7, 5)) + std::string(d.substr(p + 4, 2));
  } else if (d.size() >= 10 && digits(0, 4) && d[4] == '-' && digits(5, 2) && d[7] == '-' && digits(8, 2)) {
    // "2019-10-24", as newer software writes it, in the same form.
    const int m = (d[5] - '0') * 10 + (d[6] - '0');
    out = std::string(d.substr(8, 2)) + " " + (m >= 1 && m <= 12 ? kMonths[m - 1] : "?") + " " +
          std::string(d.substr(2, 2));
  } else {
    out = std::string(d);
  }
  std::string_view t = time.view();
  const size_t c = t.find(':');
  if (c != t.npos) t = t.substr(0, std::min(t.size(), c + 3));
  if (!t.empty()) out += "  " + std::string(t);
  return cut<31>(out);
}

bool Openasylumimage() {
  Beginreader(false);
  UInt8 h[kHeaderBytes];
  SInt32 length = 0;
  const SInt32 got = Readfilebytes(FileSpec, 0, h, kHeaderBytes, "ORV image", &length);
  if (got < 0) return false;
  File f;
  f.version = Int16at(h);
  if (f.version != 5) {
    Putmessage(Str255("Asylum version ") + Long2str(f.version) + Str255(" not yet supported."));
    return false;
  }
  if (got < kHeaderBytes || !checksumHolds(h)) return Corruptheader();
  if (Int16at(h + 80) != 2) {
    Putmessage("Asylum Research AFM image data are not 32-bit floating point values.");
    return false;
  }
  f.width = Int32at(h + 132);
  f.height = Int32at(h + 136);
  if (Xypixelsoutofrange(f.width, f.height)) return false;
  const SInt32 layers = Int32at(h + 140);
  f.layers = SInt16(std::clamp<SInt32>(layers, 0, 32767));
  SInt16 toLoad = f.layers;
  if (layers > kMaxLayers) {
    Putmessage(Str255("Number of images (") + Long2str(layers) + Str255(") exceeds maximum (") + Long2str(kMaxLayers) +
               Str255("). Some images will not load."));
    toLoad = kMaxLayers;
  }
  f.stepX = Real64at(h + 148);
  f.stepY = Real64at(h + 156);
  // The header sizes its wave by its points (at 76) and the dimensions
  // give them: a header that disagrees with itself places nothing.
  const Waveparts parts = partsOf(h);
  const SInt64 points = SInt64(f.width) * f.height * std::max<SInt32>(layers, 1);
  if (layers < 0 || Int32at(h + 76) != points || parts.wave != 320 + 4 * points || parts.end < 0)
    return Corruptheader();
  if (!partsInPlace(parts, layers, length)) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is damaged or not in the expected format: its note and labels do not stand where its header "
                  "places them (bytes inserted, lost or repeated in its data move them, as a text-mode transfer does).";
    Putmessage(Messagestr);
    return false;
  }

  // The note and the layer labels follow the last layer of the file.
  const SInt64 perLayer = SInt64(f.width) * f.height * 4;
  const SInt64 noteAt = parts.noteAt;
  SInt32 count = 0;
  if (noteAt < length) {
    count = Readfilebytes(FileSpec, noteAt, Charbuffer + 1, std::min(kNoteBytes, kCharbufferText), "ORV image");
    if (count < 0) return false;
  } else {
    std::memset(Charbuffer, 0, sizeof Charbuffer);
  }
  std::memset(Charbuffer + 1 + count, 0, size_t(kCharbufferSize - 1 - count));
  Charbuffer[0] = 0;
  Numbytes = count;
  Paramfspec = FileSpec;
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  Asylumfilename = Str63(Natostr(FileSpec.name).view().substr(0, 63));

  // The layers' data must lie in the file before the first window is made.
  auto contextOf = [&](SInt16 n) {
    const SInt64 at = kHeaderBytes + (n - 1) * perLayer;
    Importcontext ctx = Readercontext(at > INT32_MAX ? -1 : SInt32(at), f.width, f.height, kDepth32);
    ctx.ORV32isReal = true;
    return ctx;
  };
  // A file cut inside its layers opens the whole layers before the cut,
  // with one caution; cut inside the first, it is damaged.
  SInt16 whole = 0;
  while (whole < toLoad && Dataliesinfile(contextOf(SInt16(whole + 1)))) ++whole;
  if (whole == 0 && toLoad > 0) return Damagedfile();
  const bool endsEarly = whole < toLoad;
  // Cut before its note, nothing placed after the layers tells a cut from
  // bytes lost in a transfer: the layers taken are those surely in place.
  bool lost = false;
  if (endsEarly) {
    const SInt64 intact = Intactlength(kHeaderBytes);
    lost = intact < length;
    while (whole > 0 && kHeaderBytes + whole * perLayer > intact) --whole;
    if (whole == 0) return Filelengthmatches(parts.end);
  }
  toLoad = whole;

  // The note's lines, kept with every layer for the parameter dump.
  const auto noteLines = Keepparamlines(kFormatAsylum, 1, Numstrings);
  Beginchannels();
  for (SInt16 n = 1; n <= toLoad; ++n) {
    const Str31 kind = Asylumkindname(Getasylumlabel(n));
    // The choice by kind sees the layer's data kind.
    if (!Oktodisplay(n, Str255(kind))) {
      Channelskipped(n, Str255(kind));
      continue;
    }
    Importcontext ctx = contextOf(n);
    if (!Importreaderimage(ctx)) return false;
    Info->Keptparams = noteLines;
    fillRecord(f, kind, ctx);
    Checkunits();
    // Sixteen layers may load: the ten-channel caution of other readers is not theirs.
    Imageloaded("Asylum");
  }
  if (endsEarly) lost ? Fileendsearlyorlost(toLoad) : Fileendsearly(toLoad);
  return Endchannels();
}

ORVANE_READER(kFormatAsylum, Openasylumimage);
