#include "importers/ntmdt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "fileio/open/displaysense.h"
#include "importers/ntmdtcurves.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kFileHeaderBytes = 1024;

SInt32 le32(const UInt8* b) { return SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24); }

Str255 quotedName() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

// The text from offset 73: printable bytes up to the first that is not.
Str255 headerText(const UInt8* h) {
  std::string s;
  for (SInt32 i = 73; i < 73 + 48; ++i) {
    const UInt8 c = h[i];
    if (c < 32 || c > 177 || c == 10 || c == 13) break;
    s += char(c);
  }
  return Str255(s);
}

bool badHeader() {
  Putmessage(Str255("Error reading header from NT-MDT image file ") + quotedName());
  return false;
}

// Reads the frame header at f.start (what lies past the end reads as zero):
// valid when the file held the fields of the header proper.
bool readFrame(SInt16 ref, Mdtframe& f) {
  std::memset(f.header, 0, sizeof f.header);
  f.headerBytes = 0;
  if (f.start < 0 || SetFPos(ref, fsFromStart, f.start) != noErr) return false;
  SInt32 n = kMdtFrameHeaderBytes;
  const OSErr e = FSRead(ref, &n, f.header);
  if (e != noErr && e != eofErr) return false;
  f.headerBytes = n;
  return n >= 54;  // through the frame kind at 52
}

const char* kindName(UInt8 kind) { return kind == 2 ? "Force" : kind == 11 ? "Phase" : "Height"; }

// A frame's axis unit from its code (offsets 30, 40 and 50 of the frame):
// the unit the program shows, the factor from the file's unit to it, and
// the kind of values it measures. Codes of no unit, and codes not known,
// give plain numbers.
struct Axisunit {
  const char* unit;
  double factor;
  const char* kind;
  bool length;
};
Axisunit unitOfCode(SInt16 code) {
  switch (code) {
    case -5: return {"nm", 1e9, "Height", true};
    case -4: return {"nm", 1e7, "Height", true};
    case -3: return {"nm", 1e6, "Height", true};
    case -2: return {"nm", 1e3, "Height", true};
    case -1: return {"nm", 1, "Height", true};
    case 0: return {"nm", 0.1, "Height", true};  // Å
    case 1: case 23: return {"nA", 1, "Current", false};
    case 20: return {"nA", 1e9, "Current", false};
    case 21: return {"nA", 1e6, "Current", false};
    case 22: return {"nA", 1e3, "Current", false};
    case 24: return {"nA", 1e-3, "Current", false};
    case 2: case 8: case 25: return {"V", 1, "Voltage", false};
    case 26: return {"V", 1e-3, "Voltage", false};
    case 27: return {"V", 1e-6, "Voltage", false};
    case 28: return {"V", 1e-9, "Voltage", false};
    case 29: return {"V", 1e-12, "Voltage", false};
    case 4: return {"Hz", 1e3, "Frequency", false};
    case 5: return {"\xA1", 1, "Phase", false};
    case 6: return {"%", 1, "", false};
    case 9: return {"s", 1, "Time", false};
    case 10: return {"s", 1e-3, "Time", false};
    case 11: return {"s", 1e-6, "Time", false};
    case 12: return {"s", 1e-9, "Time", false};
    case 30: return {"nN", 1e9, "Force", false};
    case 31: return {"nN", 1e6, "Force", false};
    case 32: return {"nN", 1e3, "Force", false};
    case 33: return {"nN", 1, "Force", false};
    case 34: return {"nN", 1e-3, "Force", false};
    default: return {"", 1, "", false};
  }
}

// The bytes a scan frame's header and data take: its variable part, the
// block header and the samples (of a curve frame, its curves' entries too);
// 0 where the frame holds no such block.
SInt64 framebytes(const Mdtframe& f) {
  const SInt32 a = Mdtint16(f, 20);
  if (a < 0 || a + 28 > f.headerBytes) return 0;
  const SInt64 first = UInt16(f.header[a + 24] | f.header[a + 25] << 8), second = UInt16(f.header[a + 26] | f.header[a + 27] << 8);
  const SInt64 block = SInt64(a) + 30;
  return f.header[52] == 4 ? block + 4 * second + 2 * first * second : block + 2 * first * second;
}

// Whether a frame header stands at `at`: its date and time are one (a
// month, day, hour, minute and second in their ranges), which the bytes
// inside a frame seldom are.
bool frameStartsAt(SInt16 ref, SInt64 at) {
  UInt8 b[20] = {};
  SInt32 n = sizeof b;
  if (at < 0 || at + SInt64(sizeof b) > Filesize || SetFPos(ref, fsFromStart, SInt32(at)) != noErr ||
      FSRead(ref, &n, b) != noErr || n != SInt32(sizeof b))
    return false;
  auto word = [&](int i) { return SInt32(SInt16(b[i] | b[i + 1] << 8)); };
  return word(10) >= 1 && word(10) <= 12 && word(12) >= 1 && word(12) <= 31 && word(14) >= 0 && word(14) <= 23 &&
         word(16) >= 0 && word(16) <= 59 && word(18) >= 0 && word(18) <= 59;
}

// The chain of frames by their lengths alone, from the first at p, before
// any is read: each length leads to the next frame's start and the last
// to the file's end. `damaged` is the frame whose length leads elsewhere
// (back, past the end, inside its own samples, or where no frame starts),
// 0 for none; `frames` the frames the lengths lead through.
struct Chain {
  SInt32 damaged = 0;
  SInt32 frames = 0;
};
Chain walkChain(SInt16 ref, SInt64 p, SInt32 declared) {
  // Sound as a whole (the file's count of frames, where it gives one, and
  // the end), the frames' dates are not asked: a file may hold frames of
  // no date.
  Chain whole;
  for (SInt64 q = p; whole.frames < kMaxMdtFrames;) {
    Mdtframe f;
    f.start = SInt32(q);
    if (!readFrame(ref, f)) break;
    ++whole.frames;
    const SInt64 next = q + le32(f.header);
    const SInt16 type = Mdtint16(f, 4);
    const bool scan = type == 0 || type == 1;
    if (next <= q || next > Filesize || (scan && next < Filesize && SInt64(le32(f.header)) < framebytes(f))) {
      whole.damaged = whole.frames;
      break;
    }
    if (next == Filesize) {
      // (A count below the frames found is the count's own damage: nothing is lost.)
      if (whole.frames >= declared) return whole;
      break;
    }
    q = next;
  }
  // Unsound: the first frame whose length leads where no frame starts.
  Chain c;
  for (SInt64 q = p; c.frames < whole.frames; ++c.frames) {
    Mdtframe f;
    f.start = SInt32(q);
    if (!readFrame(ref, f)) break;
    const SInt64 next = q + le32(f.header);
    if (c.frames + 1 == whole.damaged || (next < Filesize && !frameStartsAt(ref, next))) {
      c.damaged = c.frames + 1;
      c.frames = c.damaged;
      return c;
    }
    q = next;
  }
  c.damaged = whole.damaged;
  return c;
}

bool loadImageFrame(const Mdtframe& f, bool several) {
  SInt32 a = 0;
  SInt16 width = 0, height = 0;
  if (!Mdtblockheader(f, "image", a, width, height)) return false;
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(f.start + a + 30, width, height, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  PicInfo* p = Info;
  const UInt8 kind = f.header[52];
  // The values' unit is the frame's own (a height in Å or nm, a current, a
  // capacitance signal of no unit); the older kinds keep their names where
  // the unit agrees with them.
  const Axisunit z = unitOfCode(Mdtint16(f, 50));
  const char* label = z.length ? kindName(kind) : z.kind;
  if ((kind == 2 && std::string_view(z.kind) == "Current") || (kind == 11 && std::string_view(z.kind) == "Phase"))
    label = kindName(kind);
  p->ImageClass = 4;
  p->isSPM = true;
  p->HeightLabel = label;
  p->Instrument.ImageData = label;
  p->ScanPoints = width;
  p->ScanLines = height;
  // Steps in Å, the unit the frame's length codes mostly give.
  const Axisunit ux = unitOfCode(Mdtint16(f, 30)), uy = unitOfCode(Mdtint16(f, 40));
  p->ScanStepX = single(Mdtreal(f, 26) * (ux.length ? ux.factor * 10 : 1));
  p->ScanStepY = single(Mdtreal(f, 36) * (uy.length ? uy.factor * 10 : 1));
  p->ScanSizeX = single(width * double(p->ScanStepX));
  p->ScanSizeY = single(height * double(p->ScanStepY));
  p->XYUnit = "\x81";  // Å
  p->Instrument.Bias = p->Instrument.Current = 0;
  p->Instrument.Rotation = 0;
  p->Instrument.ScanRate = 0;
  p->Instrument.TimePerPoint = 0;
  p->Instrument.Date = Mdtdate(f);
  p->FileComment = Mdtheadertext;
  // A value is the frame's Z offset (at 42) and Z step (at 46) times its
  // count, in the frame's unit. The lowest count's value is the level of
  // grey 254, where the import leaves it.
  const double s = Mdtreal(f, 46), zoffset = Mdtreal(f, 42);
  const double perRaw = Setreaderzscale(s * z.factor, z.unit, ctx);
  p->ZOffset = single(zoffset * z.factor + perRaw * p->RawMin);
  if (several) {
    p->Title = Str255(Natostr(FileSpec.name)) + Str255(" #") + Long2str(f.number);
    Updatewindowsmenuitem();
  }
  Doxyzcalib();
  // A negative step: the higher values are the lower counts, which the
  // import shows darker; turned round, the higher values show brighter.
  if (perRaw < 0) Turnroundcalibrated(p);
  Pageloaded(f.number, "NT-MDT");
  return true;
}

}  // namespace

SInt16 Mdtint16(const Mdtframe& f, SInt32 at) {
  if (at < 0 || at + 2 > kMdtFrameHeaderBytes) return 0;
  return SInt16(f.header[at] | f.header[at + 1] << 8);
}

single Mdtreal(const Mdtframe& f, SInt32 at) {
  if (at < 0 || at + 4 > kMdtFrameHeaderBytes) return 0;
  const UInt32 u = UInt32(le32(f.header + at));
  single v;
  std::memcpy(&v, &u, 4);
  return std::isfinite(v) ? v : 0.0f;
}

Str31 Mdtdate(const Mdtframe& f) {
  const UInt16 year = UInt16(Mdtint16(f, 8));
  char b[64];
  // Two digits of the year whatever the century (1999 is "99").
  std::snprintf(b, sizeof b, "%d/%d/%02d  %d:%02d", int(Mdtint16(f, 12)), int(Mdtint16(f, 10)), int(year % 100),
                int(Mdtint16(f, 14)), int(Mdtint16(f, 16)));
  return Str31(b);
}

bool Mdtblockheader(const Mdtframe& f, const char* kind, SInt32& a, SInt16& first, SInt16& second) {
  a = Mdtint16(f, 20);
  if (a < 0 || SInt64(Filesize) < SInt64(f.start) + a + 30) {
    Messagestr = Str255("Error reading block header from NT-MDT ") + Str255(kind) + Str255(" file ") + quotedName();
    Putmessage(Messagestr);
    return false;
  }
  // The two numbers may lie past the 512 bytes read: take them from the file.
  UInt8 b[4] = {};
  if (a + 28 <= f.headerBytes) {
    std::memcpy(b, f.header + a + 24, 4);
  } else {
    SInt16 ref = 0;
    if (FSpOpenDF(&FileSpec, fsRdPerm, &ref) == noErr) {
      SInt32 n = 4;
      if (SetFPos(ref, fsFromStart, f.start + a + 24) == noErr) FSRead(ref, &n, b);
      FSClose(ref);
    }
  }
  first = SInt16(b[0] | b[1] << 8);
  second = SInt16(b[2] | b[3] << 8);
  return true;
}

bool Openntmdtimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "ORV image")) return false;
  UInt8 head[kFileHeaderBytes] = {};
  SInt32 count = kFileHeaderBytes;
  FSRead(ref, &count, head);
  GetEOF(ref, &Filesize);
  Mdtheadertext = headerText(head);
  SInt64 p = SInt64(Filesize) - le32(head + 4);
  if (p < 16 || p > 256) {
    FSClose(ref);
    return badHeader();
  }
  Mdtheadertext = "";
  const SInt32 L = le32(head + p);
  // A word of 1,023 or less leads on to the first frame (the older
  // layout), unless a frame starts where it stands and none where it
  // leads: then it is that frame's length, damaged.
  if (L <= 1023 && !(frameStartsAt(ref, p) && !frameStartsAt(ref, p + L))) {
    p += L;
    Mdtheadertext = headerText(head);
  }
  if (p < 16 || p > Filesize) {
    FSClose(ref);
    return badHeader();
  }

  // The file header counts its frames (less one) in the word at 12.
  const SInt32 declared = SInt32(head[12] | head[13] << 8) + 1;
  const Chain chain = walkChain(ref, p, declared);
  // The first frame's place counts from the end: bytes inserted or lost
  // anywhere move it, and where no frame starts there nothing can be read.
  if ((chain.damaged || chain.frames < declared) && !frameStartsAt(ref, p)) {
    FSClose(ref);
    return badHeader();
  }
  SInt32 walked = 0;
  Beginpages();
  SOK = false;
  Mdtframe f;
  bool several = false;
  for (f.number = 1;; ++f.number) {
    f.start = SInt32(p);
    bool ok = true;
    const bool valid = readFrame(ref, f);
    const bool chosen = valid && Oktodisplay(f.number, "");
    const SInt64 next = p + le32(f.header);
    // (A first frame whose length is damaged is still one of several.)
    if (f.number == 1) several = next < Filesize || (chain.damaged == 1 && declared > 1);
    // Frames of the newer types (text 3, the MDA frames 105 and 106, curves
    // 190, palettes 201) are no scans of this layout: passed over, the walk
    // goes on to the frames that are.
    const SInt16 type = Mdtint16(f, 4);
    if (valid && type != 0 && type != 1) {
      Pageskipped(f.number);
    } else if (chosen) {
      if (f.header[52] == 4) {
        Orvstackinfoptr[Numimagesloaded + 1] = NoInfo;
        ok = Loadmdtcurveframe(f);
      } else {
        ok = loadImageFrame(f, several);
      }
      if (ok) SOK = true;
    } else {
      Pageskipped(f.number);
    }
    if (Numimagesloaded >= kMaxMdtFrames)
      Putcaution("The maximum number of images have been loaded from a single file. Some images may be lost.");
    walked = f.number;
    // A frame whose length is damaged ends the walk: the next frame would
    // be read from where none starts.
    if (f.number == chain.damaged) break;
    if (next <= p || next >= Filesize || Browsing || !ok || f.number >= kMaxMdtFrames) break;
    p = next;
  }
  FSClose(ref);
  // The frames the file counts past a damaged length cannot be found: say
  // how many are left out, and why.
  if (chain.damaged && walked == chain.damaged && !Browsing && declared > walked)
    Putcaution(Str255("NT-MDT file ") + quotedName() + Str255(": ") + Long2str(declared - walked) +
               Str255(" of its ") + Long2str(declared) + Str255(" frames were left out: the length of frame ") +
               Long2str(chain.damaged) + Str255(" is damaged."));
  // Lengths that lead from frame to frame and to the end through fewer
  // frames than the file counts passed some over.
  if (!chain.damaged && chain.frames < declared && walked == chain.frames && !Browsing)
    Putcaution(Str255("NT-MDT file ") + quotedName() + Str255(" counts ") + Long2str(declared) +
               Str255(" frames, and its frames' lengths lead through ") + Long2str(chain.frames) +
               Str255(": a frame's length is damaged, and ") +
               (declared - chain.frames == 1 ? Str255("a frame is") : Long2str(declared - chain.frames) + Str255(" frames are")) +
               Str255(" left out."));
  // Curve frames of several curves make windows that are not counted as
  // the file's images: a file that gave them has given something.
  if (!SOK) Alertifnoimagesloaded();
  Endpages();
  ImageIsLoaded = Numimagesloaded > 0 || SOK;
  return true;
}

ORVANE_READER(kFormatNtmdt, Openntmdtimage);
