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
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"
#include "process/hotloops.h"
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
        Roundawaybyte(255.0 * std::pow(double(top - i) / top, AstroGamma));
  return true;
}

// filled: the caller writes every pixel of the first slice.
bool makeStack(SInt32 width, SInt32 height, bool filled = false) {
  if (!(filled ? Newpicwindowtofill : Newpicwindow)("DeMosaic", SInt16(width), SInt16(height))) return false;
  // A stack that cannot be completed keeps a first slice of the background.
  PicInfo* const made = Info;
  auto unfilled = [&] {
    if (filled) std::memset(made->PixelBase, UInt8(BackgroundIndex), size_t(made->ImageSize));
    return false;
  };
  if (!Makestackfromwindow()) {
    Putmessage("Error creating RGB stack from raw DSLR data.");
    return unfilled();
  }
  ImageIsLoaded = true;
  if (!Addslice(false) || !Addslice(false)) return unfilled();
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

// The same steps computed from the mapped photosites alone (rows above A,
// this row C, below B, each with one element of margin), for the one pass
// that demosaics and interpolates together. The green value left of a
// photosite of another colour is the smoothed one the in-place pass has
// written there by then; at the first column it is the margin.
template <int Op>
[[gnu::always_inline]] inline UInt8 fused(const UInt8* A, const UInt8* C, const UInt8* B, size_t i) {
  if constexpr (Op == kKeep) return C[i];
  else if constexpr (Op == kHoriz) return UInt8((C[i - 1] + C[i + 1] + 1) / 2);
  else if constexpr (Op == kVert) return UInt8((A[i] + B[i] + 1) / 2);
  else if constexpr (Op == kDiag) return UInt8((A[i - 1] + A[i + 1] + B[i - 1] + B[i + 1] + 2) / 4);
  else if constexpr (Op == kDiagG) return UInt8((4 * C[i] + A[i - 1] + A[i + 1] + B[i - 1] + B[i + 1] + 4) / 8);
  else return UInt8((fused<kDiagG>(A, C, B, i - 1) + C[i + 1] + A[i] + B[i] + 2) / 4);
}
// One output row of an even width w: Even at even columns, Odd at odd ones.
template <int Even, int Odd>
ORV_HOT void fusedRow(UInt8* __restrict O, const UInt8* __restrict A, const UInt8* __restrict C,
                      const UInt8* __restrict B, SInt32 w) {
  SInt32 x = 0;
  if constexpr (Even == kPlus) {
    O[0] = UInt8((C[0] + C[2] + A[1] + B[1] + 2) / 4);
    O[1] = fused<Odd>(A, C, B, 2);
    x = 2;
  }
  for (; x < w; x += 2) {
    O[x] = fused<Even>(A, C, B, size_t(x) + 1);
    O[x + 1] = fused<Odd>(A, C, B, size_t(x) + 2);
  }
}
using Fusedop = void (*)(UInt8*, const UInt8*, const UInt8*, const UInt8*, SInt32);
template <size_t... I>
constexpr std::array<Fusedop, sizeof...(I)> fusedTable(std::index_sequence<I...>) {
  return {&fusedRow<int(I / kOps), int(I % kOps)>...};
}
constexpr auto kFusedOps = fusedTable(std::make_index_sequence<size_t(kOps) * kOps>());

// A row of even width w mapped by the tables of its even and odd
// photosites; false when a value lies outside them (the row is then mapped
// one photosite at a time).
bool mapRow(const SInt16* __restrict m, SInt32 w, const UInt8* __restrict t0, const UInt8* __restrict t1,
            UInt8* __restrict out) {
  SInt16 lo = 0, hi = 0;
  for (SInt32 x = 0; x < w; ++x) {
    lo = std::min(lo, m[x]);
    hi = std::max(hi, m[x]);
  }
  if (lo < 0 || hi >= kLevels) return false;
  for (SInt32 x = 0; x < w; x += 2) {
    out[x] = t0[UInt16(m[x])];
    out[x + 1] = t1[UInt16(m[x + 1])];
  }
  return true;
}

// The step of slice s (1 red, 2 green, 3 blue) at a photosite of colour c
// in a row with red photosites or not.
int opFor(SInt16 s, SInt16 c, bool redRow) {
  if (s == 2) return c == 2 ? kDiagG : kPlus;
  if (c == 2) return (s == 1) == redRow ? kHoriz : kVert;  // horizontal in rows of the slice's colour
  return c != s ? kDiag : kKeep;
}

}  // namespace

UInt8 Plainrawlevel(SInt32 i) {
  if (i <= 0 || i >= 4096) return 0;
  const double f = (4096.0 - i) / 4096.0;
  return Roundawaybyte(255.0 * f * f);
}

UInt8 Mapraw(SInt32 v, SInt16 c) {
  if (!OpeningAstroDSLR) return rawLut.empty() ? Plainrawlevel(v) : rawLut[size_t(std::clamp<SInt32>(v, 0, 16384))];
  if (!StoreDarkFrame && !StoreFlatFrame && AstroSkyGlow) v -= Skyglow[c];
  v = std::clamp<SInt32>(v, 0, std::max<SInt32>(0, Maxrange));
  if (!AstroScale || StoreFlatFrame) return UInt8(std::clamp<SInt32>(255 - v / 16, 0, 255));
  if (AstroGamma == 1) return UInt8(std::clamp<SInt32>(255 - v / std::max<SInt32>(1, Astrodivfactor), 0, 255));
  return rawLut.empty() ? 0 : rawLut[size_t(std::min<SInt32>(v, 16384))];
}

namespace {
// Mapraw of every level 0 to 16,384 of red, green and blue, one table after
// the other, under the mapping in force.
std::vector<UInt8> levelTables() {
  std::vector<UInt8> levels(3 * size_t(kLevels));
  for (SInt16 c = 1; c <= 3; ++c)
    for (SInt32 v = 0; v < kLevels; ++v) levels[size_t(c - 1) * kLevels + size_t(v)] = Mapraw(v, c);
  return levels;
}
}  // namespace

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
    const std::vector<UInt8> levels = levelTables();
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

bool Demosaicfull(SInt32 width, SInt32 height) {
  const Layout l = layoutOf();
  // Frames of odd sizes, or wider than the mosaic, keep positions the
  // demosaicing leaves as made: they take the two passes.
  if (l == Layout::None || width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 || width > Mosaic.width ||
      height > Mosaic.height) {
    if (!Demosaic(width, height)) return false;
    Interpolatebayergrid();
    return true;
  }
  Findhistogramlimits(SInt32(SInt64(width) * height / 1048576));
  if (!batchLevels()) return false;
  if (!makeLut()) return false;
  if (!makeStack(width, height, true)) {
    rawLut.clear();
    return false;
  }
  PicInfo* p = Info;
  const SInt32 w = width, h = height;
  // Values outside the tables are mapped one by one, with the table of the
  // mapping in force.
  const std::vector<UInt8> levels = levelTables();
  Showmessage("\rInterpolate...");
  // Three mapped rows, each in the slot of its number modulo 3, with the
  // edges mirrored as the interpolation mirrors them.
  const size_t n = size_t(w) + 2;
  std::vector<UInt8> slots(3 * n);
  SInt32 held[3] = {-1, -1, -1};
  auto mapped = [&](SInt32 y) -> const UInt8* {
    UInt8* M = slots.data() + size_t(y % 3) * n;
    if (held[y % 3] == y) return M;
    held[y % 3] = y;
    const SInt16 c0 = colourAt(l, y, 0), c1 = colourAt(l, y, 1);
    const UInt8* const t0 = levels.data() + size_t(c0 - 1) * kLevels;
    const UInt8* const t1 = levels.data() + size_t(c1 - 1) * kLevels;
    const SInt16* m = &Mosaic.at(y, 0);
    if (!mapRow(m, w, t0, t1, M + 1))
      for (SInt32 x = 0; x < w; x += 2) {
        M[x + 1] = Mapraw(m[x], c0);
        M[x + 2] = Mapraw(m[x + 1], c1);
      }
    M[0] = M[2];
    M[w + 1] = M[w - 1];
    return M;
  };
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* C = mapped(y);
    const UInt8* B = mapped(y + 1 < h ? y + 1 : h - 2);
    const UInt8* A = mapped(y > 0 ? y - 1 : 1);
    const bool redRow = colourAt(l, y, 0) == 1 || colourAt(l, y, 1) == 1;
    for (SInt16 s = 1; s <= 3; ++s) {
      const int op0 = opFor(s, colourAt(l, y, 0), redRow), op1 = opFor(s, colourAt(l, y, 1), redRow);
      kFusedOps[size_t(op0 * kOps + op1)](sliceRow(p, s, y), A, C, B, w);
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
  const std::vector<UInt8> levels = levelTables();
  auto level = [&](SInt16 v, SInt16 c) {
    return v >= 0 && v < kLevels ? levels[size_t(c - 1) * kLevels + size_t(v)] : Mapraw(v, c);
  };
  for (SInt32 y = 0; y < Nefheight; ++y) {
    UInt8* r = sliceRow(p, 1, y);
    UInt8* g = sliceRow(p, 2, y);
    UInt8* b = sliceRow(p, 3, y);
    const SInt16* m0 = &Mosaic.at(2 * y, 0);
    const SInt16* m1 = &Mosaic.at(2 * y + 1, 0);
    for (SInt32 x = 0; x < Nefwidth; ++x) {
      r[x] = level(m0[2 * x], 1);
      g[x] = UInt8((level(m0[2 * x + 1], 2) + level(m1[2 * x], 2)) / 2);
      b[x] = level(m1[2 * x + 1], 3);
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
      const int ops[2] = {opFor(s, colourAt(l, y, 0), redRow), opFor(s, colourAt(l, y, 1), redRow)};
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
