// Pentax PEF raw files: 16-bit values (*ist D), Huffman-coded data (K10D) or
// 12-bit packed data (K-5), all big-endian, laid R G / G B, read into the
// mosaic as the NEF reader does and demosaiced into an RGB stack.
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
  switch (Pentaxd) {
    case 1: return "*ist D";
    case 2: return "K10-D";
    case 3: return "K-5";
    default: return "??";
  }
}

// The frame's bytes from the data offset: the nominal rows, as far as the
// file holds them; data that are not coded must be there whole.
bool loadData(const std::vector<UInt8>& file, SInt32 rowBytes, bool coded, const UInt8*& data, SInt32& length) {
  if (Xypixelsoutofrange(rowBytes, Pefheight)) return false;
  const SInt64 want = SInt64(rowBytes) * Pefheight;
  if (Pefdataoff <= 0 || Pefdataoff >= SInt64(file.size())) return Damagedfile();
  const SInt64 have = SInt64(file.size()) - Pefdataoff;
  if (!coded && have < want) return Damagedfile();
  // Every code takes two bits at least.
  if (coded && have < SInt64(Pefwidth) * Pefheight / 4) return Damagedfile();
  data = file.data() + Pefdataoff;
  length = SInt32(std::min(want, have));
  Dslrwidth = Pefwidth;
  Dslrheight = Pefheight;
  return true;
}

// The histograms leave out the bottom 100 rows and the right 100 columns.
bool histo(SInt32 row, SInt32 col) { return row < Pefheight - 100 && col < Pefwidth - 100; }

bool finish(SInt32 width, SInt32 height) {
  const bool made = Makerawstack(width, height, false, 53, modelText(), 4);
  SuppressLog = false;
  return made;
}

bool istD(const std::vector<UInt8>& file) {
  const UInt8* data = nullptr;
  SInt32 length = 0;
  if (!loadData(file, Pefwidth * 2, false, data, length)) return false;
  if (Extractingexif) return true;
  SuppressLog = true;
  Showmessage("\rStore PEF image data...");
  for (SInt32 row = 0; row < Pefheight; ++row) {
    const UInt8* r = data + SInt64(row) * Pefwidth * 2;
    for (SInt32 col = 0; col < Pefwidth; ++col) {
      SInt32 v = r[2 * col] * 256 + r[2 * col + 1];
      if (!OpeningAstroDSLR) v *= Isofactor;
      Storerawvalue(v, row, col, 4095, histo(row, col));
    }
  }
  Endrawframe(Pefdatestamp);
  return finish(Pefwidth, Pefheight);
}

bool k10d(const std::vector<UInt8>& file) {
  Neferr = false;
  Filldecodearrays(kPefCounts, kPefValues);
  Makedecodetree(0);
  // A tree that could not be built decodes nothing.
  if (Neferr) return false;
  Setpredandcurvedata(false, file);
  const UInt8* data = nullptr;
  SInt32 length = 0;
  if (!loadData(file, (Pefwidth * 5) / 4, true, data, length)) return false;
  if (Extractingexif) return true;
  SuppressLog = true;
  Setrawdata(data, length);
  for (SInt32 row = 0; row < Pefheight; ++row) {
    Showrawprogress("Decode PEF... ", row, Pefheight);
    for (SInt32 col = 0; col < Pefwidth; ++col) {
      SInt32 v = Getnextpixval(row, col);
      if (!OpeningAstroDSLR) v *= Isofactor;
      Storerawvalue(v, row, col, 4095, histo(row, col));
    }
  }
  const bool overrun = Rawdataoverrun();
  Setrawdata(nullptr, 0);
  // Coded data that end before the frame does: the rest would be made up.
  if (overrun) {
    SuppressLog = false;
    Putmessage("Error decoding compressed PEF image: the image data end before the image does.");
    return false;
  }
  Endrawframe(Pefdatestamp);
  Pefheight -= 10;
  Pefwidth -= 40;
  Dslrwidth = Pefwidth;
  Dslrheight = Pefheight;
  if (StoreDarkFrame || StoreFlatFrame) return true;
  return finish(Pefwidth, Pefheight);
}

bool k5(const std::vector<UInt8>& file) {
  const UInt8* data = nullptr;
  SInt32 length = 0;
  const SInt32 rowBytes = (Pefwidth / 5) * 8;
  // The packed values of a row must lie within its bytes.
  if (rowBytes < (3 * (Pefwidth - 1)) / 2 + 2) return Damagedfile();
  if (!loadData(file, rowBytes, false, data, length)) return false;
  if (Extractingexif) return true;
  SuppressLog = true;
  Showmessage("\rUnpack PEF image data...");
  for (SInt32 row = 0; row < Pefheight; ++row) {
    Showrawprogress("Unpack PEF... ", row, Pefheight);
    const UInt8* r = data + SInt64(row) * rowBytes;
    for (SInt32 col = 0; col < Pefwidth; ++col) {
      const SInt32 k = (3 * col) / 2;
      SInt32 v = col % 2 == 0 ? r[k] * 16 + r[k + 1] / 16 : (r[k] % 16) * 256 + r[k + 1];
      if (!OpeningAstroDSLR) v *= Isofactor;
      v = Adjustforredbluesens(v, row, col);
      Storerawvalue(v, row, col, 4095, histo(row, col));
    }
  }
  Endrawframe(Pefdatestamp);
  Pefheight -= 80;
  Pefwidth -= 64;
  Dslrwidth = Pefwidth;
  Dslrheight = Pefheight;
  if (StoreDarkFrame || StoreFlatFrame) return true;
  return finish(Pefwidth, Pefheight);
}

// The file holds the frame before the planes are made for it: every
// photosite takes two bits at least.
bool plausible(const std::vector<UInt8>& file) {
  const SInt64 have = SInt64(file.size()) - Pefdataoff;
  return Pefdataoff > 0 && have >= SInt64(Pefwidth) * Pefheight / 4 ? true : Damagedfile();
}

}  // namespace

bool Openpefimage() {
  OpeningPEF = true;
  Pefwidth = Pefheight = Pefdataoff = 0;
  Pentaxd = 0;
  Pefdatestamp = "";
  const Str255 name(FileSpec.name.view());
  SOK = false;
  ImageIsLoaded = false;
  Importcontext ctx;
  bool colourMap = false;
  if (!Gettiffparameters(FileSpec, ctx, colourMap)) {
    OpeningPEF = false;
    return false;
  }
  // The crops of the K10D and K-5 need frames larger than what they cut.
  const SInt32 minW = Pentaxd == 3 ? 65 : Pentaxd == 2 ? 41 : 1, minH = Pentaxd == 3 ? 81 : Pentaxd == 2 ? 11 : 1;
  std::vector<UInt8> file;
  bool ok = false;
  if (Pentaxd == 0) {
    Putmessage("Pentax digital SLR model not recognised.");
  } else if (Checkrawsize("PEF", Pefwidth, Pefheight, Pentaxd == 1) && Pefwidth >= minW && Pefheight >= minH &&
             Readrawfile(file) && plausible(file) && (Extractingexif || Setupmosaicarrays(Pefwidth, Pefheight))) {
    Isofactor = Isofactorof(Exifiso);
    Setdarkandflat();
    const bool colourFlat = Doingflatdiv && !AstroGreyFlat;
    Dslrred = colourFlat ? 1.15 : 1.45;
    Dslrblue = colourFlat ? 1.15 : 1.2;
    switch (Pentaxd) {
      case 1: ok = istD(file); break;
      case 2: ok = k10d(file); break;
      default: ok = k5(file); break;
    }
    if (ImageIsLoaded && ok) Setdslrtitle(name);
  } else if (Pentaxd != 0 && (Pefwidth < minW || Pefheight < minH) && Pefwidth >= 1 && Pefheight >= 1) {
    Damagedfile();
  }
  if (OpeningAstroDSLR) Astrosessionlog();
  OpeningPEF = false;
  SOK = ok;
  return ok;
}

ORVANE_READER(kFormatPentaxpef, Openpefimage);
