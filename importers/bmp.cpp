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
#include "fileio/import/import.h"
#include "importers/readerframe.h"
#include "measure/compensation.h"
#include "measure/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "state/settings.h"

namespace {

constexpr SInt32 kHeader = 54;

SInt32 le32(const UInt8* b) { return SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24); }

}  // namespace

bool Openbitmapimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "bit map image")) return false;
  UInt8 h[kHeader] = {};
  SInt32 count = kHeader;
  const OSErr err = FSRead(ref, &count, h);
  FSClose(ref);
  if (err != noErr || count < 30) return Corruptheader();
  const SInt32 offset = le32(h + 10), w = le32(h + 18), hh = le32(h + 22);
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
  // Each row fills whole 4-byte words: the import reads the rows at their
  // length in the file, and the pad columns stay at the right.
  const SInt32 rowLen = bits == 8 ? (w + 3) / 4 * 4 : (w + 1) / 2 * 2;
  Importcontext ctx = Readercontext(offset, rowLen, height, bits == 8 ? kDepth8 : kDepth16Signed);
  if (!Datainfile(ctx)) return false;
  Suppresscompensation();
  SOK = Importreaderimage(ctx);
  Restorecompensation();
  if (!SOK) return false;
  PicInfo* p = Info;
  p->ImageClass = 99;
  p->isSPM = false;
  p->Changes = false;
  // Bitmaps are light where their values are high, the grey table the
  // other way; the import turns 16-bit values round by itself.
  if (!Capslockkeywasdown && Needslutinvert[30] && bits == 8) Invertpic();
  // The import was not compensated: the title says so.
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

ORVANE_READER(30, Openbitmapimage);
