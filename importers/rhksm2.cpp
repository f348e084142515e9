// RHK SM2 files: a chain of pages, each a 512-byte text header followed by
// its binary data. Image pages become images, line and curve pages plot
// windows (rhksm2lines.cpp), spectra pages are counted.
#include "importers/rhksm2.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/logcontext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "importers/rhkpages.h"
#include "plots/spectra.h"

namespace {

Str255 quotedName() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

// A field at position at: bytes below 32 passed over, the first space ends
// it (and is passed over), at most 255 characters kept.
std::string field(const Sm2header& h, SInt32& at) {
  std::string s;
  while (at < kSm2headerbytes) {
    const UInt8 c = h.bytes[size_t(at++)];
    if (c == 32) break;
    if (c > 32 && s.size() < 255) s.push_back(char(c));
  }
  return s;
}
SInt32 integer(const Sm2header& h, SInt32& at) {
  const std::string s = field(h, at);
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  return SInt32(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}
double realField(const Sm2header& h, SInt32& at) {
  const std::string s = field(h, at);
  const double v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v) ? double(single(v)) : 0.0;
}
SInt16 short16(SInt32 v) { return SInt16(v); }

SInt16 roundedVersion(double v) {
  const double r = v * 100;
  if (!(std::fabs(r) < 32767)) return 0;
  return Roundaway16(r);
}

std::string chars(const Sm2header& h, SInt32 from, SInt32 n) {
  return std::string(reinterpret_cast<const char*>(h.bytes.data()) + from, size_t(n));
}

void offsetCaution(const Sm2header& h) {
  if (h.dataOffset == kSm2headerbytes) return;
  Putcaution(Str255("The parameter Data Offset = ") + Long2str(h.dataOffset) +
             Str255("\ris not what was expected (512).\rThe image may not load correctly."));
}

bool refuseData(const char* what, const char* kind) {
  Putmessage(Str255("The ") + Str255(what) + Str255(" data in the file ") + quotedName() + Str255(" are ") +
             Str255(kind) + Str255(". Orvane cannot yet handle such a file."));
  return false;
}

}  // namespace

void Readsm2header(Sm2header& h) {
  SInt32 at = 8;
  h.version = roundedVersion(realField(h, at));
  if (h.version == 0) {
    at = 18;
    h.version = roundedVersion(realField(h, at));
  }
  at = 32;
  h.kind = short16(integer(h, at));
  h.dataType = short16(integer(h, at));
  h.lineType = short16(integer(h, at));
  h.width = short16(integer(h, at));
  h.height = short16(integer(h, at));
  h.dataSize = integer(h, at);
  h.pageType = short16(integer(h, at));
  at = 66;
  h.xscale = realField(h, at);
  h.xoffset = realField(h, at);
  h.xunit = Str11(field(h, at).substr(0, 11));
  at = 98;
  h.yscale = realField(h, at);
  h.yoffset = realField(h, at);
  at = 130;
  h.zscale = realField(h, at);
  h.zoffset = realField(h, at);
  h.zunit = Str11(field(h, at).substr(0, 11));
  at = 163;
  realField(h, at);
  field(h, at);
  h.angle = realField(h, at);
  at = 195;
  h.current = realField(h, at);
  h.bias = realField(h, at);
  at = 229;
  h.direction = short16(integer(h, at));
  h.timeperpoint = realField(h, at);
  at = 259;
  h.acquisition = Str31(field(h, at).substr(0, 31));
  h.dataOffset = integer(h, at);
  h.date = Str31(chars(h, 12, 8) + "  " + chars(h, 21, 5));
  // The comment ends at the first pair of control characters or blanks.
  std::string c;
  for (SInt32 i = 352; i < kSm2headerbytes && c.size() < 255; ++i) {
    const UInt8 b = h.bytes[size_t(i)];
    if (b <= 32 && (i + 1 >= kSm2headerbytes || h.bytes[size_t(i + 1)] <= 32)) break;
    c.push_back(char(b));
  }
  h.comment = Str255(c);
}

namespace {

// The pages of the file, as far as 20 and the file's end: false (after the
// message) when a page's data lie outside the file.
bool readPages(std::vector<Sm2header>& pages) {
  SInt32 start = 0;
  bool versionShown = false;
  for (SInt16 page = 1; page <= kSm2maxpages; ++page) {
    Sm2header h;
    h.page = page;
    h.start = start;
    SInt32 length = 0;
    if (Readfilebytes(FileSpec, start, h.bytes.data(), kSm2headerbytes, "image", &length) < 0) return false;
    Filesize = length;
    // Every page header begins with the format's signature.
    if (std::string(reinterpret_cast<const char*>(h.bytes.data()), 7) != "STiMage") return Corruptheader();
    Readsm2header(h);
    if (h.version <= 299 && !versionShown) {
      char v[32];
      std::snprintf(v, sizeof v, "%.2f", h.version / 100.0);
      Putcaution(Str255("The version number of RHK image file ") + quotedName() + Str255(" is v") + Str255(v) +
                 Str255(". Some parameters may not be read correctly."));
      versionShown = true;
    }
    offsetCaution(h);
    const SInt64 dataStart = SInt64(start) + h.dataOffset;
    const SInt64 next = dataStart + h.dataSize;
    if (h.dataOffset < 0 || h.dataSize < 0 || next > length) return Damagedfile();
    h.dataStart = SInt32(dataStart);
    pages.push_back(h);
    // A page of no data and no header length would be read again and again.
    if (next <= start || next >= length) break;
    start = SInt32(next);
  }
  return true;
}

bool importImage(const Sm2header& h) {
  const SInt32 depth = h.dataType == 1 ? kDepth16Signed : kDepth8;
  Importcontext ctx = Readercontext(h.dataStart, h.width, h.height, depth);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  if (h.dataType == 3) {
    // Bytes reach the pixels as they are: turned so that, as in every
    // other import, the highest value is the lowest pixel, and raw values
    // 1 to 254 take the place of the import's rescaled range.
    Invertpic();
    Info->RawMin = 1;
    Info->RawMax = 254;
    Info->Changes = false;
  }
  Rhkimagepage pg;
  pg.format = kFormatRhksm2;
  pg.version = h.version;
  pg.page = h.page;
  pg.width = h.width;
  pg.height = h.height;
  pg.xscale = h.xscale;
  pg.yscale = h.yscale;
  pg.zscale = h.zscale;
  pg.zoffset = h.zoffset;
  pg.xunit = h.xunit;
  pg.zunit = h.zunit;
  pg.current = h.current;
  pg.bias = h.bias;
  pg.angle = h.angle;
  pg.timeperpoint = h.timeperpoint;
  pg.direction = h.direction;
  pg.date = h.date;
  pg.comment = h.comment;
  Rhkfinishimage(pg, ctx, "RHK SM2");
  return true;
}

// A read that ends on a page the reader cannot show: the images made so
// far stay and come on screen.
bool stopped() {
  Endpages();
  ImageIsLoaded = Numimagesloaded > 0;
  return false;
}

}  // namespace

bool Openrhksm2image() {
  Beginreader(false);
  SOK = true;
  Beginpages();
  std::vector<Sm2header> pages;
  if (!readPages(pages)) return false;
  const SInt16 firstKind = pages.empty() ? 0 : pages.front().kind;
  bool sameKind = true;
  std::vector<SInt16> directions;
  SInt32 plots = 0;
  for (const Sm2header& h : pages) {
    if (h.kind != firstKind && h.kind != 3) sameKind = false;
    switch (h.kind) {
      case 0:
        if (h.dataType == 0 || h.dataType == 2) {
          refuseData("image", h.dataType == 0 ? "32-bit real numbers" : "32-bit integers");
          return stopped();
        }
        if (h.dataType != 1 && h.dataType != 3) break;  // no such data type: nothing to show
        if (!Oktodisplay(h.page, Str255())) {
          Pageskipped(h.page);
          break;
        }
        if (Xypixelsoutofrange(h.width, h.height)) return stopped();
        if (importImage(h)) {
          directions.push_back(h.direction);
        } else {
          SOK = false;
        }
        break;
      case 1:
        if (h.dataType == 2 || h.dataType == 3) {
          refuseData("image", h.dataType == 2 ? "32-bit integers" : "8-bit integers");
          return stopped();
        }
        plots += Loadsm2linepage(h);
        break;
      case 3:
        if (h.pageType != 16) {
          Putmessage(Str255("The STS data in the file ") + quotedName() +
                     Str255(" do not have the 'interactive spectra' page type. "));
          return stopped();
        }
        Numspspoints = h.width;
        Numspsspectra = h.height;
        break;
      default: break;
    }
    if (!SOK) break;
  }
  Rhkfinaltitles(directions);
  // A file of line scans alone has given what it holds.
  if (plots == 0) Alertifnoimagesloaded();
  if (sameKind) Endpages();
  else Rhkplaceunstacked();
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatRhksm2, Openrhksm2image);
