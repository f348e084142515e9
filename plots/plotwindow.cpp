#include "plots/plotwindow.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "shell/init.h"  // Standardvalues
#include "measure/results.h"  // Umean, Nstandards
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

namespace {

// Value v of the current image as the plot shows it: calibrated unless the
// image has no density function or is a transform.
bool plotsCalibrated(const PicInfo* p) { return p->DensityFunction != 10 && !p->isFFT; }

double valueAt(const PicInfo* p, SInt32 x, SInt32 y, bool calibrated) {
  if (x < 0 || y < 0 || x >= p->ImageWidth - 1 || y >= p->ImageHeight - 1) {
    // The edge: the default value, as every corner of the cell takes it.
    const SInt32 v = std::clamp<SInt32>(Profiledefaultvalue, 0, 255);
    return calibrated ? Cvalue[v] : double(v);
  }
  const UInt8 v = UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]);
  return calibrated ? Cvalue[v] : double(v);
}

double interpolate(const PicInfo* p, double x, double y, bool calibrated) {
  if (x < 0 || y < 0 || x >= p->ImageWidth - 1 || y >= p->ImageHeight - 1) return valueAt(p, -1, -1, calibrated);
  const SInt32 xb = SInt32(x), yb = SInt32(y);
  const double fx = x - xb, fy = y - yb;
  auto at = [&](SInt32 xx, SInt32 yy) {
    const UInt8 v = UInt8(p->PixelBase[ptrdiff_t(yy) * p->RowBytes + xx]);
    return calibrated ? Cvalue[v] : double(v);
  };
  const double ul = at(xb, yb), ur = at(xb + 1, yb), ll = at(xb, yb + 1), lr = at(xb + 1, yb + 1);
  const double top = ul + fx * (ur - ul), bottom = ll + fx * (lr - ll);
  return top + fy * (bottom - top);
}

// The plot's units and decimals from the current image.
void takeImageUnits(const PicInfo* p) {
  const bool spatial = p->SpatiallyCalibrated && p->XScale > 0;
  Plotxscale = spatial ? p->XScale : 1.0;
  Plotxunits = spatial ? Str11(p->XYUnit) : Str11("pixels");
  Plotyunits = plotsCalibrated(p) && p->ZUnit.length() > 0 ? Str11(p->ZUnit) : Str11("value");
  Plotprecx = spatial ? std::max<SInt16>(Precx, 2) : 0;
  Plotprecz = plotsCalibrated(p) ? std::max<SInt16>(Precz, 2) : 0;
  Plottitle = p->Title;
  ProfileOfFFT = p->isFFT;
}

// Averages the profile over Linewidth samples across the direction (ux, uy).
double sampleAcross(const PicInfo* p, double x, double y, double ux, double uy, bool calibrated) {
  const SInt32 w = std::max<SInt32>(Linewidth, 1);
  if (w == 1) return interpolate(p, x, y, calibrated);
  double sum = 0;
  for (SInt32 k = 0; k < w; ++k) {
    const double o = k - (w - 1) * 0.5;
    sum += interpolate(p, x - uy * o, y + ux * o, calibrated);
  }
  return sum / w;
}

Str255 number(double v, SInt16 decimals) { return Realtostring(v, 1, decimals); }

void drawRight(const Str255& s, SInt16 right, SInt16 baseline) {
  MoveTo(SInt16(right - StringWidth(s)), baseline);
  DrawString(s);
}

}  // namespace

double Getinterpolatedpixel(double x, double y) {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return Profiledefaultvalue;
  return interpolate(p, x, y, false);
}

void Computeplotminandmax() {
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  if (InvertPlots) std::reverse(Plotdata.begin(), Plotdata.begin() + n);
  double lo = 1e300, hi = -1e300;
  for (SInt32 i = 0; i < n; ++i) {
    lo = std::min(lo, double(Plotdata[size_t(i)]));
    hi = std::max(hi, double(Plotdata[size_t(i)]));
  }
  if (n == 0) lo = hi = 0;
  Actualplotmin = lo;
  Actualplotmax = hi;
}

void Plottoolongmsg() {
  Puterror(Str255("Profile plots are limited to ") + Long2str(kMaxPlotPoints - 1) + " pixels.");
}

void Makeplotwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  const Rect r = MakeRect(top, left, SInt16(top + height), SInt16(left + width));
  Plotwindow = NewCWindow(nullptr, &r, Plottitle, true, noGrowDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (Plotwindow) SetWindowKind(Plotwindow, kPlotWindowKind);
}

void Drawplot(const Rect& r) {
  EraseRect(&r);
  Rect frame = MakeRect(SInt16(r.top + Plottm), SInt16(r.left + Plotlm), SInt16(r.bottom - Plotbm),
                        SInt16(r.right - Plotrm));
  if (frame.right - frame.left < 4 || frame.bottom - frame.top < 4) return;
  PenNormal();
  ForeColor(blackColor);
  FrameRect(&frame);
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  double lo = AutoscalePlots ? Actualplotmin : ProfilePlotMin;
  double hi = AutoscalePlots ? Actualplotmax : ProfilePlotMax;
  if (!(hi > lo)) hi = lo + 1;
  const double fw = frame.right - frame.left - 1, fh = frame.bottom - frame.top - 1;
  const double xrange = std::max<SInt32>(n - 1, 1) / (Plotxscale > 0 ? Plotxscale : 1.0);
  Tempxscale = fw / xrange;
  Tempyscale = fh / (hi - lo);
  auto px = [&](SInt32 i) { return SInt16(frame.left + std::lround(double(i) * fw / std::max<SInt32>(n - 1, 1))); };
  auto py = [&](double v) {
    const double c = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    return SInt16(frame.bottom - 1 - std::lround(c * fh));
  };
  RgnHandle saved = NewRgn();
  GetClip(saved);
  ClipRect(&frame);
  for (SInt32 i = 0; i < n; ++i) {
    const SInt16 x = px(i), y = py(Plotdata[size_t(i)]);
    if (i == 0 || !LinePlot) MoveTo(x, y);
    LineTo(x, y);
  }
  const bool calibration = Plotwindow && GetWindowKind(Plotwindow) == kCalibPlotWindowKind;
  if (calibration) {
    // The standards as circles on the fitted curve's axes.
    for (SInt32 i = 1; i <= std::min<SInt32>(Nstandards, 20); ++i) {
      const SInt16 x = SInt16(frame.left + std::lround(Umean[i] * fw / 255.0)), y = py(Standardvalues[i]);
      const Rect dot = MakeRect(SInt16(y - 3), SInt16(x - 3), SInt16(y + 4), SInt16(x + 4));
      FrameOval(&dot);
    }
  }
  SetClip(saved);
  DisposeRgn(saved);
  if (!DrawPlotLabels) return;
  TextFont(geneva);
  TextSize(9);
  drawRight(number(hi, Plotprecz), SInt16(frame.left - 4), SInt16(frame.top + 8));
  drawRight(number(lo, Plotprecz), SInt16(frame.left - 4), SInt16(frame.bottom));
  drawRight(Str255(Plotyunits), SInt16(frame.left - 4), SInt16((frame.top + frame.bottom) / 2 + 4));
  MoveTo(frame.left, SInt16(frame.bottom + 12));
  DrawString(Str255("0"));
  drawRight(number(xrange, Plotprecx), frame.right, SInt16(frame.bottom + 12));
  const Str255 xlabel = Str255(Plotxunits);
  MoveTo(SInt16((frame.left + frame.right - StringWidth(xlabel)) / 2), SInt16(frame.bottom + 24));
  DrawString(xlabel);
  if (calibration && Info->DensityFunction != 10) {
    MoveTo(SInt16(frame.left + 6), SInt16(frame.top + 12));
    DrawString(Str255("r^2 = ") + number(Fitgoodness, 4) + "  sd = " + number(Fitsd, 4));
  }
}

void Updateplotwindow() {
  if (!Plotwindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Plotwindow));
  Rect r;
  GetWindowPortBounds(Plotwindow, &r);
  Drawplot(r);
  SetPort(savePort);
}

void Closeplotwindow() {
  if (!Plotwindow) return;
  DisposeWindow(Plotwindow);
  Plotwindow = nullptr;
}

void Setupplot(Point start, bool) {
  Plotstart = start;
  SInt16 width = FixedSizePlot ? ProfilePlotWidth : SInt16(std::clamp<SInt32>(Plotcount, 200, 500));
  SInt16 height = FixedSizePlot ? ProfilePlotHeight : 150;
  width = SInt16(std::clamp<SInt32>(width, 20, 1023) + Plotlm + Plotrm);
  height = SInt16(std::clamp<SInt32>(height, 20, 1023) + Plottm + Plotbm);
  if (Plotwindow) {
    Rect r;
    GetWindowPortBounds(Plotwindow, &r);
    if (r.right - r.left != width || r.bottom - r.top != height) SizeWindow(Plotwindow, width, height, true);
    SetWTitle(Plotwindow, Plottitle.pascal());
  } else {
    Makeplotwindow(Plotleft, Plottop, width, height);
    if (!Plotwindow) return;
  }
  Plotwidth = width;
  Plotheight = height;
  // A plot that follows a line being dragged stays where it is, behind the image.
  if (Mousestate != 2) SelectWindow(Plotwindow);
  Updateplotwindow();
  Rect all;
  GetWindowPortBounds(Plotwindow, &all);
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Plotwindow));
  ValidRect(&all);  // drawn just now
  SetPort(savePort);
}

void Plotlineprofile() {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  const double x1 = p->LineX1 + p->RoiRect.left, y1 = p->LineY1 + p->RoiRect.top;
  const double x2 = p->LineX2 + p->RoiRect.left, y2 = p->LineY2 + p->RoiRect.top;
  const double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.5) {
    Puterror("Line length is zero.");
    return;
  }
  const SInt32 steps = SInt32(std::lround(length));
  if (steps + 1 >= kMaxPlotPoints) {
    Plottoolongmsg();
    return;
  }
  const bool calibrated = plotsCalibrated(p);
  const double ux = dx / length, uy = dy / length;
  for (SInt32 i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    Plotdata[size_t(i)] = single(sampleAcross(p, x1 + t * dx, y1 + t * dy, ux, uy, calibrated));
  }
  Plotcount = steps + 1;
  Plotavg = std::max<SInt16>(Linewidth, 1);
  Plotangle = SInt16(std::lround(p->LineAngle));
  takeImageUnits(p);
  Computeplotminandmax();
  if (ShowPlot) Setupplot(MakePoint(SInt16(y1), SInt16(x1)), false);
}

void Plotarbitraryline() {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  const SInt32 n = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
  if (n < 2 || !Coordinatesavailable()) {
    Puterror("XY coordinates are not available.");
    return;
  }
  const bool closed = p->RoiType == kRoiPolygon || p->RoiType == kRoiFreehand || p->RoiType == kRoiTraced;
  const bool calibrated = plotsCalibrated(p);
  const double ox = p->RoiRect.left, oy = p->RoiRect.top;
  SInt32 count = 0;
  double carry = 0;  // distance already walked past the last sample
  const SInt32 segments = closed ? n : n - 1;
  for (SInt32 s = 0; s < segments; ++s) {
    const SInt32 a = s, b = (s + 1) % n;
    const double xa = Xcoordinates[a] + ox, ya = Ycoordinates[a] + oy;
    const double dx = Xcoordinates[b] - Xcoordinates[a], dy = Ycoordinates[b] - Ycoordinates[a];
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) continue;
    const double ux = dx / len, uy = dy / len;
    for (double t = carry; t < len; t += 1.0) {
      if (count + 1 >= kMaxPlotPoints) {
        Plottoolongmsg();
        return;
      }
      Plotdata[size_t(count++)] = single(sampleAcross(p, xa + t * ux, ya + t * uy, ux, uy, calibrated));
    }
    carry = std::fmod(carry - len, 1.0);
    if (carry < 0) carry += 1.0;
  }
  if (!closed) {
    const double xe = Xcoordinates[n - 1] + ox, ye = Ycoordinates[n - 1] + oy;
    Plotdata[size_t(count++)] = single(interpolate(p, xe, ye, calibrated));
  }
  Plotcount = count;
  Plotavg = std::max<SInt16>(Linewidth, 1);
  Plotangle = 0;
  takeImageUnits(p);
  Computeplotminandmax();
  if (ShowPlot) Setupplot(MakePoint(SInt16(Ycoordinates[0] + oy), SInt16(Xcoordinates[0] + ox)), false);
}

bool Plotuserfixed(const Str255& title, const SInt32* counts, SInt32 bins, double binWidth, double firstValue,
                   const Str11& xunit, const Str11& yunit) {
  if (bins < 1 || !counts) return false;
  const SInt16 barWidth = SInt16(std::clamp<SInt32>(400 / bins, 1, 20));
  const SInt16 frameW = SInt16(barWidth * bins), frameH = 150;
  const SInt16 w = SInt16(frameW + Plotlm + Plotrm), h = SInt16(frameH + Plottm + Plotbm);
  if (!Newpicwindow(title, w, h)) return false;
  PicInfo* p = Info;
  p->ImageClass = 23;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PmBackColor(0);
  EraseRect(&p->PicRect);
  PmForeColor(255);
  const Rect frame = MakeRect(Plottm, Plotlm, SInt16(Plottm + frameH), SInt16(Plotlm + frameW));
  SInt32 most = 1;
  for (SInt32 i = 0; i < bins; ++i) most = std::max(most, counts[i]);
  for (SInt32 i = 0; i < bins; ++i) {
    const SInt16 top = SInt16(frame.bottom - std::lround(double(counts[i]) * (frameH - 1) / most));
    Rect bar = MakeRect(top, SInt16(frame.left + i * barWidth), frame.bottom, SInt16(frame.left + (i + 1) * barWidth));
    if (barWidth > 2) bar.right = SInt16(bar.right - 1);
    PaintRect(&bar);
  }
  MoveTo(frame.left, frame.bottom);
  LineTo(SInt16(frame.right - 1), frame.bottom);
  TextFont(geneva);
  TextSize(9);
  drawRight(Long2str(most), SInt16(frame.left - 4), SInt16(frame.top + 8));
  drawRight(Str255("0"), SInt16(frame.left - 4), frame.bottom);
  drawRight(Str255(yunit.length() ? Str255(yunit) : Str255("count")), SInt16(frame.left - 4),
            SInt16((frame.top + frame.bottom) / 2 + 4));
  const SInt16 decimals = binWidth == std::floor(binWidth) && firstValue == std::floor(firstValue) ? 0 : 2;
  MoveTo(frame.left, SInt16(frame.bottom + 12));
  DrawString(number(firstValue, decimals));
  drawRight(number(firstValue + binWidth * (bins - 1), decimals), frame.right, SInt16(frame.bottom + 12));
  const Str255 xlabel = Str255(xunit);
  MoveTo(SInt16((frame.left + frame.right - StringWidth(xlabel)) / 2), SInt16(frame.bottom + 24));
  DrawString(xlabel);
  SetGWorld(savePort, saveDevice);
  p->Changes = false;
  Updatepicwindow();
  return true;
}
