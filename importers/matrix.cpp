// Omicron MATRIX data files (format 54): one scan frame, its lines the
// forward and backward scans of the upward pass and, when the frame was
// scanned down again, of the downward pass (the layout the session's
// parameter file gives). The frame is read as one image and cut into an
// image of each pass and direction, all turned the same way round, which
// are offered to the stacking.
#include "importers/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "text/logcontext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/flips.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/matrixparams.h"
#include "importers/readerframe.h"
#include "display/displayglobals.h"
#include "fileio/import/compensation.h"
#include "state/settings.h"
#include "fileio/import/importcalib.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeaderBytes = 128;
constexpr SInt32 kMaxParamBytes = 256 << 20;

// The text of the 16-bit characters at b.
std::string wide(const UInt8* b, SInt32 n) {
  std::string s;
  for (SInt32 i = 0; i < n; ++i) s.push_back(char(b[2 * i]));
  return s;
}

// The images of a frame: the passes and directions it holds.
struct Part {
  bool backward, down;
  const char* suffix;
  const char* data;
};
constexpr Part kParts[4] = {{false, false, " >>>", "forward"},
                            {true, false, " <<<", "backward"},
                            {false, true, " >>> down", "forward, down"},
                            {true, true, " <<< down", "backward, down"}};

// What the reader leaves in each image.
void fill(PicInfo* p, const Matrixframe& f, const Part& part) {
  p->ImageClass = 2;
  p->isSPM = true;
  p->ScanPoints = SInt16(f.points);
  p->ScanLines = p->ImageHeight;
  p->Instrument.ImageData = part.data;
}

// The session's facts for the data file from the parameter file beside
// it; false when there is none or it does not name the file.
bool readScale(SInt32 channel, Matrixscale& scale) {
  FSSpec param;
  if (!Findmatrixparamfile(FileSpec, param)) return false;
  SInt32 length = 0;
  UInt8 none[1];
  if (Readfilebytes(param, 0, none, 0, "MATRIX parameter", &length) < 0 || length > kMaxParamBytes) return false;
  if (length <= 0) return false;  // an empty parameter file names no frame
  std::vector<UInt8> bytes(static_cast<size_t>(length));
  if (Readfilebytes(param, 0, bytes.data(), length, "MATRIX parameter") != length) return false;
  return Readmatrixscale(bytes, Str255(FileSpec.name.view()), channel, scale);
}

// Calibrates the image Info from the scale, or leaves it uncalibrated.
void calibrate(const Matrixframe& f, const Matrixscale* scale, const Importcontext& ctx) {
  PicInfo* p = Info;
  if (!scale) {
    Donocalib();
    return;
  }
  if (scale->width > 0 && scale->height > 0) {
    p->XYUnit = "nm";
    p->ScanStepX = single(scale->width * 1e9 / f.points);
    p->ScanStepY = single(scale->height * 1e9 / f.frameLines);
    p->ScanSizeX = single(p->ScanStepX * f.points);
    p->ScanSizeY = single(p->ScanStepY * p->ImageHeight);
  } else {
    p->ScanStepX = p->ScanStepY = 0;
  }
  if (!scale->linear) {
    if (p->ScanStepX > 0) Doxycalib();
    else Donocalib();
    return;
  }
  double factor = 1;
  Str255 unit(scale->unit.view());
  if (unit.view() == "m") {
    factor = 1e9;
    unit = "nm";
  } else if (unit.view() == "A") {
    factor = 1e9;
    unit = "nA";
  }
  const double perRaw = Setreaderzscale(factor / scale->factor, unit, ctx);
  p->ZOffset = single(-scale->offset / scale->factor * factor + perRaw * p->RawMin);
  Doxyzcalib();
}

// One image of the frame, read from the file on its own, so that it is
// the file's and its levelling on load and every compensation work from
// its own raw values. Its rows are the stored lines' halves of its pass
// and direction, the first at the top; the calibration turns each image
// upside down (the format's flip), so that the upward pass shows its first
// line at the bottom. A backward scan is mirrored, and a downward pass,
// which scanned the lines from the top, turned beforehand, so that every
// image shows the surface the same way round.
Importcontext partContext(const Matrixframe& f, const Part& part) {
  const SInt32 rows = part.down ? f.downLines() : f.upLines();
  // Each stored line holds the forward half, then the backward one.
  const SInt64 first = SInt64(part.down ? f.frameLines : 0) * f.lineValues();
  Importcontext ctx = Readercontext(SInt32(f.offset + 4 * first), f.points, rows, kDepth32);
  const SInt32 half = 4 * f.points, other = 4 * (f.lineValues() - f.points);
  ctx.Rowprefix = part.backward ? half : 0;
  ctx.Rowsuffix = part.backward ? 0 : other;
  ctx.ORV32isReal = !f.integers;
  return ctx;
}

PicInfo* readPart(const Matrixframe& f, const Part& part, const Str255& title, Importcontext& ctx) {
  ctx = partContext(f, part);
  if (!Importreaderimage(ctx)) return nullptr;
  PicInfo* p = Info;
  p->Title = Str31(title.view().substr(0, MaxTitle));
  Updatetitlebar();
  Updatewindowsmenuitem();
  if (part.backward) Flipimagehoriz();
  if (part.down) Flipimagevert();
  return p;
}

// Opened alone, the session's parameter file: which data file to open.
bool parameterFileOpened() {
  SInt32 length = 0;
  UInt8 none[1];
  Str255 data;
  if (Readfilebytes(FileSpec, 0, none, 0, "MATRIX parameter", &length) >= 0 && length > 0 &&
      length <= kMaxParamBytes) {
    std::vector<UInt8> bytes(static_cast<size_t>(length));
    if (Readfilebytes(FileSpec, 0, bytes.data(), length, "MATRIX parameter") == length)
      data = Firstmatrixdatafile(bytes);
  }
  Messagestr = Str255("File \"") + Str255(Natostr(FileSpec.name)) +
               Str255("\" is the parameter file of an Omicron MATRIX session, which holds no image: open one of "
                      "its data files");
  if (!data.empty()) Messagestr += Str255(", such as \"") + data + Str255("\"");
  Messagestr += Str255(", with this file beside it.");
  Putmessage(Messagestr);
  return false;
}

bool square(SInt64 n, SInt32& root) {
  if (n < 1) return false;
  const SInt64 r = Roundaway64(std::sqrt(double(n)));
  if (r * r != n) return false;
  root = SInt32(r);
  return true;
}

}  // namespace

Str255 Matrixtitlebase(const Str255& name) {
  const std::string n(name.view());
  if (n.size() <= 21) return name;
  const size_t dash = n.find('-');
  const std::string t = dash == std::string::npos ? n : n.substr(dash + 1);
  const size_t under = t.find('_'), dot = t.find('.');
  std::string base = t.substr(0, under != std::string::npos ? under : dot);
  if (dot != std::string::npos) base += t.substr(dot, 2);
  return Str255(base);
}

bool Readmatrixframe(const UInt8* b, Matrixframe& f) {
  f.full = Int32at(b + 60);
  f.stored = Int32at(b + 64);
  if (f.full < 1) return false;
  SInt32 j = 0;
  if (f.full % 2 == 0 && square(f.full / 2, j)) {
    f.retrace = true;
    f.down = false;
  } else if (f.full % 4 == 0 && square(f.full / 4, j)) {
    f.retrace = f.down = true;
  } else {
    j = Roundaway(std::sqrt(double(f.full) * 0.5));
    f.retrace = true;
    f.down = false;
    f.exact = false;
  }
  if (j > 16384 || j < 1) return false;
  f.points = f.frameLines = j;
  f.lines = f.stored / f.lineValues();
  if (f.exact) f.lines = std::min(f.lines, f.frameLines * (f.down ? 2 : 1));
  // A frame as MATRIX writes it: the data block tagged "ATAD" and its
  // length, after the description whose value type says "SI32" (32-bit
  // integers).
  f.offset = std::memcmp(b + 96, "ATAD", 4) == 0 ? 104 : 96;
  f.integers = wide(b + 72, 4) == "SI32";
  f.channel = f.offset == 104 ? Int32at(b + 44) : -1;
  return true;
}

bool Matrixparamlayout(Matrixframe& f, const Matrixscale& s) {
  if (s.points < 1 || s.points > 16384 || s.lines < 1) return false;
  const SInt64 whole = SInt64(s.points) * s.lines * (s.xRetrace ? 2 : 1) * (s.yRetrace ? 2 : 1);
  if (whole != f.full) return false;
  f.points = s.points;
  f.frameLines = s.lines;
  f.retrace = s.xRetrace;
  f.down = s.yRetrace;
  f.exact = true;
  f.lines = std::min(f.stored / f.lineValues(), f.frameLines * (f.down ? 2 : 1));
  return true;
}

bool Openommatriximage() {
  Beginreader(false);
  SuppressLog = true;
  const bool both = !Browsing && !Batch;
  const Str255 base = Matrixtitlebase(Str255(Natostr(FileSpec.name)));
  UInt8 head[kHeaderBytes];
  SInt32 length = 0;
  auto fail = [] {
    SuppressLog = false;
    return false;
  };
  if (Readfilebytes(FileSpec, 0, head, kHeaderBytes, "STM image", &length) < 0) return fail();
  // A data file's first block is the file's own ("TLKB"); the parameter
  // file's are the session's.
  if (length >= 16 && std::memcmp(head, "ONTMATRX0101", 12) == 0 && std::memcmp(head + 12, "TLKB", 4) != 0) {
    parameterFileOpened();
    return fail();
  }
  Matrixframe f;
  if (!Readmatrixframe(head, f)) {
    Damagedfile();
    return fail();
  }
  // The data block holds the values stored and ends the file: a text-mode
  // transfer or bytes inserted or lost in it moved the values.
  if (f.offset == 104) {
    const SInt64 block = SInt64(UInt32(Int32at(head + 100)));
    if (block != 4 * SInt64(f.stored)) {
      Damagedfile();
      return fail();
    }
    if (!Filelengthmatches(104 + block)) return fail();
  }
  Matrixscale scale;
  const bool scaled = readScale(f.channel, scale);
  if (!(scaled && Matrixparamlayout(f, scale)) && !f.exact)
    Putcaution(Str255("The frame of file \"") + Str255(Natostr(FileSpec.name)) +
               Str255("\" is not of a size its scan parameters explain: it is read as square, both directions."));
  if (f.lines < 1) {
    Damagedfile();
    return fail();
  }
  if (Xypixelsoutofrange(f.points, f.lines)) return fail();
  // The images wanted: the first only while browsing or in a batch.
  std::vector<const Part*> parts;
  for (const Part& part : kParts) {
    if (part.backward && !f.retrace) continue;
    if ((part.down ? f.downLines() : f.upLines()) < 1) continue;
    if (!both && !parts.empty()) break;
    parts.push_back(&part);
  }
  // Every image's data in the file before the first window is made.
  for (const Part* part : parts)
    if (!Datainfile(partContext(f, *part))) return fail();
  if (scaled && !scale.linear)
    Putcaution(Str255("The values of file \"") + Str255(Natostr(FileSpec.name)) + Str255("\" are not calibrated: ") +
               (scale.function.empty()
                    ? Str255("its parameter file gives no transfer function for its channel.")
                    : Str255("its channel's transfer function \"") + Str255(scale.function) +
                          Str255("\" is not one the program applies.")));
  std::vector<PicInfo*> made;
  for (const Part* part : parts) {
    Importcontext ctx;
    PicInfo* p = readPart(f, *part, both ? base + Str255(part->suffix) : base, ctx);
    if (!p) break;
    fill(p, f, *part);
    calibrate(f, scaled ? &scale : nullptr, ctx);
    // The levelling's suffix goes before the direction mark, which ends the title.
    if (both && ShowCompSuffix && !Browsing && !Batch && !Stacking) {
      p->Title = Str31((base + Compsuffix(p->CompType, LineFitOrder) + Str255(part->suffix)).view().substr(0, MaxTitle));
      Updatetitlebar();
      Updatewindowsmenuitem();
    }
    made.push_back(p);
  }
  if (made.size() != parts.size()) {
    // Not every image made: nothing of this load is left.
    for (PicInfo* p : made) Getridofwindow(p);
    Info = NoInfo;
    return fail();
  }
  Numimagesloaded = 0;
  std::fill(std::begin(Orvstackinfoptr), std::end(Orvstackinfoptr), NoInfo);
  for (PicInfo* p : made) Orvstackinfoptr[++Numimagesloaded] = p;
  for (SInt16 k = 1; k <= Numimagesloaded; ++k) {
    Info = Orvstackinfoptr[k];
    Staggerspmimage(k);
  }
  ImageIsLoaded = true;
  Info = made.back();
  Stackorvimages(0, Numimagesloaded);
  SuppressLog = false;
  return true;
}

ORVANE_READER(kFormatMatrix, Openommatriximage);
