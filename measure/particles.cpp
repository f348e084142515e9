#include "measure/particles.h"

#include "morphology/parasitecriteria.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dialogs.h"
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
  // The cell and microcirculation analyses run with rules of their own.
  if (DoingBRISCA || DoingMCA) {
    IgnoreParticlesTouchingEdge = DoingBRISCA ? !CellsIncEdges : false;
    LabelParticles = OutlineParticles = IncludeHoles = false;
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

  for (SInt32 y = scan.top; y < scan.bottom; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = scan.left; x < scan.right; ++x) {
      x = inside.next(row, x, scan.right);
      if (x >= scan.right) break;
      bool touchesEdge = false;
      if (!Traceoutline(SInt16(x), SInt16(y), 'U', touchesEdge)) {
        run.finish(false);
        return;
      }
      ++run.count;
      // Counted through the traced region; the outline itself is not shown.
      Gethistogram();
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
      const bool kept = pixels >= MinParticleSize && pixels <= MaxParticleSize && !touchesEdge && !outside;
      if (!kept) {
        if (Clearinvalidparticles) fillRegion(p, p->RoiRgn, 0);
        if (hasRow) --Mcount;
        --run.count;
        run.screen.add(p->RoiRect);
        if (!Analyzingparticles) {
          run.finish(false);
          return;
        }
        continue;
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
            return;
          }
          continue;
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
          return;
        }
      }
      // Command-period is looked for every few particles: a look at the
      // keyboard costs more than a small particle.
      if ((run.count % 32 == 0 && Commandperiod()) || !Analyzingparticles) {
        Beep();
        run.finish(false);
        return;
      }
    }
  }
  if (Apxycount < Maxcoordinates) {
    Apxcoords[Apxycount] = 0;
    Apycoords[Apxycount] = 0;
    ++Apxycount;
  }
  if (!DoingMineral && !DoingBRISCA) Showmessage(Str255("Count = ") + Long2str(run.count));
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
    x = SInt32(std::lround(cx));
    y = SInt32(std::lround(cy));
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
