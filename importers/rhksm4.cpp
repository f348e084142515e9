#include "importers/rhksm4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/activity.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "text/logcontext.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "platform/textedit/textedit.h"
#include "spm/paramdump.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kWindowStart = 2;     // the header window: file bytes 2 to 2,689
constexpr SInt32 kWindowBytes = 2688;
constexpr SInt32 kPageHeaderBytes = 512;
constexpr SInt32 kStringBlockBytes = 65536;

SInt32 le32(const UInt8* b) { return SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24); }
UInt16 le16(const UInt8* b) { return UInt16(b[0] | b[1] << 8); }
single lereal(const UInt8* b) {
  const UInt32 u = UInt32(le32(b));
  single v;
  std::memcpy(&v, &u, 4);
  return v;
}

Str255 fileName() { return Str255(Natostr(FileSpec.name)); }

void wrongObject(SInt32 expected, SInt32 found, bool say = true) {
  static const char* const kNames[][2] = {{"FileHeaderObj", "PageIndexHdrID"}, {"PageIndexArray", "PageIndexArrID"},
                                          {"PageHeaderObj", "PageHeaderID"},  {"PageDataObj", "PageDataID"},
                                          {"TextStrObj", "StrDataID"}};
  const int i = expected <= 4 ? int(expected) - 1 : 4;
  Str255 s = Str255(kNames[i][0]) + Str255("\r") + Str255("Expect = ") + Long2str(expected) + Str255(" = ") +
             Str255(kNames[i][1]) + Str255("\r") + Str255("Found  = ") + Long2str(found);
  Showmessage(s);
  if (say) Putmessage("Error reading page from RHK SM4 file header.");
}

// The file's page headers stop before its page index does: the pages
// after the cut are left out, and the file is reported once.
bool Rhkendsearly = false;

// A position F of a window whose first byte is file byte base: where the
// reading goes on (F moved down to a whole word, with the messages when it
// was not on one). False when no 12-byte record there lies inside the window.
bool place(SInt32 F, SInt32 base, SInt32 windowBytes, SInt16 page, SInt32 need, SInt32& at, bool say = true) {
  const SInt64 rel = SInt64(F) - base;
  const SInt64 aligned = rel / 4 * 4;  // truncating towards zero
  if (rel % 4 != 0) {
    const Str255 head = Str255("Error reading Page ") + Long2str(page) + Str255(" from RHK SM4 file header.");
    Showmessage(head + Str255("\r\rFile offset = ") + Long2str(F) + Str255("\r") + Long2str(SInt32(aligned)) +
                Str255("\r") + Long2str(SInt32(rel)));
    if (say) Putmessage(head);
  }
  if (aligned < 0 || aligned + need > windowBytes) {
    if (!say) return false;
    Messagestr = "A record of page ";
    Messagestr += Long2str(page);
    Messagestr += " of RHK SM4 file \"";
    Messagestr += fileName();
    Messagestr += "\" lies outside the header the reader takes it from.";
    Putmessage(Messagestr);
    return false;
  }
  at = SInt32(aligned);
  return true;
}

Rhkobject objectAt(const UInt8* window, SInt32 at) { return {le32(window + at), le32(window + at + 4), le32(window + at + 8)}; }

// An object record at file position F of the header window that must be
// of kind id; false (after the messages) when it is not.
bool windowObject(const UInt8* window, SInt32 F, SInt16 page, SInt32 id, Rhkobject& o, bool say = true) {
  SInt32 at = 0;
  if (!place(F, kWindowStart, kWindowBytes, page, 12, at, say)) return false;
  o = objectAt(window, at);
  if (o.Id != id) {
    wrongObject(id, o.Id, say);
    return false;
  }
  return true;
}

// Reads count bytes at offset into buf; what lies past the end of the file
// reads as zeros. False when the file could not be positioned or read.
bool readAt(SInt16 ref, SInt32 offset, SInt32 count, UInt8* buf) {
  std::memset(buf, 0, size_t(count));
  if (offset < 0) return false;
  Err = SetFPos(ref, fsFromStart, offset);
  if (Err != noErr) return false;
  SInt32 n = count;
  Err = FSRead(ref, &n, buf);
  return Err == noErr || Err == eofErr;
}

// The strings of a page: each an unsigned 16-bit count (its low byte
// used) and that many 16-bit characters (their low bytes kept).
void readStrings(Rhkpagerec& r, const UInt8* block, SInt32 size) {
  SInt32 at = 0;
  for (SInt32 k = 1; k <= r.Stringcount; ++k) {
    if (at + 2 > size) break;
    const SInt32 n = le16(block + at) & 0xFF;
    if (at + 2 + 2 * n > size) break;  // a string that runs past the block ends the list
    char text[16] = {};
    const SInt32 keep = std::min<SInt32>(n, 15);
    for (SInt32 i = 0; i < keep; ++i) text[i] = char(block[at + 2 + 2 * i]);
    const Str15 s{std::string_view(text, size_t(keep))};
    if (k == 1) r.Label = s;
    if (k == 8) r.Xunit = s;
    if (k == 9) r.Yunit = s;
    if (k == 10) r.Zunit = s;
    at += 2 * n + 2;
  }
}

void pageHeader(Rhkpagerec& r, const UInt8* h) {
  r.Stringcount = std::clamp<SInt32>(le16(h + 2), 0, 24);
  r.Pagetype = le32(h + 4);
  r.Width = le32(h + 24);
  r.Height = le32(h + 28);
  r.Scandirection = le32(h + 36);
  r.MinZ = le32(h + 48);
  r.MaxZ = le32(h + 52);
  r.Xscale = lereal(h + 56);
  r.Yscale = lereal(h + 60);
  r.Zscale = lereal(h + 64);
  r.Xoffset = lereal(h + 72);
  r.Yoffset = lereal(h + 116);
  r.Zoffset = lereal(h + 80);
  r.Period = lereal(h + 84);
  r.Bias = lereal(h + 88);
  r.Current = lereal(h + 92);
  r.Angle = lereal(h + 96);
}

// The object index and every page header: false when the file cannot be
// read or its index records are wrong.
bool readStructure() {
  Rhkpagecount = 0;
  for (Rhkpagerec& r : Rhkpages) r = Rhkpagerec{};
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  UInt8 start[2] = {};
  UInt8 window[kWindowBytes];
  readAt(ref, 0, 2, start);
  readAt(ref, kWindowStart, kWindowBytes, window);
  if (FSClose(ref) != noErr) return false;
  const SInt32 S = SInt16(le16(start));
  auto digit = [&](SInt32 pos) { return SInt32(window[pos - kWindowStart]) - '0'; };
  Rhkversion = SInt16(100 * digit(22) + 10 * digit(26) + digit(28));
  if (Rhkversion < 500 || Rhkversion > 599) {
    char v[32];
    std::snprintf(v, sizeof v, "%.2f", Rhkversion / 100.0);
    Messagestr = "The version number of RHK image file \"";
    Messagestr += fileName();
    Messagestr += "\" is v";
    Messagestr += v;
    Messagestr += ". Some parameters may not be read correctly.";
    Putcaution(Messagestr);
  }
  const SInt32 O = le32(window + 46 - kWindowStart);

  Rhkobject index, array;
  if (!windowObject(window, S + 2, 0, 1, index)) return false;
  SInt32 at = 0;
  if (!place(index.Offset, kWindowStart, kWindowBytes, 0, 4, at)) return false;
  SInt32 N = SInt16(le32(window + at));
  if (!windowObject(window, SInt32(SInt64(index.Offset) + index.Size), 0, 2, array)) return false;
  if (N > kMaxRhkPages) {
    Messagestr = "RHK SM4 file \"";
    Messagestr += fileName();
    Messagestr += "\" has ";
    Messagestr += Long2str(N);
    Messagestr += " pages; the first ";
    Messagestr += Long2str(kMaxRhkPages);
    Messagestr += " are read.";
    Putcaution(Messagestr);
    N = kMaxRhkPages;
  }
  N = std::max<SInt32>(N, 0);
  Rhkpagecount = SInt16(N);

  // The page index entries, from the same window.
  const SInt32 E = array.Size;
  SInt64 Aj = array.Offset;
  // A damaged index (a file cut inside its header) is said once, not for
  // every page it names.
  bool indexTold = false;
  bool anyValid = false;
  for (SInt16 j = 1; j <= N; ++j) {
    Rhkpagerec& r = Rhkpages[j];
    if (!(Aj >= INT32_MIN && Aj <= INT32_MAX) || !place(SInt32(Aj), kWindowStart, kWindowBytes, j, 28, at, !indexTold)) {
      // The rest of the index lies outside the header: those pages are left out.
      if (!anyValid) return false;  // nothing of the file is readable; the message was given
      break;
    }
    r.Datatype = le32(window + at + 16);
    r.Sourcetype = le32(window + at + 20);
    r.Objectcount = le32(window + at + 24);
    const SInt64 h = Aj + E, d = Aj + E + SInt64(O);
    r.Valid = h <= INT32_MAX && d <= INT32_MAX && windowObject(window, SInt32(h), j, 3, r.Header, !indexTold) &&
              windowObject(window, SInt32(d), j, 4, r.Data, !indexTold);
    if (!r.Valid) indexTold = true;
    anyValid = anyValid || r.Valid;
    Aj += E + SInt64(O) * r.Objectcount;
  }
  if (indexTold && !anyValid) return false;  // the message was given

  // Every page header and its strings, in a second pass over the file.
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  Rhkendsearly = false;
  bool told = false;  // a damaged file's page errors are said once
  SInt16 inside = 0;
  UInt8 head[kPageHeaderBytes];
  static UInt8 block[kStringBlockBytes];
  for (SInt16 j = 1; j <= N; ++j) {
    Rhkpagerec& r = Rhkpages[j];
    if (!r.Valid) continue;
    // A page header that does not fit in the file: the file was cut there.
    if (Rhkendsearly || r.Header.Offset < 0 || SInt64(r.Header.Offset) + 100 > length) {
      Rhkendsearly = true;
      r.Valid = false;
      continue;
    }
    ++inside;
    readAt(ref, r.Header.Offset, kPageHeaderBytes, head);
    const SInt32 h = le16(head);
    if (h < 100 || h > 256) {
      Showmessage(Str255("Error reading page from RHK SM4 file header.\r\rPage ") + Long2str(j) + Str255(" size = ") +
                  Long2str(h));
      if (!told) Putmessage("Error reading page from RHK SM4 file header. Some parameters may not be read correctly.");
      told = true;
    }
    pageHeader(r, head);
    // The text record at h, looked up in the header as the index is.
    Rhkobject text;
    const bool placed = place(h + 2, 2, kPageHeaderBytes, j, 12, at, !told);
    if (h % 4 != 0 || !placed) told = true;
    if (!placed) {
      r.Valid = false;
      continue;
    }
    text = objectAt(head, at);
    if (text.Id != 10) {
      wrongObject(10, text.Id, !told);
      told = true;
      r.Valid = false;
      continue;
    }
    const SInt32 size = std::clamp<SInt32>(text.Size, 0, kStringBlockBytes);
    readAt(ref, text.Offset, size, block);
    readStrings(r, block, size);
  }
  FSClose(ref);
  if (Rhkendsearly && inside == 0) {
    Rhkendsearly = false;
    return Damagedfile();
  }
  return true;
}

// The calibrated unit of a length or height: metres become nanometres.
Str11 unitOf(const Str15& u, double& factor) {
  factor = 1.0;
  if (u.view() == "m") {
    factor = 1e9;
    return "nm";
  }
  return Str11(u.view().substr(0, 11));
}

SInt32 rounded(double v) {
  if (!(std::fabs(v) < 2e9)) return 0;
  return Roundaway(v);
}

// Fills the record of the image just imported from page k.
void fillImage(const Rhkpagerec& r, SInt16 k, const Importcontext& ctx) {
  PicInfo* p = Info;
  p->ImageClass = r.Pagetype == 25 ? 6 : r.Pagetype == 27 ? 4 : 2;
  p->isSPM = true;
  p->HeightLabel = Str31(r.Label.view());
  p->Instrument.ImageData = Str255(r.Label.view());
  p->Instrument.VersionNumber = Rhkversion;
  char v[32];
  std::snprintf(v, sizeof v, "%4.2f", Rhkversion / 100.0);
  p->Instrument.VersionText = v;
  p->Title = Str31((fileName() + Str255(" #") + Long2str(k)).view().substr(0, 31));
  p->ScanPoints = SInt16(r.Width);
  p->ScanLines = SInt16(r.Height);
  double xf = 1, yf = 1, zf = 1;
  p->XYUnit = unitOf(r.Xunit, xf);
  const Str11 yunit = unitOf(r.Yunit, yf);
  const double xs = std::fabs(double(r.Xscale)) * xf;
  // Lines as far apart as the Y scale says when it is in the X unit:
  // pixels of a scan with fewer lines than points are not square.
  const double ys = yunit.view() == p->XYUnit.view() && r.Yscale != 0 ? std::fabs(double(r.Yscale)) * yf : xs;
  p->ScanStepX = single(xs);
  p->ScanStepY = single(ys);
  p->ScanSizeX = single(r.Width * xs);
  p->ScanSizeY = single(r.Height * ys);
  p->FileComment = "";
  p->Instrument.Rotation = r.Angle;
  p->Instrument.Bias = r.Bias;
  p->Instrument.Current = r.Current;
  p->Instrument.ScanRate = 0;
  p->Instrument.TimePerPoint = SInt16(std::clamp<SInt32>(rounded(double(r.Period) * 1e6), -32768, 32767));
  const Str11 zunit = unitOf(r.Zunit, zf);
  // Each count of the file is Z scale units; the level of count 0 is the Z offset.
  const double perRaw = Setreaderzscale(std::fabs(double(r.Zscale)) * zf, Str255(zunit.view()), ctx);
  p->ZOffset = single(double(r.Zoffset) * zf + perRaw * p->RawMin);
}

// Image page k, the n-th image page: false when its size ends the read.
bool loadImagePage(SInt16 k, SInt16 n, bool& made) {
  made = false;
  const Rhkpagerec& r = Rhkpages[k];
  const SInt32 w = SInt16(r.Width), h = SInt16(r.Height);
  if (Xypixelsoutofrange(w, h)) return false;
  Importcontext ctx = Readercontext(r.Data.Offset, w, h, kDepth32);
  ctx.ORV32isReal = false;
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return true;
  if (r.Zscale < 0) Invertlut();
  fillImage(r, k, ctx);
  Doxyzcalib();
  if (r.Xscale < 0) Flipimagehoriz();
  if (r.Yscale > 0) Flipimagevert();
  made = Pageloaded(n, "RHK XPMPro");
  return true;
}

Str255 fixed(double v) { return Str255(Fixedtext(v, 8, 5)); }

Str255 sizeText(SInt32 c, single s, const Str15& u) {
  if (u.view() != "m") return Str255();
  const double v = double(c) * std::fabs(double(s)) * 1e9;
  const long long whole = std::isfinite(v) && std::fabs(v) < 9e18 ? Roundaway64(v) : 0;
  return Str255("  = ") + Str255(std::to_string(whole)) + Str255(" nm");
}

const Str255 kRule = Str255(std::string(32, '\xD1'));  // em dashes

void dumpPage(SInt16 k, const Rhkpagerec& r) {
  static const char* const kTypes[] = {"", "Topography", "Current", "Aux", "Force", "Signal", "FFT", "Noise", "Test"};
  auto line = [](const Str255& s) { Inserttext(s, true); };
  const bool zm = r.Zunit.view() == "m";
  line("");
  line(kRule);
  line("");
  line(Str255("Page Number  = ") + Long2str(k));
  line(Str255("PageDataType = ") + Long2str(r.Datatype));
  line(Str255("PageSrcType  = ") + Long2str(r.Sourcetype));
  line("");
  Str255 type = Str255("PageType = ") + Long2str(r.Pagetype);
  if (r.Pagetype >= 1 && r.Pagetype <= 8) type += Str255(" = ") + Str255(kTypes[r.Pagetype]);
  line(type);
  line("");
  line(Str255("Width    = ") + Long2str(r.Width) + sizeText(r.Width, r.Xscale, r.Xunit));
  line(Str255("Height   = ") + Long2str(r.Height) + sizeText(r.Height, r.Yscale, r.Yunit));
  line("");
  line(Str255("MinZval  = ") + Long2str(r.MinZ));
  line(Str255("MaxZval  = ") + Long2str(r.MaxZ));
  line("");
  line(Str255("X Scale  = ") + fixed(r.Xscale * 1e9) + Str255(" E-9"));
  line(Str255("Y Scale  = ") + fixed(r.Yscale * 1e9) + Str255(" E-9"));
  line(Str255("Z Scale  = ") + (zm ? fixed(r.Zscale * 1e9) + Str255(" E-9") : fixed(r.Zscale)));
  line("");
  line(Str255("X Offset = ") + fixed(r.Xoffset * 1e6) + Str255(" E-6"));
  line(Str255("Y Offset = ") + fixed(r.Yoffset * 1e6) + Str255(" E-6"));
  line(Str255("Z Offset = ") + (zm ? fixed(r.Zoffset * 1e9) + Str255(" E-9") : fixed(r.Zoffset)));
  line("");
  char period[32];
  std::snprintf(period, sizeof period, "%4d", int(rounded(double(r.Period) * 1e6)));
  line(Str255("Period   = ") + Str255(period) + Str255(" \xB5s"));
  line(Str255("Bias     = ") + fixed(r.Bias) + Str255(" V"));
  line(Str255("Current  = ") + fixed(r.Current) + Str255(" nA"));
  line(Str255("Angle    =  ") + Long2str(rounded(r.Angle)) + Str255("\xA1"));
  line("");
  line(Str255("X Unit   = ") + Str255(r.Xunit.view()));
  line(Str255("Z Unit   = ") + Str255(r.Zunit.view()));
}

void dump() {
  const SInt16 font = CurrentFontID, size = CurrentSize;
  CurrentSize = 9;
  CurrentFontID = Monaco;
  SOK = Makenewtextwindow(fileName() + Str255(" parameters"), 440, SInt16(Screenheight * 3 / 4));
  if (SOK && TextInfo) {
    Inserttext(fileName(), true);
    for (SInt16 k = 1; k <= Rhkpagecount; ++k)
      if (Rhkpages[k].Valid) dumpPage(k, Rhkpages[k]);
    Inserttext("", true);
    Inserttext(kRule, true);
    TESetSelect(0, 0, TextInfo->hTE);
    TextInfo->Changed = false;
  }
  CurrentFontID = font;
  CurrentSize = size;
}

}  // namespace

bool Openrhksm4image() {
  Beginreader(false);
  SOK = true;
  if (!readStructure()) return false;
  if (Doingparamdump) {
    dump();
    Doingparamdump = false;
    return false;
  }
  Beginpages();
  SInt16 n = 0;
  for (SInt16 k = 1; k <= Rhkpagecount; ++k) {
    const Rhkpagerec& r = Rhkpages[k];
    if (!r.Valid) continue;
    switch (r.Datatype) {
      case 0: {
        ++n;
        if (!Oktodisplay(n, Str255(r.Label.view()))) {
          Pageskipped(n);
          break;
        }
        bool made = false;
        if (!loadImagePage(k, n, made)) {
          // The images made so far stay, and come on screen.
          Endpages();
          ImageIsLoaded = Numimagesloaded > 0;
          return false;
        }
        break;
      }
      case 1: Showmessage("Line/spectral data not yet supported"); break;
      case 2:
      case 4: Putmessage("RHK XY data format not yet supported."); break;
      case 3: Showmessage("Annotated data not yet supported"); break;
      case 5: Putmessage("RHK annotated text data format not yet supported."); break;
      case 6: Putmessage("RHK sequential data format not yet supported."); break;
      default: break;
    }
  }
  ImageIsLoaded = Numimagesloaded > 0;
  if (Rhkendsearly && Numimagesloaded > 0) Fileendsearly(Numimagesloaded);
  if (Numimagesloaded == 1) {
    Info = Orvstackinfoptr[1];
    Info->Title = Str31(fileName().view().substr(0, 31));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Alertifnoimagesloaded();
  Endpages();
  return true;
}

void Dorhksm4paramdump() {
  Doingparamdump = true;
  SOK = Openrhksm4image();
  Doingparamdump = false;
}

ORVANE_READER(kFormatRhksm4, Openrhksm4image);
