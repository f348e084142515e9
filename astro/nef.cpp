// Nikon NEF raw files: the TIFF directories give the size, the data offset
// and the model; the photosites are decoded (12-bit lossy or 14-bit lossless
// Huffman data) or unpacked (12-bit packed data) into the mosaic, corrected,
// and demosaiced into an RGB stack, or only added to the dark or flat sums.
#include <algorithm>
#include <vector>

#include "astro/astro.h"
#include "astro/rawcorrect.h"
#include "astro/rawdecode.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/importparams.h"
#include "fileio/tiff/tiffreader.h"
#include "fileio/tiff/tifftags.h"
#include "importers/readerframe.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str31 modelText() {
  switch (Nikond) {
    case 0: return "D?";
    case 1: case 40: case 50: case 70: case 80: case 90: case 100: case 200: case 7100: case 7500:
      return Str31(Str255("D") + Long2str(Nikond));
    default: return "??";
  }
}

enum class Route { Lossy12, Packed12, Lossless14 };

// The raw bytes of the frame: the file from the data offset on, as much of
// the nominal rows as it holds; packed data must be there whole.
bool loadData(const std::vector<UInt8>& file, Route route, std::vector<UInt8>::const_iterator& begin, SInt32& length) {
  const SInt32 rowBytes = route == Route::Lossy12 ? (Nefwidth * 5) / 4
                          : route == Route::Packed12 ? Nefwidth * 2 : (Nefwidth * 3) / 2;
  if (Xypixelsoutofrange(rowBytes, Nefheight)) return false;
  const SInt64 want = SInt64(rowBytes) * Nefheight;
  if (Nefdataoff <= 0 || Nefdataoff >= SInt64(file.size())) return Damagedfile();
  const SInt64 have = SInt64(file.size()) - Nefdataoff;
  if (route == Route::Packed12 && have < SInt64((3 * (Nefwidth - 1)) / 2 + 2) + SInt64(rowBytes) * (Nefheight - 1))
    return Damagedfile();
  // Every code takes two bits at least: data far shorter than that cannot
  // hold the frame the header names.
  if (route != Route::Packed12 && have + 10000 < SInt64(Nefwidth) * Nefheight / 4) return Damagedfile();
  begin = file.begin() + Nefdataoff;
  length = SInt32(std::min(want, have));
  return true;
}

bool decode(const std::vector<UInt8>& file, Route route) {
  ImageIsLoaded = false;
  Neferr = false;
  Zerohistograms();
  const bool lossless = route == Route::Lossless14;
  if (route != Route::Packed12) {
    Filldecodearrays(lossless ? kNef14Counts : kNef12Counts, lossless ? kNef14Values : kNef12Values);
    Makehuffdecoder();
    Setpredandcurvedata(true, file);
    if (Neferr) return false;
  }
  std::vector<UInt8>::const_iterator at;
  SInt32 length = 0;
  if (!loadData(file, route, at, length)) return false;
  Dslrwidth = Nefwidth;
  Dslrheight = Nefheight;
  if (Extractingexif) return true;
  SuppressLog = true;
  const UInt8* data = &*at;
  const SInt32 limit = lossless ? 16383 : 4095;
  if (route == Route::Packed12) {
    Showmessage("\rUnpack NEF image data...");
    const SInt32 rowBytes = Nefwidth * 2;
    for (SInt32 row = 0; row < Nefheight; ++row) {
      Showrawprogress("Unpack NEF... ", row, Nefheight);
      const UInt8* r = data + SInt64(row) * rowBytes;
      for (SInt32 col = 0; col < Nefwidth; ++col) {
        const SInt32 k = (3 * col) / 2;
        SInt32 v = col % 2 == 0 ? r[k] * 16 + r[k + 1] / 16 : (r[k] % 16) * 256 + r[k + 1];
        if (!OpeningAstroDSLR) v *= Isofactor;
        v = Adjustforredbluesens(std::min<SInt32>(v, 32767), row, col);
        Storerawvalue(v, row, col, limit, true);
      }
    }
    Endrawframe(Nefdatestamp);
    return true;
  }
  Setrawdata(data, length);
  Preparehuffrows();
  std::vector<SInt16> line(static_cast<size_t>(Nefwidth));
  for (SInt32 row = 0; row < Nefheight; ++row) {
    Showrawprogress("Decode NEF... ", row, Nefheight);
    Decodehuffrow(row, Nefwidth, line.data());
    for (SInt32 col = 0; col < Nefwidth; ++col) {
      SInt32 v = line[size_t(col)];
      if (!OpeningAstroDSLR) v *= Isofactor;
      Storerawvalue(v, row, col, limit, true);
    }
  }
  Setrawdata(nullptr, 0);
  Endrawframe(Nefdatestamp);
  return Checkhuffbytecounter();
}

bool route(const std::vector<UInt8>& file, Route r) {
  const bool ok = decode(file, r);
  if (!ok || Extractingexif) {
    SuppressLog = false;
    return ok;
  }
  // Stored darks and flats make no image, and leave the log to their loader.
  if (r != Route::Packed12 && (StoreDarkFrame || StoreFlatFrame)) return true;
  const bool half = r == Route::Lossless14 && OpeningAstroDSLR && AstroOpenHalfSize;
  const SInt16 reduction = r == Route::Lossless14 ? (Nefwidth / (half ? 2 : 1) < 5001 ? 2 : 4) : 4;
  const bool made = Makerawstack(Nefwidth, Nefheight, half, 50, modelText(), reduction);
  SuppressLog = false;
  return made;
}

}  // namespace

bool Opennefimage() {
  OpeningNEF = true;
  Nefwidth = Nefheight = Nefcurveoff = Nefdataoff = Nefiso = 0;
  Nikond = 0;
  Nefiscompressed = false;
  Nefdatestamp = "";
  Nefred = Nefblue = 1.0;
  const Str255 name(FileSpec.name.view());
  SOK = false;
  ImageIsLoaded = false;
  Importcontext ctx;
  bool colourMap = false;
  if (!Gettiffparameters(FileSpec, ctx, colourMap)) {
    OpeningNEF = false;
    return false;
  }
  std::vector<UInt8> file;
  bool ok = false;
  // The file must hold the frame before the planes are made for it: every
  // photosite takes two bits at least (10,000 bytes of slack, as the check
  // of the coded data allows); the EXIF listing decodes nothing.
  const auto plausible = [&] {
    const SInt64 have = SInt64(file.size()) - Nefdataoff;
    return Nefdataoff > 0 && have + 10000 >= SInt64(Nefwidth) * Nefheight / 4 ? true : Damagedfile();
  };
  if (Checkrawsize("NEF", Nefwidth, Nefheight, false) && Readrawfile(file) && plausible() &&
      (Extractingexif || Setupmosaicarrays(Nefwidth, Nefheight))) {
    Setdarkandflat();
    if (OpeningAstroDSLR) {
      Dslrred = Astrored > 0.01 ? Astrored : Nefred;
      Dslrblue = Astroblue > 0.01 ? Astroblue : Nefblue;
    } else {
      Dslrred = Nefred;
      Dslrblue = Nefblue;
    }
    Isofactor = Isofactorof(Exifiso >= 1 ? Exifiso : Nefiso);
    switch (Nikond) {
      case 70: ok = route(file, Route::Lossy12); break;
      case 200: ok = route(file, Nefiscompressed ? Route::Lossy12 : Route::Packed12); break;
      case 7100: case 7500: ok = route(file, Route::Lossless14); break;
      case 1: case 40: case 50: case 80: case 90: case 100: case 300: case 7000:
        Putmessage(Str255("NEF images from Nikon D") + Long2str(Nikond) + " not yet supported.");
        break;
      default: Putmessage("Nikon digital SLR model not recognised."); break;
    }
    if (ImageIsLoaded && ok) Setdslrtitle(name);
    if (OpeningAstroDSLR) Astrosessionlog();
  }
  OpeningNEF = false;
  SOK = ok;
  return ok;
}

ORVANE_READER(kFormatNikonnef, Opennefimage);
