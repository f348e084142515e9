/*
 * Picks grey levels from the shared 256-level Histogram and stretches the slices of an RGB stack
 * with them. Histogrampc, Histomodetomaxpc and Findbackandmodalgrey first call Getsmoothhistogram,
 * whereas Fuzzyedge, Secondmaxinhistogram and Findmaxentropythresh read the counts an earlier call
 * left, so Histogram must be filled before them. The RGB routines get their levels from
 * Findslicelimits, which changes the current slice, the selection and Histogram; both select the
 * earlier slice again when done.
 */
#include "cells/histotools.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "spm/differential.h"

namespace {

// Levels outside 0..255 count as empty, so Fuzzyedge can look one level to either side of 0 or
// 255.
SInt32 at(SInt32 i) { return i >= 0 && i <= 255 ? Histogram[i] : 0; }

// The first level in lo..hi with the highest count.
SInt16 firstPeak(SInt16 lo, SInt16 hi) {
  SInt16 best = lo;
  for (SInt16 i = lo; i <= hi; ++i)
    if (Histogram[i] > Histogram[best]) best = i;
  return best;
}

// The sum is formed in 64 bits and the division truncates: 25 per cent of the way from 120 to 202
// is 14050 / 100, or 140.
SInt16 between(SInt64 a, SInt64 b, SInt16 pc) { return SInt16((a * (100 - pc) + SInt64(pc) * b) / 100); }

bool rgbStack() { return Info->StackInfo && Info->StackInfo->StackType == 1 && Info->StackInfo->nSlices >= 3; }

}  // namespace

void Rgbtohsv(SInt16 r, SInt16 g, SInt16 b, double& h, double& s, double& v) {
  const double rr = (255 - r) / 255.0, gg = (255 - g) / 255.0, bb = (255 - b) / 255.0;
  v = std::max({0.0, rr, gg, bb});
  if (v == 0) {
    s = 0;
    h = -1;
    return;
  }
  const double m = std::min({1.0, rr, gg, bb});
  const double d = v - m;
  s = d / v;
  // A grey other than white has no hue: 0 is given.
  if (d == 0) {
    h = 0;
    return;
  }
  // The largest complement picks the sector and the difference of the other two shifts the hue by
  // up to 40 either way. With r 255, g 0, b 255 the green complement leads, and 0 / 1 + 2 gives
  // 80. A negative result of the first branch wraps, -20 becoming 220.
  if (rr == v) h = (gg - bb) / d;
  else if (gg == v) h = (bb - rr) / d + 2;
  else h = (rr - gg) / d + 4;
  h *= 40;
  if (h < 0) h += 240;
}

void Findbackandmodalgrey(SInt16& back, SInt16& modal) {
  Getsmoothhistogram();
  back = firstPeak(0, 64);
  modal = 0;
  SInt32 best = 0;
  // The background is at most 64, so i - 1 and i + 1 stay in range. Equal peaks go to the higher
  // level.
  for (SInt32 i = back + 28; i <= 228; ++i) {
    if (Histogram[i] >= best && Histogram[i] >= Histogram[i - 1] && Histogram[i] >= Histogram[i + 1]) {
      modal = SInt16(i);
      best = Histogram[i];
    }
  }
}

SInt16 Bumpinhistogram() {
  Maxbininhistogram();
  Histoseconddiff();
  // Without a dip below 0 the search starts at the first level.
  SInt16 idx = 8;
  SInt32 lowest = 0;
  for (SInt16 i = 8; i <= 128; ++i) {
    if (Histogram[i] < 0 && Histogram[i] < lowest) {
      lowest = Histogram[i];
      idx = i;
    }
  }
  // Starting two past the deepest dip keeps j - 2 from reaching below it.
  for (SInt32 j = idx + 2; j <= 128; ++j) {
    const SInt32 s = Histogram[j];
    if (s <= Histogram[j - 2] && s <= Histogram[j - 1] && s <= Histogram[j + 1] && s <= Histogram[j + 2])
      return SInt16(j);
  }
  return 0;
}

SInt16 Histogrampc(SInt16 pc) {
  Getsmoothhistogram();
  Histolastbin = 0;
  const SInt16 peak = firstPeak(8, 128);
  const SInt32 third = Histogram[peak] / 3;
  SInt16 late = 0;
  for (SInt16 i = 20; i <= 128; ++i) {
    bool above = Histogram[i] > third;
    // A later peak must exceed a third of the main one and every other level within 20 of it, so a
    // plateau fails. Starting i at 20 keeps i + j from going below 0.
    for (SInt16 j = -20; j <= 20 && above; ++j)
      if (j != 0 && Histogram[i] <= Histogram[i + j]) above = false;
    if (above) late = i;
  }
  Histomaxbin = std::max(peak, late);
  for (SInt16 i = 8; i <= 255; ++i)
    if (Histogram[i] > 32) Histolastbin = i;
  return between(Histomaxbin, Histolastbin, pc);
}

double Fuzzyedge(SInt16 level) {
  SInt64 total = 0;
  for (SInt32 i = std::max<SInt32>(level, 0); i <= 255; ++i) total += Histogram[i];
  if (total == 0) return 1.0;
  const SInt64 edge = SInt64(at(level - 1)) + at(level) + at(level + 1);
  return 4.0 * double(edge) / double(total);
}

void Findstretchlimits(const SInt32* h, SInt32 t, SInt16& lo, SInt16& hi) {
  lo = 255;
  hi = 0;
  for (SInt16 i = 0; i <= 255; ++i)
    if (h[i] > t) {
      lo = i;
      break;
    }
  for (SInt16 i = 255; i >= 0; --i)
    if (h[i] > t) {
      hi = i;
      break;
    }
}

namespace {

// The stretch limits of slice n of the current RGB stack. The dark limit
// clips no more than kStretchdarktail pixels: a share of the frame clips the
// few darkest objects of a large frame, whose levels a camera's noise
// spreads so that no level of theirs holds that share, down to the level of
// the cells they lie on.
constexpr SInt64 kStretchdarktail = 10;
void Findslicelimits(SInt32 n, SInt16& lo, SInt16& hi) {
  Resettosliceblind(n);
  Selectall(false);
  Getrecthistogram();
  SInt64 total = 0;
  for (SInt32 c : Histogram) total += c;
  Findstretchlimits(Histogram, SInt32(total / 10000), lo, hi);
  SInt64 above = 0;
  // In a frame of 1960000 pixels a level needs more than 196 counts, so dark pixels at 10 a level
  // up to 209 are missed above. The walk down from 255 sums them, 10 at 209 and 20 at 208, and
  // raises hi to 208.
  for (SInt16 i = 255; i > hi; --i) {
    above += Histogram[i];
    if (above > kStretchdarktail) {
      hi = i;
      break;
    }
  }
}

}  // namespace

void Enhancergbcontrast() {
  if (!rgbStack()) return;
  const SInt32 current = Info->StackInfo->CurrentSlice;
  for (SInt32 n = 1; n <= 3; ++n) {
    SInt16 lo = 0, hi = 0;
    Findslicelimits(n, lo, hi);
    Info->LutMode = 3;
    Info->LutStart = lo;
    Info->LutEnd = hi;
    Updatelut();
    Applylookuptable();
  }
  Resettosliceblind(current);
  Killroi();
}

SInt16 Maxentropylevel(const SInt32* h) {
  double total = 0;
  for (SInt32 i = 0; i < 256; ++i) total += double(h[i]);
  if (total <= 0) return -1;
  double P[256];
  double run = 0;
  for (SInt32 i = 0; i < 256; ++i) {
    Realhistogram[i] = double(h[i]) / total;
    run += Realhistogram[i];
    P[i] = run;
  }
  SInt16 best = 0;
  double bestSum = -1e300;
  for (SInt32 t = 0; t < 256; ++t) {
    double below = 0, above = 0;
    // An empty class adds no entropy, and the test also avoids dividing by 0.
    if (P[t] > 0)
      for (SInt32 i = 0; i <= t; ++i)
        if (Realhistogram[i] > 0) {
          const double q = Realhistogram[i] / P[t];
          below -= q * std::log(q);
        }
    const double Q = 1.0 - P[t];
    if (Q > 0)
      for (SInt32 i = t + 1; i < 256; ++i)
        if (Realhistogram[i] > 0) {
          const double q = Realhistogram[i] / Q;
          above -= q * std::log(q);
        }
    // The strict test keeps the lowest of equally good thresholds.
    if (below + above > bestSum) {
      bestSum = below + above;
      best = SInt16(t);
    }
  }
  return best;
}

SInt16 Findmaxentropythresh() {
  const SInt16 level = Maxentropylevel(Histogram);
  if (level < 0) return -1;
  Showmessage(Str255("Max Entropy Thr = ") + Long2str(level));
  return level;
}

SInt16 Secondmaxinhistogram() {
  SInt16 best = 64;
  for (SInt16 i = 64; i <= 255; ++i)
    if (Histogram[i] > Histogram[best]) best = i;
  Histomaxbin = Histogram[best] > 0 ? best : SInt16(0);
  return Histomaxbin;
}

SInt16 Histomodetomaxpc(SInt16 pc) {
  Getsmoothhistogram();
  Histomaxbin = firstPeak(4, 255);
  Histolastbin = 0;
  for (SInt16 i = 4; i <= 255; ++i)
    if (Histogram[i] > 2) Histolastbin = i;
  return between(Histomaxbin, Histolastbin, pc);
}

void Findrgbhistolimits(SInt16& lo, SInt16& hi) {
  // These inverted limits suit the min and max below, and are also the answer when there is no RGB
  // stack.
  lo = 255;
  hi = 0;
  if (!rgbStack()) return;
  const SInt32 current = Info->StackInfo->CurrentSlice;
  for (SInt32 n = 1; n <= 3; ++n) {
    SInt16 l = 0, h = 0;
    Findslicelimits(n, l, h);
    lo = std::min(lo, l);
    hi = std::max(hi, h);
  }
  Resettosliceblind(current);
}

void Threshatmaxentropy() {
  // Findmaxentropythresh reads Histogram, so it must be filled first. When it is empty the level
  // is -1 and no threshold is set.
  Dohistogram();
  Drawhistogram();
  const SInt16 level = Findmaxentropythresh();
  if (level >= 0) Enablethresholding(level);
}
