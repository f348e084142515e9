/*
 * Reads the header of a file of equally sized images, checks it against the file's length, then
 * imports the images one by one into windows. The header read closes the file again; each import
 * gets only an offset, size and depth through its context. Each finished window goes into
 * Orvstackinfoptr, which has to be filled before Stackorvimages runs over the whole list.
 */
#include "importers/biorad.h"

#include <algorithm>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include <cstdio>
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kHeader = 76;

// Low byte first and unsigned: bytes 44, 1 give 300, and the result stays within 0 to 65535.
SInt32 word(const UInt8* b, int at) { return SInt32(b[at] | (b[at + 1] << 8)); }

}  // namespace

bool Openbioradimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "Bio-Rad")) return false;
  UInt8 h[kHeader] = {};
  SInt32 count = kHeader, length = 0;
  const OSErr err = FSRead(ref, &count, h);
  GetEOF(ref, &length);
  FSClose(ref);
  if (err != noErr || count != kHeader) return Corruptheader();
  const SInt32 nx = word(h, 0), ny = word(h, 2), npic = word(h, 4);
  // Byte format 1: 8-bit samples; 0: 16-bit ones.
  const SInt32 format = word(h, 14);
  if (npic < 1 || (format != 0 && format != 1)) return Corruptheader();
  if (Xypixelsoutofrange(nx, ny)) return false;
  const SInt32 depth = format == 1 ? kDepth8 : kDepth16Unsigned;
  // 64-bit, since 512 x 512 bytes times 65535 images overflows 32 bits. The length check below
  // also guarantees that the offsets cast to SInt32 in the loop fit.
  const SInt64 bytes = SInt64(nx) * ny * (format == 1 ? 1 : 2);
  // Every image lies in the file before any window is made: a header that
  // places them beyond its end belongs to a damaged file.
  if (kHeader + bytes * npic > length) return Damagedfile();
  SInt32 n = npic;
  // The file's list of images and the windows have room for so many.
  const SInt32 room = std::min<SInt32>(MaxOrvStack, MaxPics - Npics - 1);
  if (n > room) {
    // Room can be negative when the window list is full; n then becomes 0 and the reader stops
    // after the message.
    n = std::max<SInt32>(room, 0);
    Putmessage(Str255("The file holds ") + Long2str(npic) + Str255(" images; only the first ") + Long2str(n) +
               Str255(" can be opened."));
    if (n < 1) return false;
  }
  const Str255 name = Natostr(FileSpec.name);
  // The caller's setting is put back on failure and after stacking; the loop sets the flag once
  // the first image is in.
  const bool log = SuppressLog;
  for (SInt32 i = 1; i <= n; ++i) {
    if (n > 50 && i % 5 == 0) {
      char t[48];
      std::snprintf(t, sizeof t, "Loading %2d of %d", int(i), int(n));
      Showmessage(Str255(t));
    }
    // Images of 7 x 5 bytes take 35 each, so the third starts at 76 + 70 = 146.
    Importcontext ctx = Readercontext(SInt32(kHeader + bytes * (i - 1)), nx, ny, depth);
    SOK = Importreaderimage(ctx);
    if (!SOK) {
      SuppressLog = log;
      return false;
    }
    SuppressLog = true;
    PicInfo* p = Info;
    p->ImageClass = 99;
    p->isSPM = false;
    if (!Capslockkeywasdown) Invertlut();
    if (i > 1) {
      p->Title = Str31((name + Str255(" #") + Long2str(i)).view().substr(0, 31));
      Updatewindowsmenuitem();
    }
    Donocalib();
    p->Changes = false;
    // The list counts from 1, like i.
    Orvstackinfoptr[i] = p;
    Staggerspmimage(SInt16(i));
  }
  Stackorvimages(0, SInt16(n));
  SuppressLog = log;
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatBiorad, Openbioradimage);
