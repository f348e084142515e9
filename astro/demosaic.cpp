#include "astro/demosaic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/astro.h"
#include "astro/rawcorrect.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "base/messages.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"

namespace {

std::vector<UInt8> rawLut;  // 16,385 levels while a demosaicing runs

enum class Layout { BGGR, GRBG, RGGB, None };

Layout layoutOf() {
  if (OpeningNEF) {
    switch (Nikond) {
      case 70: return Layout::BGGR;
      case 200: return Layout::GRBG;
      case 7100: case 7500: return Layout::RGGB;
      default: return Layout::None;
    }
  }
  if (OpeningPEF) return Layout::RGGB;
  return Layout::GRBG;
}

// The colour (1 red, 2 green, 3 blue) of a photosite in a layout.
SInt16 colourAt(Layout l, SInt32 row, SInt32 col) {
  const SInt32 c = 2 * (row & 1) + (col & 1);
  switch (l) {
    case Layout::BGGR: return c == 0 ? 3 : c == 3 ? 1 : 2;
    case Layout::GRBG: return c == 1 ? 1 : c == 2 ? 3 : 2;
    default: return c == 0 ? 1 : c == 3 ? 3 : 2;
  }
}

bool makeLut() {
  rawLut.clear();
  const bool gamma = AstroScale && AstroGamma > 1;
  if (OpeningAstroDSLR && !gamma) return true;
  try {
    rawLut.assign(16385, 0);
  } catch (const std::bad_alloc&) {
    Putmessage("Error setting up LUT of pixel values.");
    return false;
  }
  if (!OpeningAstroDSLR) {
    for (SInt32 i = 1; i <= 4095; ++i) rawLut[size_t(i)] = Plainrawlevel(i);
    return true;
  }
  const SInt32 top = std::min<SInt32>(Maxrange, 16384);
  for (SInt32 i = 0; i < top; ++i)
    rawLut[size_t(i)] =
        UInt8(std::clamp<SInt32>(Roundaway(255.0 * std::pow(double(top - i) / top, AstroGamma)), 0, 255));
  return true;
}

bool makeStack(SInt32 width, SInt32 height) {
  if (!Newpicwindow("DeMosaic", SInt16(width), SInt16(height))) return false;
  if (!Makestackfromwindow()) {
    Putmessage("Error creating RGB stack from raw DSLR data.");
    return false;
  }
  ImageIsLoaded = true;
  if (!Addslice(false) || !Addslice(false)) return false;
  Info->StackInfo->StackType = 1;
  Rgbinfo = Info;
  Showmessage("\rDemosaic...");
  return true;
}

UInt8* sliceRow(PicInfo* p, SInt16 slice, SInt32 y) {
  return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[slice]) + size_t(y) * size_t(p->RowBytes);
}

// The levels of a batch: the first pass only measures, the second maps every
// frame alike.
bool batchLevels() {
  if (!AstroBatchLevels) return true;
  if (CalcLevelsForBatch) {
    Maxrangebatch = std::max(Maxrangebatch, Maxrange);
    for (SInt16 c = 1; c <= 3; ++c) Skyglowbatch[c] = std::min<SInt32>(Skyglowbatch[c], Skyglow[c]);
    return false;
  }
  Maxrange = (2 * Maxrangebatch) / 3;
  Astrodivfactor = Maxrange / 256 + 1;
  for (SInt16 c = 1; c <= 3; ++c) Skyglow[c] = SInt16(Skyglowbatch[c]);
  return true;
}

}  // namespace

UInt8 Plainrawlevel(SInt32 i) {
  if (i <= 0 || i >= 4096) return 0;
  const double f = (4096.0 - i) / 4096.0;
  return UInt8(std::clamp<SInt32>(Roundaway(255.0 * f * f), 0, 255));
}

UInt8 Mapraw(SInt32 v, SInt16 c) {
  if (!OpeningAstroDSLR) return rawLut.empty() ? Plainrawlevel(v) : rawLut[size_t(std::clamp<SInt32>(v, 0, 16384))];
  if (!StoreDarkFrame && !StoreFlatFrame && AstroSkyGlow) v -= Skyglow[c];
  v = std::clamp<SInt32>(v, 0, std::max<SInt32>(0, Maxrange));
  if (!AstroScale || StoreFlatFrame) return UInt8(std::clamp<SInt32>(255 - v / 16, 0, 255));
  if (AstroGamma == 1) return UInt8(std::clamp<SInt32>(255 - v / std::max<SInt32>(1, Astrodivfactor), 0, 255));
  return rawLut.empty() ? 0 : rawLut[size_t(std::min<SInt32>(v, 16384))];
}

bool Demosaic(SInt32 width, SInt32 height) {
  Findhistogramlimits(SInt32(SInt64(width) * height / 1048576));
  if (!batchLevels()) return false;
  const Layout l = layoutOf();
  if (!makeLut()) return false;
  if (!makeStack(width, height)) {
    rawLut.clear();
    return false;
  }
  if (l == Layout::None) {
    Putmessage("Nikon DSLR model error");
  } else {
    PicInfo* p = Info;
    const SInt32 w = std::min(width, Mosaic.width) & ~1, h = std::min(height, Mosaic.height) & ~1;
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* rows[4] = {nullptr, sliceRow(p, 1, y), sliceRow(p, 2, y), sliceRow(p, 3, y)};
      for (SInt32 x = 0; x < w; ++x) {
        const SInt16 c = colourAt(l, y, x);
        rows[c][x] = Mapraw(Mosaic.at(y, x), c);
      }
    }
  }
  rawLut.clear();
  return true;
}

bool Demosaicathalfsize(SInt32 width, SInt32 height) {
  if (!(OpeningNEF && Nikond == 7100)) {
    Putmessage("Opening NEF at half size only implemented for Nikon D7100.");
    return false;
  }
  Findhistogramlimits(SInt32(SInt64(width) * height / 1048576));
  Nefwidth = width / 2;
  Nefheight = height / 2;
  if (!batchLevels()) return false;
  if (!makeLut()) return false;
  if (!makeStack(Nefwidth, Nefheight)) {
    rawLut.clear();
    return false;
  }
  PicInfo* p = Info;
  for (SInt32 y = 0; y < Nefheight; ++y) {
    UInt8* r = sliceRow(p, 1, y);
    UInt8* g = sliceRow(p, 2, y);
    UInt8* b = sliceRow(p, 3, y);
    for (SInt32 x = 0; x < Nefwidth; ++x) {
      r[x] = Mapraw(Mosaic.at(2 * y, 2 * x), 1);
      const SInt32 g1 = Mapraw(Mosaic.at(2 * y, 2 * x + 1), 2), g2 = Mapraw(Mosaic.at(2 * y + 1, 2 * x), 2);
      g[x] = UInt8((g1 + g2) / 2);
      b[x] = Mapraw(Mosaic.at(2 * y + 1, 2 * x + 1), 3);
    }
  }
  rawLut.clear();
  return true;
}

void Interpolatebayergrid() {
  Showmessage("\rInterpolate...");
  if (!Rgbinfo || !Rgbinfo->StackInfo) return;
  Info = Rgbinfo;
  const Layout l = layoutOf();
  if (l == Layout::None) {
    Putmessage("Nikon DSLR model error");
    return;
  }
  PicInfo* p = Rgbinfo;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (w < 2 || h < 2) return;
  // Rows with one element of margin each side: [0] mirrors column 1 (the
  // left edge is mirrored as the right one is), [w + 1] column w - 2.
  std::vector<SInt32> l1(size_t(w) + 2), l2(size_t(w) + 2), l3(size_t(w) + 2), aline(size_t(w) + 2);
  for (SInt16 s = 1; s <= 3; ++s) {
    auto get = [&](SInt32 y, std::vector<SInt32>& buf) {
      const SInt32 row = y < 0 ? 1 : y >= h ? h - 2 : y;
      const UInt8* src = sliceRow(p, s, row);
      for (SInt32 x = 0; x < w; ++x) buf[size_t(x) + 1] = src[x];
      buf[0] = buf[2];
      buf[size_t(w) + 1] = buf[size_t(w) - 1];
    };
    auto put = [&](SInt32 y, const std::vector<SInt32>& buf) {
      UInt8* dst = sliceRow(p, s, y);
      for (SInt32 x = 0; x < w; ++x) dst[x] = UInt8(buf[size_t(x) + 1]);
    };
    for (SInt32 y = 0; y < h; ++y) {
      get(y - 1, l1);
      get(y, l2);
      get(y + 1, l3);
      // Whether this row holds red photosites (else blue ones).
      const bool redRow = colourAt(l, y, 0) == 1 || colourAt(l, y, 1) == 1;
      for (SInt32 x = 0; x < w; ++x) {
        const size_t i = size_t(x) + 1;
        const SInt16 c = colourAt(l, y, x);
        auto horiz = [&] { l2[i] = (l2[i - 1] + l2[i + 1] + 1) / 2; };
        auto vert = [&] { l2[i] = (l1[i] + l3[i] + 1) / 2; };
        auto plus = [&] { l2[i] = (l2[i - 1] + l2[i + 1] + l1[i] + l3[i] + 2) / 4; };
        auto diag = [&] { l2[i] = (l1[i - 1] + l1[i + 1] + l3[i - 1] + l3[i + 1] + 2) / 4; };
        auto diagg = [&] { l2[i] = (4 * l2[i] + l1[i - 1] + l1[i + 1] + l3[i - 1] + l3[i + 1] + 4) / 8; };
        if (s == 2) {
          if (c == 2) diagg();
          else plus();
        } else if (c == 2) {
          // Red slice: horizontal in red rows; blue slice: horizontal in blue rows.
          if ((s == 1) == redRow) horiz();
          else vert();
        } else if (c != s) {
          diag();
        }
      }
      if (y > 0) put(y - 1, aline);
      aline.swap(l2);  // l2 is read anew for the next row
    }
    put(h - 1, aline);
  }
}
