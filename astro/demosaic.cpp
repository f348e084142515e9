#include "astro/demosaic.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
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
constexpr SInt32 kLevels = 16385;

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

// The interpolation's steps, on row W (worked on in place) with the
// rows above (P) and below (N), at element i of the rows with margins.
enum { kKeep, kHoriz, kVert, kPlus, kDiag, kDiagG, kOps };
template <int Op>
inline void step(UInt8* W, const UInt8* P, const UInt8* N, size_t i) {
  if constexpr (Op == kHoriz) W[i] = UInt8((W[i - 1] + W[i + 1] + 1) / 2);
  else if constexpr (Op == kVert) W[i] = UInt8((P[i] + N[i] + 1) / 2);
  else if constexpr (Op == kPlus) W[i] = UInt8((W[i - 1] + W[i + 1] + P[i] + N[i] + 2) / 4);
  else if constexpr (Op == kDiag) W[i] = UInt8((P[i - 1] + P[i + 1] + N[i - 1] + N[i + 1] + 2) / 4);
  else if constexpr (Op == kDiagG) W[i] = UInt8((4 * W[i] + P[i - 1] + P[i + 1] + N[i - 1] + N[i + 1] + 4) / 8);
}
// One row: step Even at even columns, Odd at odd ones.
template <int Even, int Odd>
void rowOps(UInt8* W, const UInt8* P, const UInt8* N, SInt32 w) {
  SInt32 x = 0;
  for (; x + 1 < w; x += 2) {
    step<Even>(W, P, N, size_t(x) + 1);
    step<Odd>(W, P, N, size_t(x) + 2);
  }
  if (x < w) step<Even>(W, P, N, size_t(x) + 1);
}
using Rowop = void (*)(UInt8*, const UInt8*, const UInt8*, SInt32);
template <size_t... I>
constexpr std::array<Rowop, sizeof...(I)> rowTable(std::index_sequence<I...>) {
  return {&rowOps<int(I / kOps), int(I % kOps)>...};
}
constexpr auto kRowOps = rowTable(std::make_index_sequence<size_t(kOps) * kOps>());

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
    // The mapping of every level of each colour, looked up per photosite.
    std::vector<UInt8> levels(3 * size_t(kLevels));
    for (SInt16 c = 1; c <= 3; ++c)
      for (SInt32 v = 0; v < kLevels; ++v) levels[size_t(c - 1) * kLevels + size_t(v)] = Mapraw(v, c);
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* rows[4] = {nullptr, sliceRow(p, 1, y), sliceRow(p, 2, y), sliceRow(p, 3, y)};
      const SInt16 c0 = colourAt(l, y, 0), c1 = colourAt(l, y, 1);
      UInt8* const r0 = rows[c0];
      UInt8* const r1 = rows[c1];
      const UInt8* const t0 = levels.data() + size_t(c0 - 1) * kLevels;
      const UInt8* const t1 = levels.data() + size_t(c1 - 1) * kLevels;
      const SInt16* m = &Mosaic.at(y, 0);
      for (SInt32 x = 0; x < w; x += 2) {
        const SInt16 a = m[x], b = m[x + 1];
        r0[x] = a >= 0 && a < kLevels ? t0[a] : Mapraw(a, c0);
        r1[x + 1] = b >= 0 && b < kLevels ? t1[b] : Mapraw(b, c1);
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
  // left edge is mirrored as the right one is), [w + 1] column w - 2. The
  // rows above and below are always the slice's values before this pass;
  // the row being worked on changes in place, left to right.
  const size_t n = size_t(w) + 2;
  std::vector<UInt8> bufs(4 * n);
  UInt8* prev = bufs.data();
  UInt8* cur = prev + n;
  UInt8* next = cur + n;
  UInt8* work = next + n;
  for (SInt16 s = 1; s <= 3; ++s) {
    auto load = [&](UInt8* buf, SInt32 row) {
      std::memcpy(buf + 1, sliceRow(p, s, row), size_t(w));
      buf[0] = buf[2];
      buf[w + 1] = buf[w - 1];
    };
    load(cur, 0);
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* below = next;
      if (y + 1 < h) load(next, y + 1);
      else below = prev;  // row h - 2
      const UInt8* above = y == 0 ? below : prev;  // row 1 above the first
      // Whether this row holds red photosites (else blue ones).
      const bool redRow = colourAt(l, y, 0) == 1 || colourAt(l, y, 1) == 1;
      int ops[2];
      for (int x = 0; x < 2; ++x) {
        const SInt16 c = colourAt(l, y, x);
        if (s == 2) ops[x] = c == 2 ? kDiagG : kPlus;
        else if (c == 2) ops[x] = (s == 1) == redRow ? kHoriz : kVert;  // horizontal in rows of the slice's colour
        else ops[x] = c != s ? kDiag : kKeep;
      }
      std::memcpy(work, cur, n);
      kRowOps[size_t(ops[0] * kOps + ops[1])](work, above, below, w);
      std::memcpy(sliceRow(p, s, y), work + 1, size_t(w));
      UInt8* const spare = prev;
      prev = cur;
      cur = next;
      next = spare;
    }
  }
}
