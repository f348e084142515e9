// HIS image sequences (format code 57): the first frame's header gives the
// geometry, the data type and the frame count, its comment the date and
// time; the frames go to the import as the slices of one stack, each slice
// found past the header and comment of its own frame.
#include "importers/his.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "base/keys.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "text/logcontext.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"

bool Openhisimage();

namespace {

constexpr SInt32 kHeaderBytes = 64;
constexpr SInt32 kMaxFrames = 16384;

Str255 quoted() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

struct Openfile {
  SInt16 ref = 0;
  ~Openfile() {
    if (ref) FSClose(ref);
  }
};

SInt32 bitsOf(SInt16 type) {
  switch (type) {
    case 1: return 8;
    case 6: return 12;
    case 2: return 16;
    case 11: return 24;
    case 14: return 36;
    case 12: return 48;
    default: return 0;
  }
}

// The characters from..to (1-based) of s, blanks where s has none.
std::string chars(const std::string& s, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i <= to; ++i) out += i >= 1 && i <= s.size() ? s[i - 1] : ' ';
  return out;
}

}  // namespace

SInt32 Hisbits(const Hisframeheader& h, SInt32 length) {
  SInt32 bits = bitsOf(h.dataType);
  const SInt64 area = SInt64(h.width) * h.height;
  const SInt64 frameHead = kHeaderBytes + h.commentLength;
  // 12-bit frames stored in 16 bits: packed ones would fill far less of the file.
  if (bits == 12 && h.frames > 0 && double(h.frames) * double(area * 12 / 8 + frameHead) < 0.8 * length) bits = 16;
  return bits;
}

SInt32 Hisdepth(SInt32 bits) { return bits == 8 ? kDepth8 : bits == 12 ? kDepth12Packed : kDepth16Unsigned; }

bool Readhisframeheader(SInt16 ref, SInt64 at, Hisframeheader& h) {
  SInt32 length = 0;
  if (GetEOF(ref, &length) != noErr || at < 0 || at + 32 > length) return false;
  UInt8 b[32] = {};
  SInt32 count = 32;
  if (SetFPos(ref, fsFromStart, SInt32(at)) != noErr || FSRead(ref, &count, b) != noErr || count != 32) return false;
  if (b[0] != 'I' || b[1] != 'M') return false;
  h.commentLength = Int16at(b + 2);
  h.width = Int16at(b + 4);
  h.height = Int16at(b + 6);
  h.dataType = Int16at(b + 12);
  h.frames = Int32at(b + 14);
  return true;
}

bool Openhisimage() {
  Beginreader(false);
  Openfile f;
  if (Fspopenerr(FileSpec, f.ref, "image sequence")) return false;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  Hisframeheader h;
  if (!Readhisframeheader(f.ref, 0, h) || h.commentLength < 0 || h.commentLength > 999) {
    Putmessage(Str255("The header of image file ") + quoted() + Str255(" is corrupt. The images will not be loaded."));
    return false;
  }
  std::string comment(size_t(h.commentLength), '\0');
  SInt32 got = h.commentLength;
  if (h.commentLength > 0 &&
      (SetFPos(f.ref, fsFromStart, kHeaderBytes) != noErr || FSRead(f.ref, &got, comment.data()) != noErr ||
       got != h.commentLength))
    return Damagedfile();
  if (Xypixelsoutofrange(h.width, h.height)) return false;
  SInt32 bits = bitsOf(h.dataType);
  if (bits != 8 && bits != 12 && bits != 16) {
    char t[16];
    if (bits) std::snprintf(t, sizeof t, "%d-bit", int(bits));
    else std::snprintf(t, sizeof t, "?-bit");
    Str255 text(t);
    if (bits > 20) text += " RGB";
    Putmessage(Str255("The ") + text + Str255(" image data format in file ") + quoted() +
               Str255(" is not yet supported.\rThe images will not be loaded."));
    return false;
  }
  const SInt64 area = SInt64(h.width) * h.height;
  const SInt64 frameHead = kHeaderBytes + h.commentLength;
  SInt64 n = h.frames;
  bits = Hisbits(h, length);
  if (n == -1) {
    n = SInt64(length) / (area * bits / 8 + frameHead);
    if (n < 1 || n > kMaxFrames) return Damagedfile();
  }
  // A count of 0 or below (other than -1) still names the first frame.
  if (n < 1) n = 1;
  // 16-bit camera counts are unsigned: read as signed, the brightest
  // pixels (above 32,767) would turn darkest.
  const SInt32 depth = Hisdepth(bits);
  Importcontext ctx = Readercontext(SInt32(frameHead), h.width, h.height, depth);
  const SInt64 frameBytes = Rawslicebytes(ctx);
  // Every frame after the first is found past its own header and comment,
  // which must read as the first one's: the sequence ends at the first frame
  // that does not.
  SInt64 frames = 1;
  const SInt64 stride = frameHead + frameBytes;
  for (; frames < std::min<SInt64>(n, kMaxFrames); ++frames) {
    Hisframeheader k;
    const SInt64 at = stride * frames;
    if (at + stride > length || !Readhisframeheader(f.ref, at, k) || k.commentLength != h.commentLength ||
        k.width != h.width || k.height != h.height || k.dataType != h.dataType)
      break;
  }
  FSClose(f.ref);
  f.ref = 0;

  ctx.Importcustomslices = SInt32(frames);
  ctx.Sliceheader = SInt32(frameHead);
  if (!Datainfile(ctx)) return false;
  // Camera counts are never levelled; the calibration too runs with the
  // compensation off, so that the title marks none.
  Suppresscompensation();
  SOK = Importreaderimage(ctx);
  if (!SOK) {
    Restorecompensation();
    return false;
  }

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 99;
  p->isSPM = false;
  in.VersionNumber = 0;
  in.VersionText = "";
  std::string note;
  for (size_t i = 0; i < std::min<size_t>(comment.size(), 255); ++i)
    if (UInt8(comment[i]) >= 32) note += comment[i];
  in.Note = Str255(note);
  const size_t pd = note.find("vDate="), pt = note.find("vTime=");
  const size_t p1 = pd == std::string::npos ? 0 : pd + 1, q1 = pt == std::string::npos ? 0 : pt + 1;
  const std::string date = chars(note, p1 + 6, p1 + 15), time = chars(note, q1 + 6, q1 + 10);
  const std::string when = chars(date, 9, 10) + "/" + chars(date, 6, 7) + "/" + chars(date, 3, 4) + "  " + time;
  in.Date = Str31(std::string_view(when).substr(0, 31));
  p->ScanPoints = h.width;
  p->ScanLines = h.height;
  in.TimePerPoint = 0;
  in.Rotation = 0;
  in.Bias = in.Current = in.Value = 0;
  Donocalib();
  Restorecompensation();
  return Finishoneimage();
}

ORVANE_READER(kFormatHamamatsu, Openhisimage);
