/*
 * Counts the pixel values of the selection, or of the whole image, into the shared 256-bin
 * Histogram, and derives smoothed counts, peak bins and dark and light totals from it. Rectangles
 * and regions are both cut into row spans, which countInParallel counts either directly or in
 * per-worker tables. The two main counting routines then average the STS spectra of the same
 * pixels into Stsspec. With RedirectSampling on, Gethistogram reads the pixels from a second image
 * that Checkredirectsampling has approved. Results are left in globals, so each new count replaces
 * the last.
 */
#include "plots/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/parallel.h"

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "fileio/identify/formattable.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "plots/spectra.h"
#include "plots/spectroscopy.h"
#include "base/numbers.h"

namespace {

// Eight interleaved tables, fed from 64-bit loads, keep successive equal
// bytes from waiting on each other's count.
constexpr int kTables = 8;
// Each worker fills a Counts of its own, so no locking is needed while counting.
struct Counts {
  SInt32 h[kTables][256];
  Momentsums sums;
};

void countRow(const UInt8* row, SInt32 n, Counts& c) {
  SInt32 i = 0;
  for (; i + 8 <= n; i += 8) {
    // memcpy allows a load from any address, aligned or not. Byte order only decides which table a
    // pixel lands in, and the tables are added up in the end.
    UInt64 w;
    std::memcpy(&w, row + i, 8);
    ++c.h[0][w & 0xFF];
    ++c.h[1][(w >> 8) & 0xFF];
    ++c.h[2][(w >> 16) & 0xFF];
    ++c.h[3][(w >> 24) & 0xFF];
    ++c.h[4][(w >> 32) & 0xFF];
    ++c.h[5][(w >> 40) & 0xFF];
    ++c.h[6][(w >> 48) & 0xFF];
    ++c.h[7][w >> 56];
  }
  // Takes the last 0 to 7 pixels: of a row of 19, two loads cover 16 and this loop counts 3.
  for (; i < n; ++i) ++c.h[0][row[i]];
}

// A small area (a particle of an analysis) is counted straight into the
// histogram: clearing and adding up the interleaved tables would cost more
// than the counting.
struct Smallcounts {
  // Points at Histogram itself, which must be cleared beforehand and counted by one thread only.
  SInt32* h;
  Momentsums sums;
};

// Shares its name and shape with the version above, so the callers' generic lambdas work with
// either kind of counter.
void countRow(const UInt8* row, SInt32 n, Smallcounts& c) {
  for (SInt32 i = 0; i < n; ++i) ++c.h[row[i]];
}

// In pixels, the limit included: 64 by 64 is still small, 64 by 65 goes to the tables.
constexpr SInt64 kSmallArea = 4096;

// Rows are spread over cores; the counts and sums are integers, so their
// total is the same in any order.
constexpr SInt64 kPixelsPerWorker = 1 << 20;

// An item is a row or a region band, and rows(first, last, c) must count items first up to but not
// including last into c. pixelsPerItem may be an estimate: it steers the choice of method and the
// number of workers, never the counts. Without sums, the global moment sums stay as they were.
template <typename Rows>
void countInParallel(SInt64 items, SInt64 pixelsPerItem, bool sums, Rows&& rows) {
  if (items * std::max<SInt64>(pixelsPerItem, 1) <= kSmallArea) {
    std::fill(std::begin(Histogram), std::end(Histogram), 0);
    Smallcounts c{Histogram, {}};
    rows(0, items, c);
    if (sums) {
      Resetsums();
      Addmomentsums(c.sums);
    }
    return;
  }
  const SInt32 workers = Parallelworkers(items * std::max<SInt64>(pixelsPerItem, 1), kPixelsPerWorker);
  std::vector<Counts> parts(static_cast<size_t>(workers));
  for (Counts& c : parts) std::memset(c.h, 0, sizeof c.h);
  // The worker number w selects the table set; two workers must never share one.
  Parallelfor(items, workers, [&](SInt64 first, SInt64 last, SInt32 w) { rows(first, last, parts[size_t(w)]); });
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  for (const Counts& c : parts)
    for (int v = 0; v < 256; ++v)
      for (int t = 0; t < kTables; ++t) Histogram[v] += c.h[t][v];
  if (sums) {
    Resetsums();
    for (const Counts& c : parts) Addmomentsums(c.sums);
  }
}

const UInt8* rowOf(const PicInfo* p, SInt32 y) {
  // Widening y before the multiplication keeps the offset of a far row in a large image from
  // overflowing 32 bits.
  return reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
}

void countRect(const PicInfo* p, const Rect& r, bool sums) {
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
  const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  const SInt32 width = right - left;
  // Nothing is left after clipping, so the clearing that countInParallel would have done happens
  // here.
  if (width <= 0 || bottom <= top) {
    std::fill(std::begin(Histogram), std::end(Histogram), 0);
    if (sums) Resetsums();
    return;
  }
  countInParallel(bottom - top, width, sums, [&](SInt64 first, SInt64 last, auto& c) {
    for (SInt32 y = top + SInt32(first); y < top + SInt32(last); ++y) {
      countRow(rowOf(p, y) + left, width, c);
      // Moments are measured from the corner of the unclipped r: with r.left at -5, the first
      // pixel counted, in column 0, has offset 5.
      if (sums) c.sums.add(y - r.top, left - r.left, right - r.left);
    }
  });
}

// The grid spectra of the selected pixels averaged into the current
// spectrum, which the spectroscopy window then shows: one drag of a
// selection gives its histogram and its mean spectrum. `inside` walks the
// selected pixels, calling back with (x, y) for each.
template <typename Walk>
void averageSpectra(PicInfo* p, bool progress, Walk&& inside) {
  // Holding Caps Lock skips the averaging and leaves the current spectrum alone.
  if (!p || p == NoInfo || !p->Sts || !p->hasSTS || !p->STSloaded || Capslockkeydown()) return;
  // A particle analysis counts every particle: its spectra are not the user's selection.
  if (Analyzingparticles) return;
  const SInt32 n = p->Sts->points;
  if (n < 1 || n > kMaxStsPoints) return;
  std::vector<double> sum(size_t(n), 0.0);
  SInt64 count = 0;
  if (progress) Openprogressbox("Averaging STS Spectra...", true);
  // Getpixelsts delivers each spectrum in the one shared Stsspec, so this walk has to stay on a
  // single thread. It takes the row before the column, and pixels for which it fails do not count
  // towards the mean.
  inside([&](SInt32 x, SInt32 y) {
    if (!Getpixelsts(p, SInt16(y), SInt16(x), 0)) return;
    for (SInt32 i = 0; i < n; ++i) sum[size_t(i)] += Stsspec.s[i];
    ++count;
  });
  // Closed before the test for an empty result, so that the box does not stay up when no spectrum
  // was found.
  if (progress) Closeprogressbox();
  if (count == 0) return;
  double m = 0;
  for (double v : sum) m = std::max(m, v);
  // Small currents keep a decimal: ten times the mean, which the read-outs divide out again.
  const SInt16 scale = p->OrvFormat == kFormatOmicronscala && m / double(count) < 1000.0 ? 10 : 1;
  for (SInt32 i = 0; i < n; ++i) {
    const double v = double(scale) * sum[size_t(i)] / double(count);
    Stsspec.s[i] = Roundaway16(v);
  }
  p->Sts->averaged = scale;
  Plotsts();
}

void averageRectSpectra(PicInfo* p, const Rect& r) {
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
  const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  if (right <= left || bottom <= top) return;
  // A selection of 100 by 200 pixels runs without the box, one of 150 by 150 shows it.
  const bool progress = SInt64(right - left) * (bottom - top) > 20000;
  averageSpectra(p, progress, [&](auto&& add) {
    for (SInt32 x = left; x < right; ++x) {
      if (progress && (x - left) % 16 == 0) Updateprogressbar(SInt16(std::min(x - left, 32767)), SInt16(std::min(right - left, 32767)));
      for (SInt32 y = top; y < bottom; ++y) add(x, y);
    }
  });
}

}  // namespace

namespace {
// Samples of the file that hold no value are no part of any measure.
void leaveoutmissing(const PicInfo* p) {
  // Must run after the counting, and with the image the pixels were read from, as that image
  // decides whether the bin is dropped.
  if (p->Missingsamples > 0) Histogram[kMissingpixel] = 0;
}
}  // namespace

// Adds to counts without clearing it, so several lines can be gathered; the caller zeroes it
// first.
void Dohistogramofline(const UInt8* line, SInt32* counts, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) ++counts[line[i]];
}

void Getrecthistogram() {
  PicInfo* p = Info;
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  if (p == NoInfo || !p->PixelBase) return;
  // Any selection, whatever its shape, is counted here by its bounding rectangle; Gethistogram
  // follows the true outline.
  const Rect r = p->RoiShowing ? p->RoiRect : p->PicRect;
  countRect(p, r, false);
  leaveoutmissing(p);
  averageRectSpectra(p, r);
}

void Gethistogram() {
  PicInfo* p = Info;
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  if (p == NoInfo || !p->PixelBase) return;
  Redirectinfo = nullptr;
  if (RedirectSampling) {
    Checkredirectsampling();
    // The refusal has already been reported, and Histogram stays all zero.
    if (!Redirectinfo) return;
  }
  // The pixels come from the second image, the shape from this one's selection.
  const PicInfo* src = Redirectinfo ? Redirectinfo : p;
  const bool sums = FitEllipse;
  // A selection whose region is missing is also treated as its rectangle.
  if (!p->RoiShowing || p->RoiType == kRoiRectangle || !p->RoiRgn || !*p->RoiRgn) {
    const Rect r = p->RoiShowing ? p->RoiRect : p->PicRect;
    countRect(src, r, sums);
    leaveoutmissing(src);
    Redirectinfo = nullptr;
    // The spectra come from the active image even when the pixels came from the other one.
    averageRectSpectra(p, r);
    return;
  }
  const Rect roi = p->RoiRect;
  const Region& rgn = **p->RoiRgn;
  // The region's bands hold the spans of the selection row by row.
  const SInt64 rows = std::max<SInt64>(SInt64(roi.bottom) - roi.top, 1);
  // An average taken from the bounding box: 200 by 100 pixels in 50 bands gives 400 per band.
  const SInt64 perBand = std::max<SInt64>(SInt64(roi.right - roi.left) * rows / SInt64(std::max<size_t>(rgn.bands.size(), 1)), 1);
  countInParallel(SInt64(rgn.bands.size()), perBand, sums, [&](SInt64 first, SInt64 last, auto& c) {
    for (SInt64 k = first; k < last; ++k) {
      const Region::Band& b = rgn.bands[size_t(k)];
      const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, p->ImageHeight);
      for (SInt32 y = top; y < bottom; ++y) {
        const UInt8* row = rowOf(src, y);
        // A band's xs are pairs of start and end, the end excluded: 3, 7, 10, 12 selects columns 3
        // to 6 and 10 to 11. The same pairs serve every row from the band's top to its bottom.
        for (UInt32 j = 0; j + 1 < b.count; j += 2) {
          const size_t i = size_t(b.first) + j;
          if (i + 1 >= rgn.xs.size()) break;
          // Clipping to p's width also suits src, since redirection is granted only to images of
          // equal size.
          const SInt32 x0 = std::max<SInt32>(rgn.xs[i], 0), x1 = std::min<SInt32>(rgn.xs[i + 1], p->ImageWidth);
          if (x0 >= x1) continue;
          countRow(row + x0, x1 - x0, c);
          if (sums) c.sums.add(y - roi.top, x0 - roi.left, x1 - roi.left);
        }
      }
    }
  });
  leaveoutmissing(src);
  Redirectinfo = nullptr;
  averageSpectra(p, Selectionbiggerthan(20), [&](auto&& add) {
    for (size_t k = 0; k < rgn.bands.size(); ++k) {
      const Region::Band& b = rgn.bands[k];
      const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, p->ImageHeight);
      for (SInt32 y = top; y < bottom; ++y) {
        if (y % 16 == 0) Updateprogressbar(SInt16(std::clamp<SInt32>(y - roi.top, 0, 32767)), SInt16(std::clamp<SInt64>(rows, 1, 32767)));
        for (UInt32 j = 0; j + 1 < b.count; j += 2) {
          const size_t i = size_t(b.first) + j;
          if (i + 1 >= rgn.xs.size()) break;
          const SInt32 x0 = std::max<SInt32>(rgn.xs[i], 0), x1 = std::min<SInt32>(rgn.xs[i + 1], p->ImageWidth);
          for (SInt32 x = x0; x < x1; ++x) add(x, y);
        }
      }
    }
  });
}

// Redirectinfo stays null unless every test passes, which is how the caller learns of a refusal. A
// refusal also ends a running particle analysis.
void Checkredirectsampling() {
  Redirectinfo = nullptr;
  auto refuse = [](const char* why) {
    Putmessage(why);
    Analyzingparticles = false;
  };
  if (Npics != 2) return refuse("There must be exactly two image windows open to do redirected sampling.");
  PicInfo* a = Getinfoptr(1);
  PicInfo* b = Getinfoptr(2);
  if (!a || !b) return refuse("There must be exactly two image windows open to do redirected sampling.");
  PicInfo* other = a == Info ? b : a;
  if (other->ImageWidth != Info->ImageWidth || other->ImageHeight != Info->ImageHeight || !other->PixelBase)
    return refuse("The image windows must be exactly the same size to do redirected sampling.");
  bool same = other->DensityFunction == Info->DensityFunction;
  // Coefficients must match exactly, but only the first NCoefficients, at most 6, are compared;
  // with function 10 they are not compared at all.
  if (same && Info->DensityFunction != 10) {
    same = other->NCoefficients == Info->NCoefficients;
    for (SInt32 k = 0; same && k < std::clamp<SInt32>(Info->NCoefficients, 0, 6); ++k)
      same = other->Coefficients[k] == Info->Coefficients[k];
  }
  if (!same) return refuse("Both image must be calibrated the same way to do redirected sampling.");
  Redirectinfo = other;
}

namespace {

// Weights of 1, 2, 1 over 4, with 2, 1 over 3 at the ends. A lone 100 becomes 25, 50, 25, but
// integer division loses small counts: a lone 3 leaves just 1. c and s must be different arrays,
// because c[i - 1] is read after s[i - 1] is written.
void smoothOnce(const SInt32* c, SInt32* s) {
  s[0] = (2 * c[0] + c[1]) / 3;
  for (int i = 1; i < 255; ++i) s[i] = (c[i - 1] + 2 * c[i] + c[i + 1]) / 4;
  s[255] = (c[254] + 2 * c[255]) / 3;
}

// Searches downwards and stops at bin 8; 0 means no bin from there up holds more than 32.
SInt16 lastWellPopulated() {
  for (int i = 255; i >= 8; --i)
    if (Histogram[i] > 32) return SInt16(i);
  return 0;
}

SInt16 firstLargest(int from, int to) {
  int best = from;
  for (int i = from; i <= to; ++i)
    if (Histogram[i] > Histogram[best]) best = i;
  return Histogram[best] > 0 ? SInt16(best) : 0;
}

}  // namespace

void Smoothhistogram() {
  SInt32 sm[256];
  // Each round smooths into sm and back, so the result ends up in Histogram after four passes.
  for (int round = 0; round < 2; ++round) {
    smoothOnce(Histogram, sm);
    smoothOnce(sm, Histogram);
  }
}

void Getsmoothhistogram() {
  // Getrecthistogram would otherwise count only the rectangle of a showing selection.
  Selectall(false);
  Getrecthistogram();
  Smoothhistogram();
}

void Getsmoothhistoroi() {
  Getrecthistogram();
  Smoothhistogram();
}

SInt16 Maxbininhistogram() {
  Getsmoothhistogram();
  Histomaxbin = firstLargest(4, 252);
  Histolastbin = lastWellPopulated();
  // The search runs on through gaps, so the lowest bin from 4 up with more than 32 wins: with 40
  // in bin 20, 10 in bin 21 and the peak in 22, it gives 20. If none qualifies, Histofirstbin
  // keeps its earlier value.
  if (Histomaxbin >= 4)
    for (int i = Histomaxbin; i >= 4; --i)
      if (Histogram[i] > 32) Histofirstbin = SInt16(i);
  return Histomaxbin;
}

SInt16 Maxbininhistoroi() {
  Getsmoothhistoroi();
  // Here the peak may lie as high as bin 255, and Histofirstbin is not touched.
  Histomaxbin = firstLargest(4, 255);
  Histolastbin = lastWellPopulated();
  return Histomaxbin;
}

// Splits the unsmoothed counts of the image at the middle: values 0 to 127 are dark, 128 to 255
// light. Histogram keeps the full counts afterwards.
void Getlightanddark(SInt32& dark, SInt32& light) {
  Selectall(false);
  Getrecthistogram();
  dark = light = 0;
  for (int i = 0; i < 128; ++i) dark += Histogram[i];
  for (int i = 128; i < 256; ++i) light += Histogram[i];
}

