// Park Scientific HFS-LIF images (format code 14): from offset 770 a
// header of big-endian doubles and length-prefixed texts, walked with a
// running position, then one square image of signed 16-bit big-endian
// heights, or two taken at two bias voltages.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/activity.h"
#include "base/numbers.h"
#include "base/messages.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

bool Openparklifimage();

namespace {

constexpr SInt32 kBase = 770;       // header position 0
constexpr SInt32 kHeaderRead = 1024;  // more than the walk can reach

// The header as read, and whether every field the walk took lay in the file.
struct Walk {
  UInt8 b[kHeaderRead + 8] = {};
  SInt32 got = 0;  // bytes of the header that the file holds
  bool whole = true;
  SInt16 c = 0;

  bool has(SInt32 pos, SInt32 n) {
    const bool in = pos >= 0 && pos + n <= got;
    if (!in) whole = false;
    return in;
  }
  double real(SInt32 pos) {
    if (!has(pos, 8)) return 0;
    UInt64 bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | b[pos + i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  SInt16 word(SInt32 pos) { return has(pos, 2) ? SInt16(b[pos] << 8 | b[pos + 1]) : 0; }
  // The text field at the cursor: its length word may stand up to two
  // bytes early or late; the earliest place with a length of 1 to 31 wins.
  std::string text() {
    for (SInt32 q = c - 2; q <= c + 2; ++q) {
      if (q + 4 > got || q + 2 < 0) continue;
      const SInt32 L = SInt16(b[q + 2] << 8 | b[q + 3]);
      if (L < 1 || L > 31) continue;
      std::string t;
      if (has(q + 4, L)) t.assign(reinterpret_cast<const char*>(b + q + 4), size_t(L));
      c = SInt16((q + L) % 2 == 0 ? q + L + 4 : q + L + 5);
      return t;
    }
    c = SInt16(c + 2);
    return "<< error >>";
  }
};

struct Header {
  double n0 = 0, width = 0, height = 0, v1 = 0, current = 0, v2 = 0, w1 = 0, w2 = 0;
  std::string source1, channel, source2, datatype;
  SInt32 size = 1;
  SInt32 dataAt = 0;
  bool pair = false;
};

bool readHeader(Header& h) {
  static Walk w;
  w = Walk();
  const SInt32 got = Readfilebytes(FileSpec, kBase, w.b, kHeaderRead, "image");
  if (got < 0) return false;
  w.got = got;
  h.n0 = w.real(0);
  w.c = 8;
  if (h.n0 < 0.001 || h.n0 > 1000) {
    h.n0 = w.real(8);
    w.c = 16;
  }
  h.source1 = w.text();
  h.width = w.real(w.c);
  h.height = w.real(w.c + 8);
  h.v1 = w.real(w.c + 16);
  h.current = w.real(w.c + 24);
  w.c = SInt16(w.c + 32);
  h.channel = w.text();
  h.source2 = w.text();
  h.v2 = w.real(w.c + 16);
  w.c = SInt16(w.c + 16 + 34);
  w.real(w.c);
  w.c = SInt16(w.c + 8);
  h.datatype = w.text();
  const SInt16 code = SInt16(w.word(w.c) & 0xFF);
  w.c = SInt16(w.c + 2);
  h.w1 = w.real(w.c + 8);
  h.w2 = w.real(w.c + 16);
  w.has(w.c, 48);
  h.size = code == 1 || code == 4 ? 128 : code == 2 ? 256 : code == 3 ? 512 : 1;
  h.pair = code == 4;
  h.dataAt = kBase + w.c + 80;
  return w.whole ? true : Damagedfile();
}

std::string cut(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

// The record of image n of the file (0 for a lone image), then its calibration.
void fillRecord(const Header& h, SInt16 n, const Importcontext& ctx) {
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  in.DataType = Str31(cut(h.datatype, 31));
  p->ImageClass = h.datatype.find("SFM") != std::string::npos ? 4 : 2;
  p->isSPM = true;
  // Kept as the instrument kept it: its low 16 bits.
  const SInt64 t = std::isfinite(h.n0) ? std::clamp<SInt64>(Roundaway64(100 * h.n0), -SInt64(1e15), SInt64(1e15)) : 0;
  in.TimePerPoint = SInt16(UInt16(t & 0xFFFF));
  p->ScanSizeX = single(h.width);
  p->ScanSizeY = single(h.height);
  in.Value = single(h.v1 < 0.000001 ? h.v1 * 1e9 : h.v1);
  in.Bias = single(n == 2 ? h.v2 : h.v1);
  in.Current = single(h.current);
  if (n > 0) {
    char v[64];
    std::snprintf(v, sizeof v, " V=%4.2f", double(in.Bias));
    p->Title = Str31((p->Title.str() + v).substr(0, MaxTitle));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  in.ImageData = Str255(cut(h.channel, 31));
  in.Note = Str255(cut(h.source1 + " / " + h.source2, 255));
  p->ScanPoints = p->ScanLines = SInt16(h.size);
  p->ScanStepX = p->ScanSizeX / single(h.size);
  p->ScanStepY = p->ScanSizeY / single(h.size);
  in.Rotation = -999;
  in.ScanRate = 0;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  p->XYUnit = "\x81";
  const std::string& ch = h.channel;
  const char* unit = ch.rfind("Z", 0) == 0 || ch.rfind("A-B", 0) == 0 ? "\x81" : ch.rfind("I", 0) == 0 ? "nA" : "?";
  // A file without its height factor (W1 = 0) keeps its heights unscaled.
  const double perCount = h.w1 != 0 ? h.w2 / h.w1 / 200 : 0.0;
  Setreaderzscale(perCount, unit, ctx);
  p->SourceFile = FileSpec;
  Doxyzcalib();
}

}  // namespace

bool Openparklifimage() {
  Beginreader(true);
  Header h;
  if (!readHeader(h)) return false;
  if (Xypixelsoutofrange(h.size, h.size)) return false;
  const SInt32 second = h.dataAt + 2 * h.size * h.size;
  if (!h.pair || Browsing) {
    Importcontext ctx = Readercontext(h.dataAt, h.size, h.size, kDepth16Signed);
    if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
    fillRecord(h, 0, ctx);
    Numimagesloaded = 1;
    return Finishoneimage();
  }
  // Both images of a pair lie in the file, or the file lost bytes.
  if (!Dataliesinfile(Readercontext(second, h.size, h.size, kDepth16Signed))) return Damagedfile();
  Showmessage("2 images to load");
  Beginpages();
  for (SInt16 n = 1; n <= 2; ++n) {
    if (!Oktodisplaychannel(n, "")) {
      Pageskipped(n);
      continue;
    }
    Importcontext ctx = Readercontext(n == 1 ? h.dataAt : second, h.size, h.size, kDepth16Signed);
    if (!Importreaderimage(ctx)) {
      Endpages();
      return false;
    }
    fillRecord(h, n, ctx);
    Pageloaded(n, "Park Sci HFS-LIF");
  }
  Alertifnoimagesloaded();
  Endpages();
  ImageIsLoaded = Numimagesloaded > 0;
  return true;
}

ORVANE_READER(kFormatParkhfs, Openparklifimage);
