#include "importers/ftir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "state/activity.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "base/resultrecords.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "plots/plotframe.h"
#include "plots/plotwindow.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kPlanesAt = 1020;
constexpr SInt32 kMetadataAt = 16384, kMetadataBytes = 4096;
constexpr single kPixelSize = 5.47f;  // µm, the instrument's pixel

struct Fileref {
  SInt16 ref = 0;
  bool open = false;
  ~Fileref() {
    if (open) FSClose(ref);
  }
  bool readAt(SInt64 at, void* to, SInt64 n) const {
    if (at < 0 || at + n > 0x7FFFFFFF) return false;
    if (SetFPos(ref, fsFromStart, SInt32(at)) != noErr) return false;
    SInt32 count = SInt32(n);
    return FSRead(ref, &count, to) == noErr && count == n;
  }
};

// The whole number on the first line longer than one character among the
// 20 after line; 0 when none.
SInt32 numberafter(SInt16 line) {
  if (line <= 0) return 0;
  for (SInt32 i = line + 1; i <= line + 20 && i <= Numstrings; ++i)
    if (Strbuffer[size_t(i)].length() > 1) {
      SInt32 v = 0;
      Gpcstrtonum(Strbuffer[size_t(i)], v);
      return v;
    }
  return 0;
}

// The wavenumber range from the metadata file beside the cube; false when
// that file can't be read.
bool readrange(SInt16& start, SInt16& end) {
  Str255 name = Removesuffix(Natostr(FileSpec.name)) + Str255(".bsp");
  Paramfspec = Replacename(FileSpec, Str255(name.view().substr(0, 63)));
  Fileref f;
  if (Fspopenerr(Paramfspec, f.ref, "FTIR metadata")) return false;
  f.open = true;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  const SInt32 n = std::clamp<SInt32>(length - kMetadataAt, 0, kMetadataBytes);
  std::memset(Charbuffer, 0, size_t(kMetadataBytes) + 8);
  if (n > 0 && !f.readAt(kMetadataAt, Charbuffer + 1, n)) {
    Checkio(Err == noErr ? eofErr : Err);
    return false;
  }
  Convertcharstostrs(n + 1);
  const SInt16 s = Getlinenumofstr("Save Range", 1);
  const SInt32 a = s > 0 ? numberafter(Getlinenumofstr("Range Start", s)) : 0;
  const SInt32 b = s > 0 ? numberafter(Getlinenumofstr("Range End", s)) : 0;
  start = SInt16(std::clamp<SInt32>(a, -32768, 32767));
  end = SInt16(std::clamp<SInt32>(b, -32768, 32767));
  if (start == 0 || end == 0) Putmessage("Error reading wavenumber range from metadata file.");
  return true;
}

// Every pixel's spectrum, plane by plane from the file; null after the
// message that says why the cube keeps none.
std::shared_ptr<Ftirspectra> readspectra(const Fileref& f, SInt32 w, SInt32 h, SInt32 planes) {
  if (w > kFtirMaxSide || h > kFtirMaxSide) {
    Putmessage("Image size too large to store all FTIR spectra.");
    return nullptr;
  }
  if (planes > kFtirMaxPlanes) {
    Putmessage("FTIR spectra too large to store in FTIR array.");
    return nullptr;
  }
  // Planes are read a block at a time, so that each pixel's spectrum is
  // written in runs rather than one value a plane.
  constexpr SInt32 kBlock = 32;
  const size_t pixels = size_t(w) * size_t(h);
  std::shared_ptr<Ftirspectra> s;
  std::vector<UInt8> block;
  try {
    s = std::make_shared<Ftirspectra>();
    s->values.assign(pixels * size_t(planes), 0.0f);
    block.assign(pixels * 4 * size_t(std::min(planes, kBlock)), 0);
  } catch (const std::bad_alloc&) {
    Putmessage("Error creating array to store FTIR spectra.");
    return nullptr;
  }
  s->width = w;
  s->height = h;
  s->planes = planes;
  for (SInt32 k0 = 0; k0 < planes; k0 += kBlock) {
    const SInt32 n = std::min(kBlock, planes - k0);
    if (!f.readAt(kPlanesAt + SInt64(pixels) * 4 * k0, block.data(), SInt64(pixels) * 4 * n)) return nullptr;
    for (size_t i = 0; i < pixels; ++i) {
      single* out = s->values.data() + i * size_t(planes) + size_t(k0);
      for (SInt32 k = 0; k < n; ++k) {
        const UInt8* q = block.data() + (size_t(k) * pixels + i) * 4;
        const UInt32 bits = UInt32(q[0]) | UInt32(q[1]) << 8 | UInt32(q[2]) << 16 | UInt32(q[3]) << 24;
        std::memcpy(out + k, &bits, 4);
      }
    }
  }
  return s;
}

// The cursor pixel of the last spectrum plotted.
Point gLastplotted{-1, -1};

}  // namespace

bool Openftirimage() {
  Beginreader(false);
  SInt16 rangeStart = 0, rangeEnd = 0;
  if (!readrange(rangeStart, rangeEnd)) return false;
  Fileref f;
  if (Fspopenerr(FileSpec, f.ref, "FTIR data cube")) return false;
  f.open = true;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  UInt8 h[64] = {};
  if (!f.readAt(0, h, 64)) return Corruptheader();
  const SInt32 w = h[24] | h[25] << 8, ht = h[26] | h[27] << 8;
  if (Xypixelsoutofrange(w, ht)) return false;
  // Only whole planes after the header count: a count rounded up from the
  // file size would read past its end.
  const SInt64 planeBytes = SInt64(w) * ht * 4;
  const SInt32 planes = SInt32(std::min<SInt64>((length - kPlanesAt) / planeBytes, MaxSlices));
  if (length < kPlanesAt || planes < 1) return Damagedfile();
  const bool quick = Browsing || Batch;
  Importcontext ctx = Readercontext(kPlanesAt, w, ht, kDepth32);
  ctx.ORV32isReal = true;
  ctx.Importcustomslices = quick ? 1 : planes;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  PicInfo* p = Info;
  if (!p->StackInfo && !Makestackfromwindow()) return false;
  Resettosliceblind(1);
  const SInt32 slices = p->StackInfo->nSlices;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  p->ImageClass = 27;
  p->isSPM = false;
  p->ScanStepX = p->ScanStepY = kPixelSize;
  p->XYUnit = "\xB5m";
  p->Changes = false;
  // The import was not compensated: the title says so.
  Suppresscompensation();
  Doxycalib();
  Restorecompensation();
  for (SInt32 k = 1; k <= std::min<SInt32>(slices, MaxSliceRecs); ++k) Setslicerec(p, p, k);
  SuppressLog = keepLog;
  if (!quick) {
    if (std::shared_ptr<Ftirspectra> s = readspectra(f, w, ht, slices)) {
      s->rangeStart = rangeStart;
      s->rangeEnd = rangeEnd;
      // One plane has no step.
      s->step = slices > 1 ? double(rangeEnd - rangeStart) / (slices - 1) : 0.0;
      s->start = rangeStart;
      p->StackInfo->Ftir = s;
      p->FtirPoints = slices;
    }
    Resizetolimits();
    if (w <= 255) Resizeorvwindow(-1);
    Movebacktohome();
  }
  gLastplotted = Point{-1, -1};
  Updatetitlebar();
  ImageIsLoaded = true;
  return true;
}

void Docrosshairinftir() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr || !p->StackInfo || !p->StackInfo->Ftir) return;
  const Ftirspectra& s = *p->StackInfo->Ftir;
  if (s.width != p->ImageWidth || s.height != p->ImageHeight || s.width < 5 || s.height < 5) return;
  if (Capslockkeydown()) return;
  // Only the cursor over the cube's own picture: on its way to the plot it
  // leaves the spectrum it showed.
  Point where;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  GetMouse(&where);
  Point global = where;
  LocalToGlobal(&global);
  SetPort(savePort);
  WindowPtr over = nullptr;
  if (FindWindow(global, &over) != inContent || over != p->Wptr) return;
  Screentooffscreen(where);
  const SInt16 x = SInt16(std::clamp<SInt32>(where.h, 2, s.width - 3));
  const SInt16 y = SInt16(std::clamp<SInt32>(where.v, 2, s.height - 3));
  if (x == gLastplotted.h && y == gLastplotted.v) return;
  const SInt32 count = std::min<SInt32>(p->StackInfo->nSlices, s.planes);
  if (count < 2) return;
  OrigInfo = p;
  if (User7.size() < size_t(count)) User7.resize(size_t(count), 0.0f);
  std::fill(User7.begin(), User7.begin() + count, 0.0f);
  for (SInt32 dy = -1; dy <= 1; ++dy)
    for (SInt32 dx = -1; dx <= 1; ++dx) {
      const single* v = s.values.data() + (size_t(y + dy) * size_t(s.width) + size_t(x + dx)) * size_t(s.planes);
      for (SInt32 k = 0; k < count; ++k) User7[size_t(k)] += v[k];
    }
  // A value of the file that is no number leaves its slice at 0 in the plot.
  for (SInt32 k = 0; k < count; ++k) {
    const single m = single(User7[size_t(k)] / 9.0);
    User7[size_t(k)] = std::isfinite(m) ? m : 0.0f;
  }
  Plotisftir = true;
  Ftirx = x;
  Ftiry = y;
  // Ranges run down as often as up: the spacing is the step's size. A cube
  // without its range still plots, one unit a slice.
  Plotuserarray("FTIR spectrum", 7, count, s.step != 0 ? std::fabs(s.step) : 1.0, "nu", "arb");
  Plotisftir = false;
  Info = OrigInfo;
  gLastplotted = Point{y, x};
}

ORVANE_READER(kFormatFtir, Openftirimage);
