// Omicron MATRIX data files (format 54): one scan frame whose every line
// holds the forward scan and then the backward scan. The frame is read as
// one double-width image and cut into the forward image and the mirrored
// backward image, which are offered to the stacking.
#include "importers/matrix.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "text/logcontext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "shell/closing.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/flips.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/matrixparams.h"
#include "importers/readerframe.h"
#include "measure/importcalib.h"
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

// What the reader leaves in each image.
void fill(PicInfo* p, const Matrixframe& f, SInt16 direction) {
  p->ImageClass = 2;
  p->isSPM = true;
  p->SourceFile = FileSpec;
  p->ScanPoints = SInt16(f.points);
  p->ScanLines = SInt16(f.lines);
  p->Instrument.ImageData = direction == 0 ? "forward" : "backward";
}

// The height and spatial scale of the data file's frame from the
// session's parameter file beside it; false when there is none or it does
// not name the file.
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
    p->ScanStepY = single(scale->height * 1e9 / f.points);  // a whole frame has as many lines as points
    p->ScanSizeX = single(p->ScanStepX * f.points);
    p->ScanSizeY = single(p->ScanStepY * f.lines);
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
  }
  const double perRaw = Setreaderzscale(factor / scale->factor, unit, ctx);
  p->ZOffset = single(-scale->offset / scale->factor * factor + perRaw * p->RawMin);
  Doxyzcalib();
}

// One half of the double-width image (Info) as an image of its own.
PicInfo* half(PicInfo* frame, const Matrixframe& f, SInt16 left, const Str255& title) {
  Info = frame;
  frame->RoiType = kRoiRectangle;
  frame->RoiRect = Rect{0, left, SInt16(f.lines), SInt16(left + f.points)};
  Makeregion();
  frame->RoiShowing = true;
  if (!Duplicate(title, false)) return nullptr;
  return Info;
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
  const SInt32 G = Int32at(b + 60), L = Int32at(b + 64);
  if (G < 1) return false;
  f.points = SInt32(std::floor(std::sqrt(double(G) * 0.5) + 0.5));
  if (f.points > 16384 || f.points < 1) return false;
  f.lines = (L / f.points) / 2;
  // A frame as MATRIX writes it: the data block tagged "ATAD" and its
  // length, after the description whose value type says "SI32" (32-bit
  // integers).
  f.offset = std::memcmp(b + 96, "ATAD", 4) == 0 ? 104 : 96;
  f.integers = wide(b + 72, 4) == "SI32";
  f.channel = f.offset == 104 ? Int32at(b + 44) : -1;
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
  Matrixframe f;
  if (!Readmatrixframe(head, f)) {
    Damagedfile();
    return fail();
  }
  if (Xypixelsoutofrange(2 * f.points, f.lines) || Xypixelsoutofrange(f.points, f.lines)) return fail();
  Importcontext ctx = Readercontext(f.offset, 2 * f.points, f.lines, kDepth32);
  ctx.ORV32isReal = !f.integers;
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return fail();
  PicInfo* frame = Info;
  Matrixscale scale;
  const bool scaled = f.channel >= 0 && readScale(f.channel, scale);
  PicInfo* fwd = half(frame, f, 0, both ? base + Str255(" >>>") : base);
  if (fwd) {
    fill(fwd, f, 0);
    calibrate(f, scaled ? &scale : nullptr, ctx);
  }
  PicInfo* bwd = nullptr;
  if (fwd && both) {
    bwd = half(frame, f, SInt16(f.points), base + Str255(" <<<"));
    if (bwd) {
      Flipimagehoriz();
      fill(bwd, f, 1);
      calibrate(f, scaled ? &scale : nullptr, ctx);
    }
  }
  Getridofwindow(frame);
  if (!fwd || (both && !bwd)) {
    // No pair half made: nothing of this load is left.
    if (fwd) Getridofwindow(fwd);
    Info = NoInfo;
    Putmessage(Str255("The images of file \"") + Str255(Natostr(FileSpec.name)) + Str255("\" could not be made."));
    return fail();
  }
  Numimagesloaded = 0;
  std::fill(std::begin(Orvstackinfoptr), std::end(Orvstackinfoptr), NoInfo);
  Orvstackinfoptr[++Numimagesloaded] = fwd;
  if (bwd) Orvstackinfoptr[++Numimagesloaded] = bwd;
  for (SInt16 k = 1; k <= Numimagesloaded; ++k) {
    Info = Orvstackinfoptr[k];
    Staggerspmimage(k);
  }
  ImageIsLoaded = true;
  Info = bwd ? bwd : fwd;
  Stackorvimages(0, Numimagesloaded);
  SuppressLog = false;
  return true;
}

ORVANE_READER(54, Openommatriximage);
