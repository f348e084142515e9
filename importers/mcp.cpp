/*
 * Checks, decodes and shows one 256 x 256 image whose pixels are stored as text. Openipeimage
 * finds the first row from a colon in the header and requires the file to be long enough for all
 * rows. It reads them in one go before it opens a window, so a file that fails these checks leaves
 * no window behind. Ipefieldvalue then turns each field into one pixel of the new image, which is
 * reached through Info.
 */
#include "importers/mcp.h"

#include <algorithm>
#include <vector>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "fileio/fileioglobals.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kSide = 256;
constexpr SInt32 kRowBytes = kSide * 8 + 1;  // 256 fields and a line end
// The header's last colon in these bytes marks the data (two bytes on).
constexpr SInt32 kColonFrom = 219, kColonTo = 239;

}  // namespace

// Digits build up from the left, so leading blanks or zeros add nothing: "0000001F" gives 1 * 16 +
// 15 = 31.
UInt8 Ipefieldvalue(const UInt8* field) {
  UInt32 v = 0;
  for (int i = 0; i < 8; ++i) {
    const UInt8 c = field[i];
    if (c >= '0' && c <= '9') v = v * 16 + UInt32(c - '0');
    else if (c >= 'A' && c <= 'Z') v = v * 16 + UInt32(c - 'A' + 10);
    else if (c >= 'a' && c <= 'z') v = v * 16 + UInt32(c - 'a' + 10);
  }
  // A larger count keeps only its low byte: 1A0 (416) gives 160.
  return UInt8(v & 0xFF);
}

bool Openipeimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "IPE MCP image")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  UInt8 header[256] = {};
  SInt32 count = 256;
  OSErr err = FSRead(ref, &count, header);
  SInt32 colon = -1;
  for (SInt32 i = kColonFrom; i <= kColonTo && i < count; ++i)
    if (header[i] == ':') colon = i;
  // A colon at 230 puts the first row at byte 232. Without a colon this is 1, which the next test
  // rejects before it is used.
  const SInt64 start = colon + 2;
  // Without its colon the header gives no data start; a file shorter than
  // its 256 rows was cut short.
  if (err != noErr || colon < 0 || start + SInt64(kSide) * kRowBytes - 1 > length) {
    FSClose(ref);
    return Damagedfile();
  }
  // Decoding uses bytes 0 to 2047 of each 2049-byte row, so a missing final line end leaves one
  // unused zero here.
  std::vector<UInt8> rows(size_t(kSide) * kRowBytes);
  SInt32 n = SInt32(std::min<SInt64>(SInt64(rows.size()), length - start));
  err = SetFPos(ref, fsFromStart, SInt32(start));
  if (err == noErr) err = FSRead(ref, &n, rows.data());
  FSClose(ref);
  // The last row's line end may be missing.
  if ((err != noErr && err != eofErr) || n < SInt32(rows.size()) - 1) return Damagedfile();
  if (!Newreaderwindow(Natostr(FileSpec.name), kSide, kSide)) return false;
  PicInfo* p = Info;
  for (SInt32 y = 0; y < kSide; ++y) {
    UInt8* out = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    const UInt8* row = rows.data() + size_t(y) * kRowBytes;
    for (SInt32 x = 0; x < kSide; ++x) out[x] = Ipefieldvalue(row + 8 * x);
  }
  p->SourceFile = FileSpec;
  p->ScanPoints = p->ScanLines = kSide;
  p->OrvFormat = kFormatIpemcp;
  p->ImageClass = 99;
  p->isSPM = false;
  p->HeaderOffset = SInt32(start);
  p->Changes = false;
  Dozonlycalib();
  // Counts 0 to 31 span the whole grey range.
  p->LutStart = 0;
  p->LutEnd = 31;
  Killroi();
  Updatelut();
  Applylookuptable();
  Invertlut();
  p->Changes = false;
  if (!Browsing && !Batch && !Stacking) {
    Resizetolimits();
    Movebacktohome();
  }
  p->SourceFile = FileSpec;
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatIpemcp, Openipeimage);
