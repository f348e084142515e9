/*
 * Draws the frame around a plot: box, ticks, grid, labels, units and titles. The public functions
 * gather one plot's sizes and ranges into an Axes, and drawFrame turns these into Spanx and Spany,
 * which must be set before xAxis and yAxis run. Besides drawing, the axes leave results for
 * others: the pixels per unit in Tempxscale and Tempyscale, and the position of the value zero in
 * the PlotAxisValues of Info.
 */
#include "plots/plotframe.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "base/numbers.h"
#include "base/prompts.h"  // CurrentSize
#include "display/displayglobals.h"
#include "display/records.h"
#include "measure/outlines.h"  // InvertYCoordinates
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"

namespace {

// Both saturate: a plot of a file's values may reach any magnitude.
SInt16 c16(double v) { return std::isnan(v) ? 0 : SInt16(std::clamp(v, -32000.0, 32000.0)); }

// A frame of a few hundred pixels shows no more ticks than this; a wider
// span (a spectrum from 0 to 1e12 against steps that end at 20,000) takes a
// step ten times coarser as often as it needs, so the axis stays one pass
// per tick that can be seen.
constexpr double kMostTicks = 500;
// A span of 1e12 with a step of 20,000 would take 5e7 ticks; five rounds raise the step to 2e9 and
// leave 500. The loop also ends if the step overflows to infinity, which xAxis tests for.
double boundedStep(double span, double step) {
  while (std::isfinite(step) && span / step > kMostTicks) step *= 10;
  return step;
}

// The grid colour and the zero-line (and shadow) colour from the image's table.
void gridColour() {
  const PicInfo* p = Info;
  const bool special = p->LutMode == 3 || p->LutMode == 5;
  RGBForeColor(&p->CTable[special ? 16 : 245].rgb);
}
void zeroColour() {
  const PicInfo* p = Info;
  const bool special = p->LutMode == 3 || p->LutMode == 5;
  RGBForeColor(&p->CTable[special ? 64 : 248].rgb);
}

void line(SInt32 x1, SInt32 y1, SInt32 x2, SInt32 y2) {
  MoveTo(c16(x1), c16(y1));
  LineTo(c16(x2), c16(y2));
}

void drawRight(const Str255& s, SInt32 right, SInt32 baseline) {
  MoveTo(c16(right - StringWidth(s)), c16(baseline));
  DrawString(s);
}

void drawCentred(const Str255& s, SInt32 x, SInt32 baseline) {
  MoveTo(c16(x - StringWidth(s) / 2), c16(baseline));
  DrawString(s);
}

struct Axes {
  SInt16 W, H, lm, tm, bm, rm;
  SInt32 count;
  double scale, min, max, xinc, yinc;
  Str11 xunits, yunits;
};

// The x axis (steps 3 to 6); fft counts its labels from tick 0.
void xAxis(const Axes& a, SInt32 L, SInt32 X, SInt32 B, SInt32 T, bool fft, SInt32 variant) {
  const SInt16 s = CurrentSize;
  PicInfo* p = Info;
  const SInt32 fw = a.W - a.lm - a.rm;
  // The negated tests also turn away NaN. A plot of a single point has a span of 0 and gets no x
  // axis.
  if (!(Spanx > 0) || !std::isfinite(Spanx) || !(a.xinc > 0)) return;
  const double xinc = boundedStep(Spanx, a.xinc);
  if (!std::isfinite(xinc)) return;
  const SInt16 d = Tickdecimals(Spanx);
  // The extra half percent saves the last tick from rounding: 0.3 / 0.1 comes out just under 3 and
  // would be cut to 2.
  const SInt32 n = SInt32(std::trunc(1.005 * Spanx / xinc));
  const SInt32 tp = std::max<SInt32>(Roundaway(xinc / Spanx * fw), 1);
  const SInt32 w = StringWidth(Realtostring(n * xinc, 1, d));
  // Labels go on every k-th tick, with room for five thirds of a label's width: 30 pixels wide and
  // 20 pixels a tick give 50 / 20 + 1 = 3.
  const SInt32 k = ((w * 5) / 3) / tp + 1;
  double o = 0;
  const bool shifted = !fft && (Plothasxoffset() || (ProfileOfFFT && variant == 0));
  if (!fft) {
    if (Plothasxoffset()) o = p->PlotXOffset;
    else if (ProfileOfFFT && variant == 0) o = -Spanx / 2;
    if (Plotwindow && GetWindowKind(Plotwindow) == kUserHistoWindowKind && variant == 0) o -= Spanx * Histohalfbin;
  }
  // The tick where the value is zero, from which labels are counted so that zero gets one. With o
  // = -40, a step of 10 and k = 3 it is tick 4, and ticks 1, 4 and 7 carry -30, 0 and 30.
  const SInt32 j0 = Roundaway(-o / xinc);
  p->PlotAxisValues[0] = fft ? a.lm : c16(Roundaway(a.lm - o / Spanx * fw));
  Tempxscale = fw / Spanx;
  SInt32 lastEnd = X;
  bool labelled = false;
  for (SInt32 i = 0; i <= n + 1; ++i) {
    double v = i * xinc;
    SInt32 x = Roundaway(v / Spanx * fw + a.lm);
    // Moves a shifted tick to a whole multiple of the step. The small addition settles halves
    // upwards: with o = -5 and a step of 10, ticks 0 and 1 become 0 and 10; without it they would
    // become -10 and 10, and the tick at zero would be lost.
    auto grid = [&](double step) { return std::round((step + o) / xinc + 0.000001) * xinc; };
    if (shifted) {
      v = grid(i * xinc);
      x = Roundaway((v - o) / Spanx * fw + a.lm);
    }
    if (x > L + 2 && x < X - 2) {
      if (GridLines) {
        gridColour();
        line(x, B, x, T);
      }
      if (i > 0 && std::fabs(v) < 0.000001) {
        zeroColour();
        line(x, B, x, T);
      }
      ForeColor(blackColor);
      line(x, T, x, T + 4);
      line(x, B, x, B - 4);
      if (((SInt64(i) - j0) % k + k) % k == 0) {
        const Str255 label = Realtostring(v, 1, d);
        drawCentred(label, x, B + s + s / 3);
        lastEnd = x + StringWidth(label) / 2;
        labelled = true;
      }
    }
    if (GridLines) {
      double h = (i + 0.5) * xinc;
      SInt32 xh = Roundaway(h / Spanx * fw + a.lm);
      if (shifted) {
        h = grid((i + 0.5) * xinc);
        xh = Roundaway((h - o) / Spanx * fw + a.lm);
      }
      if (xh > L + 2 && xh < X - 2) {
        gridColour();
        line(xh, B, xh, T);
        ForeColor(blackColor);
      }
    }
  }
  ForeColor(blackColor);
  // The units follow the last label but start no nearer than 4 pixels to the right of the frame.
  MoveTo(c16(std::max<SInt32>(labelled ? lastEnd + 4 : X + 4, X + 4)), c16(B + s + s / 3));
  DrawString(Str255(a.xunits));
}

// The y axis (steps 7 and 8); false when it is flat.
bool yAxis(const Axes& a, SInt32 L, SInt32 R, SInt32 B, SInt32 T, bool everyFftTick) {
  const SInt16 s = CurrentSize;
  PicInfo* p = Info;
  const SInt32 fh = a.H - a.tm - a.bm;
  // A flat plot has no scale to divide by. The false result makes drawFrame stop there, before the
  // titles and the shadow.
  if (Spany == 0 || !(a.yinc > 0)) {
    Beep();
    return false;
  }
  // The row of the value zero: with a range of -1 to 1, 200 pixels high and ending at row 250, it
  // is 250 - 100 = 150.
  p->PlotAxisValues[1] = c16(Roundaway((a.H - a.bm) + a.min / Spany * fh));
  Tempyscale = fh / Spany;
  // The rounded steps end at 20,000: values of a file spanning far more
  // take a coarser step; spans no step can reach get the frame without ticks.
  const double yinc = boundedStep(std::fabs(Spany), a.yinc);
  const double ticks = 1.005 * Spany / yinc;
  // Written as negated tests so that NaN also ends here. The second limit keeps the tick number j0
  // within 32 bits.
  if (!(ticks <= kMostTicks + 10) || !(std::fabs(a.min / yinc) < 1e9)) return true;
  const SInt16 d = Tickdecimals(Spany);
  const SInt32 n = SInt32(std::trunc(ticks));
  const SInt32 tp = std::max<SInt32>(Roundaway(fh * yinc / Spany), 1);
  const SInt32 k = everyFftTick ? 1 : (2 * s) / tp + 1;
  const SInt32 j0 = everyFftTick ? 0 : Roundaway(-a.min / yinc);
  for (SInt32 i = 0; i <= n + 1; ++i) {
    const double v = everyFftTick ? i * yinc : i * yinc + a.min;
    const SInt32 y = Roundaway((a.H - a.bm) - (v - a.min) / Spany * fh);
    if (!(y > T + 2 && y < B - 2)) continue;
    if (GridLines) {
      gridColour();
      line(L, y, R, y);
    }
    if (i > 0 && std::fabs(v) < 0.000001) {
      zeroColour();
      line(L, y, R, y);
    }
    ForeColor(blackColor);
    line(L, y, L + 4, y);
    line(R, y, R - 4, y);
    if (((SInt64(i) - j0) % k + k) % k == 0) drawRight(Realtostring(v, 1, d), L - 4, y - 1 + s / 2);
  }
  return true;
}

void box(SInt32 L, SInt32 T, SInt32 R, SInt32 B) {
  ForeColor(blackColor);
  Rect r = MakeRect(c16(T), c16(L), c16(B + 1), c16(R + 1));
  FrameRect(&r);
}

void shadow(SInt32 L, SInt32 T, SInt32 R, SInt32 B) {
  zeroColour();
  for (SInt32 j = 1; j <= 2; ++j) {
    MoveTo(c16(L + j), c16(B + j));
    LineTo(c16(R + j), c16(B + j));
    LineTo(c16(R + j), c16(T + j));
  }
  ForeColor(blackColor);
}

void drawFrame(const Axes& a, SInt32 variant, bool fft) {
  const SInt16 s = CurrentSize;
  const PicInfo* p = Info;
  Spanx = std::fabs((a.count - 1) * a.scale);
  Spany = a.max - a.min;
  if (fft) Span = Spanx;
  const SInt32 L = (Doingapdistrib ? a.lm - 20 : a.lm - 10), T = a.tm - 10, B = a.H - (a.bm - 10);
  const SInt32 X = a.W - (a.rm - 10);
  // Slightly wider than X: with W = 500, L = 40 and rm = 20, X is 490 and R is 492.
  const SInt32 R = Roundaway((a.W - L - (a.rm - 10)) * 1.004 + L);
  if (GreyBorder) {
    Rect inside = MakeRect(c16(T), c16(L), c16(B), c16(R));
    EraseRect(&inside);
  }
  box(L, T, R, B);
  xAxis(a, L, X, B, T, fft, variant);
  if (fft) Span = Spany;
  // Exact comparisons: only a range set to these very values gets a label on each tick, counted up
  // from 0.
  const bool everyTick = fft && Fftplotmin == -0.01;
  if (!yAxis(a, L, R, B, T, everyTick && Fftplotmax == 1.01)) return;
  if (!fft && (variant == 0 || variant == 3)) drawRight(Str255(a.yunits), L - 4, T - 4);
  (void)s;
  if (!fft && Imageisplot() && !Plotisuserdata) drawRight(Str255(p->Title), X, T - 4);
  const bool forceCurve = (p->ImageClass == 12 || p->ImageClass == 13) && !Plotisuserdata &&
                          !(p->ImageClass == 12 && p->HeightLabel.view() == "dC/dV");
  if (!fft && forceCurve) {
    Setplotcolour();
    if (DispRetractFC) Drawretractarrow(1);
    if (DispApproachFC) {
      // With both curves shown, retract has row 1 in the plot colour and approach row 2 in black;
      // approach alone takes row 1 in the plot colour.
      if (DispRetractFC) {
        ForeColor(blackColor);
        Drawapproacharrow(2);
      } else {
        Drawapproacharrow(1);
      }
    }
    ForeColor(blackColor);
  }
  // Drawn a second time because the grid and zero lines run right up to the frame and paint over
  // its edge.
  box(L, T, R, B);
  if (GreyBorder) shadow(L, T, R, B);
  if (variant == 3) {
    Str255 t = p->Title;
    const size_t dot = t.view().rfind('.');
    // Cuts the title at its last dot, so "scan.dat" becomes "scan"; a title whose only dot comes
    // first stays whole.
    if (dot != std::string_view::npos && dot >= 1) t = Str255(std::string(t.view().substr(0, dot)));
    const SInt32 y = InvertYCoordinates ? p->ImageHeight - Ftiry - 1 : Ftiry;
    t += "    X:";
    t += Realtostring(Ftirx, 3, 0);
    t += "  Y:";
    t += Realtostring(y, 3, 0);
    drawRight(t, R - 2, T - 4);
  }
}

}  // namespace

SInt16 Tickdecimals(double extent) {
  if (extent >= 10) return 0;
  if (extent >= 1) return 1;
  if (extent >= 0.1) return 2;
  if (extent >= 0.01) return 3;
  return 4;
}

void Drawplotframe(SInt32 variant) {
  // Other variants draw nothing. Variant 2 takes its ranges from the Acplot globals but shares the
  // margins and units of the profile plot.
  if (variant != 0 && variant != 2 && variant != 3) return;
  Axes a;
  if (variant == 2) {
    a = Axes{Acplotw, Acploth, Plotlm, Plottm, Plotbm, Plotrm, Acplotcount, Acplotscale, Acplotmin, Acplotmax,
             Acplotxinc, Acplotyinc, Plotxunits, Plotyunits};
  } else {
    a = Axes{Plotwidth, Plotheight, Plotlm, Plottm, Plotbm, Plotrm, Plotcount, Plotscale, Plotmin, Plotmax,
             Plotxinc, Plotyinc, Plotxunits, Plotyunits};
  }
  drawFrame(a, variant, false);
}

void Drawfftplotframe() {
  const Axes a{Fftplotw, Fftploth, Fftplotlm, Fftplottm, Fftplotbm, Fftplotrm, Fftplotcount, Fftplotscale,
               Fftplotmin, Fftplotmax, Fftplotxinc, Fftplotyinc, Fftplotxunits, Str11("")};
  drawFrame(a, 0, true);
}

// Points right, while Drawretractarrow uses the same shaft with the head on the left. Rows lie 10
// pixels apart, so both fit one above the other.
void Drawapproacharrow(SInt16 row) {
  const SInt32 y = Plottm + 10 * row, x1 = Plotwidth - Plotrm - 30, x2 = Plotwidth - Plotrm - 10;
  line(x1, y, x2, y);
  line(x2, y, x2 - 4, y - 4);
  line(x2, y, x2 - 4, y + 4);
}

void Drawretractarrow(SInt16 row) {
  const SInt32 y = Plottm + 10 * row, x1 = Plotwidth - Plotrm - 30, x2 = Plotwidth - Plotrm - 10;
  line(x1, y, x2, y);
  line(x1, y, x1 + 4, y - 4);
  line(x1, y, x1 + 4, y + 4);
}
