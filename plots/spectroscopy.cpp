/*
 * Processes the fetched spectrum in Stsspec, draws it in the STS window, and makes current maps
 * from whole grids of spectra. A fetch, from Getpixelsts or Showsps, fills Stsspec from the low
 * bias up and runs Processsts; Showfetchedspectrum then averages if asked and calls Plotsts, which
 * records a picture that Updatestswindow scales into the window. Maps bypass Stsspec: Fillstsmap
 * reads one bias plane of the source straight into the current image, and markMap then calibrates
 * the grey levels. Most entry points work on Info, so changing the current image changes what they
 * act on.
 */
#include "plots/spectroscopy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/records.h"
#include "shell/floating.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/tools.h"
#include "state/macro.h"
#include "measure/readouts.h"
#include "plots/linescans.h"
#include "plots/plotrecording.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "state/settings.h"
#include "spm/spmservices.h"
#include "shell/shell.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The running sums of the Option-key average, one a point.
SInt32 Stspixsum[kMaxStsPoints + 1] = {};
// True only when the latest Plotsts call created the window; that call then draws the contents
// itself.
bool Stswindownew = false;
// Side of the square frame in which the plot picture is recorded, in picture units.
SInt16 Stspictside = 0;
// The bias point of each map (and of the last map of each source), by the
// image's identity number: records are reused after an image closes.
std::map<SInt32, SInt32> Stsmapindex;

// Saturates at the SInt16 limits, so a sum or difference that is too large stays at the edge
// instead of wrapping to the other sign.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

// The upper limit on points is what keeps loops over a spectrum inside the fixed arrays of Stsspec
// and Stspixsum.
bool spectraRecord(const PicInfo* p) {
  return p && p != NoInfo && p->Sts && p->Sts->points > 0 && p->Sts->points <= kMaxStsPoints;
}

// A record alone is not enough: its grid samples must also be flagged as loaded.
bool hasSpectra(const PicInfo* p) { return spectraRecord(p) && p->hasSTS && p->STSloaded; }

// Point spectra share the record's points and bias sweep.
bool hasPointSpectra(const PicInfo* p) { return spectraRecord(p) && p->hasSPS && p->SPSloaded; }

// Zero stands for no usable spectra, and callers test for it before they touch the record.
SInt32 points(const PicInfo* p) { return hasSpectra(p) || hasPointSpectra(p) ? p->Sts->points : 0; }

// The size of the sweep without its direction. Together with lowBias it describes the axis of
// Stsspec, which runs upwards even when the sweep fell.
double biasRange(const PicInfo* p) { return p && p->Sts ? std::fabs(double(p->Sts->endv) - p->Sts->startv) : 0; }
double lowBias(const PicInfo* p) { return p && p->Sts ? std::min(p->Sts->startv, p->Sts->endv) : 0; }

Str255 fixed2(double v, SInt16 width) { return Realtostring(v, width, 2); }

// The open image of that identity number; none once it has closed.
PicInfo* openImage(SInt32 id) {
  // Slots are numbered from 1 and may be empty.
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Picwindow[i] ? Getinfoforwin(Picwindow[i]) : nullptr; p && p != NoInfo && p->PicID == id) return p;
  return nullptr;
}
// The identity number of the image that the latest map or stack was made from; Nextstsmap looks
// the image up by it.
SInt32 Stssourceid = 0;

}  // namespace

// Raw counts of an averaged record are sums, so the step is divided by the number averaged: at
// 0.005 per count, 200 counts give 1.0, or 0.5 when averaged is 2. The result is rounded to six
// decimals.
double Valtoi(const PicInfo* p, double raw) {
  if (!p || !p->Sts) return 0;
  const double per = p->Sts->currentstep / std::max<SInt16>(p->Sts->averaged, 1);
  return std::round(raw * per * 1e6) / 1e6;
}

// The inverse of Valtoi, rounded to a whole count. A zero step would divide by zero, so it gives
// 0.
SInt32 Valfromi(const PicInfo* p, double nA) {
  if (!p || !p->Sts || p->Sts->currentstep == 0) return 0;
  return Roundaway(nA * std::max<SInt16>(p->Sts->averaged, 1) / p->Sts->currentstep);
}

// Spreads the points evenly over the sweep: with 101 points from -1 V to 1 V, point 50 is at 0 V.
// A single point has no spacing and gets the low bias.
double Stsbias(const PicInfo* p, SInt32 i) {
  const SInt32 n = points(p);
  if (n < 2) return lowBias(p);
  return lowBias(p) + i * biasRange(p) / (n - 1);
}

// Changes the samples in place, so each step works on the result of the one before, and a second
// call on the same spectrum would process it twice. Fetches therefore copy the raw samples in
// first.
void Processsts(const PicInfo* p, Stsspectrum& st, SInt32 n) {
  if (n < 1 || n > kMaxStsPoints) return;
  SInt16* s = st.s;
  if (SmoothSTS && n > 2) {
    // The means go to a second array so that each one uses unsmoothed neighbours; 0, 3, 9 gives 4
    // in the middle. The two end samples have only one neighbour and stay as they are.
    SInt16 t[kMaxStsPoints + 1];
    for (SInt32 i = 1; i + 1 < n; ++i) t[i] = clamp16(Roundaway(single(s[i - 1] + s[i] + s[i + 1]) / 3.0f));
    for (SInt32 i = 1; i + 1 < n; ++i) s[i] = t[i];
  }
  if (SetIatVzero && p && p->Sts) {
    // The point nearest zero bias counted from the low-bias end, as the
    // spectrum runs; a sweep that misses zero takes its end nearest to it.
    const double range = biasRange(p);
    // From -1 V to 1 V with 101 points this is 1 / 2 * 100 = 50. From 0.5 V to 2 V the result is
    // negative and is limited to point 0.
    const SInt32 z = range > 0 && n > 1 ? Limit(Roundaway(-lowBias(p) / range * (n - 1)), 0, n - 1) : 0;
    // Kept apart because the loop also overwrites s[z]; reading it there would subtract 0 from all
    // later points.
    const SInt32 zero = s[z];
    for (SInt32 i = 0; i < n; ++i) s[i] = clamp16(s[i] - zero);
  }
  if (dIdV && n > 1) {
    // Inner points take the difference across two steps. The ends have only one step, so it is
    // doubled to match: 0, 10, 30 becomes 20, 30, 40. The values are differences in counts, not
    // divided by the bias step.
    SInt16 t[kMaxStsPoints + 1];
    t[0] = clamp16(2 * (s[1] - s[0]));
    for (SInt32 i = 1; i + 1 < n; ++i) t[i] = clamp16(s[i + 1] - s[i - 1]);
    t[n - 1] = clamp16(2 * (s[n - 1] - s[n - 2]));
    std::copy(t, t + n, s);
  }
  // The reference was saved from an already processed spectrum, so it is subtracted last, from
  // samples that have been through the other steps.
  if (SubtractRefSTS && SavedRefSTS)
    for (SInt32 i = 0; i < n; ++i) s[i] = clamp16(s[i] - Refstsspec.s[i]);
}

// Only prepares the text; Showfetchedspectrum decides whether it is shown. The numbers are grid
// positions, not pixels, with y counted from the bottom line.
void Showfetchedsts(PicInfo* p, SInt32 gx, SInt32 gy) {
  char t[80];
  std::snprintf(t, sizeof t, "STS  x = %2d  y = %2d", int(gx), int(gy));
  Messagestr = t;
  Showfetchedspectrum(p);
}

// Plots Stsspec as fetched, or with Option down replaces it by the mean of the spectra fetched
// since Option was first held.
void Showfetchedspectrum(PicInfo* p) {
  const SInt32 n = points(p);
  if (Optionkeydown()) {
    const SInt16 before = Numstspix;
    Numstspix = SInt16(std::min<SInt32>(Numstspix + 1, 32767));
    for (SInt32 i = 0; i < n; ++i) {
      // The first spectrum overwrites the old sums, so they need no clearing when an average
      // starts.
      if (before == 0) Stspixsum[i] = Stsspec.s[i];
      else {
        // The sums keep the full total and only the displayed copy is divided, so rounding does
        // not build up from pixel to pixel.
        Stspixsum[i] += Stsspec.s[i];
        Stsspec.s[i] = clamp16(Stspixsum[i] / Numstspix);
      }
    }
    Showmessage(Numstspix == 1 ? Str255("Mean STS of 1 pixel")
                               : Str255("Mean STS of ") + Long2str(Numstspix) + Str255(" pixels"));
  } else {
    // The first fetch without Option ends the average; the next one with Option starts afresh.
    Numstspix = 0;
    if (Currenttool == kRectTool || Currenttool == kPointTool) Showmessage(Messagestr);
  }
  Plotsts();
}

void Subtractrefspectrum() {
  for (SInt32 i = 0; i < kMaxStsPoints; ++i) Stsspec.s[i] = clamp16(Stsspec.s[i] - Refstsspec.s[i]);
}

// Copies the spectrum as displayed, with the processing already applied, and its pixel for the "R"
// mark.
void Saveasref() {
  Refstsspec = Stsspec;
  Refstspixel = Stspixel;
  SavedRefSTS = true;
}

void Replotpixelsts() {
  // A point spectrum is fetched again from its point; the window is redrawn
  // at its size whichever way the spectrum came.
  PicInfo* p = Info;
  // Fetching again starts from the raw samples, so a changed option is not applied on top of
  // earlier processing. When nothing can be fetched, for instance with Caps Lock down, Stsspec is
  // redrawn as it stands.
  if (hasSpectra(p) ? Getpixelsts(p, Stspixel.v, Stspixel.h, 1) : Showsps(p, Stspixel)) return;
  if (Stsplotwindow) Plotsts();
}

void Changestsmode() {
  dIdV = !dIdV;
  // A reference saved in one mode cannot be compared with spectra in the other, so it is dropped.
  SavedRefSTS = false;
  Plotsts();
  Updatestswindow();
}

// ------------------------------------------------------------ the window

void Plotsts() {
  // Works in four stages: the ranges, the window's size and place, the curve and axes recorded as
  // a picture, and, for a new window, the first drawing. The window variables it sets are also
  // what Updatestswindow and Showstscursor use to turn pixels into bias and current.
  PicInfo* p = Info;
  const SInt32 n = points(p);
  if (n < 1) return;
  // Starting values beyond the SInt16 range, so the first sample replaces both.
  Actualstsplotmin = 1000000;
  Actualstsplotmax = -1000000;
  for (SInt32 i = 0; i < n; ++i) {
    Actualstsplotmin = std::min<SInt32>(Actualstsplotmin, Stsspec.s[i]);
    Actualstsplotmax = std::max<SInt32>(Actualstsplotmax, Stsspec.s[i]);
  }
  // For dI/dV the lower limit ignores Imin and leaves a narrow strip below zero: an Imax of 11
  // gives -1.
  Fixedstsplotmin = Valfromi(p, dIdV ? Imax / -11.0 : Imin);
  Fixedstsplotmax = Valfromi(p, Imax);
  Stsplotlm = Stsplottm = Stsplotrm = Stsplotbm = 10;
  SInt16 width, height;
  if (!Fixedsizestsplot) {
    // Ten pixels a point, but at least the fixed width, then cut to the screen and to the image
    // width and never below 20. The height is half of that.
    SInt32 w = std::max<SInt32>(10 * n, Fixedstsplotw);
    if (w + Stsplotrm + Picbaseleft > Screenwidth) w = Screenwidth - Stsplotrm - Picbaseleft - 10;
    if (p->ImageWidth < w) w = p->ImageWidth;
    width = SInt16(std::max<SInt32>(w, 20));
    height = SInt16(width / 2);
  } else if (!Stsplotwindow) {
    // The fixed size includes the margins, so 10 + 10 is taken off here and added again below.
    width = SInt16(std::max<SInt32>(Fixedstsplotw - 20, 20));
    height = SInt16(std::max<SInt32>(Fixedstsploth - 20, 20));
  } else {
    // An open window keeps its present size: the plot area is what its margins leave.
    Rect r;
    GetWindowPortBounds(Stsplotwindow, &r);
    width = SInt16(std::max<SInt32>(r.right - r.left - Stsplotlm - Stsplotrm, 20));
    height = SInt16(std::max<SInt32>(r.bottom - r.top - Stsplottm - Stsplotbm, 20));
  }
  Stsplotw = SInt16(width + Stsplotlm + Stsplotrm);
  Stsploth = SInt16(height + Stsplottm + Stsplotbm);
  Stswindownew = false;
  if (!Stsplotwindow) {
    // A new window goes to the right of the image window. Port bounds are local, so both corners
    // are converted to global coordinates while that window's port is set.
    Rect r = p->wRect;
    if (p->Wptr) {
      GrafPtr save;
      GetPort(&save);
      SetPort(GetWindowPort(p->Wptr));
      GetWindowPortBounds(p->Wptr, &r);
      Point tl{r.top, r.left}, br{r.bottom, r.right};
      LocalToGlobal(&tl);
      LocalToGlobal(&br);
      r = Rect{tl.v, tl.h, br.v, br.h};
      SetPort(save);
    }
    if (r.right + Stsplotw < Screenwidth) {
      Stsplotl = SInt16(r.right + Hgrout);
      Stsplott = r.top;
    } else {
      Stsplotl = SInt16(Rright + Hgrout);
      Stsplott = Rtop;
    }
    Rect b{Stsplott, Stsplotl, SInt16(Stsplott + Stsploth), SInt16(Stsplotl + Stsplotw)};
    Stsplotwindow = NewCWindow(nullptr, &b, Str255("STS"), true, zoomDocProc, nullptr, true, 0);
    if (!Stsplotwindow) return;
    Stswindownew = true;
  } else {
    SizeWindow(Stsplotwindow, Stsplotw, Stsploth, true);
  }
  SetWindowKind(Stsplotwindow, kStsWindowKind);
  if (!AutoScaleSTS) {
    Stsplotmin = Fixedstsplotmin;
    Stsplotmax = Fixedstsplotmax;
  } else {
    Stsplotmax = Actualstsplotmax;
    // A minimum that is small beside the maximum would put the zero line almost on the frame, so
    // it is replaced: with a maximum of 1100 and a minimum of -10, 10 is below 55 and the axis
    // starts at -100.
    Stsplotmin = std::abs(Actualstsplotmin) >= std::abs(Actualstsplotmax) / 20.0 ? Actualstsplotmin
                                                                                 : Roundaway(Actualstsplotmax / -11.0);
  }
  // Picture units per point, chosen so that the curve spans about 2048 units or more whatever the
  // number of points: 512 points give 4 units each and a side of 511 * 4 + 4 = 2048.
  const double hs = std::max(1.0, 2048.0 / n);
  // Scales the current range to the same length as the bias axis, which makes the picture square.
  // A flat range has no scale of its own and takes hs.
  const double vs = Stsplotmax != Stsplotmin ? (n - 1) / double(Stsplotmax - Stsplotmin) * hs : hs;
  Stspictside = clamp16(Roundaway((n - 1) * hs + 4));
  const Rect frame{0, 0, Stspictside, Stspictside};
  const Plotrecording recording = Beginplotrecording(Stsplotwindow, frame);
  // The old picture is released before its handle is overwritten.
  if (Stsplotpict) KillPicture(Stsplotpict);
  Stsplotpict = OpenPicture(&frame);
  PenNormal();
  // Picture coordinates grow downwards, so the highest current comes out at 0.
  auto y = [&](SInt32 i) { return clamp16(Roundaway((Stsplotmax - Stsspec.s[i]) * vs)); };
  for (SInt32 i = 0; i < n; ++i) {
    const SInt16 x = clamp16(Roundaway(i * hs));
    // Joined lines need a pen position first, so point 0 always takes the other branch, which
    // draws a single dot.
    if (LinePlot && i > 0) LineTo(x, y(i));
    else {
      MoveTo(x, y(i));
      LineTo(x, y(i));
    }
  }
  // The zero lines and 1 V and 1 nA ticks.
  const Stsrecord& s = *p->Sts;
  // Rounded to tenths for placing the axes; equal ends would divide by zero below, so they get no
  // axes at all.
  const double vf = std::round(s.startv * 10) / 10, vl = std::round(s.endv * 10) / 10;
  if (vf != vl) {
    const double L = 0.995 * Stspictside;
    // The low bias as a fraction of the range for either sweep direction. From -1 V to 1 V it is
    // -0.5, which puts the 0 V line at half of L.
    const double f = s.startv < s.endv ? vf / (vl - vf) : vl / (vf - vl);
    const SInt16 x0 = clamp16(Roundaway(-(f * L)));
    const SInt16 y0 = Stsplotmax != Stsplotmin ? clamp16(Roundaway(double(Stsplotmax) / (Stsplotmax - Stsplotmin) * L)) : 0;
    // Picture units for now; Updatestswindow replaces them with window coordinates when it draws
    // the labels.
    p->PlotAxisValues[0] = x0;
    p->PlotAxisValues[1] = y0;
    // Zero volts gets a line over the full height; other whole volts get a short tick centred on
    // the zero-current line.
    auto tick = [&](SInt32 v, double x) {
      const SInt16 xi = clamp16(Roundaway(x));
      if (v == 0) {
        MoveTo(xi, 0);
        LineTo(xi, clamp16(Roundaway(L)));
      } else {
        MoveTo(xi, SInt16(y0 - 50));
        LineTo(xi, SInt16(y0 + 50));
      }
    };
    // The 0.1 V allowance keeps a tick at an end that falls just short of a whole volt.
    if (s.startv < s.endv)
      for (SInt32 v = SInt32(std::trunc(vf - 0.1)); v <= SInt32(std::trunc(vl + 0.1)); ++v) tick(v, (v - vf) / (vl - vf) * L);
    else
      for (SInt32 v = SInt32(std::trunc(vf + 0.1)); v >= SInt32(std::trunc(vl - 0.1)); --v) tick(v, (v - vl) / (vf - vl) * L);
    const double a = Valtoi(p, Stsplotmin), b = Valtoi(p, Stsplotmax);
    // The upper limit bounds the number of ticks, since there is one for each nanoampere.
    if (b > a && b - a < 10000)
      for (SInt32 v = SInt32(std::trunc(b + 0.1)); v >= a - 0.0001; --v) {
        const SInt16 yy = clamp16(Roundaway((b - v) / (b - a) * L));
        if (v == 0) {
          MoveTo(0, yy);
          LineTo(clamp16(Roundaway(L)), yy);
        } else {
          MoveTo(SInt16(x0 - 50), yy);
          LineTo(SInt16(x0 + 50), yy);
        }
      }
  }
  Endplotrecording(recording);
  // A new window is filled at once, and the image window is then brought to the front again so
  // that it stays the active one.
  if (Stswindownew) {
    SelectWindow(Stsplotwindow);
    Updatestswindow();
    if (p->Wptr) SelectWindow(p->Wptr);
  }
}

void Updatestswindow() {
  if (!Stsplotwindow) return;
  PicInfo* p = Info;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(Stsplotwindow));
  Rect all;
  GetWindowPortBounds(Stsplotwindow, &all);
  EraseRect(&all);
  // The picture is stretched from its square frame into the window less its margins, so its own
  // units do not matter here.
  const Rect dest{Stsplottm, Stsplotlm, SInt16(Stsploth - Stsplotbm), SInt16(Stsplotw - Stsplotrm)};
  PenNormal();
  if (Stsplotpict) DrawPicture(Stsplotpict, &dest);
  const double R = biasRange(p);
  const double C = Valtoi(p, double(Stsplotmax) - Stsplotmin);
  // Labels need room, and both ranges are divisors below, so they must be positive.
  if (Stsplotw >= 100 && Stsploth >= 100 && points(p) > 0 && R > 0 && C > 0) {
    const double W = Stsplotw - Stsplotlm - Stsplotrm, H = Stsploth - Stsplottm - Stsplotbm;
    // Window position of 0 V: from -1 V to 1 V over 200 pixels with a margin of 10 it is 10 + 100
    // = 110. It may lie outside the window when the sweep misses zero.
    const SInt16 oh = clamp16(Roundaway(Stsplotlm - W * lowBias(p) / R));
    const SInt16 ov =
        clamp16(Roundaway(H * Stsplotmax / double(Stsplotmax - Stsplotmin) + Stsplottm));
    p->PlotAxisValues[0] = oh;
    p->PlotAxisValues[1] = ov;
    TextFont(geneva);
    TextSize(CurrentSize);
    const SInt16 zero = StringWidth(Str255("0"));
    // Whole volts between labels, so that they do not run into each other. With digits 6 pixels
    // wide on 200 pixels, a range of 2 V gives 1 and a range of 100 V gives 4 + 1 = 5.
    const SInt32 vstep = Roundaway(1.25 * zero / W * R) + 1;
    const Stsrecord& s = *p->Sts;
    const SInt32 vlo = std::min(SInt32(std::trunc(s.endv)), SInt32(std::trunc(s.startv)));
    const SInt32 vhi = std::max(Roundaway(s.endv), Roundaway(s.startv));
    for (SInt32 v = vlo; v <= vhi && v - vlo < 1000; ++v) {
      // Only multiples of the step are written, and zero is left out because the axis lines
      // already mark it.
      if (v == 0 || std::abs(v) % vstep != 0) continue;
      const Str255 t = Long2str(v);
      MoveTo(clamp16(Roundaway(W * v / R + oh - StringWidth(t) / 2 - Stsplotw / 150)),
             SInt16(ov + 2 * CurrentSize - 12 + Stsploth / 25));
      DrawString(t);
    }
    const SInt32 istep = Roundaway(zero / H * C) + 1;
    const SInt32 ilo = SInt32(std::trunc(Valtoi(p, Stsplotmin))), ihi = Roundaway(Valtoi(p, Stsplotmax));
    for (SInt32 i = ilo; i <= ihi && i - ilo < 1000; ++i) {
      if (i == 0 || std::abs(i) % istep != 0) continue;
      const Str255 t = Long2str(i);
      MoveTo(SInt16(oh - StringWidth(t) - CurrentSize / 2 - Stsplotw / 25 + 4),
             clamp16(Roundaway(CurrentSize / 2 + ov - H * i / C - 2.0)));
      DrawString(t);
    }
    TextFont(systemFont);
    TextSize(12);
  }
  SetPort(save);
}

void Showstscursor(Point pt) {
  Drawlabels("  V:", "  I:", "");
  SetCursor(&Toolcursor[kRectTool]);
  const PicInfo* p = Info;
  const SInt32 n = points(p);
  // Two points are the least that define a spacing, and n - 1 is a divisor below.
  if (!Stsplotwindow || n < 2) return;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(Stsplotwindow));
  // The conversion uses the current port, so the STS window's port must be set around it.
  GlobalToLocal(&pt);
  SetPort(save);
  const double W = Stsplotw - Stsplotlm - Stsplotrm;
  if (W <= 0) return;
  // The nearest point: 101 points over 200 pixels are 2 pixels apart, so pixel 110 with a margin
  // of 10 is point 50. Positions further out in the margins fall outside 0 to n - 1 and are
  // ignored.
  const SInt32 i = Roundaway((pt.h - Stsplotlm) / (W / (n - 1)));
  if (i < 0 || i >= n) return;
  Show2stsvalues(Stsbias(p, i), Valtoi(p, Stsspec.s[i]));
  // Does not return until the button is released.
  if (Button() && p->Wptr) Markstspixels();
}

void Markstspixels() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(p->Wptr));
  // Copies are converted to window coordinates, so the stored image pixels stay untouched.
  Point at = Stspixel, ref = Refstspixel;
  Offscreentoscreen(at);
  Offscreentoscreen(ref);
  // Inverting, so that drawing the marks again takes them off.
  auto marks = [&] {
    PenNormal();
    PenSize(3, 3);
    PenMode(patXor);
    MoveTo(SInt16(at.h - 12), at.v);
    LineTo(SInt16(at.h + 12), at.v);
    MoveTo(at.h, SInt16(at.v - 12));
    LineTo(at.h, SInt16(at.v + 12));
    PenNormal();
    if (SavedRefSTS) {
      TextFont(geneva);
      TextSize(24);
      TextFace(bold);
      TextMode(srcXor);
      MoveTo(SInt16(ref.h - 6), SInt16(ref.v + 10));
      DrawString(Str255("R"));
    }
  };
  // The marks are drawn, held while the button is down, and drawn again to remove them. Nothing
  // may change the positions or SavedRefSTS in between, or the second pass would not cancel the
  // first.
  marks();
  while (StillDown()) {
  }
  marks();
  // The "R" leaves its font, size, face and mode set in the port, so they are put back before the
  // port is given up.
  TextFont(systemFont);
  TextSize(12);
  TextFace(normal);
  TextMode(srcOr);
  SetPort(save);
}

void Zoomstswindow() {
  if (!Stsplotwindow) return;
  Stsplotl = SInt16(Rright + Hgrout);
  Stsplott = Rtop;
  MoveWindow(Stsplotwindow, Stsplotl, Stsplott, false);
  // Plotsts takes this size over from the window when Fixedsizestsplot is set; otherwise it works
  // out its own.
  SizeWindow(Stsplotwindow, Fixedstsplotw, Fixedstsploth, true);
  Plotsts();
}

void Closestswindow() {
  if (!Stsplotwindow) return;
  DisposeWindow(Stsplotwindow);
  // Other functions take a null pointer to mean no window, so it is cleared at once. Stsspec is
  // kept, and Plotsts can open the window again from it.
  Stsplotwindow = nullptr;
  if (Stsplotpict) KillPicture(Stsplotpict);
  Stsplotpict = nullptr;
}

namespace {

bool inPointMarkers(const PicInfo* p, Point q) {
  return hasPointSpectra(p) && p->SpsRgn && PtInRgn(q, p->SpsRgn);
}

}  // namespace

void Trackspectra(PicInfo* p, Point q) {
  if (Currenttool != kPointTool || !(AutoOpenSTS || Stsplotwindow)) return;
  if (hasSpectra(p)) {
    // Without this test a resting cursor would fetch the same pixel over and over and, with Option
    // down, count it repeatedly in the average.
    if (q.h == Stspixel.h && q.v == Stspixel.v && Stsplotwindow) return;
    Getpixelsts(p, q.v, q.h, 1);
  } else if (inPointMarkers(p, q) &&
             (std::abs(q.h - Stspixel.h) > 8 || std::abs(q.v - Stspixel.v) > 8 || !Stsplotwindow)) {
    // Showsps stores the spectrum's own point in Stspixel, so the 8-pixel test above means the
    // cursor is still at the same marker and needs no new fetch.
    Showsps(p, q);
  }
}

void Clickspectra(PicInfo* p, Point q) {
  if (!(AutoOpenSTS || Stsplotwindow)) return;
  // Unlike tracking, a click fetches even when the pixel is unchanged.
  if (hasSpectra(p)) Getpixelsts(p, q.v, q.h, 1);
  else if (inPointMarkers(p, q)) Showsps(p, q);
}

// ------------------------------------------------------------ point spectra

bool Showsps(PicInfo* p, Point pt) {
  if (Capslockkeydown() || !hasPointSpectra(p)) return false;
  SInt16 k = 0;
  // Keeps the index inside Spsspec and Spscoords, whose element 0 is unused; k can therefore stay
  // 0 for no match.
  const SInt16 count = SInt16(std::clamp<SInt32>(Numspsspectra, 0, kMaxSpsSpectra));
  for (SInt16 i = 1; i <= count; ++i)
    if (std::abs(Spscoords[i].h - pt.h) <= 8 && std::abs(Spscoords[i].v - pt.v) <= 8) k = i;
  if (k == 0) return false;
  Stspixel = Spscoords[k];
  const Stsrecord& r = *p->Sts;
  const SInt32 n = r.points;
  // The point spectra hold their samples from element 1.
  const bool reversed = !(r.endv > r.startv);
  // With 3 samples a falling sweep reads elements 3, 2, 1 and a rising one 1, 2, 3, so Stsspec
  // always starts at the low bias.
  for (SInt32 i = 0; i < n; ++i) Stsspec.s[i] = Spsspec[size_t(k)].s[reversed ? n - i : i + 1];
  // The first sample of a point spectrum is often a spike.
  if (n > 1 && std::abs(SInt32(Stsspec.s[0])) > 2 * std::abs(SInt32(Stsspec.s[1]))) Stsspec.s[0] = Stsspec.s[1];
  p->Sts->averaged = 1;
  // Comes after the first sample has been replaced, so that smoothing does not spread a spike to
  // its neighbour.
  Processsts(p, Stsspec, n);
  char t[80];
  std::snprintf(t, sizeof t, "SPS %d  x = %2d  y = %2d", int(k), int(Stspixel.h), int(Stspixel.v));
  Messagestr = t;
  Showfetchedspectrum(p);
  return true;
}

void Showspsrgn() {
  PicInfo* p = Info;
  if (p == NoInfo || !hasPointSpectra(p) || !Roiarray[8].used) return;
  // The marker boxes are kept in slot 8 and are brought back as the image's region only to be
  // framed.
  Restorefromroiarray(8);
  // Inverted, so that showing the boxes again takes them off.
  if (p->RoiRgn)
    Drawintoimage(p, [&] {
      PenNormal();
      PenMode(patXor);
      FrameRgn(p->RoiRgn);
      PenNormal();
    });
  // Clears the selection state again, so the boxes do not stay behind as a selection.
  p->RoiShowing = false;
  p->RoiType = kRoiNone;
  Updatepicwindow();
}

// ------------------------------------------------------------ maps

SInt16 Getstssample(const PicInfo* s, SInt32 x, SInt32 y, SInt32 k) {
  // Pixels without a grid point read as 0. The caller must keep k within 0 to points - 1, as it is
  // not checked here.
  const SInt64 at = Stsgridpoint(s, y, x);
  if (at < 0) return 0;
  const Stsrecord& r = *s->Sts;
  const SInt32 j = r.endv > r.startv ? k : r.points - 1 - k;
  return r.data[size_t(at + SInt64(j) * r.gridx * r.gridy)];
}

// Writes into Info, so the destination must be current, and s must have loaded spectra and k must
// be a valid point; the callers see to both.
void Fillstsmap(const PicInfo* s, SInt32 k) {
  PicInfo* map = Info;
  const Stsrecord& r = *s->Sts;
  // The larger of the two extremes serves both signs, so that zero current stays at the same grey.
  // The lowest value is widened before negation because -(-32768) does not fit in SInt16.
  const SInt32 m = AutoScaleSTS ? std::max<SInt32>(r.highest, -SInt32(r.lowest))
                                : std::max(Valfromi(s, Imax), -Valfromi(s, Imin));
  // A range below 128 counts still gets one count per grey level.
  Stsmapstep = std::max<SInt32>(m / 128, 1);
  // The current of one grey level; markMap builds the calibration from it, so it must run after
  // this function.
  Stsmapcurrent = Valtoi(s, Stsmapstep);
  const SInt32 w = std::min(map->ImageWidth, s->ImageWidth), h = std::min(map->ImageHeight, s->ImageHeight);
  std::vector<UInt8> line(size_t(std::max<SInt32>(w, 1)));
  const size_t plane = size_t(r.gridx) * size_t(r.gridy);
  const SInt32 j = r.endv > r.startv ? k : r.points - 1 - k;
  const SInt16* base = r.data.data() + size_t(j) * plane;
  for (SInt32 y = 0; y < h; ++y) {
    // Stsgridpoint returns -1 or an index, never -2, so the first pixel of each line always works
    // out its grey. After that a grey is reused across the block of its grid point.
    SInt64 last = -2;
    UInt8 grey = 127;
    for (SInt32 x = 0; x < w; ++x) {
      const SInt64 at = Stsgridpoint(s, y, x);
      if (at != last) {
        const SInt32 v = at < 0 ? 0 : base[at];
        // Zero is 127 and positive currents get lower values. With a range of 1280 the step is 10:
        // 500 counts give 77 and -500 give 177.
        grey = UInt8(std::clamp<SInt32>(127 - v / Stsmapstep, 0, 254));
        last = at;
      }
      line[size_t(x)] = grey;
    }
    Putline(0, y, w, line.data());
  }
}

namespace {

Str255 mapTitle(const PicInfo* s, SInt32 k) {
  return Str255(Str255(s->Title).view().substr(0, 20)) + Str255(" V=") + fixed2(Stsbias(s, k), 4);
}

// Turns m into a plain current map. It drops any spectra, so the map cannot itself be the source
// of another map.
void markMap(PicInfo* m, SInt32 k) {
  m->isSTSmap = true;
  m->hasSTS = m->STSloaded = m->hasSPS = m->SPSloaded = false;
  m->Sts.reset();
  m->ImageClass = 19;
  m->ZUnit = "nA";
  // Undoes the grey scale of Fillstsmap: grey 127 reads as 0 and grey 117 as 10 steps of positive
  // current.
  m->Coefficients[0] = 127 * Stsmapcurrent;
  m->Coefficients[1] = -Stsmapcurrent;
  Stsmapindex[m->PicID] = k;
}

// A map of bias point k (from the low-bias end) of s in a new window.
void makeMap(PicInfo* s, SInt32 k) {
  const SInt32 start = SInt32(TickCount());
  Stssourceinfo = s;
  Stssourceid = s->PicID;
  // The source gets an entry as well, so stepping works with either the source or one of its maps
  // in front.
  Stsmapindex[s->PicID] = k;
  if (!Newpicwindow(mapTitle(s, k), SInt16(s->ImageWidth), SInt16(s->ImageHeight))) return;
  // By now Info is the new window, while s still points to the source.
  Fillstsmap(s, k);
  markMap(Info, k);
  Updatepicwindow();
  Showtime(start, "Make STS Map", Info->PicRect);
  Sessionlog(Str255("+V = ") + Realtostring(Stsbias(s, k), 0, 2));
}

}  // namespace

void Makestsmap(double bias) {
  PicInfo* s = Info;
  // Maps come from grid spectra; point spectra have no pixel of their own.
  const SInt32 n = hasSpectra(s) ? points(s) : 0;
  if (n < 1) return;
  // A macro, or Option held, uses the bias passed in without asking.
  if (!Macro && !OptionKeyWasDown) {
    bool cancelled = false;
    const Str255 prompt = Str255("Voltage For STS Map (") + fixed2(s->Sts->startv, 4) + Str255(" < V < ") +
                          fixed2(s->Sts->endv, 4) + Str255(")");
    bias = Getreal(prompt, bias, 2, cancelled);
    if (cancelled) return;
  }
  // Bias points counted from the low-bias end whichever way the sweep ran,
  // so that the title states the bias of the samples the map holds.
  const double R = biasRange(s);
  // With 401 points from -2 V to 2 V, a bias of 0.5 is 2.5 / 4 * 400 = point 250. A bias outside
  // the sweep takes the nearer end.
  const SInt32 k = R > 0 && n > 1 ? Limit(Roundaway((bias - lowBias(s)) / R * (n - 1)), 0, n - 1) : 0;
  makeMap(s, k);
}

void Nextstsmap(SInt16 step) {
  // The source may have closed since the last map: it is found again by
  // its identity, never through a record that may have been freed.
  PicInfo* s = openImage(Stssourceid);
  Stssourceinfo = s;
  if (!hasSpectra(s)) return;
  // Steps from the point recorded for the current image; one without an entry counts as point 0.
  // At either end the same point is mapped again.
  const SInt32 k = Limit(Stsmapindex[Info->PicID] + step, 0, s->Sts->points - 1);
  makeMap(s, k);
}

void Makestsstack() {
  PicInfo* s = Info;
  const SInt32 n = hasSpectra(s) ? points(s) : 0;
  if (n < 1) return;
  // One map image for each bias point, computed in double so that a large product cannot overflow.
  // Some 262000 bytes must remain free beyond it.
  const double needed = double(s->ImageSize) * n;
  if (needed > double(Getfreemem()) - 262000) {
    Notenoughmemforsts("Not Enough Memory To Create STS Stack", needed);
    return;
  }
  const SInt32 start = SInt32(TickCount());
  Stssourceinfo = s;
  Stssourceid = s->PicID;
  if (!Newpicwindow(Str255(Str255(s->Title).view().substr(0, 21)) + Str255(" STS Stack"), SInt16(s->ImageWidth),
                    SInt16(s->ImageHeight)))
    return;
  // The new window itself becomes the first slice, which is why the loop adds slices only from k =
  // 1 on.
  if (!Makestackfromwindow()) return;
  PicInfo* st = Info;
  st->SPMstack = true;
  st->LEEDIVstack = st->LIVplotStack = st->ROIstack = false;
  SuppressLog = true;
  for (SInt32 k = 0; k < n; ++k) {
    // Addslice and Fillstsmap act on the current image, so the stack is made current for each
    // slice.
    Info = st;
    if (k > 0 && !Addslice(false)) break;
    st->Title = Str31(mapTitle(s, k).view().substr(0, 31));
    Updatetitlebar();
    Fillstsmap(s, k);
    // Repeated for each slice; the entry in Stsmapindex ends as the last point mapped.
    markMap(st, k);
    st->SPMstack = true;
    Updatepicwindow();
    if (st->StackInfo) Setslicerec(st, st, st->StackInfo->CurrentSlice);
    // Stopping early keeps the slices made so far and still reaches the lines below that turn
    // logging on again.
    if (Commandperiod()) break;
  }
  SuppressLog = false;
  Info = st;
  Showtime(start, "Make STS Stack", st->PicRect);
}

// ------------------------------------------------------------ the menu

void Dospectramenu(SInt16 item) {
  switch (item) {
    case Menu::SpmSpectra::ShowSTSPlot:
      // The same item opens and closes the plot.
      if (Stsplotwindow) Closeawindow(Stsplotwindow);
      else Plotsts();
      break;
    case Menu::SpmSpectra::ShowSPSRegion: Showspsrgn(); break;
    case Menu::SpmSpectra::IVToDIDV: Changestsmode(); break;
    case Menu::SpmSpectra::SaveAsReference: Saveasref(); break;
    case Menu::SpmSpectra::SubtractReference:
      SubtractRefSTS = !SubtractRefSTS;
      Replotpixelsts();
      break;
    // The 0 is only the value first offered in the prompt, unless a macro or Option skips the
    // question.
    case Menu::SpmSpectra::MakeSTSMap: Makestsmap(0); break;
    case Menu::SpmSpectra::MakeSTSStack: Makestsstack(); break;
    case Menu::SpmSpectra::STSOptions: Stsoptionsbox(); break;
    default: break;
  }
}

// ------------------------------------------------------------ the options

void Stsoptionsbox() {
  constexpr SInt16 kStsOptionsDialog = 1750;
  Displaydialog(kStsOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  const PicInfo* p = Info;
  // Kept because typing in the range fields changes Imin and Imax at once, before the pair can be
  // checked.
  const single keptMin = Imin, keptMax = Imax;
  Setdreal(d, 11, std::fabs(Imin), 2);
  Setdreal(d, 12, std::fabs(Imax), 2);
  auto enable = [&](SInt16 item, bool on) {
    if (on) Enablenmdlogcon(d, item);
    else Disablenmdlogcon(d, item);
  };
  // Each pass sets all controls from the settings again, so a click only has to change its
  // setting. Items 9 and 10 show the two sides of dIdV and act as a pair.
  do {
    Setdlogitem(d, 5, AutoLoadSTS);
    Setdlogitem(d, 6, LoadSecondImage);
    Setdlogitem(d, 7, AutoOpenSTS);
    Setdlogitem(d, 8, AutoScaleSTS);
    Setdlogitem(d, 9, !dIdV);
    Setdlogitem(d, 10, dIdV);
    Setdlogitem(d, 16, SmoothSTS);
    Setdlogitem(d, 17, SetIatVzero);
    for (SInt16 i : {7, 8, 9, 10, 16, 17}) enable(i, AutoLoadSTS);
    enable(6, AutoLoadSTS && SPMmanufac == 2);
    // The fixed range has no effect while autoscaling, so its fields are hidden then.
    for (SInt16 i = 11; i <= 15; ++i) {
      if (AutoScaleSTS) HideDialogItem(d, i);
      else ShowDialogItem(d, i);
    }
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 5: AutoLoadSTS = !AutoLoadSTS; break;
      case 6: LoadSecondImage = !LoadSecondImage; break;
      case 7: AutoOpenSTS = !AutoOpenSTS; break;
      case 8: AutoScaleSTS = !AutoScaleSTS; break;
      case 9: case 10: dIdV = !dIdV; break;
      // The field shows a magnitude; the lower limit is always stored as zero or negative.
      case 11: Imin = single(-std::fabs(Getdreal(d, 11))); break;
      case 12: Imax = single(Getdreal(d, 12)); break;
      case 16: SmoothSTS = !SmoothSTS; break;
      case 17: SetIatVzero = !SetIatVzero; break;
      case 25: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  if (Itemhit == 1) {
    // Both fields are read once more, so the check below sees the text as it stands when the
    // dialog is accepted.
    Imin = single(-std::fabs(Getdreal(d, 11)));
    Imax = single(Getdreal(d, 12));
    if (Imax <= Imin) {
      // The range in force stays.
      Imin = keptMin;
      Imax = keptMax;
    }
    if (p && p->Sts) {
      Fixedstsplotmin = Valfromi(p, Imin);
      Fixedstsplotmax = Valfromi(p, Imax);
    }
  }
  Dismissdialog();
  // Redraws the present Stsspec with the new scale; smoothing and zeroing are applied in
  // Processsts, when a spectrum is fetched.
  if (Stsplotwindow) Plotsts();
}
