/*
 * Estimates the shares of two grey phases in the grains of an image. A smoothed working copy is
 * thresholded at rising levels and its particles are counted; the table of counts then decides at
 * which levels masks are cut. The masks are ANDed into the source, and two Gaussians are fitted to
 * the grey values that remain. The steps hand images to each other through the global current
 * image, so each one selects its image first. Flags that quiet the log and mark working windows
 * are set for the run and cleared again on the way out.
 */
#include "process/mineralphase.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "plots/histogram.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "process/binary.h"
#include "process/filter.h"
#include "process/gaussfit.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The first and last threshold scanned, and the length of the frequency table, which therefore
// holds counts from 0 to 999.
constexpr SInt32 kFirst = 20, kLast = 235, kSlots = 1000;

void makecurrent(PicInfo* p) {
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

// The mask ANDed into the source where the grains copy was taken: a mask
// pixel of 0 clears the source pixel, 255 keeps it. One undoable paste step
// of the source, made image to image so that the user's clipboard stays.
void combine(PicInfo* mask, PicInfo* src, SInt32 left, SInt32 top) {
  makecurrent(src);
  // The undo state is taken before the first pixel changes.
  Setupundo("Paste");
  Whattoundo = 5;
  // The mask's corner lies at (left, top) of the source, so the loop is cut where the source ends:
  // a mask 100 wide at left = 150 of a 200 wide source covers 50 columns.
  const SInt32 w = std::min<SInt32>(mask->ImageWidth, src->ImageWidth - left);
  const SInt32 h = std::min<SInt32>(mask->ImageHeight, src->ImageHeight - top);
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* m = reinterpret_cast<const UInt8*>(mask->PixelBase) + ptrdiff_t(y) * mask->RowBytes;
    UInt8* s = reinterpret_cast<UInt8*>(src->PixelBase) + ptrdiff_t(top + y) * src->RowBytes + left;
    for (SInt32 x = 0; x < w; ++x) s[x] &= m[x];
  }
  src->Changes = true;
  // The mask window is used up here; callers must not touch it afterwards.
  Getridofwindow(mask);
  makecurrent(src);
  Updatepicwindow();
}

// A binary mask made from a copy of the grains image at threshold level.
PicInfo* maskcopy(PicInfo* grains, const char* suffix, SInt16 level, bool dilate) {
  // Returns null when no copy can be made, and the caller then skips that mask. The grains image
  // itself isn't altered, so a second mask can be made from it.
  makecurrent(grains);
  ORVwindow = true;
  const bool made = Duplicate(Str255(std::string(grains->Title.view()) + suffix), false);
  ORVwindow = false;
  if (!made) return nullptr;
  PicInfo* m = Info;
  Enablethresholding(level);
  Applylookuptable();
  // Two erosions shave the rims off the low mask's grains, so edge pixels are cleared along with
  // the ground. For the high mask two dilations widen what was found, and the inversion turns it
  // to 0, so that it's cleared instead of kept.
  for (int i = 0; i < 2; ++i) {
    if (dilate) Dodilationwithcountiter(4, 1);
    else Doerosionwithcountiter(4, 1);
  }
  if (dilate) Invertlut();
  return m;
}

std::string fixed(double v, int width) { return Fixedtext(v, width, 1); }

}  // namespace

// Reads levels 20 to 235 of the table. M is the main grain count, held from level L to level U; N
// is a much smaller count seen last at level Hi. Without a peak M stays 0.
Grainstats Graincountstats(const SInt32* counts) {
  Grainstats g;
  SInt32 freq[kSlots] = {};
  // Counts of 1,000 grains or more have no slot and stay out of the statistics.
  for (SInt32 t = kFirst; t <= kLast; ++t)
    if (counts[t] >= 0 && counts[t] < kSlots) ++freq[counts[t]];
  // A count is a peak if none within 2 of it occurs more often; equal neighbours don't spoil it.
  auto peakat = [&](SInt32 i) {
    for (SInt32 j = std::max<SInt32>(i - 2, 0); j <= std::min<SInt32>(i + 2, kSlots - 1); ++j)
      if (freq[j] > freq[i]) return false;
    return true;
  };
  for (SInt32 i = kSlots - 1; i >= 1; --i)
    if (freq[i] > 0 && peakat(i)) {
      g.M = i;
      break;
    }
  for (SInt32 t = kFirst; t <= kLast; ++t)
    if (counts[t] == g.M) {
      g.L = t;
      break;
    }
  for (SInt32 t = kLast; t >= kFirst; --t)
    if (counts[t] == g.M) {
      g.U = t;
      break;
    }
  // There is no break, so N ends as the lowest such peak, from 2 up to M - 10, and it must occur
  // at more than 2 levels.
  for (SInt32 i = g.M - 10; i >= 2; --i)
    if (freq[i] > 2 && peakat(i)) g.N = i;
  if (g.N > 0)
    for (SInt32 t = kLast; t >= kFirst; --t)
      if (counts[t] == g.N) {
        g.Hi = t;
        break;
      }
  // Example: M = 40 at the 50 levels 60 to 109 and N = 4 at 30 levels up to Hi = 170 pass every
  // test: 60 > 50, 8 > 4 and 61 > 49.
  g.maskout = g.N > 0 && 2 * freq[g.N] > freq[g.M] && 0.2 * g.M > g.N && g.Hi - g.U > g.U - g.L;
  return g;
}

double Mineralphaseanalysis() {
  if (Info == NoInfo || !Info->PixelBase) return 0;
  // The filters and the particle analysis set Startticks for their own
  // reports: the analysis keeps its start.
  const SInt32 start = SInt32(TickCount());
  Startticks = start;
  PicInfo* src = Info;
  OrigInfo = src;
  // The image size in units of 1024 pixels, 39 for 200 x 200; the product is formed in 64 bits so
  // that it can't overflow.
  const SInt32 kpix = SInt32((SInt64(src->ImageWidth) * src->ImageHeight) / 1024);
  SInt32 left = 0, top = 0;
  // The working copy holds just the selected rectangle, so its origin in the source is kept for
  // placing the masks later.
  if (src->RoiShowing && src->RoiType == 1) {
    left = src->RoiRect.left;
    top = src->RoiRect.top;
  }
  Suppressdiagnostics = false;
  SuppressLog = true;
  ORVwindow = true;
  SOK = Duplicate(Str255(std::string(src->Title.view()) + " AP"), false);
  if (!SOK) {
    SuppressLog = false;
    ORVwindow = false;
    return 0;
  }
  ORVwindow = false;
  PicInfo* grains = Info;
  Openprogressbox("", true);

  Selectall(false);
  Medianfilter();
  Smoothmore();
  Getrecthistogram();
  SInt32 dark = 0, light = 0;
  for (int v = 0; v <= 4; ++v) dark += Histogram[v];
  for (int v = 251; v <= 255; ++v) light += Histogram[v];
  // The scan climbs from level 20, so the more frequent extreme has to lie at the low end: with
  // 300 pixels in 0 to 4 and 5000 in 251 to 255 the copy is inverted. A tie leaves it alone.
  if (dark < light) Invertlut();

  // The scan's own particle counts replace the results table; the user is
  // asked once about unsaved results, not at every threshold.
  const SInt32 rowsBefore = Mcount;
  Resetcounter();
  if (Mcount > 0) {  // the user kept the results
    Closeprogressbox();
    Getridofwindow(grains);
    makecurrent(src);
    SuppressLog = false;
    return 0;
  }
  SInt32 counts[256] = {};
  // The loop looks at the level before its own, so this entry lets the first level, 20, run.
  counts[19] = 1;
  DoingMineral = true;
  for (SInt32 t = kFirst; t <= kLast; ++t) {
    // The first level without particles ends the scan, and the levels after it keep a count of 0.
    if (counts[t - 1] <= 0) break;
    Changeprogresstext(Str255("Thresholding Image...    " + std::to_string(t == kFirst ? rowsBefore : Mcount) +
                              " Grains Found"));
    Updateprogressbar(SInt16(t - kFirst), 215);
    makecurrent(grains);
    Enablethresholding(SInt16(t));
    APReset = true;
    APstopAtMax = true;
    MinParticleSize = 200;
    MaxParticleSize = 99999;
    Analyzeparticles();
    counts[t] = Mcount;
    UnsavedResults = false;
    Doundo();
  }
  DoingMineral = false;

  const Grainstats g = Graincountstats(counts);
  Diagnosticlog(Str255("MostFreqCount = " + std::to_string(g.M)));
  Diagnosticlog(Str255("Lowest ThrLev = " + std::to_string(g.L)));
  Diagnosticlog(Str255("Upper  ThrLev = " + std::to_string(g.U)));
  Diagnosticlog(Str255("NextMostFreqC = " + std::to_string(g.N)));
  Diagnosticlog(Str255("HighestThrLev = " + std::to_string(g.Hi)));
  Diagnosticlog(Str255(std::string("Mask Out  = ") + (g.maskout ? "TRUE" : "FALSE")));

  if (g.maskout)
    if (PicInfo* m = maskcopy(grains, " high", SInt16(g.Hi), true)) combine(m, src, left, top);
  // Runs whatever the scan found: with no particles at all L is still 20, and an image of grey 10
  // ends up wholly 0.
  if (PicInfo* m = maskcopy(grains, " low", SInt16(g.L), false)) combine(m, src, left, top);
  Getridofwindow(grains);
  makecurrent(src);
  SuppressLog = false;
  ORVwindow = false;

  // The fit needs the masked source to be current. Cleared pixels are 0 and so fall below the
  // fitted range of 20 to 235.
  const Twogaussresult r = Fithistogramtwogaussians(kpix);
  Closeprogressbox();
  // The source stays masked on this path, although no share is reported.
  if (!r.fitted) {
    Putmessage("No pixels with grey values from 20 to 235 are left inside the grains to fit.");
    return 0;
  }
  const std::string l1 = "Mineral Phase Analysis";
  // \xB1 is the plus-minus sign in Mac Roman. The areas add up to 100, so both carry the same
  // spread.
  const std::string l2 = "Area 1 = " + fixed(r.share, 4) + " \xB1 " + fixed(r.spread, 3) + " %";
  const std::string l3 = "Area 2 = " + fixed(100 - r.share, 4) + " \xB1 " + fixed(r.spread, 3) + " %";
  Sessionlog(Str255(l1));
  Sessionlog(Str255(l2));
  Sessionlog(Str255(l3));
  Showtime(start, Str255(l1 + "\r" + l2 + "\r" + l3), src->PicRect);
  return r.share;
}
