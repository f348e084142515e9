#include "importers/nanoscope3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/activity.h"
#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "display/selection.h"
#include "plots/histogram.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "platform/resources/resources.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 262144;
constexpr double kTwo47 = 140737488355328.0;

bool missing(const Str255& s) { return s.view() == kNotfound; }

// A whole number of header text, rounded half away from zero; untrusted,
// so a value beyond the 32-bit range gives -1 (refused by the checks).
SInt32 wholeOf(const Str255& t) {
  if (missing(t)) return 0;
  const double v = Stringtoreal(t);
  if (!(v > -2147483648.0 && v < 2147483647.0)) return -1;
  return Roundaway(v);
}

SInt32 wholeAfter(const Str255& key, SInt16 line) { return wholeOf(Getstrafter(key, line)); }

// The last line of the section that opens at line p: the line before the
// next one that opens a section ("\*Ciao image list", "\*File list end").
SInt16 sectionEnd(SInt16 p) {
  for (SInt32 i = p + 1; i <= std::min<SInt32>(Numstrings, kMaxStrbuffer); ++i)
    if (Strbuffer[size_t(i)].view().starts_with("\\*")) return SInt16(i - 1);
  return Numstrings;
}

// The fields whose numbers calibrate the image: one that is there but holds
// no number (a "NaN", a word) is a damaged header, never a value.
bool numbersParse(SInt16 p) {
  static constexpr std::pair<const char*, bool> kFields[] = {
      {"Scan size:", true},      {"Z scale:", true},   {"@2:Z scale", true}, {"Z magnify image:", true},
      {"Rotate Ang.:", false},   {"Scan rate:", false}, {"Bias:", false},    {"Bias max:", false},
      {"@Sens. Zsens: V", false}, {"@Sens. Zscan: V", false}};
  for (const auto& [key, inChannel] : kFields) {
    const Str255 t = Getstrafter(key, inChannel ? p : 0);
    const std::string_view v = t.view();
    if (missing(t) || v.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (v.find_first_of("0123456789") == std::string_view::npos) return false;
  }
  return true;
}

template <int N>
PStr<N> cut(const Str255& s) {
  return PStr<N>(s.view().substr(0, N));
}

Str31 kindName(SInt16 p) {
  Str255 k = Getstrafter("Image Data:", p);
  if (missing(k)) k = Getstrafter("Image data:", p);
  return cut<31>(k);
}

struct Channel {
  SInt32 version = 0;
  SInt32 headerLength = 0;
  SInt16 n = 1;
  SInt16 p = 0;  // the channel's opening line
  SInt32 width = 0, height = 0;
  double sizeY = 0;  // the scan's height when its section gives it, else 0
  double zmagnify = 0;
  single zsens = 1;
  double zAsRead = 0;  // the Z scale per raw unit the import left, at full precision
  bool unitKnown = false;
  bool wide = false;  // 32-bit samples
  bool zNoNumber = false;  // the Z scale's value holds no digit ("NaN")
  bool zCautioned = false;  // said once for the file
};

bool hasDigit(std::string_view v) { return v.find_first_of("0123456789") != std::string_view::npos; }

// The word of the channel's Z scale line that its scale is read from: the
// first value of the older line; of the newer line the volts per count
// between the parentheses (version 900 on) or the hard value after them.
bool zValueHasDigits(SInt16 p, bool at2, bool newer) {
  const Str255 t = Stripped(Getstrafter(at2 ? "@2:Z scale" : "Z scale:", p));
  std::string_view v = t.view();
  if (at2) {
    const size_t open = v.find('(');
    if (open == v.npos) return true;  // no scale given: nothing misread
    v = v.substr(open + 1);
    if (!newer) {
      const size_t close = v.find(')');
      v = close == v.npos ? std::string_view() : v.substr(close + 1);
      v = v.substr(std::min(v.size(), v.find_first_not_of(' ')));
    }
  }
  return hasDigit(v.substr(0, v.find(' ')));
}

bool unitIn(const Str11& unit, std::string_view list) {
  return !unit.empty() && list.find(unit.view()) != std::string_view::npos;
}

// The sensitivity that the channel's Z scale line names ("[Sens.
// ZsensSens]"), when the file gives it per the line's unit ("@Sens.
// ZsensSens: V 790.3 nm/V"): the factor from the line's unit and the unit
// it gives. A sensitivity the file gives without such a unit ("@Sens.
// ForceDeflSens: V 1.000000") converts nothing: the channel keeps the
// line's unit (a peak force error in volts), and no table by kind applies.
enum class Named { kNone, kConverts, kKeepsUnit };
Named namedSensitivity(SInt16 p, const Str11& lineUnit, double& factor, Str11& unit) {
  const Str255 line = Getstrafter("@2:Z scale", p);
  const std::string_view v = line.view();
  const size_t open = v.find('['), close = v.find(']');
  if (open == v.npos || close == v.npos || close <= open + 1) return Named::kNone;
  const Str255 key(std::string("@").append(v.substr(open + 1, close - open - 1)).append(": V"));
  if (missing(Getstrafter(key, 0))) return Named::kNone;
  double value = 0, second = 0;
  Str11 given;
  Get2realsandunit(key, 0, value, given, second);
  const std::string_view g = given.view();
  const size_t slash = g.find('/');
  if (g.empty()) return Named::kKeepsUnit;
  if (slash == 0 || slash == g.npos || !std::isfinite(value) || value == 0) return Named::kNone;
  const std::string_view per = g.substr(slash + 1);
  double scale = 0;
  if (per == lineUnit.view()) scale = 1;
  else if (per == "V" && lineUnit.view() == "mV") scale = 1e-3;
  else return Named::kNone;
  factor = value * scale;
  unit = Str11(g.substr(0, slash));
  return Named::kConverts;
}

// The Z scale of the channel into Info (ZUnit, ZScaleFactor) and c.zAsRead.
void zscale(Channel& c, const Importcontext& ctx) {
  PicInfo* pi = Info;
  const SInt16 p = c.p;
  const bool newer = c.version >= 900;
  const bool at2 = !missing(Getstrafter("@2:Z scale", p));
  Str11 unit;
  double perCount = 0;
  if (!at2) {
    double first = 0, second = 0;
    Get2realsandunit("Z scale:", p, first, unit, second);
    perCount = first / 65536.0;
    c.zmagnify = Getrealafter("Z magnify image:", p);
  } else {
    double v = 0, hard = 0;
    Getvperlsbandunit("@2:Z scale", p, v, hard, unit);
    c.zmagnify = Getrealafter("@Z magnify: C [2:Z scale]", p);
    // The line's scale of one count in its own unit (volts mostly); the
    // sensitivity the line names turns it into the channel's unit, and
    // the channel's kind gives it where the line names none the file has.
    perCount = newer ? v : hard / 65536.0;
    double sens = 0;
    Str11 sensUnit;
    const Named named = namedSensitivity(p, unit, sens, sensUnit);
    if (named == Named::kConverts) {
      c.zsens = single(sens);
      perCount *= sens;
      unit = sensUnit;
    } else if (named == Named::kKeepsUnit) {
    } else if (!newer) {
      if (pi->HeightLabel.view() == "Height") {
        perCount *= c.zsens;
        unit = "nm";
      }
    } else {
      struct Mech {
        const char* kind;
        const char* sensKey;
        const char* unit;
      };
      static constexpr Mech kMech[] = {{"Height", "@Sens. Zsens: V", "nm"},
                                       {"Force", "@Sens. ForceDeflSens: V", "nN"},
                                       {"DMT Modulus", "@Sens. StiffnessSens: V", "MPa"},
                                       {"Deformation", "@Sens. DeformationSens: V", "nm"},
                                       {"Adhesion", "@Sens. ForceSens: V", "nN"},
                                       {"Dissipation", "@Sens. DissipationSens: V", "eV"}};
      for (const Mech& m : kMech)
        if (pi->HeightLabel.view() == m.kind) {
          const single s = Getrealafter(m.sensKey, 0);
          c.zsens = s;
          perCount = v * s;
          unit = m.unit;
          break;
        }
    }
  }
  // A value that is no number has no scale: the image gets none in Z.
  c.zNoNumber = !zValueHasDigits(p, at2, newer);
  if (c.zNoNumber) {
    perCount = 0;
    unit = "";
  }
  c.zAsRead = Setreaderzscale(perCount, unit, ctx);
  c.unitKnown = unitIn(pi->ZUnit, newer ? "nA nm \xB5m Hz V \xA1 nN eV" : "nA nm \xB5m Hz V \xA1");

  // The oldest files give their Z factors apart.
  if (c.version <= 400 && !c.zNoNumber && (!c.unitKnown || c.zAsRead == 0)) {
    const double a = Getrealafter("Z atten.:", 0);
    const double s = Getrealafter("Z sensitivity:", 0);
    const double m = Getrealafter("Z max:", 0);
    c.zsens = single(s);
    if (!c.unitKnown) {
      c.zAsRead = Getrealafter("Z scale:", p);
      if (c.zAsRead == 0 && Nanodatatype == 2) c.zAsRead = Getrealafter("Z scale defl:", p);
      if (c.zAsRead == 0 && Nanodatatype == 5) c.zAsRead = Getrealafter("Z scale height:", p);
      Setreaderzscale(c.zAsRead * a * m * s / kTwo47, Setzunit(Nanodatatype), ctx);
    }
    if (c.zAsRead == 0) {
      c.zAsRead = Getrealafter("Z scale:", p);
      if (c.zAsRead == 0) c.zAsRead = Getnthnumber(p);
      Setreaderzscale(c.zAsRead * a * m * s / kTwo47, "nm", ctx);
    }
  }
}

Str255 dateText(const Str31& d) {
  Str255 r = Extractstr(d, 21, 23);
  r += Extractstr(d, 17, 20);
  r += Extractstr(d, 26, 27);
  r += "  ";
  r += Extractstr(d, 1, 5);
  return cut<31>(r);
}

// The range the instrument showed: the grey levels that its Z magnify
// spans, cut from both ends of the histogram, become the display range,
// and the darkest shown level reads zero.
void displayRange(const Channel& c, const Importcontext& ctx) {
  PicInfo* pi = Info;
  const double slope = pi->Coefficients[1];
  if (c.zmagnify <= 0 || slope == 0) return;
  // The full scale of the samples in the calibrated unit.
  const double fullScale = (c.wide ? 4294967296.0 : 65536.0) * ctx.UnitsPerValue * c.zAsRead;
  const double span = std::fabs(fullScale * c.zmagnify / slope) + 1;
  if (!(span < 254)) return;
  const SInt32 w = std::max<SInt32>(Roundaway(span), 16);
  if (w > 253) return;
  Selectall(false);
  Getrecthistogram();
  SInt32 low = 0, high = 255;
  SInt64 countedLow = 0, countedHigh = 0;
  do {
    do countedLow += Histogram[low++];
    while (!(high - low <= w || countedLow > countedHigh));
    do countedHigh += Histogram[high--];
    while (!(high - low <= w || countedHigh > countedLow));
  } while (high - low > w);
  pi->ClipLow = low;
  pi->ClipHigh = high;
  if (!Rescaletoeightbits()) return;
  Setblack = 0;
  Setwhite = single(-253 * pi->Coefficients[1]);
  Setunits = pi->ZUnit;
  const bool log = SuppressLog, option = OptionKeyWasDown;
  SuppressLog = OptionKeyWasDown = true;
  Setzscale();
  SuppressLog = log;
  OptionKeyWasDown = option;
}

void fillRecord(Channel& c, const Importcontext& ctx) {
  PicInfo* pi = Info;
  Instrumentinfo& in = pi->Instrument;
  const SInt16 p = c.p;
  in.OperatingMode = cut<31>(Getstrafter("Operating mode:", 0));
  in.AFMMode = cut<31>(Getstrafter("AFM mode:", 0));
  in.DataType = cut<31>(Getstrafter("Data type:", p));
  pi->ImageClass = 2;
  const std::string_view dt = in.DataType.view();
  if (dt.find("STM") != dt.npos) pi->ImageClass = 2;
  if (dt.find("AFM") != dt.npos) pi->ImageClass = 4;
  if (dt.find("MFM") != dt.npos) pi->ImageClass = 5;
  in.VersionNumber = SInt16(std::clamp<SInt32>(c.version, -32768, 32767));
  char v[32];
  std::snprintf(v, sizeof v, "%4.2f", c.version / 100.0);
  in.VersionText = v;
  pi->isSPM = true;

  pi->ScanSizeX = Getrealafter("Scan size:", p);
  pi->ScanPoints = SInt16(c.width);
  pi->ScanLines = SInt16(c.height);
  pi->ScanStepX = pi->ScanSizeX / single(c.width);
  // The section's scan size gives both sides ("10 5 ~m"): a scan of as
  // many lines as samples over a side half as long has pixels half as
  // high. A size of one side is square pixels.
  pi->ScanStepY = c.sizeY > 0 ? single(c.sizeY / c.height) : pi->ScanStepX;
  pi->ScanSizeY = single(c.height) * pi->ScanStepY;
  in.Rotation = Getrealafter("Rotate Ang.:", 0);
  if (c.version >= 501) in.Rotation = single(in.Rotation * 180.0 / M_PI);
  in.Bias = in.Setpoint = 0;
  if (pi->ImageClass == 2) {
    const double b = Getrealafter("Bias max:", 0);
    in.Bias = single(Getrealafter("Bias:", 0) * b / 32768.0);
    in.Setpoint = single(Getrealafter("Setpoint:", 0) * b / 32768.0);
  }
  in.ScanRate = Getrealafter("Scan rate:", 0);
  in.TimePerPoint = 0;
  in.Value = 0;
  in.Date = dateText(cut<31>(Getstrafter("Date:", 0)));
  const Str255 note = Getstrafter("Note:", p);
  in.Note = missing(note) ? Str255(Natostr(FileSpec.name)) : note;
  pi->NameStem = cut<31>(Getnumstrfromfilename(Natostr(FileSpec.name)));

  // Older software leaves the sensitivity out (version 423 and below); it is
  // read the same way when it is there.
  single z = Getrealafter("@Sens. Zscan: V", 0);
  if (z == 0) z = Getrealafter("@Sens. Zsens: V", 0);
  c.zsens = z == 0 ? 1.0f : z;
  Nanodatatype = 5;
  pi->HeightLabel = kindName(p);
  Setdatatypeparams(pi->HeightLabel);
  in.ImageData = pi->HeightLabel;
  zscale(c, ctx);
  if (c.n >= 2) {
    pi->Title = cut<31>(Str255(pi->Title) + Str255(" #") + Long2str(c.n));
    Updatewindowsmenuitem();
  }
  if (c.version >= 424) {
    const Str255 size = Getstrafter("Scan size:", p);
    pi->XYUnit = cut<11>(missing(size) ? Str255() : Rightstr(size, 2));
  } else {
    pi->XYUnit = "nm";
  }
  if (c.zNoNumber) {
    Doxycalib();
  }
  if (c.zNoNumber && !c.zCautioned) {
    c.zCautioned = true;
    Messagestr = "The Z scale in the header of image file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is not a number. The image is not calibrated in Z.";
    Putcaution(Messagestr);
  }
  if (!c.zNoNumber) Doxyzcalib();
  if (UseDILUT && c.unitKnown) displayRange(c, ctx);
  if (UseDICT && !Browsing && !Batch && !Stacking && !OptionKeyWasDown) {
    SInt32 t = wholeAfter("Color Table:", 0);
    if (t == 0) t = wholeAfter("Color table:", 0);
    const SInt32 id = 1400 + t;
    if (id >= 1400 && id <= 1425 && GetResource(Cpalost, SInt16(id))) Switchcolortables(SInt16(id), true);
  }
}

// The second side of a section's scan size ("10 5 ~m", the unit after
// both); 0 for a size of one side ("500 nm"), and -1 where a second word
// stands between the size and the unit that is no number (damage).
double scanHeight(const Str255& size) {
  if (missing(size)) return 0;
  std::string_view v = size.view();
  std::vector<std::string_view> words;
  while (!v.empty()) {
    const size_t from = v.find_first_not_of(' ');
    if (from == v.npos) break;
    v.remove_prefix(from);
    const size_t to = std::min(v.find(' '), v.size());
    words.push_back(v.substr(0, to));
    v.remove_prefix(to);
  }
  if (words.size() < 3) return 0;
  double h = 0;
  return Headernumber(Str255(words[1]), h) ? h : -1;
}

// The raster and pixel form of the channel that opens at line c.p: its
// section's own ("Samps/line:", "Number of lines:"), else the scan's.
Importcontext channelContext(Channel& c) {
  const SInt16 last = sectionEnd(c.p);
  const Str255 ownWidth = Getstrafterwithin("Samps/line:", c.p, last);
  const Str255 ownHeight = Getstrafterwithin("Number of lines:", c.p, last);
  c.width = missing(ownWidth) ? wholeAfter("Samps/line:", 0) : wholeOf(ownWidth);
  // The key whole, backslash and all: "Lines:" alone is found in
  // "\Capture prelines:" too, which is no raster.
  c.height = !missing(ownHeight) ? wholeOf(ownHeight) : c.version >= 401 ? wholeAfter("\\Lines:", 0) : c.width;
  c.sizeY = scanHeight(Getstrafterwithin("Scan size:", c.p, last));
  // Files of version 9 and later hold 32-bit samples unless the section
  // says 2 bytes a pixel, as many of them do.
  const SInt32 bytes = wholeOf(Getstrafterwithin("Bytes/pixel:", c.p, last));
  c.wide = bytes == 4 || (bytes != 2 && c.version >= 900);
  Importcontext ctx = Readercontext(wholeAfter("Data offset:", c.p), c.width, c.height, c.wide ? kDepth32 : kDepth16Signed);
  ctx.ORV32isReal = false;
  return ctx;
}

// Where the channels' data lie, as their sections give them.
struct Layout {
  SInt64 end = 0;  // where the channel data that end last end
  SInt64 row = 0;  // the bytes of one of their lines
  bool overlap = false;  // two channels' data overlap
  // The first channel whose raster does not fill its section's "Data
  // length:" (0: none), its raster and the length.
  SInt16 misfit = 0;
  SInt32 width = 0, height = 0, bytes = 0;
  SInt64 stated = 0;
};

// A header that places any channel's data outside the file belongs to a
// file that was cut short or lost bytes, so the offsets of the other
// channels cannot be trusted either: such a file makes no window.
bool everyChannelInFile(Channel c, Layout& l) {
  l = Layout();
  std::vector<std::pair<SInt64, SInt64>> blocks;  // of the channels, [from, to)
  SInt16 s = 0;
  for (c.n = 1;; ++c.n) {
    c.p = Findspecificstrpos(" image list", s);
    if (c.p == 0) c.p = Findspecificstrpos("Image list", s);
    if (c.p == 0) break;
    const Importcontext ctx = channelContext(c);
    // A raster out of range is the channel's own message.
    const bool sized = c.width > 1 && c.width <= 16381 && c.height > 1 && c.height <= 16381;
    if (sized) {
      const SInt64 bytes = Rawfileslicebytes(ctx);
      // The section's length of its data is the raster's: a count of samples
      // or lines the data do not hold would shear the image or read another
      // channel's samples as this one's.
      const Str255 length = Getstrafterwithin("Data length:", c.p, sectionEnd(c.p));
      if (!missing(length) && wholeOf(length) != bytes) {
        l.misfit = c.n;
        l.width = c.width;
        l.height = c.height;
        l.bytes = c.wide ? 4 : 2;
        l.stated = wholeOf(length);
        return true;
      }
    }
    if (sized && !Dataliesinfile(ctx)) return false;
    if (sized) {
      const SInt64 bytes = Rawfileslicebytes(ctx);
      l.end = std::max(l.end, SInt64(ctx.ImportCustomOffset) + bytes);
      l.row = SInt64(c.width) * (c.wide ? 4 : 2);
      blocks.push_back({ctx.ImportCustomOffset, SInt64(ctx.ImportCustomOffset) + bytes});
    }
    s = c.p;
  }
  // Each channel's samples are its own: an offset into another channel's
  // data would show that channel under this one's name.
  for (size_t i = 0; i < blocks.size() && !l.overlap; ++i)
    for (size_t k = i + 1; k < blocks.size() && !l.overlap; ++k)
      l.overlap = blocks[i].first < blocks[k].second && blocks[k].first < blocks[i].second;
  return true;
}

// The header's own end, the line that closes its file list, lies past the
// length the header states for itself: values grown longer than the
// header's room, its last lines over the data.
bool headerEndsPastItsLength(SInt32 stated) {
  static constexpr std::string_view kEnd = "\\*File list end";
  if (stated <= 0) return false;
  const std::string_view text(reinterpret_cast<const char*>(Charbuffer + 1), size_t(std::max<SInt32>(Numbytes, 0)));
  size_t at = text.find(kEnd);
  if (at == text.npos) return false;
  at += kEnd.size();
  while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  return SInt64(at) > stated;
}

bool importChannel(Channel& c) {
  Importcontext ctx = channelContext(c);
  if (c.n == 1 && ctx.ImportCustomOffset != c.headerLength) {
    Messagestr = "The data offset parameter read from image file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is not what was expected. Proceed with caution.";
    Putcaution(Messagestr);
  }
  if (Xypixelsoutofrange(c.width, c.height)) return false;
  if (!Datainfile(ctx)) return false;
  if (!numbersParse(c.p) || c.sizeY < 0) return Corruptheader();
  if (!Importreaderimage(ctx)) return false;
  fillRecord(c, ctx);
  return true;
}

}  // namespace

SInt32 Nanoscopeversion() {
  const Str31 v = cut<31>(Getstrafter("Version:", 0));
  if (missing(v) || v.length() <= 8) return 0;
  SInt32 n = 0;
  const Str255 digits = Extractstr(v, 3, 6);
  for (int i = 1; i <= digits.length(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    n = n * 10 + (digits[i] - '0');
  }
  return n;
}

bool Opendignano3image() {
  Beginreader(false);
  if (Readtextheader(kHeaderBytes, "image") < 0) return false;
  if (Fileisnotdignanoiii()) return Corruptheader();
  Channel c;
  c.version = Nanoscopeversion();
  c.headerLength = wholeAfter("Data length:", 0);
  // A header longer than it says (a value edited to more digits) pushes
  // every channel along by the bytes it grew: read where the header places
  // them, they would open as noise.
  Layout l;
  if (!everyChannelInFile(c, l)) return Damagedfile();
  if (l.misfit) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is damaged or not in the expected format: image ";
    Messagestr += Long2str(l.misfit);
    Messagestr += Str255(" is of " + std::to_string(l.width) + " by " + std::to_string(l.height) + " samples of " +
                         std::to_string(l.bytes) + " bytes (" +
                         std::to_string(SInt64(l.width) * l.height * l.bytes) + " bytes), and its \"Data length\" is " +
                         std::to_string(l.stated) + ".");
    Putmessage(Messagestr);
    return false;
  }
  if (headerEndsPastItsLength(c.headerLength) || Filelongerbypart(l.end, l.row)) return Damagedfile();
  // Longer by whole lines: a sound file may hold more than it lists, but a
  // header or data grown by such a block move every image after it.
  const SInt64 length = Readerfilelength();
  if (length > l.end && l.row > 0) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    const SInt64 lines = (length - l.end) / l.row;
    Messagestr += Str255("\" holds " + (lines == 1 ? std::string("a line") : std::to_string(lines) + " lines") +
                         " of samples more than its images: where its header or its data grew by " +
                         (lines == 1 ? "it" : "them") +
                         " (a value edited longer, a block repeated), the images after that place are moved.");
    Putcaution(Messagestr);
  }
  if (l.overlap) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is damaged or not in the expected format: the data of two of its images overlap.";
    Putmessage(Messagestr);
    return false;
  }
  // The raster's lines: without them, no channel can be read.
  if (c.version >= 401 && missing(Getstrafter("\\Lines:", 0))) return Missingkey("\\Lines");
  Beginchannels();
  SInt16 s = 0;
  for (c.n = 1;; ++c.n) {
    c.p = Findspecificstrpos(" image list", s);
    if (c.p == 0) c.p = Findspecificstrpos("Image list", s);
    Str255 kind = kindName(c.p);
    Setdatatypeparams(kind);
    const bool wanted = c.p > 0 && Oktodisplay(c.n, kind);
    // An unwanted channel is passed over wherever it stands: wanted
    // channels after it are still read. The scan ends at a channel that
    // could not be read.
    bool goOn = true;
    if (wanted) {
      const bool more = Findspecificstrpos(" image list", c.p) != 0 || Findspecificstrpos("Image list", c.p) != 0;
      goOn = importChannel(c);
      if (goOn) Channelloaded(c.n, "NanoScope", more);
    } else if (c.p > 0) {
      Channelskipped(c.n, kind);
    }
    if (c.p == 0 || !goOn || c.n >= kMaxChannels) break;
    s = c.p;
  }
  return Endchannels();
}

ORVANE_READER(kFormatNanoscope3, Opendignano3image);
