/*
 * Compares two slices or images by grey value, finds the shift between two slices from transforms
 * of their edge images, and moves a slice's pixels by an offset. The slice functions work on the
 * current image, Info. Each measured shift that fits is marked in one character grid, which is
 * filled with its axes on first use and keeps its marks until it is cleared; the log output reads
 * the same grid.
 */
#include "polarisation/slicecompare.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/drawing.h"
#include "polarisation/findshift.h"
#include "polarisation/kestralog.h"
#include "display/slicepixels.h"
#include "process/edgetransform.h"
#include "process/fft.h"
#include "process/filter.h"
#include "display/closing.h"

namespace {

constexpr int kGrid = 32;
char grid[kGrid + 1][kGrid + 1];  // 1-based
// The grid starts as zero bytes rather than blanks, so code that marks or reads it calls emptyGrid
// first while this is false.
bool gridMade = false;

void emptyGrid() {
  std::memset(grid, ' ', sizeof grid);
  grid[8][16] = grid[24][16] = '|';
  // The em dash of the zero line's ends (Mac Roman).
  grid[16][1] = grid[16][2] = grid[16][31] = grid[16][32] = '\xD1';
  gridMade = true;
}

// The size comes from p alone, so q must be at least as large. A missing row adds nothing but
// still counts in h.
double rowsDifference(const PicInfo* p, SInt32 a, const PicInfo* q, SInt32 b) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (w <= 0 || h <= 0) return 0.0;
  SInt64 total = 0;
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* ra = Slicerow(p, a, y);
    const UInt8* rb = Slicerow(q, b, y);
    if (!ra || !rb) continue;
    SInt64 sum = 0;
    for (SInt32 x = 0; x < w; ++x) {
      const SInt32 d = SInt32(ra[x]) - SInt32(rb[x]);
      sum += d * d;
    }
    // In a row of 4 pixels with a single difference of 1, 1 / 4 adds 0, so faint differences can
    // vanish.
    total += sum / w;
  }
  return std::sqrt(double(total) / double(h));
}

// The forward transform of the edges of the centred square of slice n, or nil.
PicInfo* edgeTransform(PicInfo* stack, SInt16 n, SInt16 side, bool draw) {
  return Edgetransform(stack, n, side, draw, "256 selection for FFT", [] {
    Dofindedges();
    Replicateborder(Info);
  });
}

}  // namespace

double Slicedifference(SInt16 a, SInt16 b) {
  const PicInfo* p = Info;
  if (!p || p == NoInfo) return 0.0;
  return rowsDifference(p, a, p, b);
}

double Imagedifference(PicInfo* first, PicInfo* second) {
  if (!first || !second || first == NoInfo || second == NoInfo || first->ImageWidth != second->ImageWidth ||
      first->ImageHeight != second->ImageHeight)
    return -1.0;
  const double d = rowsDifference(first, first->StackInfo ? first->StackInfo->CurrentSlice : 1, second,
                                  second->StackInfo ? second->StackInfo->CurrentSlice : 1);
  // Only a completed comparison makes second the current image; the -1 return leaves Info as it
  // was.
  Info = second;
  return d;
}

bool Sliceshift(SInt16 a, SInt16 b, SInt16& x, SInt16& y, char mark) {
  x = y = 0;
  PicInfo* stack = Info;
  if (!stack || stack == NoInfo || Isnotimage()) return false;
  // A 200 x 300 image halves 256 once and uses 128. The halving ends at 4, and an image smaller
  // than that is refused.
  SInt32 side = 256;
  while (side > 4 && (side > stack->ImageWidth || side > stack->ImageHeight)) side /= 2;
  if (side > stack->ImageWidth || side > stack->ImageHeight) return false;
  const bool orv = ORVwindow;
  ORVwindow = true;
  PicInfo* first = edgeTransform(stack, a, SInt16(side), false);
  PicInfo* second = first ? edgeTransform(stack, b, SInt16(side), true) : nullptr;
  bool ok = false;
  if (first && second) ok = Findshift(first, second, x, y);
  else if (first) Getridofwindow(first);
  ORVwindow = orv;
  Info = stack;
  Killroi();
  if (!ok) return false;
  if (!gridMade) emptyGrid();
  // Zero shift falls on row 16, column 16; x takes two columns a pixel, y one row, upwards. So x =
  // 3, y = -2 marks row 18, column 22. Shifts of x from -7 to 8 and y from -16 to 15 fit.
  const SInt32 r = 16 - y, c = 2 * x + 16;
  // A shift beyond the plot has no place in it; the log lists its value.
  if (r >= 1 && r <= kGrid && c >= 1 && c <= kGrid) grid[r][c] = mark;
  return true;
}

void Offsetrotslice(SInt16 dx, SInt16 dy) {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->PixelBase) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const SInt32 left = std::max<SInt32>(dx, 0), top = std::max<SInt32>(dy, 0);
  // With w = 10 and dx = 2, left is 2 and right 9: columns 2 to 8 move to 0 to 6, and 7 to 9
  // become background.
  const SInt32 right = std::min<SInt32>(dx + w, w - 1), bottom = std::min<SInt32>(dy + h, h - 1);
  // The rows are overwritten in place while others still read from them, so the source is a copy,
  // packed without the RowBytes padding.
  std::vector<UInt8> old(size_t(w) * size_t(h));
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt32 yy = 0; yy < h; ++yy) std::memcpy(old.data() + size_t(yy) * size_t(w), base + ptrdiff_t(yy) * p->RowBytes, size_t(w));
  const UInt8 background = UInt8(BackgroundIndex);
  for (SInt32 yy = 0; yy < h; ++yy) {
    UInt8* row = base + ptrdiff_t(yy) * p->RowBytes;
    const SInt32 sy = yy + dy;
    for (SInt32 xx = 0; xx < w; ++xx) {
      const SInt32 sx = xx + dx;
      row[xx] = (sx >= left && sx < right && sy >= top && sy < bottom) ? old[size_t(sy) * size_t(w) + size_t(sx)] : background;
    }
  }
  p->Changes = true;
}

void Clearrotshiftstrs() { emptyGrid(); }

Str255 Rotshiftrow(SInt16 r) {
  if (!gridMade) emptyGrid();
  if (r < 1 || r > kGrid) return Str255();
  return Str255(std::string_view(&grid[r][1], kGrid));
}

void Showrotshiftinlog() {
  const std::string dashes(32, '\xD1');
  Kestralog(kLogIndent, Str255("     " + dashes));
  // Rows 8 to 24 are y shifts of +8 to -8; marks farther out stay in the grid unprinted.
  for (SInt16 r = 8; r <= 24; ++r) {
    const char* label = r == 8 ? " +8 |" : r == 16 ? "  0 |" : r == 24 ? " -8 |" : "    |";
    Kestralog(kLogIndent, Str255(label) + Rotshiftrow(r) + "|");
  }
  Kestralog(kLogIndent, Str255("     " + dashes));
  Kestralog(kLogIndent, Str255("     -8" + std::string(13, ' ') + "0" + std::string(14, ' ') + "+8  pixels\r"));
}
