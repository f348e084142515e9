/*
 * Reads the size from a short piece of the header, hands the 8-bit pixels to the common importer,
 * then marks the new image as a non-SPM picture and calibrates it. The importer must succeed
 * first, because the later steps work on the image it leaves in Info.
 */
#include "importers/smcamera.h"

#include "base/keys.h"
#include "base/messages.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kSizeAt = 524;
constexpr SInt32 kPixelsAt = 548;

}  // namespace

bool Opensmcamerapic() {
  Beginreader(true);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "SM Camera")) return false;
  UInt8 h[12] = {};
  SInt32 count = 12;
  OSErr err = SetFPos(ref, fsFromStart, kSizeAt);
  if (err == noErr) err = FSRead(ref, &count, h);
  // Closed before the result is judged, so that no later return leaves the file open.
  FSClose(ref);
  if (err != noErr || count != 12) return Corruptheader();
  // High byte first: 02 and 00 give 2 * 256 + 0 = 512.
  const SInt32 height = h[0] << 8 | h[1], width = h[8] << 8 | h[9];
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(kPixelsAt, width, height, kDepth8);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  PicInfo* p = Info;
  p->ImageClass = 99;
  p->isSPM = false;
  if (!Capslockkeywasdown) Invertpic();
  p->Changes = false;
  // The import was not compensated: the title says so.
  Suppresscompensation();
  Donocalib();
  Restorecompensation();
  SuppressLog = keepLog;
  return Finishoneimage();
}

ORVANE_READER(kFormatSmcamera, Opensmcamerapic);
