// The dumps that read their image's own file again: the text headers of
// NanoScope and Nanotec WDuZ files, line by line, and the time stamps of
// the frames of a HIS sequence.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/his.h"
#include "importers/readerframe.h"
#include "measure/plotexport.h"
#include "platform/files/files.h"
#include "state/settings.h"
#include "spm/dumpwindow.h"
#include "text/logcontext.h"
#include "spm/paramdump.h"
#include "text/textwindows.h"

namespace {

constexpr UInt8 kCr = 13, kLf = 10, kCtrlz = 26;
constexpr SInt32 kDiBytes = 262144, kNanotecBytes = 2560;
constexpr SInt32 kHisStampBytes = 512, kHisStampText = 240, kHisFrameHeader = 64;
constexpr const char* kDumpFull = "Parameter dump aborted as 32K limit exceeded";

struct Openfile {
  SInt16 ref = 0;
  ~Openfile() {
    if (ref) FSClose(ref);
  }
};

// The first count bytes of the image's own file into Charbuffer from index
// 1; the count read, or -1 after the message (and the image marked as not
// loaded, as the open would).
SInt32 readHeader(SInt32 count) {
  FileSpec = Info->SourceFile;
  const SInt32 n = Readheaderbytes(FileSpec, count, "ORV image");
  if (n < 0) {
    ImageIsLoaded = SOK = false;
    return -1;
  }
  Numbytes = n;
  return n;
}

// A header line from pos: the first byte always, then bytes up to a CR or
// LF (never past n), each through translate (0: dropped); pos ends on the
// line end. The line keeps at most 255 characters.
template <typename Translate>
Str255 takeLine(const UInt8* b, SInt32 n, SInt32& pos, Translate translate) {
  std::string line;
  auto take = [&](UInt8 c) {
    if (const UInt8 t = translate(c); t && line.size() < 255) line.push_back(char(t));
  };
  if (pos < n) take(b[pos++]);
  while (pos < n && b[pos] != kCr && b[pos] != kLf) take(b[pos++]);
  return Str255(line);
}

// The lines gathered between insertions, one text of at most 255
// characters: a line that would not fit begins the next block, so that long
// lines lose nothing.
struct Block {
  Str255 text;
  int lines = 0;
  void add(const Str255& line, int per) {
    if (lines && text.length() + line.length() + 1 > 255) flush();
    if (line.length() >= 255) {
      Inserttext(line, true);
      return;
    }
    text += line;
    text += Str255("\r");
    if (++lines == per) flush();
  }
  void flush() {
    if (lines) Inserttext(text, false);
    text = Str255();
    lines = 0;
  }
};

void closingLines(SInt32 bytes) {
  Inserttext("", true);
  Inserttext(Str255("End of parameters : ") + Long2str(bytes) + Str255(" bytes"), true);
  Inserttext("", true);
  Enddump(false);
}

}  // namespace

void Dodiparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const SInt32 n = readHeader(kDiBytes);
  if (n < 0) return;
  Dumpfont font;
  const Str63 name = Natostr(p->SourceFile.name);
  if (!Opendumpwindow(Str255(name) + Str255(" parameters"), 440, Dumpheight())) return;
  Inserttext(name, true);
  Inserttext("", true);
  UInt8* b = Charbuffer + 1;
  auto translate = [](UInt8 c) -> UInt8 {
    if (c == '~') return 0xB5;  // the micro sign
    if (c == 186) return 0xA1;  // the degree sign
    return c == '\\' ? 0 : c;
  };
  Block block;
  SInt32 pos = 0;
  while (pos < n) {
    Str255 line = takeLine(b, n, pos, translate);
    pos += 2;
    // Section lines stand between empty lines.
    if (!line.empty() && line[1] == '*') line = Str255("\r") + line + Str255("\r");
    block.add(line, 3);
    if (pos <= n && b[pos - 1] == kCtrlz) {
      // Single CR line ends: the skip passed the end mark.
      Inserttext("", true);
      Inserttext("Aborted", true);
      Inserttext("", true);
      if (pos < n) b[pos] = kCtrlz;
      else pos = n;
      Putmessage(Str255("End-of-line characters have been stripped from the header of the file \"") + Str255(name) +
                 Str255("\".\rThe image data may also be corrupt."));
    }
    if (Dumpfull(kDumpFull) || Dumpstopped()) return;
    if (pos < n && b[pos] == kCtrlz) break;
  }
  // The end mark, or the end of the bytes read when the header has none.
  block.flush();
  closingLines(std::min(pos, n));
}

void Donanotecparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const SInt32 n = readHeader(kNanotecBytes);
  if (n < 0) return;
  Dumpfont font;
  const Str63 name = Natostr(p->SourceFile.name);
  if (!Opendumpwindow(Str255(name) + Str255(" parameters"), 440, Dumpheight())) return;
  Inserttext(name, true);
  Inserttext("", true);
  const UInt8* b = Charbuffer + 1;
  auto translate = [](UInt8 c) -> UInt8 { return c == 197 ? 0x81 : c; };  // Å
  Block block;
  SInt32 pos = 0;
  while (pos < n) {
    Str255 line = takeLine(b, n, pos, translate);
    pos += 2;
    const bool end = line.view() == "[Header end]";
    // One empty line of the header stays in the dump.
    if (pos < n && (b[pos] == kCr || b[pos] == kLf)) {
      line += Str255("\r");
      pos += 2;
    }
    block.add(line, 4);
    if (Dumpfull(kDumpFull) || Dumpstopped()) return;
    if (end) break;
  }
  block.flush();
  closingLines(std::min(pos, n));
}

namespace {

// The distance from one frame's header to the next in a HIS file, found
// from its first frame's header as the reader finds it; 0 when the header
// cannot be read.
SInt64 hisStride(SInt16 ref, SInt32 length) {
  Hisframeheader h;
  if (!Readhisframeheader(ref, 0, h) || h.commentLength < 0) return 0;
  const SInt64 frameHead = kHisFrameHeader + h.commentLength;
  const Importcontext ctx = Readercontext(SInt32(frameHead), h.width, h.height, Hisdepth(Hisbits(h, length)));
  return frameHead + Rawslicebytes(ctx);
}

// The number after "vTStamp=" up to the next ";" of a frame's comment, 0
// when there is none or it is out of range.
double hisStamp(const UInt8* bytes, SInt32 count) {
  std::string kept;
  for (SInt32 i = 0; i < std::min(count, kHisStampText) && kept.size() < 255; ++i)
    if (bytes[i] > 32) kept.push_back(char(bytes[i]));
  const size_t at = kept.find("vTStamp=");
  if (at == std::string::npos) return 0;
  const size_t from = at + 8, to = kept.find(';', from);
  if (to == std::string::npos) return 0;
  const double v = Stringtoreal(Str255(kept.substr(from, to - from)));
  return v > 0 && v < 1e99 ? v : 0;
}

Str255 rightAligned(const Str255& s, size_t width) {
  std::string t(s.view());
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return Str255(t);
}

}  // namespace

void Dohistimestampdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->StackInfo) return;
  const SInt32 frames = p->StackInfo->nSlices;
  FileSpec = p->SourceFile;
  const Str63 name = Natostr(p->SourceFile.name);
  std::vector<double> stamps(size_t(std::max<SInt32>(frames, 0)), 0.0);
  SInt32 commentLength = 0;
  {
    Openfile f;
    if (Fspopenerr(FileSpec, f.ref, "HIS image")) {
      ImageIsLoaded = SOK = false;
      return;
    }
    SInt32 length = 0;
    GetEOF(f.ref, &length);
    UInt8 buf[kHisStampBytes];
    const SInt64 stride = hisStride(f.ref, length);
    for (SInt32 i = 1; i <= frames; ++i) {
      // A frame whose comment lies past the end reads as no stamp; one that
      // the file's end cuts short gives what was read.
      if (i > 1 && stride <= 0) break;
      const SInt64 at = (i - 1) * stride + kHisFrameHeader;
      if (at >= length) break;
      SInt32 count = kHisStampBytes;
      if (SetFPos(f.ref, fsFromStart, SInt32(at)) != noErr) continue;
      const OSErr e = FSRead(f.ref, &count, buf);
      if (e != noErr && e != eofErr) continue;
      stamps[size_t(i - 1)] = hisStamp(buf, count);
    }
    // The first frame's comment, for the header of the listing.
    UInt8 head[4] = {};
    SInt32 count = 4;
    OSErr e = SetFPos(f.ref, fsFromStart, 0);
    if (e == noErr) e = FSRead(f.ref, &count, head);
    if (e == noErr && count == 4) {
      commentLength = SInt32(head[2]) | SInt32(head[3]) << 8;
      commentLength = std::min(commentLength, std::max<SInt32>(0, length - kHisFrameHeader));
      count = commentLength;
      std::fill(Charbuffer, Charbuffer + 1 + commentLength + 1, UInt8(0));
      if (count > 0) {
        e = SetFPos(f.ref, fsFromStart, kHisFrameHeader);
        if (e == noErr) e = FSRead(f.ref, &count, Charbuffer + 1);
        if (e == noErr && count != commentLength) e = eofErr;
      }
    } else if (e == noErr) {
      e = eofErr;
    }
    Numbytes = count;
    const OSErr closing = FSClose(f.ref);
    f.ref = 0;
    Err = e != noErr ? e : closing;
    if (Err != noErr) {
      Dumpreaderror("time stamps", name);
      ImageIsLoaded = SOK = false;
      return;
    }
  }

  Dumpfont font;
  if (!Opendumpwindow(Str255(name) + Str255(" time stamps"), 440, Dumpheight())) return;
  const SInt16 decimals = ExFixedPrec ? SInt16(std::clamp<SInt32>(ExPrec, 0, 8)) : 3;
  if (ExShowHeader) {
    Inserttext(name, true);
    Inserttext("", true);
    std::string line;
    for (SInt32 i = 1; i <= commentLength; ++i) {
      const char c = char(Charbuffer[i]);
      if (c == ';') {
        Inserttext(Str255(line), true);
        line.clear();
      } else if (c == '@' && !line.empty()) {
        line.push_back(c);
        Inserttext(Str255(line), true);
        line.clear();
      } else if (line.size() < 255) {
        line.push_back(c);
      }
    }
    Inserttext(Str255(line), true);
    Inserttext("", true);
  }
  if (ExShowColTitles) Inserttext("Frame TimeStamp", true);
  if (ExBlankLine) Inserttext("", true);
  for (SInt32 i = 1; i <= frames; ++i) {
    Inserttext(rightAligned(Long2str(i), 4), false);
    if (ExTabColumns) Inserttext("\t", false);
    Inserttext(Realtostring(stamps[size_t(i - 1)], SInt16(decimals + 6), decimals), true);
    if (Dumpfull("Time stamp dump aborted as 32K limit exceeded") || Dumpstopped()) return;
  }
  Inserttext("", true);
  Inserttext("", true);
  Enddump(true);
}
