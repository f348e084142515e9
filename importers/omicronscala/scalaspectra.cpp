// The spectra of an Omicron SCALA scan: a grid of current-voltage spectra
// in a binary file (".sf0"), or a few point spectra in a text file
// (".cs0"), both named in the parameter file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "state/activity.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "fileio/fileioglobals.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/omicronscala/scala.h"
#include "measure/units.h"
#include "plots/spectra.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kSpsBytes = 262144;

Str255 quoted(const FSSpec& f) { return Str255("\"") + Natostr(f.name) + "\""; }

// NaN and values too large for 32 bits give 0, so a damaged number cannot reach Roundaway.
SInt32 rounded(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  return Roundaway(v);
}

// Unlike the function of this name for the parameter text, this one removes tabs as well.
std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\n' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

SInt32 whole(const std::string& s) {
  SInt32 v = 0;
  Gpcstrtonum(Str255(s), v);
  return v;
}

Str255 renamed(const FSSpec& data, char third, char second) {
  std::string n(Natostr(data.name).view());
  // "scan.tf0" becomes "scan.sf0" with 's' and 0, and "scan.cs0" with 'c' and 's'. A backward scan
  // "scan.tb0" has a grid name of its own, "scan.sb0", but shares the point file "scan.cs0".
  if (n.size() >= 3) {
    n[n.size() - 3] = third;
    if (second) n[n.size() - 2] = second;
  }
  return Str255(n);
}

// Pads on the left and never cuts: 12 in a width of 5 gets three spaces, and a longer number keeps
// all its digits.
Str255 rightAligned(SInt32 v, size_t width) {
  std::string t = std::to_string(v);
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return Str255(t);
}

}  // namespace

void Omscalaspectrastep() {
  PicInfo* p = Info;
  // Starts afresh, so the flags and the file of the scan read before cannot trigger a load for
  // this one.
  Omspectra = Omscalaspectra();
  const Str255 grid = renamed(FileSpec, 's', 0);
  SInt16 m = Findomscalafileline(grid);
  p->hasSTS = m > 0;
  p->hasSPS = false;
  Omspectra.file = Replacename(FileSpec, grid);
  // Point spectra are looked for only when the parameter file names no grid, so at most one of the
  // two flags is set.
  if (!p->hasSTS) {
    const Str255 points = renamed(FileSpec, 'c', 's');
    Omspectra.file = Replacename(FileSpec, points);
    m = Findomscalafileline(points);
    p->hasSPS = m > 0;
  }
  // While browsing, batch processing or stacking, the image still learns that it has spectra, but
  // the files are not loaded.
  const bool quiet = Browsing || Batch || Stacking;
  Omspectra.loadGrid = p->hasSTS && !quiet;
  Omspectra.loadPoints = p->hasSPS && !quiet;
  if (m <= 0) return;
  // Counts upwards from the line with the file name, as for the channel blocks; a line before the
  // start of the text gives an empty value.
  auto block = [&](int back) { return Getomscalablockvalue(SInt16(m - back)); };
  auto s = std::make_shared<Stsrecord>();
  s->points = whole(std::string(block(7).view()));
  s->startv = single(Stringtoreal(block(6)));
  s->endv = single(Stringtoreal(block(5)));
  s->xstep = single(Stringtoreal(block(4)));
  // Too many points switch off loading alone. The record is still filled and kept, and hasSTS or
  // hasSPS still says what the parameter file names.
  if (s->points > kMaxStsPoints || s->points < 0) {
    Putmessage(Str255("The STS spectra in ") + quoted(Omspectra.file) + " have " + Long2str(s->points) +
               " data points (max = 2048).\r\rThe STS data will not be loaded.");
    Omspectra.loadGrid = Omspectra.loadPoints = false;
  }
  const double rmin = Stringtoreal(block(13)), rmax = Stringtoreal(block(12));
  const double pmin = Stringtoreal(block(11)), pmax = Stringtoreal(block(10));
  // A block without a raw range gives no current per count.
  s->currentstep = rmax != rmin ? single((pmax - pmin) / (rmax - rmin)) : 0.0f;
  s->averaged = 1;
  if (p->hasSTS) {
    // The grid's size stands in keyed lines of the parameter file and not in the block.
    s->gridx = rounded(Getrealaftercolon("Spectroscopy Points in X", 0));
    s->gridy = rounded(Getrealaftercolon("Spectroscopy Lines in Y", 0));
  }
  Numspspoints = SInt16(std::clamp<SInt32>(s->points, 0, kMaxStsPoints));
  // Stored for point spectra too, because Loadomscalasps takes the number of points from this
  // record.
  p->Sts = s;
}

void Loadomscalasts() {
  PicInfo* p = Info;
  // Cleared until the data are in, so each early return below leaves the image marked as having no
  // grid spectra.
  p->hasSTS = false;
  if (!p->Sts) return;
  Stsrecord& s = *p->Sts;
  const FSSpec& f = Omspectra.file;
  SInt16 ref = 0;
  if (Fspopenerr(f, ref, "STS data")) return;
  SInt32 length = 0;
  GetEOF(ref, &length);
  // Worked out in 64 bits because the factors come from a text file and their product may pass 32
  // bits. A 4 by 3 grid with 8 points gives 4 * 3 * 8 * 2 = 192 bytes; a negative factor counts as
  // 0.
  const SInt64 expected = SInt64(std::max(s.gridx, 0)) * std::max(s.gridy, 0) * std::max(s.points, 0) * 2;
  // The size is checked before anything is allocated for it.
  if (expected <= 0 || SInt64(length) != expected) {
    FSClose(ref);
    if (expected <= 0) {
      Putmessage(Str255("Error reading STS data from ") + quoted(f) + ".");
    } else {
      Putmessage(Str255("The size of STS data file ") + quoted(f) +
                 (SInt64(length) < expected ? " is less than expected. " : " is greater than expected. ") + "\rFile Size = " +
                 Long2str(length) + ", Expected = " + Long2str(SInt32(std::min<SInt64>(expected, 0x7FFFFFFF))) + ".");
    }
    s.data.clear();
    return;
  }
  std::vector<UInt8> bytes(static_cast<size_t>(expected));
  // Fits in 32 bits, since expected equals the file's length by now.
  SInt32 n = SInt32(expected);
  const OSErr e = FSRead(ref, &n, bytes.data());
  FSClose(ref);
  if (e != noErr || n != expected) {
    Putmessage(Str255("Error reading STS data from ") + quoted(f) + ".");
    s.data.clear();
    return;
  }
  s.data.resize(size_t(expected / 2));
  // Values are signed with the high byte first: the bytes 0xFF 0xFE give -2.
  for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = SInt16(UInt16((bytes[2 * i] << 8) | bytes[2 * i + 1]));
  p->hasSTS = p->STSloaded = true;
  Findminmaxsts(p);
  // Row ImageHeight - 1 and column 0 are the bottom left pixel, so the current spectrum becomes
  // the first one in the file. This needs the data and the flags set above.
  Getpixelsts(p, SInt16(p->ImageHeight - 1), 0, 0);
  Showmessage(Str255("STS data loaded:\rNum spectra = ") + rightAligned(s.gridx * s.gridy, 5) + "\rSTS spectra = " +
              rightAligned(s.points, 2) + " points");
}

void Loadomscalasps() {
  PicInfo* p = Info;
  // Reset before anything can fail, so a load that stops early does not leave the image marked as
  // having point spectra.
  p->SPSloaded = false;
  Numspsspectra = 0;
  const FSSpec& f = Omspectra.file;
  const SInt32 points = p->Sts ? p->Sts->points : 0;
  SInt16 ref = 0;
  if (Fspopenerr(f, ref, "SPS data")) return;
  SInt32 length = 0;
  GetEOF(ref, &length);
  // Checked before the read, as the whole file goes into the shared Charbuffer.
  if (length > kSpsBytes) {
    FSClose(ref);
    Putmessage(Str255("The SPS file ") + quoted(f) + " is larger than the 256 Kb buffer allocated.");
    return;
  }
  // Clears what an earlier, longer text may have left behind the end of this one.
  std::fill(Charbuffer, Charbuffer + kCharbufferSize, 0);
  SInt32 n = length;
  const OSErr e = FSRead(ref, &n, Charbuffer + 1);
  // FSClose comes first in the condition, so the file is closed whatever the read returned. The
  // text starts at index 1 of Charbuffer.
  if (FSClose(ref) != noErr || e != noErr || n != length) {
    Putmessage(Str255("Error reading SPS data from ") + quoted(f) + ".");
    return;
  }
  Paramfspec = f;
  const Str255 readError = Str255("Error reading SPS data from ") + quoted(f) + ".";
  // Holds LoadingSPS on just while the text is split into lines.
  struct Splitting {
    Splitting() { LoadingSPS = true; }
    ~Splitting() { LoadingSPS = false; }
  };
  // Splits at most 16000 characters from start into Strbuffer. That serves the heading and the
  // coordinates; the spectra may lie further on and are taken from Charbuffer below.
  auto split = [&](SInt32 start) {
    Splitting s;
    Spsstartchar = start;
    // The window never reaches past the text read.
    Convertcharstostrs(std::min<SInt32>(start + 16000, length + 1));
  };
  split(1);
  if (Numstrings < 1) return;
  if (Strbuffer[1].view().find("SINGLE POINT SPECTROSCOPY") == std::string_view::npos) {
    Putmessage(Str255("File ") + quoted(f) + " does not contain SPS data.");
    return;
  }
  SInt32 count = 0;
  SInt16 countLine = 0;
  for (SInt16 i = 2; i <= std::min<SInt16>(10, Numstrings); ++i) {
    const std::string_view l = Strbuffer[size_t(i)].view();
    if (l.find("n_curves") == std::string_view::npos) continue;
    const size_t colon = l.find(':');
    count = SInt16(UInt16(whole(colon == std::string_view::npos ? std::string() : trimmed(l.substr(colon + 1)))));
    countLine = i;
  }
  if (count < 1 || count > kMaxSpsSpectra) {
    Putmessage(readError + "\r\rNumber of SPS spectra = " + Long2str(count));
    Numspsspectra = 0;
    return;
  }
  Numspsspectra = SInt16(count);
  SInt16 c = 0;
  for (SInt16 i = std::max<SInt16>(countLine, 1); i <= std::min<SInt16>(20, Numstrings); ++i)
    if (Strbuffer[size_t(i)].view().find("BEGIN COORD") != std::string_view::npos) c = i;
  if (c == 0) {
    Putmessage(readError);
    Numspsspectra = 0;
    return;
  }
  double perCm = 0;
  SInt32 code = 0;
  // perCm is the number of the image's units in a centimetre. A centimetre has 1e7 nm, so perCm /
  // 1e7 turns nanometres into the image's unit and is 1 for an image in nm.
  Getunitskind(code, perCm);
  for (SInt32 i = 1; i <= count; ++i) {
    if (c + i > Numstrings) break;
    const std::string l = trimmed(Strbuffer[size_t(c + i)].view());
    const size_t sp = l.find(' ');
    if (sp == std::string::npos) continue;
    const double x = Stringtoreal(Str255(l.substr(0, sp))), y = Stringtoreal(Str255(l.substr(sp)));
    // Nanometres into pixels of the image.
    const SInt32 h = rounded(x * p->XScale * perCm / 1e7);
    // y counts from the bottom edge and rows from the top: in an image of 30 lines at 7.5 nm a
    // pixel, y = 30 nm is 4 pixels up, row 26.
    const SInt32 v = p->ImageHeight - rounded(y * p->YScale * perCm / 1e7);
    Spscoords[i].h = SInt16(std::clamp<SInt32>(h, -32768, 32767));
    Spscoords[i].v = SInt16(std::clamp<SInt32>(v, -32768, 32767));
  }
  // The end mark must follow exactly count lines of coordinates; this catches a count that does
  // not agree with the list.
  if (c + count + 1 > Numstrings ||
      Strbuffer[size_t(c + count + 1)].view().find("END COORD") == std::string_view::npos) {
    const Str255 line = c + count + 1 <= Numstrings ? Strbuffer[size_t(c + count + 1)] : Str255();
    Putmessage(readError + "\r\rBuffer = \"" + line + "\"");
    Numspsspectra = 0;
    return;
  }
  // The spectra follow one another: each block is looked for from where the
  // one before it ended, in the lines of the whole text.
  std::vector<std::string> lines;
  {
    std::string cur;
    for (SInt32 i = 1; i <= length; ++i) {
      const char ch = char(Charbuffer[i]);
      if (ch == '\r' || ch == '\n') {
        // A return followed by a line feed ends one line, not two. Empty lines are kept, because
        // the samples are found by counting lines from their marker.
        if (ch == '\n' && i > 1 && Charbuffer[i - 1] == '\r') continue;
        lines.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(ch);
      }
    }
    // The last line may lack a line end.
    if (!cur.empty()) lines.push_back(cur);
  }
  size_t from = 0;
  for (SInt32 k = 1; k <= count; ++k) {
    char marker[32];
    // Markers count from 0 in a field of two characters, so spectrum 1 is looked for as number 0.
    // The spaces have to match the file exactly.
    std::snprintf(marker, sizeof marker, "BEGIN       %2d", int(k - 1));
    size_t at = lines.size();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].find(marker) != std::string::npos) {
        at = i;
        break;
      }
    if (at == lines.size()) continue;  // not in the file: this spectrum is passed over
    // Sample m stands m lines below the marker and is stored from index 1, unlike the grid data,
    // which start at 0.
    for (SInt32 m = 1; m <= points && m <= kMaxStsPoints; ++m) {
      if (at + size_t(m) >= lines.size()) break;
      const std::string l = trimmed(lines[at + size_t(m)]);
      const size_t sp = l.find(' ');
      if (sp == std::string::npos) continue;
      // The text after the first space is the sample; it is folded into a signed 16-bit value, so
      // 65535 is stored as -1.
      Spsspec[size_t(k)].s[m] = SInt16(UInt16(UInt32(whole(trimmed(l.substr(sp)))) & 0xFFFF));
    }
    // With 8 points the "END" line must be the ninth below the marker. Another line there means
    // that the number of points from the parameter file does not fit this file, and SPSloaded
    // stays false.
    const size_t end = at + size_t(points) + 1;
    if (end >= lines.size() || lines[end].find("END") == std::string::npos) {
      Putmessage(readError + "\r\rToo many points in each spectrum?");
      return;
    }
    // The next search starts behind this block; after a spectrum that was not found, it starts
    // from the same place again.
    from = end + 1;
  }
  Markspspoints();
  p->SPSloaded = true;
  Showmessage(Str255("SPS data loaded:\rNum spectra = ") + rightAligned(count, 3) + "\rSTS spectra = " +
              rightAligned(points, 3) + " points");
}

void Markspspoints() {
  PicInfo* p = Info;
  RgnHandle all = NewRgn();
  RgnHandle square = NewRgn();
  for (SInt16 i = 1; i <= Numspsspectra; ++i) {
    const SInt16 h = Spscoords[i].h, v = Spscoords[i].v;
    // A square of 16 by 16 pixels with the point at its centre; overlapping squares merge in the
    // union.
    SetRectRgn(square, SInt16(h - 8), SInt16(v - 8), SInt16(h + 8), SInt16(v + 8));
    UnionRgn(all, square, all);
  }
  DisposeRgn(square);
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  // CopyRgn copies the shape into regions that have their own handles, so the working region can
  // be disposed of at the end.
  CopyRgn(all, p->RoiRgn);
  p->RoiType = 7;
  GetRegionBounds(all, &p->RoiRect);
  // The slot's menu text names the points; no session-log line.
  LoadingSPS = Loadingsps = true;
  Savetoroiarray(8);
  LoadingSPS = Loadingsps = false;
  // Made once and then reused, so it shows the points of the scan marked last.
  if (!Spsmarkers) Spsmarkers = NewRgn();
  CopyRgn(all, Spsmarkers);
  // The image's own copy: the cursor fetches its point spectra inside it.
  if (p->SpsRgn) CopyRgn(all, p->SpsRgn);
  DisposeRgn(all);
}
