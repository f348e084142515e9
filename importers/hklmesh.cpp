// One hklmesh scan of a SPEC diffractometer data file (format code 16): the
// user names the scan; its "#S" line gives the mesh of two reciprocal-space
// quantities, and the data lines after its "#L" line the monitor and
// detector counts, whose ratio becomes the grey level of each mesh point.
#include "importers/hklmesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/identify/formattable.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

bool Openspechkl();

namespace {

constexpr SInt32 kMaxPoints = 10000;
// A line longer than this is no line of a SPEC file; it is read in part.
constexpr size_t kMaxLine = 65536;

// The lines of the file, ended by a carriage return, a line feed or both
// (the files are written with line feeds; a transfer may have made them
// carriage returns).
class Linereader {
 public:
  explicit Linereader(SInt16 ref) : ref_(ref) {}
  // The next line; false at the end of the file.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (at_ == buf_.size() && !fill()) return any;
      any = true;
      const UInt8* from = buf_.data() + at_;
      const UInt8* end = buf_.data() + buf_.size();
      const UInt8* stop = std::find_if(from, end, [](UInt8 c) { return c == 13 || c == 10; });
      if (line.size() < kMaxLine)
        line.append(reinterpret_cast<const char*>(from), std::min<size_t>(size_t(stop - from), kMaxLine - line.size()));
      at_ = size_t(stop - buf_.data());
      if (stop == end) continue;
      const UInt8 c = buf_[at_++];
      if (c == 13) {
        if (at_ == buf_.size()) fill();
        if (at_ < buf_.size() && buf_[at_] == 10) ++at_;
      }
      return true;
    }
  }

 private:
  bool fill() {
    buf_.resize(1 << 16);
    SInt32 count = SInt32(buf_.size());
    const OSErr e = FSRead(ref_, &count, buf_.data());
    if ((e != noErr && e != eofErr) || count <= 0) {
      buf_.clear();
      at_ = 0;
      return false;
    }
    buf_.resize(size_t(count));
    at_ = 0;
    return true;
  }
  SInt16 ref_;
  std::vector<UInt8> buf_;
  size_t at_ = 0;
};

struct Openfile {
  SInt16 ref = 0;
  ~Openfile() {
    if (ref) FSClose(ref);
  }
};

// The header line cut into 12 words of at most 31 characters: one blank
// before a word is dropped, the word runs to the next blank, and the last
// word counts only when a blank follows it.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w(13);
  std::string rest = line;
  bool done = false;
  for (int i = 1; i <= 12; ++i) {
    if (done) break;
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    const size_t b = rest.find(' ');
    if (b == std::string::npos) {
      done = true;
      break;
    }
    w[size_t(i)] = rest.substr(0, std::min<size_t>(b, 31));
    rest = rest.substr(b + 1);
  }
  return w;
}

double number(const std::string& s) { return Stringtoreal(Str255(s.substr(0, 255))); }

// The first eleven numbers of a data line (missing ones 0): the words up
// to the first that is no number.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v(12, 0.0);
  const char* p = line.data();
  const char* end = p + line.size();
  for (int i = 0; i < 11; ++i) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* word = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    if (word < p && *word == '+') ++word;
    double x = 0;
    const auto r = std::from_chars(word, p, x);
    if (word == p || r.ec != std::errc() || r.ptr != p) break;
    v[size_t(i)] = std::isfinite(x) ? x : 0.0;
  }
  return v;
}

// A count rounded half away from zero, as a whole number of 32 bits.
double roundedcount(double x) {
  return double(Roundaway(x));
}

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

bool dataerror(SInt16 scan) {
  Putmessage(Str255("Error reading data in Scan #") + Long2str(scan) + Str255(" of SPEC data file ") + quotedName() +
             Str255("."));
  return false;
}

// Pixels per unit of a mesh axis; 0 when the range gives none.
double axisscale(SInt32 intervals, double start, double end) {
  const double s = double(intervals) / (end - start);
  return std::isfinite(s) && s != 0 ? std::fabs(s) : 0.0;
}

}  // namespace

bool Openspechkl() {
  ImageIsLoaded = false;
  bool cancelled = false;
  const SInt16 scan = Getint("SPEC hklmesh scan #", Specscannumber, cancelled);
  if (cancelled) {
    Noimagetoload = true;  // the user declined: nothing to say
    return false;
  }
  Specscannumber = scan;
  const std::string key = "#S " + std::to_string(scan);
  Openfile f;
  if (Fspopenerr(FileSpec, f.ref, "SPEC data")) return false;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  Filesize = length;
  SetFPos(f.ref, fsFromStart, 0);
  Linereader lines(f.ref);
  std::string line, header;
  // The scan's own header: its number whole, not the start of a longer one.
  while (header.empty()) {
    if (!lines.next(line)) {
      Putmessage(Str255("Scan #") + Long2str(scan) + Str255(" not found in SPEC data file ") + quotedName() +
                 Str255("."));
      return false;
    }
    if (line.rfind("#S", 0) != 0) continue;
    Showmessage(Str255(line.substr(0, 6)));
    if (line.rfind(key, 0) == 0 && (line.size() == key.size() || line[key.size()] == ' ' || line[key.size()] == '\t'))
      header = line;
  }
  if (header.find("hklmesh") == std::string::npos) {
    Putmessage(Str255("Scan #") + Long2str(scan) + Str255(" is not an hklmesh scan."));
    return false;
  }
  const std::vector<std::string> w = words(header);
  const double sx = number(w[5]), ex = number(w[6]), sy = number(w[9]), ey = number(w[10]);
  const double nxr = number(w[7]), nyr = number(w[11]);
  const SInt32 nx = SInt32(std::clamp(nxr, -1.0, 32766.0)), ny = SInt32(std::clamp(nyr, -1.0, 32766.0));
  const double xscale = axisscale(nx, sx, ex), yscale = axisscale(ny, sy, ey);
  const SInt32 width = nx + 1;
  SInt32 height = ny + 1;
  if (Xypixelsoutofrange(width, height)) return false;
  while (line.rfind("#L", 0) != 0)
    if (!lines.next(line)) return dataerror(scan);
  std::vector<SInt32> points;
  points.reserve(size_t(std::min<SInt64>(SInt64(width) * height, kMaxPoints)));
  bool more = false;
  // The data run to an empty line, the next "#" line or the end of the file.
  while (lines.next(line)) {
    if (line.empty() || line[0] == '#') break;
    if (SInt32(points.size()) == kMaxPoints) {
      more = true;
      break;
    }
    const std::vector<double> v = numbers(line);
    const double monitor = roundedcount(v[9]), detector = roundedcount(v[10]);
    points.push_back(monitor == 0 ? 0 : SInt32(roundedcount(detector / monitor * 100000.0)));
    if (points.size() % 100 == 1) {
      char t[32];
      std::snprintf(t, sizeof t, "Data point # %4d", int(points.size() - 1));
      Showmessage(Str255(t));
    }
  }
  FSClose(f.ref);
  f.ref = 0;
  if (points.empty()) return dataerror(scan);
  if (more) Putmessage("The number of data points in this mesh is greater than 10000. Not all points will be plotted.");
  // An interrupted mesh shows its complete lines.
  if (SInt64(points.size()) != SInt64(width) * height) height = SInt32(points.size()) / width;
  if (height < 1) return dataerror(scan);
  if (!Newreaderwindow(Str255("Scan #") + Long2str(scan), SInt16(width), SInt16(height))) return false;
  PicInfo* p = Info;
  const SInt32 used = width * height;
  const SInt32 m = std::max<SInt32>(0, *std::max_element(points.begin(), points.begin() + used));
  const bool logarithmic = OptionKeyWasDown;
  // The first line of points is the bottom line of the image.
  for (SInt32 j = 0; j < height; ++j) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(height - 1 - j) * p->RowBytes;
    for (SInt32 i = 0; i < width; ++i) {
      const SInt64 v = std::max<SInt32>(0, points[size_t(j * width + i)]);
      SInt64 g = 0;
      if (m > 0) g = logarithmic ? SInt64(Roundaway(std::log(double(v) + 1) / std::log(double(m) + 1) * 255))
                                 : v * 255 / m;
      row[i] = UInt8(std::clamp<SInt64>(g, 0, 255));
    }
  }
  // The record keeps nothing of the image open before: its kind, format
  // and calibration are this file's.
  p->ImageClass = 99;
  p->OrvFormat = kFormatSpechkl;
  p->isSPM = false;
  p->ZUnit = "";
  p->ZScaleFactor = 0;
  p->CompType = 0;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  // Pixels per reciprocal-lattice unit; a mesh without a range has no scale.
  p->ScanStepX = xscale > 0 && yscale > 0 ? single(1 / xscale) : 0.0f;
  p->ScanStepY = xscale > 0 && yscale > 0 ? single(1 / yscale) : 0.0f;
  p->ScanSizeX = single(width) * p->ScanStepX;
  p->ScanSizeY = single(height) * p->ScanStepY;
  p->XYUnit = "rlu";
  const std::string note = "Scan #" + std::to_string(scan) + "    " + w[4] + " = " + w[5] + " to " + w[6] + ", " +
                           w[8] + " = " + w[9] + " to " + w[10];
  p->Instrument.Note = Str255(std::string_view(note).substr(0, 255));
  // The spatial scale only: the grey levels are the normalised counts,
  // which no load-time compensation touched (the title says none).
  Suppresscompensation();
  Doxycalib();
  Restorecompensation();
  if (!p->SpatiallyCalibrated) p->XYUnit = "";
  p->Changes = false;
  Updatepicwindow();
  BigTextFile = false;
  return Finishoneimage();
}

ORVANE_READER(kFormatSpechkl, Openspechkl);
