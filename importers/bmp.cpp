#include "importers/bmp.h"

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/identify/formattable.h"
#include "fileio/import/import.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "state/settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr SInt32 kHeader = 54;

SInt32 le32(const UInt8* b) { return SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24); }

// An 8-bit bitmap read whole: the colour table and the rows without their
// pad bytes, in the file's order.
struct Bitmap8 {
  std::vector<UInt8> pixels;
  RGBColor colours[256] = {};
  bool grey = true;  // every entry i is the grey i, or there is no table
};

bool readbitmap8(SInt16 ref, const UInt8* h, SInt32 w, SInt32 height, Bitmap8& out) {
  SInt32 length = 0;
  if (GetEOF(ref, &length) != noErr) return false;
  const SInt64 offset = le32(h + 10), rowLen = (SInt64(w) + 3) / 4 * 4;
  if (offset < 0 || offset + rowLen * height > length) return false;
  // The table follows the info header and ends where the pixels start.
  const SInt64 infoSize = le32(h + 14);
  SInt64 entries = le32(h + 46);
  if (entries <= 0 || entries > 256) entries = 256;
  const SInt64 tableAt = 14 + infoSize;
  if (infoSize >= 12 && tableAt < offset) entries = std::min<SInt64>(entries, (offset - tableAt) / 4);
  else entries = 0;
  std::vector<UInt8> table(size_t(entries) * 4);
  SInt32 count = SInt32(table.size());
  if (count > 0 && (SetFPos(ref, fsFromStart, SInt32(tableAt)) != noErr || FSRead(ref, &count, table.data()) != noErr ||
                    count != SInt32(table.size())))
    return false;
  for (SInt64 i = 0; i < entries; ++i) {
    const UInt8* e = table.data() + 4 * i;  // blue, green, red, unused
    out.colours[i] = RGBColor{UInt16(e[2] * 257), UInt16(e[1] * 257), UInt16(e[0] * 257)};
    if (e[0] != i || e[1] != i || e[2] != i) out.grey = false;
  }
  out.pixels.assign(size_t(w) * size_t(height), 0);
  std::vector<UInt8> row(static_cast<size_t>(rowLen));
  if (SetFPos(ref, fsFromStart, SInt32(offset)) != noErr) return false;
  for (SInt32 y = 0; y < height; ++y) {
    count = SInt32(rowLen);
    if (FSRead(ref, &count, row.data()) != noErr || count != SInt32(rowLen)) return false;
    std::memcpy(out.pixels.data() + size_t(y) * size_t(w), row.data(), size_t(w));
  }
  return true;
}

}  // namespace

bool Openbitmapimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "bit map image")) return false;
  struct Closer {
    SInt16 ref;
    ~Closer() { FSClose(ref); }
  } closer{ref};
  UInt8 h[kHeader] = {};
  SInt32 count = kHeader;
  const OSErr err = FSRead(ref, &count, h);
  if (err != noErr || count < 30) return Corruptheader();
  const SInt32 w = le32(h + 18), hh = le32(h + 22);
  const SInt32 bits = h[28] | h[29] << 8;
  const SInt32 compression = count >= 34 ? le32(h + 30) : 0;
  // A negative height is a bitmap stored top row first.
  const bool topDown = hh < 0 && hh > -16382;
  const SInt32 height = topDown ? -hh : hh;
  if (Xypixelsoutofrange(w, height)) return false;
  if (bits != 8 && bits != 16) {
    Putmessage(Str255("Orvane expects bitmaps to be 8-bit. This bitmap is ") + Long2str(bits) + Str255("-bit."));
    return false;
  }
  // Masks (code 3) change nothing of a 16-bit row's layout.
  if (compression != 0 && !(compression == 3 && bits == 16)) {
    Putmessage("Orvane expects bitmaps to be uncompressed. This bitmap is compressed.");
    return false;
  }
  PicInfo* p = nullptr;
  if (bits == 8) {
    // The rows' pad bytes are left out, and a colour table is the image's
    // palette: its values stay the file's indexes.
    Bitmap8 b;
    if (count < kHeader || !readbitmap8(ref, h, w, height, b)) return Damagedfile();
    if (!Newreaderwindow(Natostr(FileSpec.name), SInt16(w), SInt16(height))) return false;
    p = Info;
    for (SInt32 y = 0; y < height; ++y)
      std::memcpy(p->PixelBase + ptrdiff_t(y) * p->RowBytes, b.pixels.data() + size_t(y) * size_t(w), size_t(w));
    p->OrvFormat = kFormatBmp;
    p->ImageClass = 99;
    p->isSPM = false;
    // Grey bitmaps are light where their values are high, the grey table
    // the other way round.
    if (!b.grey) Loadimagepalette(b.colours);
    else if (!Capslockkeywasdown && Needslutinvert[30]) Invertpic();
  } else {
    // Each 16-bit row fills whole 4-byte words: the pad after an odd row is
    // passed over, no column of the image.
    Importcontext ctx = Readercontext(le32(h + 10), w, height, kDepth16Signed);
    ctx.Rowsuffix = (w % 2) * 2;
    if (!Datainfile(ctx)) return false;
    SOK = Importreaderimage(ctx);
    if (!SOK) return false;
    p = Info;
    p->ImageClass = 99;
    p->isSPM = false;
  }
  p->Changes = false;
  // The image is not calibrated: the title says so.
  Suppresscompensation();
  Donocalib();
  Restorecompensation();
  // The calibration's after-load steps turn the bottom-first rows of the
  // format the right way up; a top-first bitmap was the right way already.
  if (topDown && Needsvertflip[30]) Flipimagevert();
  p->ScanPoints = SInt16(w);
  p->ScanLines = SInt16(height);
  p->SourceFile = FileSpec;
  p->Changes = false;
  return Finishoneimage();
}

ORVANE_READER(kFormatBmp, Openbitmapimage);
