// RHK XPM SM3 files (format 59): a chain of pages, each a 172-byte binary
// block, a list of strings of 16-bit characters and the page's 32-bit
// data. Image pages become images; line, spectral and annotated pages are
// named in the Info window and passed over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "text/logcontext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "importers/rhkpages.h"
#include "plots/plotwindow.h"
#include "plots/spectra.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kBlockBytes = 172;
// The strings are read from this much of the file after the block; a
// string that runs past it marks a damaged header.
constexpr SInt32 kStringAreaBytes = 4096;
constexpr SInt16 kMaxPages = 20;
constexpr SInt32 kMaxStrings = 20;

Str255 quotedName() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

struct Page {
  SInt16 page = 1;
  SInt32 start = 0, headerSize = 0, dataStart = 0, next = 0;
  SInt16 blockSize = 0, version = 0, stringCount = 0, kind = 0, width = 0, height = 0, direction = 0;
  SInt32 acquisition = 0, dataSize = 0;
  double xscale = 0, yscale = 0, zscale = 0, zoffset = 0, timeperpoint = 0, bias = 0, current = 0, angle = 0;
  std::string strings[kMaxStrings + 1];
};

struct Walk {
  bool versionShown = false, damagedShown = false;
};

void damagedCaution(Walk& w, const Str255& what) {
  if (w.damagedShown) return;
  w.damagedShown = true;
  Putcaution(what);
}

// The strings of the area: false when one runs past the bytes read.
bool readStrings(Page& pg, const UInt8* area, SInt32 size, Walk& w) {
  if (pg.stringCount > kMaxStrings)
    damagedCaution(w, Str255("Error reading strings from header of RHK image file ") + quotedName() +
                       Str255(". The image may not load correctly."));
  SInt32 count = 13;
  if (pg.stringCount > 13) count = std::min<SInt32>(pg.stringCount, kMaxStrings);
  SInt32 at = 0;
  for (SInt32 k = 1; k <= count; ++k) {
    if (at + 2 > size) return false;
    const SInt32 n = UInt16(Int16at(area + at));
    if (at + 2 + 2 * n > size) return false;
    std::string s;
    for (SInt32 i = 0; i < n && s.size() < 255; ++i) s.push_back(char(area[at + 2 + 2 * i]));
    at += 2 + 2 * n;
    if (k == 1 && n == 13 && s.compare(0, 10, "Topography") == 0) {
      // A header mangled in transfer: the label holds three characters more
      // than it should, and the strings after it begin 6 bytes earlier.
      s.resize(10);
      at -= 6;
      damagedCaution(w, Str255("The header of RHK image file ") + quotedName() + Str255(" has been corrupted") +
                         Str255(" (possibly the result of transferring it by email).") +
                         Str255(" The image may not load correctly."));
    }
    pg.strings[k] = s;
  }
  pg.headerSize = kBlockBytes + at;
  return true;
}

void readBlock(Page& pg, const UInt8* b) {
  pg.blockSize = Int16at(b);
  auto digit = [&](SInt32 at) { return SInt32(Int16at(b + at)) - '0'; };
  pg.version = SInt16(100 * digit(22) + 10 * digit(26) + digit(28));
  pg.stringCount = Int16at(b + 38);
  pg.kind = SInt16(Int32at(b + 40));
  pg.width = SInt16(Int32at(b + 64));
  pg.height = SInt16(Int32at(b + 68));
  pg.direction = SInt16(Int32at(b + 80));
  pg.acquisition = Int32at(b + 84);
  pg.dataSize = Int32at(b + 88);
  auto real = [&](SInt32 at) {
    const double v = Real32at(b + at);
    return std::isfinite(v) ? v : 0.0;
  };
  pg.xscale = real(100);
  pg.yscale = real(104);
  pg.zscale = real(108);
  pg.zoffset = real(124);
  pg.timeperpoint = real(128);
  pg.bias = real(132);
  pg.current = real(136);
  pg.angle = real(140);
}

// Every page's header, as far as 20 pages and the file's end: false (after
// the message) when the file cannot be read or a page lies outside it.
bool readPages(std::vector<Page>& pages) {
  Walk w;
  SInt32 start = 0;
  std::vector<UInt8> buf(size_t(kBlockBytes + kStringAreaBytes));
  for (SInt16 n = 1; n <= kMaxPages; ++n) {
    Page pg;
    pg.page = n;
    pg.start = start;
    SInt32 length = 0;
    if (Readfilebytes(FileSpec, start, buf.data(), SInt32(buf.size()), "image", &length) < 0) return false;
    Filesize = length;
    // Every page begins with the format's signature in 16-bit characters.
    std::string sig;
    for (SInt32 i = 0; i < 7; ++i) sig.push_back(char(buf[size_t(2 + 2 * i)]));
    if (sig != "STiMage") return Corruptheader();
    readBlock(pg, buf.data());
    if (pg.blockSize != 170)
      Putcaution(Str255("The header of RHK image file ") + quotedName() +
                 Str255(pg.blockSize > 170 ? " is larger " : " is smaller ") +
                 Str255("than expected. The image may not load correctly."));
    if ((pg.version <= 399 || pg.version >= 500) && !w.versionShown) {
      char v[32];
      std::snprintf(v, sizeof v, "%.2f", pg.version / 100.0);
      Putcaution(Str255("The version number of RHK image file ") + quotedName() + Str255(" is v") + Str255(v) +
                 Str255(". Some parameters may not be read correctly."));
      w.versionShown = true;
    }
    if (!readStrings(pg, buf.data() + kBlockBytes, kStringAreaBytes, w)) return Damagedfile();
    const SInt64 dataStart = SInt64(start) + pg.headerSize;
    const SInt64 dataEnd = dataStart + pg.dataSize;
    if (pg.dataSize < 0 || dataEnd > length) return Damagedfile();
    pg.dataStart = SInt32(dataStart);
    SInt64 next = dataEnd;
    if (pg.kind == 0) {
      // The block after an image's data says its own length.
      UInt8 word[2] = {};
      if (dataEnd + 2 <= length && Readfilebytes(FileSpec, dataEnd, word, 2, "image") < 0) return false;
      next = dataEnd + 2 + UInt16(Int16at(word));
    } else if (pg.kind == 1 || pg.kind == 3) {
      next = dataEnd + 8 * SInt64(std::max<SInt16>(pg.height, 0));
    }
    pg.next = SInt32(std::min<SInt64>(next, INT32_MAX));
    pages.push_back(pg);
    if (next + 2 >= length) break;
    start = SInt32(next);
  }
  return true;
}

bool importImage(const Page& pg) {
  Importcontext ctx = Readercontext(pg.dataStart, pg.width, pg.height, kDepth32);
  ctx.ORV32isReal = false;
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  Rhkimagepage r;
  r.format = kFormatRhksm3;
  r.version = pg.version;
  r.page = pg.page;
  r.width = pg.width;
  r.height = pg.height;
  r.xscale = pg.xscale;
  r.yscale = pg.yscale;
  r.zscale = pg.zscale;
  r.zoffset = pg.zoffset;
  r.xunit = Str11(pg.strings[8].substr(0, 11));
  r.zunit = Str11(pg.strings[10].substr(0, 11));
  r.current = pg.current;
  r.bias = pg.bias;
  r.angle = pg.angle;
  r.timeperpoint = pg.timeperpoint;
  r.direction = pg.direction;
  r.date = Str31((pg.strings[6] + "  " + pg.strings[7].substr(0, 5)).substr(0, 31));
  r.comment = Str255(pg.strings[2].substr(0, 31));
  Rhkfinishimage(r, ctx, "RHK XPMPro");
  return true;
}

}  // namespace

bool Openrhksm3image() {
  Beginreader(false);
  SOK = true;
  Beginpages();
  std::vector<Page> pages;
  if (!readPages(pages)) return false;
  std::vector<SInt16> directions;
  for (const Page& pg : pages) {
    switch (pg.kind) {
      case 0:
        if (!Oktodisplay(pg.page, Str255())) {
          Pageskipped(pg.page);
          break;
        }
        if (Xypixelsoutofrange(pg.width, pg.height)) {
          Endpages();
          ImageIsLoaded = Numimagesloaded > 0;
          return false;
        }
        if (importImage(pg)) directions.push_back(pg.direction);
        else SOK = false;
        break;
      case 1:
        Plotcount = pg.width;
        Showmessage("Line/spectral data not yet supported");
        break;
      case 3:
        Numspspoints = pg.width;
        Numspsspectra = pg.height;
        Showmessage("Annotated data not yet supported");
        break;
      default: break;
    }
    if (!SOK) break;
  }
  ImageIsLoaded = Numimagesloaded > 0;
  Rhkfinaltitles(directions);
  Alertifnoimagesloaded();
  Endpages();
  return true;
}

ORVANE_READER(kFormatRhksm3, Openrhksm3image);
