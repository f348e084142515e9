#include "plots/histogram.h"

#include <algorithm>
#include <cstring>

#include "base/infowindow.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"

namespace {

// Four interleaved tables keep successive equal bytes from waiting on each
// other's count.
void countRow(const UInt8* row, SInt32 n, SInt32 (&h)[4][256]) {
  SInt32 i = 0;
  for (; i + 4 <= n; i += 4) {
    ++h[0][row[i]];
    ++h[1][row[i + 1]];
    ++h[2][row[i + 2]];
    ++h[3][row[i + 3]];
  }
  for (; i < n; ++i) ++h[0][row[i]];
}

void finish(SInt32 (&h)[4][256]) {
  for (int v = 0; v < 256; ++v) Histogram[v] = h[0][v] + h[1][v] + h[2][v] + h[3][v];
}

// The rows [top, bottom) of rectangle r clipped to the image.
Rect clipped(const PicInfo* p, Rect r) {
  r.left = SInt16(std::max<SInt32>(r.left, 0));
  r.top = SInt16(std::max<SInt32>(r.top, 0));
  r.right = SInt16(std::min<SInt32>(r.right, p->ImageWidth));
  r.bottom = SInt16(std::min<SInt32>(r.bottom, p->ImageHeight));
  return r;
}

void countRect(const PicInfo* p, const Rect& r, bool sums) {
  static SInt32 h[4][256];
  std::memset(h, 0, sizeof h);
  const Rect c = clipped(p, r);
  const SInt32 width = SInt32(c.right) - c.left;
  if (sums) Resetsums();
  if (width > 0 && p->PixelBase)
    for (SInt32 y = c.top; y < c.bottom; ++y) {
      countRow(reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes + c.left, width, h);
      if (sums) Addspansums(y - r.top, c.left - r.left, c.right - r.left);
    }
  finish(h);
}

}  // namespace

void Getrecthistogram() {
  PicInfo* p = Info;
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  if (p == NoInfo || !p->PixelBase) return;
  countRect(p, p->RoiShowing ? p->RoiRect : p->PicRect, false);
}

void Gethistogram() {
  PicInfo* p = Info;
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  if (p == NoInfo || !p->PixelBase) return;
  const bool sums = FitEllipse;
  if (!p->RoiShowing || p->RoiType == kRoiRectangle || !p->RoiRgn || !*p->RoiRgn) {
    countRect(p, p->RoiShowing ? p->RoiRect : p->PicRect, sums);
    return;
  }
  static SInt32 h[4][256];
  std::memset(h, 0, sizeof h);
  if (sums) Resetsums();
  const Rect roi = p->RoiRect;
  const Region& rgn = **p->RoiRgn;
  // The region's bands hold the spans of the selection row by row.
  for (const Region::Band& b : rgn.bands) {
    const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, p->ImageHeight);
    for (SInt32 y = top; y < bottom; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (UInt32 k = 0; k + 1 < b.count; k += 2) {
        const size_t i = size_t(b.first) + k;
        if (i + 1 >= rgn.xs.size()) break;
        const SInt32 x0 = std::max<SInt32>(rgn.xs[i], 0), x1 = std::min<SInt32>(rgn.xs[i + 1], p->ImageWidth);
        if (x0 >= x1) continue;
        countRow(row + x0, x1 - x0, h);
        if (sums) Addspansums(y - roi.top, x0 - roi.left, x1 - roi.left);
      }
    }
  }
  finish(h);
}

namespace {

double percentOf(SInt64 part, SInt64 whole) { return whole > 0 ? 100.0 * double(part) / double(whole) : 0.0; }

SInt64 countBetween(SInt32 lo, SInt32 hi) {
  SInt64 n = 0;
  for (SInt32 v = std::max(lo, 0); v <= std::min(hi, 255); ++v) n += Histogram[v];
  return n;
}

}  // namespace

void Phasepercentage() {
  Gethistogram();
  const SInt64 all = countBetween(0, 255);
  const SInt64 inside = countBetween(Slicestart, Sliceend);
  Computeresults();
  if (Mcount < 1) return;
  User3[size_t(Mcount)] = single(percentOf(inside, all));
  User3label = " Ph%";
  Measurements |= Measurementbit(14);
  Measurements &= ~Measurementbit(15);
  Showinfo();
  Appendresults();
}

void Blackwhite() {
  Selectall(false);
  Getrecthistogram();
  const SInt64 all = countBetween(0, 255);
  const SInt64 black = countBetween(Graymapthreshold, 255);
  Computeresults();
  if (Mcount < 1) return;
  User3[size_t(Mcount)] = single(percentOf(black, all));
  User4[size_t(Mcount)] = single(percentOf(all - black, all));
  User3label = " B %";
  User4label = " W %";
  Measurements |= Measurementbit(14) | Measurementbit(15);
  Showinfo();
  Appendresults();
}
