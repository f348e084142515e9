#include "importers/specs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "text/logcontext.h"
#include "text/timing.h"

namespace {

constexpr double kSpecsCountsPerZ = 2720.0;

UInt16 u16(const UInt8* b) { return UInt16(b[0] | b[1] << 8); }
UInt32 u32(const UInt8* b) { return UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24; }

// A length-prefixed text of the image header, at most max characters.
std::string pascalText(const UInt8* h, SInt32 at, SInt32 max) {
  const SInt32 n = std::min<SInt32>(h[at], max);
  return std::string(reinterpret_cast<const char*>(h + at + 1), size_t(n));
}

Str255 twoDigits(SInt32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", int(v));
  return b;
}

// The record of image k from its header h.
void fillRecord(SInt16 k, const UInt8* h, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  const UInt16 version = u16(h + 94);
  in.VersionNumber = SInt16(version);
  char v[16];
  std::snprintf(v, sizeof v, "%2u", unsigned(version));
  in.VersionText = v;
  p->Title = Str31((Natostr(FileSpec.name) + Str255(" #") + Long2str(k)).view().substr(0, MaxTitle));
  Updatetitlebar();
  Updatewindowsmenuitem();
  p->ScanPoints = SInt16(u16(h + 4));
  p->ScanLines = SInt16(u16(h + 6));
  p->ScanSizeX = single(u16(h + 22));
  p->ScanSizeY = single(u16(h + 24));
  // Square pixels of the x size: the y size of these files is not trusted.
  const single step = p->ScanSizeX > 0 ? p->ScanSizeX / single(p->ScanPoints) : 0.0f;
  p->ScanStepX = p->ScanStepY = step;
  p->XYUnit = "\x81";
  Str255 date = Long2str(u16(h + 14)) + Str255("/") + Long2str(u16(h + 12)) + Str255("/") + twoDigits(u16(h + 10) % 100) +
                Str255("  ") + twoDigits(u16(h + 16)) + Str255(":") + twoDigits(u16(h + 18));
  in.Date = Str31(date.view().substr(0, 31));
  const std::string first = pascalText(h, 40, 39), second = pascalText(h, 61, 18);
  std::string note = first;
  if (!second.empty()) note = first.empty() ? second : first + " / " + second;
  in.Note = Str255(std::string_view(note).substr(0, 255));
  in.Value = 0;
  in.Rotation = single(u16(h + 32));
  in.ScanRate = double(u16(h + 34) / 100);
  in.Bias = single(u16(h + 36) / -3276.8);
  in.Current = single(u16(h + 38) / 100.0);
  in.TimePerPoint = 0;
  p->ZOffset = 0;
  // Header bytes 30-31 hold the Z value of the scan: one count of the data
  // is a 2720th of it in Å, whatever the image's raw extent (real files'
  // spans differ image by image under one Z value).
  const double zscale = u16(h + 30);
  Setreaderzscale(zscale / kSpecsCountsPerZ, "\x81", ctx);
  p->SourceFile = FileSpec;
  Doxyzcalib();
}

}  // namespace

bool Readspecsdirectory(SInt16 ref, Specsdirectory& dir) {
  dir = Specsdirectory();
  UInt8 d[kSpecsDirectoryBytes] = {};
  SInt32 count = kSpecsDirectoryBytes;
  GetEOF(ref, &dir.length);
  if (SetFPos(ref, fsFromStart, 0) != noErr || FSRead(ref, &count, d) != noErr || count < kSpecsDirectoryBytes)
    return false;
  for (SInt16 k = 1; k <= kSpecsMaxImages; ++k) {
    const UInt8* e = d + 6 * (k - 1);
    if (u16(e) == 0) break;
    dir.starts[k] = SInt64(u32(e + 2)) * 128;
    dir.count = k;
  }
  dir.starts[dir.count + 1] = dir.length;
  for (SInt16 k = 1; k <= dir.count; ++k)
    if (dir.starts[k] < kSpecsDirectoryBytes || dir.starts[k] + kSpecsImageHeaderBytes > dir.length) return false;
  return true;
}

bool Openspecsimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  Specsdirectory dir;
  const bool whole = Readspecsdirectory(ref, dir);
  std::vector<UInt8> heads(size_t(dir.count) * kSpecsImageHeaderBytes, 0);
  for (SInt16 k = 1; whole && k <= dir.count; ++k) {
    SInt32 n = kSpecsImageHeaderBytes;
    SetFPos(ref, fsFromStart, SInt32(dir.starts[k]));
    FSRead(ref, &n, heads.data() + size_t(k - 1) * kSpecsImageHeaderBytes);
  }
  FSClose(ref);
  if (!whole) return Damagedfile();
  auto header = [&](SInt16 k) { return heads.data() + size_t(k - 1) * kSpecsImageHeaderBytes; };
  auto context = [&](SInt16 k) {
    const UInt8* h = header(k);
    return Readercontext(SInt32(dir.starts[k] + kSpecsImageHeaderBytes), u16(h + 4), u16(h + 6), kDepth16Signed);
  };
  // An image whose data run past the end: the file was cut short, and the
  // starts of the others can't be trusted either.
  for (SInt16 k = 1; k <= dir.count; ++k) {
    const UInt8* h = header(k);
    const SInt32 w = u16(h + 4), hgt = u16(h + 6);
    if (w < 2 || hgt < 2 || w > 16381 || hgt > 16381) continue;  // refused by its own message below
    if (!Dataliesinfile(context(k))) return Damagedfile();
  }

  Beginpages();
  for (SInt16 k = 1; k <= dir.count; ++k) {
    if (!Oktodisplaychannel(k, "")) {
      Pageskipped(k);
      continue;
    }
    const UInt8* h = header(k);
    if (Xypixelsoutofrange(u16(h + 4), u16(h + 6))) continue;
    Importcontext ctx = context(k);
    if (!Importreaderimage(ctx)) continue;
    // The file's heights grow downwards: inverted they show the surface.
    Invertpic();
    Info->Changes = false;
    fillRecord(k, h, ctx);
    Pageloaded(k, "SPECS");
  }
  if (Numimagesloaded == 1) {
    PicInfo* one = Orvstackinfoptr[1];
    one->Title = Str31(Natostr(FileSpec.name).view().substr(0, MaxTitle));
    Info = one;
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Alertifnoimagesloaded();
  Endpages();
  ImageIsLoaded = Numimagesloaded > 0;
  return true;
}

ORVANE_READER(kFormatSpecs, Openspecsimage);

namespace {

Str255 quoted(const Str255& s) { return Str255("\"") + s + Str255("\""); }

// A name made from the source's name never names a path: separators become
// dashes, and it is cut so that the folder's and files' names fit.
Str255 cleanBase(const Str255& name) {
  std::string s(name.view().substr(0, name.length() > 4 ? size_t(name.length() - 4) : 0));
  for (char& c : s)
    if (c == ':' || c == '/' || c == '\\' || c == '\0') c = '-';
  if (s.size() > 56) s.resize(56);
  return Str255(s);
}

// One image file: the 384-byte head naming one image at block 3, then the
// block. False (with Err set) at the first step that fails; a file that was
// created but not finished is removed again, so that only whole files stay.
bool writeImagefile(const FSSpec& spec, const UInt8* head, const std::vector<UInt8>& block) {
  Err = FSpCreate(&spec, Vireziz, Iorvost, smSystemScript);
  if (Err != noErr) return false;  // an existing file (dupFNErr) is never overwritten
  SInt16 ref = 0;
  Err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
  if (Err == noErr) {
    SInt32 n = kSpecsDirectoryBytes;
    Err = FSWrite(ref, &n, head);
    if (Err == noErr) {
      n = SInt32(block.size());
      Err = FSWrite(ref, &n, block.data());
    }
    if (Err == noErr) Err = SetEOF(ref, kSpecsDirectoryBytes + SInt32(block.size()));
    const OSErr closed = FSClose(ref);
    if (Err == noErr) Err = closed;
  }
  if (Err == noErr) return true;
  const OSErr failed = Err;
  FSpDelete(&spec);
  Err = failed;
  return false;
}

}  // namespace

void Splitspecsfile() {
  ImageIsLoaded = false;
  Startticks = SInt32(TickCount());
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return;
  Specsdirectory dir;
  // A damaged directory is found before anything is made.
  if (!Readspecsdirectory(ref, dir)) {
    FSClose(ref);
    Damagedfile();
    return;
  }
  for (SInt16 k = 1; k <= dir.count; ++k)
    if (dir.bytes(k) < kSpecsImageHeaderBytes) {
      FSClose(ref);
      Damagedfile();
      return;
    }
  const Str255 base = cleanBase(Natostr(FileSpec.name));
  const Str255 folderName = base + Str255(" folder");
  const FSSpec parent = Getfolderspec(FileSpec);
  FSSpec folder = Makefspecinfolder(folderName, parent);
  SInt32 made = 0;
  if (Err == noErr || Err == fnfErr) Err = FSpDirCreate(&folder, smSystemScript, &made);
  if (Err == dupFNErr) {
    Putmessage(Str255("A folder named ") + quoted(folderName) + Str255(" already exists.\r\rDelete it, move it or rename it."));
    FSClose(ref);
    return;
  }
  if (Err != noErr) {
    Putmessage(Str255("Error creating folder ") + quoted(folderName) + Str255(".  (err = ") + Long2str(Err) + Str255(")"));
    FSClose(ref);
    return;
  }
  Savefspec = folder;
  UInt8 head[kSpecsDirectoryBytes] = {};
  head[0] = 1;
  head[2] = 3;
  SInt16 written = 0;
  OSErr failure = noErr;
  for (SInt16 k = 1; k <= dir.count; ++k) {
    std::vector<UInt8> block;
    try {
      block.resize(size_t(dir.bytes(k)));
    } catch (const std::bad_alloc&) {
      failure = memFullErr;
      break;
    }
    SInt32 n = SInt32(block.size());
    Err = SetFPos(ref, fsFromStart, SInt32(dir.starts[k]));
    if (Err == noErr) Err = FSRead(ref, &n, block.data());
    if (Err != noErr || n != SInt32(block.size())) {
      failure = Err != noErr ? Err : eofErr;
      break;
    }
    const FSSpec spec = Makefspecinfolder(base + Str255("-") + Long2str(k) + Str255(".mul"), folder);
    if (Emptyorerror(spec) || !writeImagefile(spec, head, block)) {
      failure = Err != noErr ? Err : bdNamErr;
      break;
    }
    ++written;
  }
  if (written != dir.count) {
    Str255 m = Str255("Error splitting SPECS STM Aarhus file into separate image files. (") + Long2str(dir.count) +
               Str255(" images \xAD ") + Long2str(written) + Str255(" files)");
    if (failure != noErr) m += Str255(" (err = ") + Long2str(failure) + Str255(")");
    Putmessage(m);
  }
  FSClose(ref);
  const SInt16 side = Roundaway16(std::sqrt(double(dir.length)));
  Rect area;
  SetRect(&area, 0, 0, side, side);
  Showtime(Startticks, "Split Multi-Image File", area);
}
