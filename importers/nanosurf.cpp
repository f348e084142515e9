#include "importers/nanosurf.h"

#include <algorithm>
#include <cmath>
#include <string>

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
#include "text/textwindows.h"

namespace {

// Real files carry headers of 16 to 30 KB: the whole buffer is read and
// the header ends at its first "#".
constexpr SInt32 kHeaderBytes = kCharbufferText;
// Instruments write more groups and entries than the first versions did (a
// group of 21 channels); the bounds only keep a damaged count from running
// through the header.
constexpr SInt32 kMaxGroups = 256, kMaxEntries = 256;

bool missing(const Str255& s) { return s.view() == kNotfound; }

// The value of key on the first line from line on (that line included).
Str255 value(const char* key, SInt16 line) { return Getstrafterequals(key, SInt16(std::max(line - 1, 0))); }

SInt32 whole(const char* key, SInt16 line) {
  const Str255 v = value(key, line);
  if (missing(v)) return 0;
  const double d = Stringtoreal(v);
  if (!(d > -2147483648.0 && d < 2147483647.0)) return -1;
  return Roundaway(d);
}

double real(const Str255& v) {
  if (missing(v)) return 0;
  const double d = Stringtoreal(v);
  return std::isfinite(d) ? d : 0;
}

single single0(double v) { return std::fabs(v) < 3e38 ? single(v) : 0.0f; }

// A number before a unit at the end of the value ("12.5 mV" with "mV").
bool endsIn(const Str255& v, std::string_view unit, double& number) {
  std::string_view t = v.view();
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (missing(v) || !t.ends_with(unit)) return false;
  number = real(Str255(t.substr(0, t.size() - unit.size())));
  return true;
}

struct Entry {
  Str31 text;
  Str31 direction;  // "forward" or "backward" when the group says so
};

struct Scan {
  SInt32 version = 0;
  bool nid = false;
  SInt64 offset = 0;  // of the next channel's data
  Str31 mode;
  single rotation = 0, bias = 0, setpoint = 0, force = 0;
  double timePerLine = 0;  // s
  Str31 date;
};

// The value of a table line that begins with key and "=": "Gr1-Ch1" must
// not take the line of "Gr1-Ch10".
Str255 entry(const std::string& key) {
  const std::string k = key + "=";
  for (SInt16 i = 1; i <= Numstrings; ++i) {
    std::string_view v = Strbuffer[size_t(i)].view();
    if (!v.starts_with(k)) continue;
    v.remove_prefix(k.size());
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
    return Str255(v);
  }
  return Str255(kNotfound);
}

// The direction word of a group's name ("Scan forward").
Str31 direction(SInt32 g) {
  const Str255 name = value((std::string("Gr") + std::to_string(g) + "-Name").c_str(), 0);
  const std::string_view v = name.view();
  for (const char* d : {"forward", "backward"})
    if (!missing(name) && v.find(d) != v.npos) return Str31(d);
  return Str31();
}

void readTop(Scan& s) {
  s.mode = Str31(value("Op. mode", 0).view());
  if (missing(Str255(s.mode))) s.mode = "";
  const Str255 rot = value("Rotation", 0);
  const size_t blank = rot.view().find(' ');
  s.rotation = !missing(rot) && blank != std::string_view::npos ? single0(real(Str255(rot.view().substr(0, blank)))) : 0;
  double n = 0;
  s.bias = endsIn(value("Tip voltage=", 0), "mV", n) ? single0(n / 1000) : 0;
  const Str255 sp = value("Set point", 0);
  s.setpoint = endsIn(sp, "nA", n) ? single0(n) : 0;
  s.force = endsIn(sp, "nN", n) ? single0(n) : 0;
  s.timePerLine = endsIn(value("Time/Line", 0), " s", n) ? n : 0;
  const Str255 d = value("Date=", 0), t = value("Time=", 0);
  Str255 r = missing(d) ? Str255() : Leftstr(d, 6) + Rightstr(d, 2);
  r += "  ";
  if (!missing(t)) r += Leftstr(t, 5);
  s.date = Str31(r.view());
}

void fillRecord(const Scan& s, SInt16 section, SInt32 bits, const Entry& e, SInt32 width, SInt32 height,
                const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  in.OperatingMode = s.mode;
  const std::string_view mode = s.mode.view();
  if (mode.find("AFM") != mode.npos) p->ImageClass = 4;
  if (mode.find("STM") != mode.npos) p->ImageClass = 2;
  in.VersionNumber = SInt16(std::clamp<SInt32>(s.version, 0, 327));
  in.VersionText = Long2str(s.version);
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  double sx = real(value("Dim0Range", section)), sy = real(value("Dim1Range", section));
  Str255 xyUnit = value("Dim0Unit", section);
  if (missing(xyUnit)) xyUnit = "";
  if (xyUnit.view() == "m") {
    sx *= 1e6;
    sy *= 1e6;
    xyUnit = "\xB5m";
  }
  p->ScanSizeX = single0(sx);
  p->ScanSizeY = single0(sy);
  p->XYUnit = Str11(xyUnit.view());
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  in.Rotation = s.rotation;
  in.Bias = s.bias;
  in.Setpoint = s.setpoint;
  in.Value = s.force;
  const double tpp = s.timePerLine * 1e6 / width;
  in.TimePerPoint = SInt16(std::clamp<SInt32>(Roundaway(tpp), 0, 32767));
  in.Date = s.date;
  p->NameStem = "";
  Str255 kind = value("Dim2Name", section);
  if (missing(kind)) kind = "";
  p->HeightLabel = Str31(kind.view());
  in.ImageData = kind;
  // The stem, the channel and its scan direction, which tells the two
  // images of one channel apart.
  Str255 title = Removesuffix(Str255(p->Title)) + Str255(" ") + kind;
  if (!e.direction.empty()) title += Str255(" ") + Str255(e.direction);
  p->Title = Str31(title.view());
  Updatewindowsmenuitem();

  // The samples span the channel's range over their whole width: signed
  // samples from its middle, unsigned bytes from its minimum.
  double range = real(value("Dim2Range", section)), min = real(value("Dim2Min", section));
  Str255 unit = value("Dim2Unit", section);
  if (missing(unit)) unit = "";
  if (unit.view() == "m" || unit.view() == "A") {
    range *= 1e9;
    min *= 1e9;
    unit = unit.view() == "m" ? "nm" : "nA";
  }
  const double perCount = range / std::ldexp(1.0, bits);
  const double perRaw = Setreaderzscale(perCount, unit, ctx);
  const double zero = bits == 8 ? min : min + range / 2;
  p->ZOffset = single0(zero + double(p->RawMin) * perRaw);
  Doxyzcalib();
}

}  // namespace

bool Opennanosurfimage() {
  Beginreader(false);
  Numimagesloaded = 0;
  // The bytes are split into lines only up to the header's end: the
  // line-end check must not judge the samples behind it.
  const SInt32 count = Readheaderbytes(FileSpec, kHeaderBytes, "SPM image");
  if (count < 0) return false;
  Numbytes = count;
  Paramfspec = FileSpec;
  SInt32 hash = 0;
  for (SInt32 i = 1; i <= Numbytes; ++i)
    if (Charbuffer[i] == '#') {
      hash = i;
      break;
    }
  if (hash == 0) {
    Putmessage("Error reading Nanosurf header.");
    return false;
  }
  Scan s;
  s.offset = SInt64(hash - 1) + 2;
  // Only the header's lines are searched for keys.
  Convertcharstostrs(hash, true);
  s.version = whole("Version", 0);
  if (s.version > 2) {
    Putmessage(Str255("Nanosurf version ") + Long2str(s.version) + Str255(" not yet supported."));
    return false;
  }
  s.nid = Filespechassuffix(FileSpec, ".nid");
  const SInt32 groups = whole("GroupCount", 0);
  if (groups > kMaxGroups || groups < 0) {
    Putmessage(Str255("Nanosurf Group Count = ") + Long2str(groups) + Str255(" (max 256)."));
    return false;
  }
  // The channel entries of each group: files number them within the
  // group's count and leave out the channels not recorded.
  std::vector<Entry> entries;
  bool groupLost = false;  // said: the channels after it are not counted
  for (SInt32 g = 0; g < groups; ++g) {
    const std::string gr = "Gr" + std::to_string(g);
    const SInt32 n = whole((gr + "-Count").c_str(), 0);
    if (n <= 0 || n > kMaxEntries) {
      Putmessage(Str255("Error reading Nanosurf Group ") + Long2str(g) + Str255(" Count."));
      groupLost = true;
      break;
    }
    const Str31 dir = direction(g);
    for (SInt32 c = 0; c < n; ++c) {
      const Str255 t = entry(gr + "-Ch" + std::to_string(c));
      if (missing(t) || t.empty()) continue;
      entries.push_back(Entry{Str31(t.view()), dir});
    }
  }
  readTop(s);
  // Every channel's place from the header first: the data follow one
  // another, so a width the file does not say right misplaces all after it.
  struct Place {
    SInt16 section;
    SInt32 width, height, bits;
    Str255 kind;
    SInt64 at;
  };
  std::vector<Place> places;
  SInt16 section = Findspecificstrpos("DataSet-Info", 0);
  for (const Entry& e : entries) {
    // The section's own head line, "[DataSet-0:1]"; else any line naming it.
    const SInt16 head = Findspecificstrpos(Str255("[") + Str255(e.text) + Str255("]"), section);
    section = head > 0 ? head : Findspecificstrpos(Str255(e.text), section);
    const SInt32 width = whole("Points", section), height = whole("Lines", section);
    // A channel's "SaveBits" gives its sample width; without it a ".nid"
    // file holds 16-bit samples and any other file bytes.
    SInt32 bits = s.nid ? 16 : 8;
    const Str255 savedText = value("SaveBits", section);
    if (s.nid && !missing(savedText)) {
      const SInt32 saved = whole("SaveBits", section);
      if (saved != 16 && saved != 32) {
        Messagestr = "File \"";
        Messagestr += Natostr(FileSpec.name);
        Messagestr += "\" is damaged or not in the expected format: channel \"";
        Messagestr += Str255(e.text);
        Messagestr += "\" has samples of \"";
        Messagestr += Stripped(savedText);
        Messagestr += "\" bits.";
        Putmessage(Messagestr);
        return false;
      }
      bits = saved;
    }
    Str255 kind = value("Dim2Name", section);
    if (missing(kind)) kind = "";
    places.push_back(Place{section, width, height, bits, kind, s.offset});
    s.offset += SInt64(std::max(width, 0)) * std::max(height, 0) * (bits / 8);
  }
  SInt32 length = 0;
  {
    SInt16 ref = 0;
    if (FSpOpenDF(&FileSpec, fsRdPerm, &ref) == noErr) {
      GetEOF(ref, &length);
      FSClose(ref);
    }
  }
  // More bytes than the channels account for: inserted or repeated bytes,
  // or a text-mode transfer that made line ends two bytes, moved them all.
  if (s.nid && !places.empty() && s.offset < SInt64(length) && !groupLost) return Filelengthmatches(s.offset);
  // Fewer: a file cut short, whose channels whole open with one caution
  // that it ends early (one message when it holds none), never a message
  // for each channel it lost. Its header's CR LF line ends, or a CR LF
  // pair in its data, tell it from a file that lost a byte at each line
  // end in a transfer: without them only the channels before the first
  // line feed of the data are surely in place.
  const bool cut = !places.empty() && s.offset > SInt64(length);
  SInt64 intact = length;
  if (cut) {
    // A channel of another raster than the scan's (its samples a line
    // more, say) takes more than it holds, as a cut does: that is damage.
    const SInt16 info = Findspecificstrpos("DataSet-Info", 0);
    const SInt32 scanWidth = whole("Points", info), scanHeight = whole("Lines", info);
    for (size_t i = 0; i < places.size() && info > 0 && scanWidth > 1 && scanHeight > 1; ++i) {
      const Place& pl = places[i];
      if (pl.height == 1 || (pl.width == scanWidth && pl.height == scanHeight)) continue;
      Messagestr = "File \"";
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\" is damaged or not in the expected format: channel \"";
      Messagestr += Str255(entries[i].text);
      Messagestr += Str255("\" is of " + std::to_string(pl.width) + " by " + std::to_string(pl.height) +
                           " samples, and its scan of " + std::to_string(scanWidth) + " by " +
                           std::to_string(scanHeight) + ".");
      Putmessage(Messagestr);
      return false;
    }
    bool headerPairs = false;
    for (SInt32 i = 1; i + 1 < hash && !headerPairs; ++i) headerPairs = Charbuffer[i] == 13 && Charbuffer[i + 1] == 10;
    if (!headerPairs) intact = Intactlength(places.front().at);
  }
  auto inPlace = [&](const Place& pl) {
    return pl.at + SInt64(std::max(pl.width, 0)) * std::max(pl.height, 0) * (pl.bits / 8) <= intact;
  };
  if (cut && !inPlace(places.front())) return intact < length ? Filelengthmatches(s.offset) : Damagedfile();
  Beginchannels();
  SInt16 k = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    const Place& pl = places[i];
    const Entry& e = entries[i];
    ++k;
    const SInt32 width = pl.width, height = pl.height, bits = pl.bits;
    const SInt64 at = pl.at;
    if (height == 1) continue;  // a line scan
    if (!Oktodisplay(k, pl.kind)) {
      Channelskipped(k, pl.kind);
      continue;
    }
    if (Xypixelsoutofrange(width, height) || at > 0x7FFFFFFF) continue;
    Importcontext ctx = Readercontext(SInt32(at), width, height,
                                      bits == 32 ? kDepth32 : bits == 16 ? kDepth16Signed : kDepth8);
    // Bytes are pixels as they stand; inverted, the highest is darkest as
    // with every other import, and grey levels 254 and 1 are bytes 1 and 254.
    ctx.ImportInvert = bits == 8;
    if (cut && (!Dataliesinfile(ctx) || !inPlace(pl))) continue;
    if (!Datainfile(ctx) || !Importreaderimage(ctx)) continue;
    if (bits == 8) {
      Info->RawMin = 1;
      Info->RawMax = 254;
    }
    fillRecord(s, pl.section, bits, e, width, height, ctx);
    Checkunits();
    Imageloaded("Nanosurf");
  }
  if (cut && Numimagesloaded > 0) intact < length ? Fileendsearlyorlost(Numimagesloaded) : Fileendsearly(Numimagesloaded);
  else Alertifnoimagesloaded();
  Stackorvimages(0, Numimagesloaded);
  ImageIsLoaded = Numimagesloaded > 0;
  return ImageIsLoaded;
}

ORVANE_READER(kFormatNanosurf, Opennanosurfimage);
