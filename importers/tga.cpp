/*
 * Turns a Targa file into an image window in two stages. Decodetarga works on the bytes in memory
 * alone: it checks the header, expands run-length packets if there are any, and puts rows, columns
 * and colour order into one fixed arrangement. Opentgaimage reads the whole file, reports whatever
 * the decoder refused, then opens a window and copies the inverted pixels into it, one stack slice
 * per colour channel. When not browsing, batching or stacking, a colour stack is also converted to
 * an 8-bit image.
 */
#include "importers/tga.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/rgb.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// Decodetarga returns these two words as codes, and Opentgaimage answers each with its own alert.
// Any other non-empty result is a full sentence shown to the user as it stands.
constexpr const char* kDamaged = "damaged";
constexpr const char* kSize = "size";

}  // namespace

const char* Decodetarga(const UInt8* b, size_t n, Targapicture& out) {
  out = Targapicture();
  if (n < 18) return kDamaged;
  const SInt32 idLength = b[0], mapType = b[1], type = b[2];
  const SInt32 mapLength = b[5] | b[6] << 8, mapBits = b[7];
  const SInt32 w = b[12] | b[13] << 8, h = b[14] | b[15] << 8, bits = b[16], desc = b[17];
  if (type == 1 || type == 9) return "Orvane reads grey and true-colour Targa pictures only. This picture is colour-mapped.";
  const bool grey = type == 3 || type == 11, rle = type == 10 || type == 11;
  if (!grey && type != 2 && type != 10) return kDamaged;
  if (grey ? bits != 8 : bits != 24 && bits != 32)
    return grey ? "Orvane reads 8-bit grey Targa pictures only."
                : "Orvane reads 24- and 32-bit true-colour Targa pictures only.";
  // Set before the range test, because after a "size" refusal the caller still passes both numbers
  // to Xypixelsoutofrange.
  out.width = w;
  out.height = h;
  if (w < 2 || h < 2 || w > 16381 || h > 16381) return kSize;
  const size_t bpp = size_t(bits / 8);
  // Pixels follow the 18-byte header, the identification text and the colour map, which a
  // true-colour file may carry too. Map entries take whole bytes: 256 entries of 15 bits skip 512
  // bytes.
  size_t at = 18 + size_t(idLength) + (mapType == 1 ? size_t(mapLength) * size_t((mapBits + 7) / 8) : 0);
  const size_t count = size_t(w) * size_t(h);
  std::vector<UInt8> owned;
  const UInt8* raw = b + at;
  if (!rle) {
    // The order matters: with at past n the unsigned n - at would wrap to a huge number. Bytes
    // left over after the pixels are accepted.
    if (at > n || (n - at) / bpp < count) return kDamaged;
  } else {
    // A packet of 1 + bpp bytes gives at most 128 pixels: a picture larger
    // than that can't come from the bytes there are.
    if ((count + 127) / 128 > (n - std::min(at, n)) / (1 + bpp) + 1) return kDamaged;
    // Allocated only after the test above, so a short file with a large size in its header is
    // refused before it costs memory. For 1024 x 1024 at 24 bits, at least 8,192 packets are
    // needed, and fewer than 32,764 bytes of data are turned away.
    owned.resize(count * bpp);
    UInt8* o = owned.data();
    size_t done = 0;
    while (done < count) {
      if (at >= n) return kDamaged;
      const UInt8 packet = b[at++];
      // The low seven bits hold the run less one and the high bit its kind: 0x83 repeats one
      // stored pixel 4 times, 0x03 is followed by 4 separate pixels.
      const size_t run = size_t(packet & 0x7F) + 1;
      // A packet may not reach past the picture: no row of another.
      if (done + run > count) return kDamaged;
      if (packet & 0x80) {
        if (n - at < bpp) return kDamaged;
        for (size_t k = 0; k < run; ++k) std::memcpy(o + (done + k) * bpp, b + at, bpp);
        at += bpp;
      } else {
        if ((n - at) / bpp < run) return kDamaged;
        std::memcpy(o + done * bpp, b + at, run * bpp);
        at += run * bpp;
      }
      done += run;
    }
    raw = owned.data();
  }
  out.channels = grey ? 1 : 3;
  out.pixels.resize(count * size_t(out.channels));
  const bool topFirst = desc & 0x20, rightFirst = desc & 0x10;
  const size_t ch = size_t(out.channels);
  for (SInt32 y = 0; y < h; ++y) {
    // Rows are stored bottom first unless bit 0x20 is set: with h = 5, output row 0 then comes
    // from stored row 4.
    const SInt32 fy = topFirst ? y : h - 1 - y;
    const UInt8* q = raw + size_t(fy) * size_t(w) * bpp;
    UInt8* o = out.pixels.data() + size_t(y) * size_t(w) * ch;
    if (grey && !rightFirst) {
      std::memcpy(o, q, size_t(w));
      continue;
    }
    for (SInt32 x = 0; x < w; ++x, o += ch) {
      // Stepping by bpp passes over the fourth byte of a 32-bit pixel, which is never copied.
      const UInt8* v = q + size_t(rightFirst ? w - 1 - x : x) * bpp;
      if (grey) {
        o[0] = v[0];
      } else {
        o[0] = v[2];  // stored blue, green, red
        o[1] = v[1];
        o[2] = v[0];
      }
    }
  }
  return "";
}

bool Opentgaimage() {
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "TGA")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  std::vector<UInt8> bytes;
  try {
    bytes.assign(size_t(std::max<SInt32>(length, 0)), 0);
  } catch (const std::bad_alloc&) {
    FSClose(ref);
    Putmemoryalert();
    return false;
  }
  SInt32 count = length;
  const OSErr err = FSRead(ref, &count, bytes.data());
  FSClose(ref);
  if (err != noErr || count != length) return Damagedfile();
  Targapicture t;
  const char* why = Decodetarga(bytes.data(), bytes.size(), t);
  if (std::strcmp(why, kDamaged) == 0) return Damagedfile();
  if (std::strcmp(why, kSize) == 0) {
    Xypixelsoutofrange(t.width, t.height);
    return false;
  }
  if (*why) {
    Putmessage(why);
    return false;
  }
  if (Xypixelsoutofrange(t.width, t.height)) return false;
  const Str255 title = Natostr(FileSpec.name);
  if (!Newreaderwindow(title, SInt16(t.width), SInt16(t.height))) return false;
  // Kept because Info may point to another window after the colour conversion below.
  PicInfo* p = Info;
  const bool colour = t.channels == 3;
  if (colour && !(Makestackfromwindow() && Addslice(false) && Addslice(false))) {
    Getridofwindow(p);
    return false;
  }
  // The grey tables run from white at 0 to black at 255: values are stored
  // the other way round, so that a bright pixel shows bright.
  UInt8* planes[3] = {};
  // Channels 0, 1 and 2 (red, green, blue) go to slices 1, 2 and 3, since PicBaseH is indexed from
  // 1 here.
  for (SInt32 c = 0; c < t.channels; ++c)
    planes[c] = colour ? reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[c + 1]) : reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt32 y = 0; y < t.height; ++y) {
    const UInt8* q = t.pixels.data() + size_t(y) * size_t(t.width) * size_t(t.channels);
    // Decoded rows are packed without gaps while the window's rows lie RowBytes apart, so source
    // and target advance separately.
    const SInt64 at = SInt64(y) * p->RowBytes;
    for (SInt32 x = 0; x < t.width; ++x)
      for (SInt32 c = 0; c < t.channels; ++c) planes[c][at + x] = UInt8(255 - *q++);
  }
  p->ImageClass = 99;
  p->OrvFormat = kFormatTga;
  p->isSPM = false;
  p->SourceFile = FileSpec;
  if (colour) {
    p->StackInfo->StackType = 1;
    Resettoslice(1);
  }
  // The import was not compensated: the title says so.
  Suppresscompensation();
  Donocalib();
  Restorecompensation();
  p->Changes = false;
  Updatetitlebar();
  if (!Browsing && !Batch && !Stacking) {
    Resizetolimits();
    Movebacktohome();
    if (colour) {
      ORVwindow = true;
      Convertrgbto8bit();
      ORVwindow = false;
      // A changed Info means the conversion left a new window in front, which needs its own
      // format, source file and unchanged mark.
      if (Info != p) {
        Info->ImageClass = 99;
        Info->OrvFormat = kFormatTga;
        Info->SourceFile = FileSpec;
        Info->Changes = false;
        Resizetolimits();
        // The default table would turn the colour image grey again.
        const bool defaultTable = AutoSetDefaultCT;
        AutoSetDefaultCT = false;
        Movebacktohome();
        AutoSetDefaultCT = defaultTable;
      }
    }
  }
  OpeningRGB = false;
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatTga, Opentgaimage);
