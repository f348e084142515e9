/*
 * Chooses a reader by the first four bytes of the file in FileSpec, read big-endian: 3 or 4 starts
 * the tag-tree walk, 0x003D0000 the older format's reader, and anything else ends in a message. In
 * a tag tree, each image array the walk hands over passes through importArray, which settles size
 * and depth, has the samples imported, and then fills in the record that Info points to. Success
 * is the return value, which the tree path also puts in ImageIsLoaded.
 */
#include "importers/gatan/gatan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "state/activity.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/displaysense.h"
#include "importers/gatan/dm3tree.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

// Keeps the first N characters, so a unit longer than its field is shortened rather than refused.
template <int N>
PStr<N> cut(const Str255& s) {
  return PStr<N>(s.view().substr(0, N));
}

SInt32 depthFor(SInt32 elementType, bool& real) {
  real = false;
  switch (elementType) {
    case 2: return kDepth16Signed;
    case 4: return kDepth16Unsigned;
    case 3: case 5: return kDepth32;
    case 6: real = true; return kDepth32;
    case 7: return kDepth64Real;
    case 8: case 9: case 10: return kDepth8;
    default: return -1;
  }
}

// One image array of the tree into a calibrated window; true when made.
bool importArray(const Dm3image& im, SInt32 version, bool little) {
  // A colour array is the file's preview of the image that follows it.
  if (im.dataType == 23) return false;
  SInt64 w = 0, h = 0;
  if (im.dimensions.size() >= 2) {
    w = im.dimensions[0];
    h = im.dimensions[1];
    // Dividing the count avoids the product w * h, which damaged dimensions could overflow; h is
    // already known to be positive. For 300 x 220, 66,000 elements are just enough, since 66,000 /
    // 220 = 300.
    if (w <= 0 || h <= 0 || w > im.count / h) {
      Putmessage(Str255("The image dimensions in Gatan image file ") + quotedName() +
                 " do not fit its data. The image will not be loaded.");
      return false;
    }
  } else {
    // Without dimensions the array is taken as square, as many whole lines
    // as it holds; small ones are previews.
    const SInt64 s = Roundaway64(std::sqrt(double(im.count)));
    // This also keeps the next division from meeting s = 0. With 39,999 elements the root rounds
    // up to 200, and the height becomes 39,999 / 200 = 199, so the last line stays within the
    // data.
    if (s < 200) return false;
    w = s;
    h = std::min<SInt64>(s, im.count / s);
  }
  // Clamped before narrowing, so that a huge 64-bit size cannot wrap round to a small one that
  // passes.
  if (Xypixelsoutofrange(SInt32(std::min<SInt64>(w, 1 << 30)), SInt32(std::min<SInt64>(h, 1 << 30)))) return false;
  bool real = false;
  const SInt32 depth = depthFor(im.elementType, real);
  if (depth < 0 || im.offset > 0x7FFFFFFF) {
    Putmessage(Str255("The Gatan image ") + quotedName() + " holds data of a kind (type " +
               Long2str(im.elementType) + ") that Orvane cannot show.");
    return false;
  }
  Beginreader(!little);
  Importcontext ctx = Readercontext(SInt32(im.offset), SInt32(w), SInt32(h), depth);
  ctx.ORV32isReal = real;
  if (!Datainfile(ctx)) return false;
  if (!Importreaderimage(ctx)) return false;
  PicInfo* p = Info;
  // Signed bytes (-128 .. 127) shifted by 128 keep their order (-1 below
  // 0); then bytes are counts: the more, the brighter, as wider samples show.
  if (im.elementType == 9)
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) p->PixelBase[SInt64(y) * p->RowBytes + x] ^= char(0x80);
  Setdisplaysense(p, depth);
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 1;
  p->isSPM = p->DigiScan = p->CCD = false;
  in.VersionNumber = SInt16(version * 100);
  in.VersionText = Long2str(version);
  p->ScanPoints = SInt16(w);
  p->ScanLines = SInt16(h);
  in.Rotation = 0;
  in.Bias = in.Current = 0;
  in.ScanRate = 0;
  in.TimePerPoint = 0;
  in.Note = Natostr(FileSpec.name);
  p->ScanStepX = single(im.scale[0]);
  // A missing y scale is 0 and takes the x step, which makes the pixels square.
  p->ScanStepY = single(im.scale[1] > 0 ? im.scale[1] : im.scale[0]);
  p->ScanSizeX = single(im.scale[0] * double(w));
  p->ScanSizeY = single(double(p->ScanStepY) * double(h));
  p->XYUnit = cut<11>(im.unit[0]);
  p->ZUnit = "";
  Doxycalib();
  return Finishoneimage();
}

bool opendm3file() {
  ImageIsLoaded = false;
  Dm3walk walk(FileSpec, false);
  if (!walk.begin()) return false;
  bool made = false;
  walk.walk([&](const Dm3image& im) {
    // One imported array is enough: a later one that is passed over or refused does not take the
    // success back.
    if (importArray(im, walk.version(), walk.littleEndian())) made = true;
  });
  ImageIsLoaded = made;
  return made;
}

}  // namespace

bool Opengatanimage() {
  Beginreader(true);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "image")) return false;
  UInt8 b[4] = {};
  SInt32 n = 4;
  const OSErr e = FSRead(ref, &n, b);
  FSClose(ref);
  const UInt32 w = (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | b[3];
  if (e == noErr && n == 4) {
    if (w == 3 || w == 4) return opendm3file();
    if (w == 0x003D0000) return Readoldgatanimage();
  }
  Putmessage(Str255("The header of the image file ") + quotedName() + " is corrupt. The image will not be loaded.");
  return false;
}

ORVANE_READER(kFormatGatan, Opengatanimage);
