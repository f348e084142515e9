#include "measure/particles.h"

#include "morphology/parasitecriteria.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dialogs.h"
#include "base/parallel.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/thresholding.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "plots/histogram.h"
#include "state/init.h"
#include "text/textwindows.h"

namespace {

enum : SInt16 {
  kApMin = 6, kApMax = 7, kApLabel = 8, kApOutline = 9, kApEdge = 10, kApHoles = 11, kApReset = 12,
  kApStopAtMax = 13,
};

// Writes value into the pixels a traced outline encloses, from its spans.
void fillSpans(PicInfo* p, const Outlinepool& pool, const Tracedoutline& t, UInt8 value) {
  const UInt32* starts = pool.starts.data() + t.startFirst;
  const SInt32* xs = pool.xs.data() + t.spanFirst;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt32 r = 0; r < t.rows; ++r) {
    const SInt32 y = t.top + r;
    if (y < 0 || y >= p->ImageHeight) continue;
    UInt8* row = base + ptrdiff_t(y) * p->RowBytes;
    for (UInt32 k = starts[r]; k + 1 < starts[r + 1]; k += 2) {
      const SInt32 x0 = std::max<SInt32>(xs[k], 0), x1 = std::min<SInt32>(xs[k + 1], p->ImageWidth);
      // Spans are mostly a few pixels: no call for those.
      if (x1 - x0 > 32) std::memset(row + x0, value, size_t(x1 - x0));
      else
        for (SInt32 x = x0; x < x1; ++x) row[x] = value;
    }
  }
}

// Writes value into the image's pixels under every span of rgn.
void fillRegion(PicInfo* p, RgnHandle rgn, UInt8 value) {
  if (!rgn || !*rgn || !p->PixelBase) return;
  const Region& r = **rgn;
  for (const Region::Band& b : r.bands) {
    const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, p->ImageHeight);
    for (UInt32 j = 0; j + 1 < b.count; j += 2) {
      const size_t i = size_t(b.first) + j;
      if (i + 1 >= r.xs.size()) break;
      const SInt32 x0 = std::max<SInt32>(r.xs[i], 0), x1 = std::min<SInt32>(r.xs[i + 1], p->ImageWidth);
      if (x0 >= x1) continue;
      for (SInt32 y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes + x0, x1 - x0, value);
    }
  }
}

// Finds the next particle pixel of a row: inside is a range of values
// [lo, lo + span] (every thresholding mode gives one), tested sixteen pixels
// at a time where the processor can.
struct Rangescan {
  bool inside[256];
  bool contiguous = false;
  UInt8 lo = 0, span = 0;
  Rangescan() {
    SInt32 first = -1, last = -1;
    for (SInt32 v = 0; v < 256; ++v) {
      inside[v] = Isparticlepixel(v);
      if (inside[v]) {
        if (first < 0) first = v;
        last = v;
      }
    }
    contiguous = first >= 0;
    for (SInt32 v = std::max<SInt32>(first, 0); contiguous && v <= last; ++v) contiguous = inside[v];
    lo = UInt8(std::max<SInt32>(first, 0));
    span = UInt8(std::max<SInt32>(last - first, 0));
  }
  // The first x in [x, end) with a particle pixel, or end.
  SInt32 next(const UInt8* row, SInt32 x, SInt32 end) const {
#if defined(__SSE2__)
    if (contiguous) {
      const __m128i vlo = _mm_set1_epi8(char(lo)), vspan = _mm_set1_epi8(char(span));
      for (; x + 16 <= end; x += 16) {
        const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), vlo);
        // In range when v - lo, unsigned, is at most span.
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, vspan), v));
        if (hits) return x + __builtin_ctz(unsigned(hits));
      }
    }
#endif
    for (; x < end; ++x)
      if (inside[row[x]]) return x;
    return end;
  }
};


// Where a particle analysis may trace and count its particles ahead, all
// at once on several cores, rather than one at a time as the scan
// meets them: the whole image is scanned and nothing the run writes into
// the pixels (the erase and clear levels, the outlines) is a particle pixel
// again, so the particles are found at the first pixel of each 8-connected
// set in scan order, in that order, except those a fill covered before the
// scan reached them, and each is traced on the image as it was.
struct Aheadparticle {
  SInt32 x = 0, y = 0;
  SInt32 pool = 0;
  Tracedoutline outline;
  UInt32 histFirst = 0, histCount = 0;  // (value, count) pairs in the pool
  Momentsums sums;
  Rect bounds{0, 0, 0, 0};
};

struct Aheadpool {
  Outlinepool outlines;
  std::vector<SInt32> hist;  // value, count, value, count ...
};

// Counts the values of the pixels a just traced outline encloses (and their
// moment sums) into the pool, as Gethistogram would with it as the selection.
// h is all zero, and is left so. With fill, each span is then filled with
// *fill and cleared from mask (if any), as the run does next: one pass.
void countTraced(const PicInfo* p, Aheadpool& pool, Aheadparticle& a, bool sums, SInt32 (&h)[256],
                 const UInt8* fill = nullptr, Insidemask* mask = nullptr) {
  const Tracedoutline& t = a.outline;
  const UInt32* starts = pool.outlines.starts.data() + t.startFirst;
  const SInt32* xs = pool.outlines.xs.data() + t.spanFirst;
  SInt32 top = -1, bottom = 0, left = INT32_MAX, right = INT32_MIN;
  for (SInt32 r = 0; r < t.rows; ++r) {
    if (starts[r + 1] == starts[r]) continue;
    if (top < 0) top = t.top + r;
    bottom = t.top + r + 1;
    left = std::min(left, xs[starts[r]]);
    right = std::max(right, xs[starts[r + 1] - 1]);
  }
  a.bounds = MakeRect(top, left, bottom, right);
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  UInt8 values[256];  // the values counted, in the order first met
  SInt32 nvalues = 0;
  for (SInt32 r = 0; r < t.rows; ++r) {
    const SInt32 y = t.top + r;
    UInt8* row = base + ptrdiff_t(y) * p->RowBytes;
    for (UInt32 k = starts[r]; k + 1 < starts[r + 1]; k += 2) {
      const SInt32 x0 = xs[k], x1 = xs[k + 1];
      // Counted by runs of one value: a particle is mostly one value, and
      // adding to one bin pixel by pixel waits on each addition.
      for (SInt32 x = x0; x < x1;) {
        const UInt8 v = row[x];
        SInt32 e = x + 1;
#if defined(__SSE2__)
        const __m128i vv = _mm_set1_epi8(char(v));
        while (e + 16 <= x1 &&
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e)), vv)) == 0xFFFF)
          e += 16;
#endif
        while (e < x1 && row[e] == v) ++e;
        if (h[v] == 0) values[nvalues++] = v;
        h[v] += e - x;
        x = e;
      }
      if (sums) a.sums.add(y - top, x0 - left, x1 - left);
      if (fill) {
        if (x1 - x0 > 32) std::memset(row + x0, *fill, size_t(x1 - x0));
        else
          for (SInt32 x = x0; x < x1; ++x) row[x] = *fill;
        if (mask) mask->clear(y, x0, x1);
      }
    }
  }
  a.histFirst = UInt32(pool.hist.size());
  a.histCount = UInt32(nvalues);
  for (SInt32 i = 0; i < nvalues; ++i) {
    const UInt8 v = values[i];
    pool.hist.push_back(v);
    pool.hist.push_back(h[v]);
    h[v] = 0;
  }
}

void clearPool(Aheadpool& pool) {
  pool.outlines.corners = 0;
  pool.outlines.starts.clear();
  pool.outlines.xs.clear();
  pool.hist.clear();
}

// Traces every particle that starts at one of firsts and counts the values
// of the pixels its outline encloses (and their moment sums), as
// Traceoutline and Gethistogram would on the image as it is now.
void traceAhead(const PicInfo* p, const std::vector<Point>& firsts, bool checkEdge, bool sums, Insidemask& mask,
                std::vector<Aheadpool>& pools, std::vector<Aheadparticle>& ahead) {
  const Outlinetracer tracer(p);
  mask.build(p, tracer.inside());
  ahead.assign(firsts.size(), Aheadparticle{});
  // About 128 pixels of outline and area for each particle.
  const SInt32 workers = Parallelworkers(SInt64(firsts.size()) * 128, SInt64(1) << 16);
  if (pools.size() < size_t(workers)) pools.resize(size_t(workers));
  for (Aheadpool& pool : pools) clearPool(pool);
  Parallelfor(SInt64(firsts.size()), workers, [&](SInt64 first, SInt64 last, SInt32 w) {
    Aheadpool& pool = pools[size_t(w)];
    SInt32 h[256] = {};
    for (SInt64 i = first; i < last; ++i) {
      Aheadparticle& a = ahead[size_t(i)];
      a.x = firsts[size_t(i)].h;
      a.y = firsts[size_t(i)].v;
      a.pool = w;
      if (tracer.trace(a.x, a.y, checkEdge, pool.outlines, a.outline, mask)) countTraced(p, pool, a, sums, h);
    }
  });
}

// The first pixel of every 8-connected set of particle pixels, in scan
// order. Rows are cut into bands labelled on their own (runs of particle
// pixels joined to the runs they touch in the row above), and the bands are
// joined where they meet; each set's first run is its root.
std::vector<Point> firstPixels(const PicInfo* p, const Rangescan& inside) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  const SInt32 workers = Parallelworkers(SInt64(w) * h, SInt64(1) << 21);
  // Bands of a fixed height, handed out in order: the seams are the same
  // on any number of cores.
  const SInt32 bandRows = std::max<SInt32>(32, (h + 63) / 64);
  const SInt32 bands = (h + bandRows - 1) / bandRows;
  struct Band {
    std::vector<SInt32> y, x0, x1, parent;
    size_t firstRowEnd = 0, lastRowBegin = 0;
  };
  // Kept from run to run: an analysis of a large image would otherwise spend
  // much of its time having the pages of these tables mapped afresh.
  static std::vector<Band> band;
  static std::vector<SInt32> parent;
  if (band.size() < size_t(std::max(bands, 0))) band.resize(size_t(bands));
  auto find = [](std::vector<SInt32>& up, SInt32 i) {
    while (up[size_t(i)] != i) {
      up[size_t(i)] = up[size_t(up[size_t(i)])];
      i = up[size_t(i)];
    }
    return i;
  };
  auto unite = [&](std::vector<SInt32>& up, SInt32 a, SInt32 b) {
    a = find(up, a);
    b = find(up, b);
    if (a < b) up[size_t(b)] = a;
    else if (b < a) up[size_t(a)] = b;
  };
  // Joins the runs [a0, a1) of the row above (band A) to [b0, b1) of the row
  // below (band B) where they touch, 8-connected; offsets make the indices
  // those of the table up.
  auto join = [&](std::vector<SInt32>& up, const Band& A, const Band& B, size_t a0, size_t a1, size_t b0, size_t b1,
                  SInt32 offsetA, SInt32 offsetB) {
    size_t a = a0;
    for (size_t b = b0; b < b1; ++b) {
      while (a < a1 && A.x1[a] < B.x0[b]) ++a;  // ends more than one pixel left of b
      for (size_t k = a; k < a1 && A.x0[k] <= B.x1[b]; ++k) unite(up, SInt32(k) + offsetA, SInt32(b) + offsetB);
    }
  };
  Parallelfor(bands, workers, [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 k = first; k < last; ++k) {
      Band& b = band[size_t(k)];
      b.y.clear();
      b.x0.clear();
      b.x1.clear();
      b.parent.clear();
      b.firstRowEnd = b.lastRowBegin = 0;
      const SInt32 y0 = SInt32(k) * bandRows, y1 = std::min(h, y0 + bandRows);
      size_t prevBegin = 0, prevEnd = 0;
      for (SInt32 y = y0; y < y1; ++y) {
        const UInt8* row = base + ptrdiff_t(y) * p->RowBytes;
        const size_t begin = b.x0.size();
        for (SInt32 x = 0; x < w;) {
          x = inside.next(row, x, w);
          if (x >= w) break;
          SInt32 e = x + 1;
          while (e < w && inside.inside[row[e]]) ++e;
          b.y.push_back(y);
          b.x0.push_back(x);
          b.x1.push_back(e);  // one past the run
          b.parent.push_back(SInt32(b.parent.size()));
          x = e;
        }
        const size_t end = b.x0.size();
        if (y > y0) join(b.parent, b, b, prevBegin, prevEnd, begin, end, 0, 0);
        else b.firstRowEnd = end;
        b.lastRowBegin = begin;
        prevBegin = begin;
        prevEnd = end;
      }
    }
  });
  // One table of every run, band after band, joined at the seams.
  std::vector<SInt32> offset(size_t(std::max(bands, 0)) + 1, 0);
  for (size_t k = 0; k < size_t(bands); ++k) offset[k + 1] = offset[k] + SInt32(band[k].x0.size());
  parent.resize(size_t(offset.back()));
  Parallelfor(bands, workers, [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 k = first; k < last; ++k) {
      const Band& b = band[size_t(k)];
      const SInt32 o = offset[size_t(k)];
      for (size_t i = 0; i < b.parent.size(); ++i) parent[size_t(o) + i] = b.parent[i] + o;
    }
  });
  for (size_t k = 1; k < size_t(bands); ++k) {
    const Band& above = band[k - 1];
    const Band& below = band[k];
    if (above.x0.empty() || below.x0.empty()) continue;
    join(parent, above, below, above.lastRowBegin, above.x0.size(), 0, below.firstRowEnd, offset[k - 1], offset[k]);
  }
  std::vector<Point> firsts;
  for (size_t k = 0; k < size_t(bands); ++k) {
    const Band& b = band[k];
    const SInt32 o = offset[k];
    for (size_t i = 0; i < b.x0.size(); ++i)
      if (find(parent, o + SInt32(i)) == o + SInt32(i)) firsts.push_back(MakePoint(SInt16(b.y[i]), SInt16(b.x0[i])));
  }
  return firsts;
}

SInt64 histogramBetween(SInt32 lo, SInt32 hi) {
  SInt64 n = 0;
  for (SInt32 v = std::max(lo, 0); v <= std::min(hi, 255); ++v) n += Histogram[v];
  return n;
}

// The pixels a particle's own measurement counts, from the histogram of its
// region: the inside values, or all of them with holes included.
SInt64 particlePixels() {
  if (IncludeHoles) return histogramBetween(0, 255);
  switch (Thresholdingmode) {
    case 0: return histogramBetween(Slicestart, Sliceend);
    case 1: return histogramBetween(Graymapthreshold, 255);
    default: return histogramBetween(255, 255);
  }
}

void labelRows(SInt32 first, SInt32 count) {
  if (!LabelParticles || first + count - 1 > MaxMeasLong || first > Mcount) return;
  for (SInt32 n = first, k = 1; n <= Mcount; ++n, ++k) {
    Markselection(n);
    if (k % 50 == 0) Updatepicwindow();
    if (Commandperiod()) {
      Beep();
      break;
    }
  }
}

// The screen follows the run a few times a second: redrawing every
// particle's rectangle of a large scaled window would cost more than the
// analysis itself.
struct Screenfollow {
  Rect pending{0, 0, 0, 0};
  UInt32 last = 0;
  UInt32 lastCount = 0;
  UInt32 adds = 0;
  void add(const Rect& r) {
    if (EmptyRect(&pending)) pending = r;
    else UnionRect(&pending, &r, &pending);
    // The clock is read every few particles only.
    if (++adds % 16 == 0) flushIfDue();
  }
  void flushIfDue() {
    const UInt32 now = TickCount();
    if (now - last < 6) return;
    flush();
    last = now;
  }
  void flush() {
    if (!EmptyRect(&pending)) Updatescreen(pending);
    pending = Rect{0, 0, 0, 0};
  }
  // The count every tenth particle, at most ten times a second.
  void count(SInt32 n) {
    if (n % 10 != 0) return;
    const UInt32 now = TickCount();
    if (now - lastCount < 6) return;
    lastCount = now;
    Showmessage(Long2str(n));
  }
};

struct Run {
  PicInfo* p = nullptr;
  bool savedSlicing = false;
  SInt16 savedFore = 255, savedBack = 0;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  SInt32 firstRow = 1;
  SInt32 count = 0;
  RgnHandle scratch = nullptr;
  RgnHandle saved = nullptr;  // the selection shown at the start
  Screenfollow screen;

  // What every end of the run does; the finished run also reports.
  void finish(bool completed) {
    SetGWorld(savedPort, savedDevice);
    screen.pending = Rect{0, 0, 0, 0};  // the whole window is redrawn below
    // Particles counted beyond the table's rows are said in the table's text.
    Rowsleftout = std::max<SInt32>(0, count - (Mcount - firstRow + 1));
    if (Rowsleftout > 0 && Resultswindow) Updatelist();
    labelRows(firstRow, count);
    DensitySlicing = savedSlicing;
    ForegroundIndex = savedFore;
    BackgroundIndex = savedBack;
    Killroi();
    Updatepicwindow();
    if (completed && Thresholdingmode == 1) Resetgraymap();
    Whattoundo = 1;
    Analyzingparticles = false;
    if (scratch) DisposeRgn(scratch);
    if (saved) DisposeRgn(saved);
    scratch = saved = nullptr;
    if (completed) {
      if (Resultswindow) Scrollresultstext();
      Nhoughparticles = SInt16(std::min<SInt32>(count, 32767));
      Sessionlog("Analyze Particles");
    }
  }
};

}  // namespace

bool Doapdialog() {
  DialogPtr d = Getgreydialog(kParticleDialog);
  if (!d) return false;
  auto show = [&] {
    Setdlogitem(d, kApLabel, LabelParticles);
    Setdlogitem(d, kApOutline, OutlineParticles);
    Setdlogitem(d, kApEdge, IgnoreParticlesTouchingEdge);
    Setdlogitem(d, kApHoles, IncludeHoles);
    Setdlogitem(d, kApReset, APReset);
    Setdlogitem(d, kApStopAtMax, APstopAtMax);
  };
  Setdnum(d, kApMin, MinParticleSize);
  Setdnum(d, kApMax, MaxParticleSize);
  show();
  SelectDialogItemText(d, kApMin, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kApMin: MinParticleSize = Getdnum(d, kApMin); break;
      case kApMax: MaxParticleSize = Getdnum(d, kApMax); break;
      case kApLabel: LabelParticles = !LabelParticles; break;
      case kApOutline: OutlineParticles = !OutlineParticles; break;
      case kApEdge: IgnoreParticlesTouchingEdge = !IgnoreParticlesTouchingEdge; break;
      case kApHoles: IncludeHoles = !IncludeHoles; break;
      case kApReset: APReset = !APReset; break;
      case kApStopAtMax: APstopAtMax = !APstopAtMax; break;
      default: break;
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  const bool accepted = Itemhit == 1;
  DisposeDialog(d);
  if (MinParticleSize <= 0) MinParticleSize = 1;
  if (MaxParticleSize > 9999999) MaxParticleSize = 9999999;
  if (MaxParticleSize <= MinParticleSize) {
    MinParticleSize = 1;
    MaxParticleSize = 999999;
  }
  return accepted;
}

void Analyzeparticles() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  if (Notinbounds() || Noundo() || !Oktotrace(false)) return;
  if (Measurements == 0) Measurements = Measurementbit(0);
  if (!Macro && !OptionKeyWasDown && !DoingHough && !DoingKaryotype && !DoingMineral && !DoingBRISCA && !DoingMCA) {
    if (!Doapdialog()) return;
  }
  OptionKeyWasDown = false;
  Sizerejects = Oversizerejects = 0;
  // The cell and microcirculation analyses run with rules of their own.
  if (DoingBRISCA || DoingMCA) {
    IgnoreParticlesTouchingEdge = DoingBRISCA ? !CellsIncEdges : false;
    LabelParticles = OutlineParticles = false;
    // A microneedle's area is that of its outline, the holes in it included.
    IncludeHoles = Doingmna;
    APReset = APstopAtMax = true;
  }

  const bool hadSelection = p->RoiShowing;
  if (!hadSelection) Selectall(false);
  Poissonx = p->RoiRect.right - p->RoiRect.left;
  Poissony = p->RoiRect.bottom - p->RoiRect.top;
  // The full width is scanned under a selection, so that particles cut by
  // its sides are found whole.
  Rect scan = p->RoiRect;
  if (hadSelection) {
    scan.left = 0;
    scan.right = p->ImageWidth;
  }
  scan.top = SInt16(std::max<SInt32>(scan.top, 0));
  scan.bottom = SInt16(std::min<SInt32>(scan.bottom, p->ImageHeight));
  scan.left = SInt16(std::max<SInt32>(scan.left, 0));
  scan.right = SInt16(std::min<SInt32>(scan.right, p->ImageWidth));

  Run run;
  run.p = p;
  if (hadSelection) {
    run.saved = NewRgn();
    if (p->RoiType == kRoiRectangle || !p->RoiRgn) RectRgn(run.saved, &p->RoiRect);
    else CopyRgn(p->RoiRgn, run.saved);
  }
  Killroi();
  if (APReset) {
    Resetcounter();
    if (Mcount > 0) {
      if (run.saved) DisposeRgn(run.saved);
      return;
    }
  }
  // Rows are kept for every particle the table has room for.
  if (Xinside.size() < Mean.size()) {
    Xinside.resize(Mean.size());
    Yinside.resize(Mean.size());
  }
  run.firstRow = Mcount + 1;
  Rowsleftout = 0;
  Resultsnote = Str255();
  Updatepicwindow();
  Setupundo("Analyze Particles");

  run.savedSlicing = DensitySlicing;
  run.savedFore = ForegroundIndex;
  run.savedBack = BackgroundIndex;
  ForegroundIndex = 0;
  DensitySlicing = false;

  UInt8 eraseLevel = 0, outlineColour = 255;
  bool outlines = false;
  switch (Thresholdingmode) {
    case 0:
      eraseLevel = UInt8(std::clamp<SInt32>(Slicestart - 1, 0, 255));
      outlines = OutlineParticles;
      break;
    case 1: eraseLevel = UInt8(std::clamp<SInt32>(Graymapthreshold - 1, 0, 255)); break;
    default:
      eraseLevel = 128;
      outlines = OutlineParticles;
      outlineColour = 254;
      break;
  }

  Analyzingparticles = true;
  GetGWorld(&run.savedPort, &run.savedDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  run.scratch = NewRgn();
  Selectionmode = 0;
  Showwatch();
  Apxycount = 0;
  if (!Pmargn) Pmargn = NewRgn();
  if (!Mcargn) Mcargn = NewRgn();
  SetEmptyRgn(Pmargn);
  SetEmptyRgn(Mcargn);

  const Rangescan inside;
  const UInt8 fillKept = Clearinvalidparticles ? 254 : eraseLevel;

  // The whole image scanned, and nothing the run writes is inside again: the
  // particles can be traced and counted ahead.
  const bool wholeImage = !hadSelection && scan.top == 0 && scan.left == 0 && scan.bottom == p->ImageHeight &&
                          scan.right == p->ImageWidth;
  const bool aheadable = wholeImage && !Makingloi && !inside.inside[fillKept] && !inside.inside[eraseLevel] &&
                         !(Clearinvalidparticles && inside.inside[0]) && !(outlines && inside.inside[outlineColour]);
  // Where nothing but the row needs the particle as the selection (no
  // outline drawn, no region kept, no second image sampled), each traced
  // particle is measured and filled straight from its spans.
  const bool direct = aheadable && !outlines && !DoingBRISCA && !DoingMCA && !RedirectSampling && !ContinuousHistogram;
  // On one core the labelling would only add to the work: the scan finds
  // the particles, as the fills of earlier ones leave the image.
  const bool traceFirst = aheadable && Usablecores() > 1;
  // Kept from run to run, as the run tables are.
  static std::vector<Aheadpool> pools;
  static std::vector<Aheadparticle> ahead;
  static Insidemask mask;
  if (pools.empty()) pools.resize(1);
  if (traceFirst) traceAhead(p, firstPixels(p, inside), IgnoreParticlesTouchingEdge, FitEllipse, mask, pools, ahead);

  // One particle found at (x, y), traced ahead or not; false when the run ended.
  auto particle = [&](SInt32 x, SInt32 y, const Aheadparticle* a) -> bool {
    bool touchesEdge = false;
    const Outlinepool* traced = a && a->outline.ok ? &pools[size_t(a->pool)].outlines : nullptr;
    if (traced && Installoutline(*traced, a->outline)) {
      touchesEdge = a->outline.touchesEdge;
    } else {
      traced = nullptr;
      if (!Traceoutline(SInt16(x), SInt16(y), 'U', touchesEdge)) {
        run.finish(false);
        return false;
      }
    }
    ++run.count;
    // Counted through the traced region; the outline itself is not shown.
    if (traced && !RedirectSampling && EqualRect(&a->bounds, &p->RoiRect)) {
      std::fill(std::begin(Histogram), std::end(Histogram), 0);
      const SInt32* pairs = pools[size_t(a->pool)].hist.data() + a->histFirst;
      for (UInt32 k = 0; k < a->histCount; ++k) Histogram[pairs[2 * k]] = pairs[2 * k + 1];
      Redirectinfo = nullptr;
      if (FitEllipse) {
        Resetsums();
        Addmomentsums(a->sums);
      }
    } else {
      Gethistogram();
    }
    // A full table gives the particle no row; it is still sized from its
    // own histogram, and neither kept nor rejected changes earlier rows.
    const SInt32 before = Mcount;
    if (Mcount < MaxMeasLong) Computeresults();
    p->RoiShowing = false;
    const bool hasRow = Mcount > before;
    SInt64 pixels = particlePixels();
    if (hasRow) {
      Xinside[size_t(Mcount)] = single(x);
      Yinside[size_t(Mcount)] = single(y);
      pixels = Pixelcount[size_t(Mcount)];
    }
    fillRegion(p, p->RoiRgn, fillKept);
    bool outside = false;
    if (run.saved) {
      SectRgn(p->RoiRgn, run.saved, run.scratch);
      outside = EmptyRgn(run.scratch);
    }
    const bool sized = pixels >= MinParticleSize && pixels <= MaxParticleSize;
    const bool kept = sized && !touchesEdge && !outside;
    if (!sized && !touchesEdge && !outside) {
      ++Sizerejects;
      if (pixels > MaxParticleSize) ++Oversizerejects;
    }
    if (!kept) {
      if (Clearinvalidparticles) fillRegion(p, p->RoiRgn, 0);
      if (hasRow) --Mcount;
      --run.count;
      run.screen.add(p->RoiRect);
      if (!Analyzingparticles) {
        run.finish(false);
        return false;
      }
      return true;
    }
    if (DoingHough && hasRow) User3[size_t(Mcount)] = HoughSize;
    if (DoingBRISCA) {
      if (DoingPCA && hasRow && !Meetsparasitecriteria()) {
        ++Numparasiterejects;
        --Mcount;
        --run.count;
        run.screen.add(p->RoiRect);
        if ((run.count % 32 == 0 && Commandperiod()) || !Analyzingparticles) {
          Beep();
          run.finish(false);
          return false;
        }
        return true;
      }
      UnionRgn(Pmargn, p->RoiRgn, Pmargn);
    }
    if (DoingMCA) UnionRgn(Mcargn, p->RoiRgn, Mcargn);
    if (outlines) {
      PmForeColor(outlineColour);
      FrameRgn(p->RoiRgn);
    }
    run.screen.add(p->RoiRect);
    if (run.count <= MaxMeasLong && hasRow) Appendresults();
    if (!DoingMineral && !DoingBRISCA && !DoingMCA) run.screen.count(run.count);
    if (run.count == MaxMeasLong) {
      Beep();
      if (APstopAtMax) {
        run.finish(false);
        Showmessage(Str255("Max Count = ") + Long2str(run.count));
        return false;
      }
    }
    // Command-period is looked for every few particles: a look at the
    // keyboard costs more than a small particle.
    if ((run.count % 32 == 0 && Commandperiod()) || !Analyzingparticles) {
      Beep();
      run.finish(false);
      return false;
    }
    return true;
  };

  // The direct way: the last particle measured is left the (hidden)
  // selection, as the particles made the selection one by one leave it.
  const Aheadparticle* lastDirect = nullptr;
  Insidemask* liveMask = nullptr;  // the mask the fills are to clear, if any
  Aheadparticle current;  // the one being measured, when traced as the scan meets it
  bool histogramClear = false;  // only the bins of setBins are set
  UInt8 setBins[256];
  SInt32 nsetBins = 0;
  auto leaveLast = [&] {
    if (!lastDirect) return;
    if (Installoutline(pools[size_t(lastDirect->pool)].outlines, lastDirect->outline, false)) p->RoiShowing = false;
    lastDirect = nullptr;
  };
  auto end = [&](bool completed) {
    leaveLast();
    run.finish(completed);
  };
  // filled: countTraced has filled it with fillKept already.
  auto directParticle = [&](const Aheadparticle& a, bool filled) -> bool {
    const Outlinepool& pool = pools[size_t(a.pool)].outlines;
    const Tracedoutline& t = a.outline;
    Recordoutlinepoints(pool, t);
    ++run.count;
    const SInt32* pairs = pools[size_t(a.pool)].hist.data() + a.histFirst;
    if (!histogramClear) std::fill(std::begin(Histogram), std::end(Histogram), 0);
    else
      for (SInt32 k = 0; k < nsetBins; ++k) Histogram[setBins[k]] = 0;
    for (UInt32 k = 0; k < a.histCount; ++k) {
      Histogram[pairs[2 * k]] = pairs[2 * k + 1];
      setBins[k] = UInt8(pairs[2 * k]);
    }
    nsetBins = SInt32(a.histCount);
    histogramClear = true;
    lastDirect = &a;
    Redirectinfo = nullptr;
    if (FitEllipse) {
      Resetsums();
      Addmomentsums(a.sums);
    }
    const SInt32 before = Mcount;
    if (Mcount < MaxMeasLong)
      Computeparticleresults(a.bounds, pool.cx.data() + t.cornerFirst, pool.cy.data() + t.cornerFirst, SInt32(t.corners));
    const bool hasRow = Mcount > before;
    SInt64 pixels = particlePixels();
    if (hasRow) {
      Xinside[size_t(Mcount)] = single(a.x);
      Yinside[size_t(Mcount)] = single(a.y);
      pixels = Pixelcount[size_t(Mcount)];
    }
    if (!filled) fillSpans(p, pool, t, fillKept);
    // Neither fill value is inside: the particle's pixels are inside no more.
    if (liveMask && !filled) {
      const UInt32* starts = pool.starts.data() + t.startFirst;
      const SInt32* xs = pool.xs.data() + t.spanFirst;
      for (SInt32 r = 0; r < t.rows; ++r)
        for (UInt32 k = starts[r]; k + 1 < starts[r + 1]; k += 2) liveMask->clear(t.top + r, xs[k], xs[k + 1]);
    }
    const bool sized = pixels >= MinParticleSize && pixels <= MaxParticleSize;
    const bool kept = sized && !t.touchesEdge;
    if (!sized && !t.touchesEdge) {
      ++Sizerejects;
      if (pixels > MaxParticleSize) ++Oversizerejects;
    }
    if (!kept) {
      if (Clearinvalidparticles) fillSpans(p, pool, t, 0);
      if (hasRow) --Mcount;
      --run.count;
      run.screen.add(a.bounds);
      if (!Analyzingparticles) {
        end(false);
        return false;
      }
      return true;
    }
    if (DoingHough && hasRow) User3[size_t(Mcount)] = HoughSize;
    run.screen.add(a.bounds);
    if (run.count <= MaxMeasLong && hasRow) Appendresults();
    if (!DoingMineral) run.screen.count(run.count);
    if (run.count == MaxMeasLong) {
      Beep();
      if (APstopAtMax) {
        end(false);
        Showmessage(Str255("Max Count = ") + Long2str(run.count));
        return false;
      }
    }
    if ((run.count % 32 == 0 && Commandperiod()) || !Analyzingparticles) {
      Beep();
      end(false);
      return false;
    }
    return true;
  };

  if (traceFirst) {
    for (const Aheadparticle& a : ahead) {
      // A fill of an earlier particle (this one lay in its hole) took it away.
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(a.y) * p->RowBytes;
      if (!inside.inside[row[a.x]]) continue;
      if (direct && a.outline.ok) {
        if (!directParticle(a, false)) return;
        continue;
      }
      // Traced again as the scan meets it: the selection becomes this one's.
      lastDirect = nullptr;
      histogramClear = false;
      if (!particle(a.x, a.y, &a)) return;
    }
  } else if (direct) {
    // Traced on the image as the run has left it, one at a time.
    const Outlinetracer tracer(p);
    Aheadpool& pool = pools[0];
    SInt32 h[256] = {};
    // The scan and the walks read which pixels are inside from the mask,
    // which follows the fills.
    mask.buildasread(p, tracer.inside());
    liveMask = &mask;
    for (SInt32 y = scan.top; y < scan.bottom; ++y) {
      for (SInt32 x = scan.left; x < scan.right; ++x) {
        x = mask.next(y, x, scan.right);
        if (x >= scan.right) break;
        clearPool(pool);
        current = Aheadparticle{};
        current.x = x;
        current.y = y;
        if (tracer.trace(x, y, IgnoreParticlesTouchingEdge, pool.outlines, current.outline, mask)) {
          // Nothing reads the particle's pixels after they are counted: the
          // fill follows each span's count.
          countTraced(p, pool, current, FitEllipse, h, &fillKept, &mask);
          if (!directParticle(current, true)) return;
          continue;
        }
        lastDirect = nullptr;
        histogramClear = false;
        if (!particle(x, y, nullptr)) return;
        mask.buildasread(p, tracer.inside());  // that one was filled through its region
      }
    }
  } else {
    for (SInt32 y = scan.top; y < scan.bottom; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = scan.left; x < scan.right; ++x) {
        x = inside.next(row, x, scan.right);
        if (x >= scan.right) break;
        if (!particle(x, y, nullptr)) return;
      }
    }
  }
  if (Apxycount < Maxcoordinates) {
    Apxcoords[Apxycount] = 0;
    Apycoords[Apxycount] = 0;
    ++Apxycount;
  }
  if (!DoingMineral && !DoingBRISCA) {
    const SInt32 rowless = run.count - (Mcount - run.firstRow + 1);
    Showmessage(Str255("Count = ") + Long2str(run.count) +
                (rowless > 0 ? Str255("\r") + Long2str(rowless) + " have no row: the table holds " +
                                   Long2str(MaxMeasLong)
                             : Str255()));
  }
  leaveLast();
  run.finish(true);
}

void Markselection(SInt32 n) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort || n < 1 || n > Mcount || size_t(n) >= Xcenter.size()) return;
  const bool ellipse = FitEllipse && OptionKeyWasDown;
  Killroi();
  // During an analysis the undo keeps the image from before it.
  if (!Analyzingparticles) {
    Setupundo("Mark Selection");
    Whattoundo = 11;
  }
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  const SInt16 fore = ForegroundIndex;
  ForegroundIndex = 0;
  PenNormal();
  TextFont(Sysfont);
  TextSize(12);
  const Str255 label = Long2str(n);
  const SInt32 w = StringWidth(label);
  SInt32 x, y;
  if (Analyzingparticles || ellipse) {
    const bool calibrated = p->SpatiallyCalibrated && p->XScale != 0 && p->YScale != 0;
    double cx = Xcenter[size_t(n)], cy = Ycenter[size_t(n)];
    if (calibrated) {
      cx *= p->XScale;
      cy *= p->YScale;
    }
    x = Roundaway(cx);
    y = Roundaway(cy);
    if (InvertYCoordinates) y = p->ImageHeight - y - 1;
  } else {
    const Rect& r = p->RoiRect;
    x = r.left + (r.right - r.left) / 2;
    y = r.top + (r.bottom - r.top) / 2;
  }
  if (!p->BinaryPic && !Analyzingparticles && p->RoiRgn) {
    PmForeColor(0);
    FrameRgn(p->RoiRgn);
    if (ellipse) Drawellipse();
  }
  const Rect box = MakeRect(y + 6 - 11, x - w / 2 - 2, y + 6 + 2, x - w / 2 + w + 2);
  PmForeColor(0);
  PaintRoundRect(&box, 4, 4);
  TextMode(srcXor);
  PmForeColor(255);
  MoveTo(SInt16(x - w / 2), SInt16(y + 6));
  DrawString(label);
  TextMode(srcOr);
  ForegroundIndex = fore;
  if (!Analyzingparticles) Updatescreen(box);
  SetGWorld(savePort, saveDevice);
  p->Changes = true;
}

namespace {

void fixedRun(SInt32 level, SInt32 minSize, SInt32 maxSize, SInt32& count, bool ellipse) {
  // The caller's own settings come back afterwards: only this run uses the
  // fixed options.
  const bool keep[] = {APReset, Macro, APstopAtMax, IgnoreParticlesTouchingEdge, LabelParticles, OutlineParticles,
                       IncludeHoles, FitEllipse};
  const SInt32 keptMin = MinParticleSize, keptMax = MaxParticleSize;
  const UInt32 keptMeasurements = Measurements;
  Clearinvalidparticles = level < 0;
  if (level >= 0 && level <= 255 && Info != NoInfo) Enablethresholding(SInt16(level));
  APReset = Macro = OptionKeyWasDown = APstopAtMax = IgnoreParticlesTouchingEdge = true;
  LabelParticles = OutlineParticles = false;
  MinParticleSize = minSize;
  MaxParticleSize = maxSize;
  if (ellipse) {
    IncludeHoles = false;
    Measurements = Measurementbit(3) | Measurementbit(5) | Measurementbit(6) | Measurementbit(7) | Measurementbit(8);
    FitEllipse = true;
  } else {
    IncludeHoles = Doingmna;
    Measurements = Measurementbit(3) | Measurementbit(5);
    FitEllipse = false;
  }
  Analyzeparticles();
  count = Mcount;
  OptionKeyWasDown = Clearinvalidparticles = false;
  APReset = keep[0];
  Macro = keep[1];
  APstopAtMax = keep[2];
  IgnoreParticlesTouchingEdge = keep[3];
  LabelParticles = keep[4];
  OutlineParticles = keep[5];
  IncludeHoles = keep[6];
  FitEllipse = keep[7];
  MinParticleSize = keptMin;
  MaxParticleSize = keptMax;
  Measurements = keptMeasurements;
}

}  // namespace

void Doparticleanalysisxy(SInt32 level, SInt32 minSize, SInt32 maxSize, SInt32& count) {
  fixedRun(level, minSize, maxSize, count, false);
}

void Dopartanalysisellipse(SInt32 level, SInt32 minSize, SInt32 maxSize, SInt32& count) {
  fixedRun(level, minSize, maxSize, count, true);
}
