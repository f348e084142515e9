#include "importers/nanonis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "state/activity.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/flips.h"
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
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// Headers of real files reach 8 KB with a long comment: more is read, and
// the header ends at its mark wherever that lies in what was read.
constexpr SInt32 kHeaderBytes = 65536;
constexpr SInt16 kMaxRows = 10;

struct Row {
  Str31 name, unit;
  double calibration = 0, offset = 0;
  bool calibrated = true;  // both numbers read
  Str255 numbers;          // their text
  // The images the channel was recorded as ("both", "forward" or
  // "backward"), and where each lies.
  bool forward = true, backward = true;
  SInt64 forwardAt = 0, backwardAt = 0;
};

struct Scan {
  Str255 version;
  bool real = false;
  SInt32 dataStart = 0;
  SInt32 width = 0, height = 0;
  SInt64 imageBytes = 0;
  single sizeX = 0, sizeY = 0, angle = 0, bias = 0;
  Str31 date;
  bool down = false;
  Row rows[kMaxRows];
  SInt16 nrows = 0;
  bool moreRows = false;
  SInt64 dataEnd = 0;  // where the last image ends
};

// The header's lines as its bytes hold them, before the end mark at end
// (Charbuffer index), with their tabs: the channel table's fields are
// separated by tabs.
std::vector<std::string> headerLines(SInt32 end) {
  std::vector<std::string> lines(1);
  UInt8 prev = 0;
  for (SInt32 i = 1; i < end; ++i) {
    const UInt8 c = Charbuffer[i];
    if (c == '\r' || c == '\n') {
      const bool pair = (c == '\n' && prev == '\r') || (c == '\r' && prev == '\n');
      prev = pair ? 0 : c;
      if (!pair) lines.emplace_back();
      continue;
    }
    if (c >= 32 || c == '\t') lines.back() += char(Headerchar(c));
    prev = c;
  }
  return lines;
}

std::string_view trimmed(std::string_view t, const char* blanks) {
  const size_t a = t.find_first_not_of(blanks);
  if (a == t.npos) return {};
  return t.substr(a, t.find_last_not_of(blanks) - a + 1);
}

// The six fields of a channel table's row: channel, name, unit, direction,
// calibration and offset; fewer when the row holds fewer. Files separate
// them by tabs, so a name or a unit may hold blanks and a field may be
// empty. A row without tabs (a table whose tabs became blanks) is read
// from both ends: the channel is its first word, the last four are unit,
// direction, calibration and offset, and the name is what lies between.
SInt16 rowFields(std::string_view line, std::string* fields) {
  const std::string_view t = trimmed(line, " \t");
  SInt16 n = 0;
  if (t.find('\t') != t.npos) {
    for (size_t at = 0; n < 6;) {
      const size_t tab = t.find('\t', at);
      fields[n++] = std::string(trimmed(t.substr(at, tab == t.npos ? t.npos : tab - at), " "));
      if (tab == t.npos) break;
      at = tab + 1;
    }
    return n;
  }
  std::vector<std::string_view> words;
  for (size_t at = 0; (at = t.find_first_not_of(' ', at)) != t.npos;) {
    const size_t sp = t.find(' ', at);
    words.push_back(t.substr(at, sp == t.npos ? t.npos : sp - at));
    at = sp;
  }
  if (words.size() < 6) {
    for (const std::string_view w : words) fields[n++] = std::string(w);
    return n;
  }
  const size_t last = words.size() - 4;
  fields[0] = std::string(words[0]);
  fields[1] = std::string(words[1]);
  for (size_t k = 2; k < last; ++k) fields[1].append(" ").append(words[k]);
  for (size_t k = 0; k < 4; ++k) fields[2 + k] = std::string(words[last + k]);
  return 6;
}

void readTable(Scan& s, SInt32 headerEnd) {
  const std::vector<std::string> lines = headerLines(headerEnd);
  size_t last = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("DATA_INFO") != std::string::npos) last = i;
  s.nrows = 0;
  if (last == lines.size()) return;
  // The line after the key holds the column titles.
  for (size_t r = 1; last + 1 + r < lines.size(); ++r) {
    const std::string& line = lines[last + 1 + r];
    if (line.size() < 16) break;
    if (r > size_t(kMaxRows)) {
      s.moreRows = true;
      break;
    }
    std::string w[6];
    if (rowFields(line, w) < 6) break;
    Row& row = s.rows[r - 1];
    row = Row();
    row.name = Str31(w[1]);
    row.unit = Str31(w[2]);
    row.calibrated = Headernumber(Str255(w[4]), row.calibration) && Headernumber(Str255(w[5]), row.offset);
    row.numbers = Str255(w[4] + " " + w[5]);
    // A channel recorded one way holds one image.
    const std::string_view dir = w[3];
    row.forward = dir != "backward";
    row.backward = dir != "forward";
    s.nrows = SInt16(r);
  }
  // The images follow one another, the forward before the backward.
  SInt64 at = s.dataStart;
  for (SInt16 k = 0; k < s.nrows; ++k) {
    Row& row = s.rows[k];
    if (row.forward) row.forwardAt = at, at += s.imageBytes;
    if (row.backward) row.backwardAt = at, at += s.imageBytes;
  }
  s.dataEnd = at;
}

// DD.MM.YYYY and HH:MM:SS give DD/MM/YY  HH:MM.
Str31 dateText() {
  const Str255 d = Stripped(Getnextstrafterthis("REC_DATE"));
  const Str255 t = Stripped(Getnextstrafterthis("REC_TIME"));
  Str255 r = Leftstr(d, 6);
  r += Extractstr(d, 9, 10);
  r += "  ";
  r += Leftstr(t, 5);
  Str31 out(r.view());
  std::string s(out.view());
  if (s.size() >= 3) s[2] = '/';
  if (s.size() >= 6) s[5] = '/';
  return Str31(s);
}

single finiteOr0(double v) { return std::isfinite(v) && std::fabs(v) < 3e38 ? single(v) : 0.0f; }

// A descriptive number of the header (an angle, the bias): 0 when the text holds none.
double numberOr0(const Str255& key, SInt16 n) {
  double v = 0;
  return Headernumber(Getnthstr(key, n), v) ? v : 0;
}

// The title: the file's name (without its suffix when the table has
// several rows, then " #k name"), the levelling's suffix and the direction
// mark. Cut to 31 characters, the file's name gives way so that what tells
// the images apart stays.
void setTitle(const Scan& s, SInt16 k, const char* mark) {
  PicInfo* p = Info;
  Str255 stem(Natostr(FileSpec.name)), tail, ext;
  if (s.nrows >= 2) {
    stem = Removesuffix(stem);
    tail = Str255(" #") + Long2str(k) + Str255(" ") + Str255(s.rows[k - 1].name);
  } else if (const Str255 bare = Removesuffix(stem); bare.length() < stem.length()) {
    ext = Str255(stem.view().substr(bare.length()));
    stem = bare;
  }
  if (ShowCompSuffix && !Browsing && !Batch && !Stacking) tail += Compsuffix(p->CompType, LineFitOrder);
  tail += ext;
  tail += mark;
  const SInt32 room = std::max<SInt32>(31 - tail.length(), 1);
  p->Title = Str31((Leftstr(stem, SInt16(std::min<SInt32>(room, stem.length()))) + tail).view());
  Updatetitlebar();
  Updatewindowsmenuitem();
}

void fillRecord(const Scan& s, SInt16 k, bool backward, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  const Row& row = s.rows[k - 1];
  p->ImageClass = 2;
  p->isSPM = true;
  in.VersionText = s.version;
  p->HeightLabel = row.name;
  in.ImageData = row.name;
  p->ScanPoints = SInt16(s.width);
  p->ScanLines = SInt16(s.height);
  p->ScanSizeX = s.sizeX;
  p->ScanSizeY = s.sizeY;
  p->XYUnit = "nm";
  p->ScanStepX = s.sizeX / single(s.width);
  p->ScanStepY = s.sizeY / single(s.height);
  in.Rotation = s.angle;
  in.Bias = s.bias;
  in.Setpoint = 0;
  in.Value = 0;
  in.TimePerPoint = 0;
  in.Date = s.date;
  p->NameStem = "";
  // Rows are stored from the scan's start: an upward scan begins at the
  // bottom (the format's flip turns it), a downward one at the top.
  if (s.down) Flipimagevert();
  if (backward) Flipimagehoriz();

  // Integer samples are counts of the row's calibration over 16 bits; real
  // samples are the physical values themselves.
  double perCount = s.real ? 1.0 : row.calibration / 65536.0;
  double offset = s.real ? 0.0 : row.offset;
  Str255 unit(row.unit.view());
  double factor = 1;
  if (unit.view() == "m") {
    factor = 1e9;
    unit = "nm";
  } else if (unit.view() == "A") {
    factor = 1e9;
    unit = "nA";
  }
  perCount *= factor;
  const double perRaw = Setreaderzscale(perCount, unit, ctx);
  // The level of the lowest sample, so that the heights keep the file's
  // zero when the zero level is not set on opening.
  p->ZOffset = finiteOr0(double(p->RawMin) * perRaw + offset * factor);
  Doxyzcalib();
  // Forward images are marked when the backward ones come too; a backward
  // image always is.
  setTitle(s, k, backward ? " <<<" : BackScanNanonis ? " >>>" : "");
}

bool imageInFile(const Scan& s, SInt64 offset) {
  if (offset > 0x7FFFFFFF) return false;
  return Dataliesinfile(Readercontext(SInt32(offset), s.width, s.height, s.real ? kDepth32 : kDepth16Signed));
}

bool importImage(const Scan& s, SInt64 offset, Importcontext& ctx) {
  if (offset > 0x7FFFFFFF) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is damaged or not in the expected format.";
    Putmessage(Messagestr);
    return false;
  }
  ctx = Readercontext(SInt32(offset), s.width, s.height, s.real ? kDepth32 : kDepth16Signed);
  ctx.ORV32isReal = s.real;
  if (!Datainfile(ctx)) return false;
  return Importreaderimage(ctx);
}

bool readScan(Scan& s) {
  // The bytes are split into lines only up to the header's end: the
  // line-end check must not judge the samples behind it.
  const SInt32 count = Readheaderbytes(FileSpec, kHeaderBytes, "ORV image");
  if (count < 0) return false;
  Numbytes = count;
  Paramfspec = FileSpec;
  // The header ends at the first 0x1A 0x04; the data follow.
  SInt32 mark = 0;
  for (SInt32 i = 1; i < Numbytes; ++i)
    if (Charbuffer[i] == 0x1A && Charbuffer[i + 1] == 0x04) {
      mark = i;
      break;
    }
  if (mark == 0) return Corruptheader();
  s.dataStart = mark + 1;  // Charbuffer[i] is file byte i - 1
  // Only the header's own lines are searched for keys.
  Convertcharstostrs(mark, true);
  if (Strbuffer[1].view().find("NANONIS_VERSION") == std::string_view::npos) return Corruptheader();
  s.version = Stripped(Getnextstrafterthis("NANONIS_VERSION"));
  s.real = Getnthstr("SCANIT_TYPE", 1).view() == "FLOAT";
  s.width = Getnthlong("SCAN_PIXELS", 1);
  s.height = Getnthlong("SCAN_PIXELS", 2);
  if (Xypixelsoutofrange(s.width, s.height)) return false;
  s.imageBytes = SInt64(s.width) * s.height * (s.real ? 4 : 2);
  // The scan's size is its scale: a range that holds no number is damage.
  for (SInt16 n : {1, 2}) {
    double range = 0;
    const Str255 text = Getnthstr("SCAN_RANGE", n);
    if (!Headernumber(text, range)) return Unreadablekey("SCAN_RANGE", text);
    (n == 1 ? s.sizeX : s.sizeY) = finiteOr0(range * 1e9);
  }
  s.angle = finiteOr0(numberOr0("SCAN_ANGLE", 1));
  s.bias = finiteOr0(numberOr0("BIAS", 1));
  s.date = dateText();
  // The direction turns every image: a value that is neither is damage,
  // never an upward scan.
  const Str255 dir = Stripped(Getnextstrafterthis("SCAN_DIR"));
  if (dir.view() == kNotfound) return Missingkey("SCAN_DIR");
  if (dir.view() != "up" && dir.view() != "down") return Unreadablekey("SCAN_DIR", dir, "scan direction");
  s.down = dir.view() == "down";
  readTable(s, mark);
  if (s.nrows == 0) return Corruptheader();
  // Integer samples are counts of the channel's calibration.
  for (SInt16 k = 0; k < s.nrows && !s.real; ++k)
    if (!s.rows[k].calibrated) return Unreadablekey("DATA_INFO", s.rows[k].numbers, "calibration and offset");
  // A header of text whose keys read: zeroed or erased bytes elsewhere in
  // it may have cut a value short.
  Cautionnontextheader(Charbuffer + 1, mark - 1);
  return true;
}

}  // namespace

bool Opennanonisimage() {
  Beginreader(true);
  Scan s;
  const bool ok = readScan(s);
  if (!ok) return false;
  if (s.moreRows)
    Putcaution("The maximum number of images have been loaded from a single file. Some images may be lost.");
  // More bytes than the images the header describes: a text-mode transfer
  // or inserted bytes moved them all, and no offset can be trusted.
  const SInt64 length = Readerfilelength();
  if (length > s.dataEnd) return Filelengthmatches(s.dataEnd);
  // Shorter: cut, or bytes lost in a transfer, which moved every image
  // after the first line feed of the data; the images before where the data
  // are surely in place are read.
  const SInt64 intact = length < s.dataEnd ? Intactlength(s.dataStart) : length;
  Beginchannels();
  bool cut = false;
  for (SInt16 k = 1; k <= s.nrows && !cut; ++k) {
    const Row& row = s.rows[k - 1];
    if (!Oktodisplay(k, Str255(row.name))) {
      Channelskipped(k, Str255());
      continue;
    }
    // The channel's images; a backward one comes when backward scans are
    // asked for, or when it is the channel's only one.
    for (const bool backward : {false, true}) {
      if (backward ? !row.backward || (row.forward && !BackScanNanonis) : !row.forward) continue;
      const SInt64 at = backward ? row.backwardAt : row.forwardAt;
      // A file cut after some images: those stay, and the caution says so.
      if (Numimagesloaded > 0 && (!imageInFile(s, at) || at + s.imageBytes > intact)) {
        cut = true;
        break;
      }
      if (at + s.imageBytes > intact) return Filelengthmatches(s.dataEnd);
      // A failed import ends the file; the images made stay open.
      Importcontext ctx;
      if (!importImage(s, at, ctx)) return ImageIsLoaded = false;
      fillRecord(s, k, backward, ctx);
      Checkunits();
      Imageloaded("Nanonis");
    }
  }
  // A file shorter than its images, whichever of them were asked for.
  if (length < s.dataEnd && Numimagesloaded > 0)
    intact < length ? Fileendsearlyorlost(Numimagesloaded) : Fileendsearly(Numimagesloaded);
  Alertifnoimagesloaded();
  Stackorvimages(0, Numimagesloaded);
  // Nothing made (all unwanted) is no success: the message said so.
  ImageIsLoaded = SOK;
  return SOK;
}

ORVANE_READER(kFormatNanonis, Opennanonisimage);
