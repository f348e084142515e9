/*
 * Draws curves and histograms of numeric data in a plot window and converts between window pixels
 * and data values. A caller fills Plotdata and Plotcount, runs Computeplotminandmax for the y
 * range, then Setupplot, which settles margins, window, axis scales and units and records the
 * curve as a picture in its own coordinates. Drawplot replays that picture stretched into the
 * current frame, so resizing needs no new recording. Plotuserarray feeds user columns down the
 * same path through a temporary image record, while Plotuserfixed bypasses it and paints bars
 * straight into a new image. Getplotscales must succeed before Getxyfrompix and Getpixfromxy give
 * values for the active window.
 */
#include "plots/plotwindow.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/windowplacement.h"
#include "base/prompts.h"  // CurrentSize, CurrentFontID
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "base/strings.h"
#include "measure/calibration.h"
#include "measure/outlines.h"  // InvertYCoordinates
#include "measure/distributions.h"
#include "measure/profiles.h"  // UseRGBprofiles  // the distribution tables, Numbinsinhistoplot
#include "measure/readouts.h"       // Drawjreal
#include "measure/results.h"        // the user columns, Umean, Nstandards
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotframe.h"
#include "plots/plotrecording.h"
#include "plots/profileplots.h"
#include "state/init.h"  // Standardvalues
#include "text/textwindows.h"

namespace {

// NaN passes through std::clamp unchanged and has no defined conversion to an integer, so it is
// turned into 0 first.
SInt16 clamp16(double v) { return std::isnan(v) ? 0 : SInt16(std::clamp(v, -32000.0, 32000.0)); }
SInt16 pictX(SInt32 i) { return clamp16(Roundaway(i * Plothscale)); }
// Values grow upward and picture rows downward, so Plotmax lands on row 0. With Plotmax 200 and
// Plotvscale 10, the value 150 lands on row 500.
SInt16 pictY(double v) { return clamp16(Roundaway((Plotmax - v) * Plotvscale)); }

// The record a user-data plot describes its axes with. It belongs to the
// plot, not to a window: the program's current image stays what it was.
PicInfo Userplotinfo;

// Clears the caller's handle as well, so disposing the same variable twice is harmless.
void disposePict(PicHandle& pic) {
  if (pic) KillPicture(pic);
  pic = nullptr;
}

Rect frameRect() {
  return MakeRect(Plottm, Plotlm, SInt16(Plotheight - Plotbm), SInt16(Plotwidth - Plotrm));
}

// The frame's size, from the window there is or from the settings.
void frameSize(SInt16& fw, SInt16& fh) {
  // An existing window wins over the settings, so a new plot keeps the size the window already
  // has.
  if (Plotwindow) {
    Rect r;
    GetWindowPortBounds(Plotwindow, &r);
    fw = SInt16(r.right - r.left - Plotlm - Plotrm);
    fh = SInt16(r.bottom - r.top - Plottm - Plotbm);
  } else if (FixedSizePlot) {
    fw = ProfilePlotWidth;
    fh = ProfilePlotHeight;
  } else {
    // The width follows the image's magnification, and wider frames get flatter: 200 points at
    // magnification 1 give 200 by 100, 360 give 360 by 120 and 480 give 480 by 120, screen width
    // permitting.
    SInt32 w = std::max<SInt32>(150, Roundaway(Info->Magnification) * Plotcount);
    if (w + Plotlm + Plotrm + Picbaseleft > Screenwidth) w = Screenwidth - Plotlm - Plotrm - Picbaseleft - 10;
    SInt32 h = w / 2;
    if (w > 400) h = w / 4;
    else if (w > 300) h = w / 3;
    fw = SInt16(w);
    fh = SInt16(h);
  }
  // A frame too small to hold a curve, or larger than a window can be.
  fw = SInt16(std::clamp<SInt32>(fw, 20, 4000));
  fh = SInt16(std::clamp<SInt32>(fh, 20, 4000));
}

// Chooses Plotleft and Plottop from a start point in image coordinates. Plotwidth, Plotheight and
// Plotlm must already be set, as the limits use them. Without an image window the point is taken
// as it stands.
void placeWindow(Point start, bool atleft) {
  const PicInfo* p = Info;
  Point pt = start;
  if (p != NoInfo && p->Wptr) {
    Offscreentoscreen(pt);
    pt.v = SInt16(pt.v + 40);
    GrafPtr save;
    GetPort(&save);
    // LocalToGlobal works in the current port, so the image's window has to be current for the
    // conversion; the caller's port is put back afterwards.
    SetPort(GetWindowPort(p->Wptr));
    LocalToGlobal(&pt);
    SetPort(save);
  }
  // Taking off the left margin lines up the plot's frame, rather than the window's edge, with the
  // start point.
  SInt32 left = atleft ? Picbaseleft : pt.h - Plotlm;
  SInt32 top = pt.v;
  left = std::max<SInt32>(left, Picbaseleft);
  if (left > Screenwidth - Plotwidth) left = Screenwidth - Plotwidth - 10;
  top = std::max<SInt32>(top, Picbasetop);
  if (top > Screenheight - Plotheight) top = Screenheight - Plotheight - 10;
  Plotleft = SInt16(left);
  Plottop = SInt16(top);
}

// The x scale and units of step 6 and 7 (the plot's x axis from the image).
void takeXScale(const PicInfo* p, double step) {
  const bool calibrated = p->SpatiallyCalibrated && p->XScale > 0;
  if (!p->isFFT) {
    ProfileOfFFT = false;
    if (calibrated) {
      Plotscale = step > 0 ? step : 1.0 / p->XScale;
      // For this kind of image the x axis is the ramp, spread evenly over the points, and it
      // overrides the step chosen just above.
      if (p->HeightLabel.view() == "dC/dV" && p->ImageClass == 12 && Plotcount > 0)
        Plotscale = p->RampSize / Plotcount;
      Plotprecx = Precx;
      Plotprecz = Precz;
      Plotxunits = Plotunitname(p);
    } else {
      Plotscale = 1;
      Plotprecx = 3;
      Plotprecz = Precz;
      Plotxunits = "pix";
    }
  } else {
    // User data has its own x axis, so it is not treated as a frequency profile even when the
    // image is an FFT.
    ProfileOfFFT = !Plotisuserdata;
    if (calibrated) {
      // One point of an FFT profile is a frequency step: 4 pixels per unit across 512 pixels gives
      // 0.0078125 per point. The units then get a leading slash. The lower bound of 1 keeps a zero
      // width out of the division.
      Plotscale = ProfileOfFFT ? p->XScale / std::max<SInt32>(p->ImageWidth, 1) : 1.0 / p->XScale;
      Plotprecx = Precx;
      Plotxunits = Plotunitname(p);
    } else {
      Plotscale = ProfileOfFFT ? 1.0 / std::max<SInt32>(p->ImageWidth, 1) : 1.0;
      Plotprecx = 3;
      Plotxunits = "pix";
    }
    Plotprecz = Precz;
    if (ProfileOfFFT) Plotxunits = Str11(Str255("/") + Str255(Plotxunits));
  }
  Plotxscale = double(single(1.0 / Plotscale));
}

// The curve of steps 15 and 16, recorded into Plotpict.
void recordCurve() {
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  Setplotcolour();
  // Read after Setplotcolour, which may itself change ForegroundIndex.
  Firstprofilecolour = ForegroundIndex;
  if (PlotAsHistogram) {
    // Keeps the picture row of the value zero, the line the bars stand on.
    Info->PlotAxisValues[1] = SInt16(Roundaway(Plotvscale * Plotmax));
    const SInt16 zero = pictY(0);
    for (SInt32 i = Userdataplotstart; i < n; ++i) {
      // A curve reader's missing value (NaN) has no bar.
      if (!std::isfinite(Plotdata[size_t(i)])) continue;
      const SInt32 c = i + Userdataplotstart;
      // Each bar covers 0.9 of its bin, centred on it: at a Plothscale of 100, a centre of 3 spans
      // 255 to 345, which leaves a gap to the next bar.
      Rect bar = MakeRect(pictY(Plotdata[size_t(i)]), clamp16(Roundaway((c - 0.45) * Plothscale)), zero,
                          clamp16(Roundaway((c + 0.45) * Plothscale)));
      // A negative value puts its end below the zero line, which would give an inverted, empty
      // rectangle.
      if (bar.top > bar.bottom) std::swap(bar.top, bar.bottom);
      RGBColor grey{0x8000, 0x8000, 0x8000};
      RGBForeColor(&grey);
      PaintRect(&bar);
      ForeColor(blackColor);
      FrameRect(&bar);
    }
  } else if (!LinePlot) {
    for (SInt32 i = Userdataplotstart; i < n; ++i) {
      if (!std::isfinite(Plotdata[size_t(i)])) continue;
      const SInt16 x = pictX(i), y = pictY(Plotdata[size_t(i)]);
      // A line that ends where it began leaves a single dot the size of the pen.
      MoveTo(x, y);
      LineTo(x, y);
    }
  } else if (n > Userdataplotstart) {
    // The line breaks at a non-finite value and starts again after it.
    bool drawing = false;
    for (SInt32 i = Userdataplotstart; i < n; ++i) {
      const double v = Plotdata[size_t(i)];
      if (!std::isfinite(v)) {
        drawing = false;
        continue;
      }
      if (drawing) LineTo(pictX(i), pictY(v));
      else MoveTo(pictX(i), pictY(v));
      drawing = true;
    }
  }
  ForeColor(blackColor);
  if (StepHeightProfile) {
    // Dotted lines at the thirds of the profile.
    for (SInt32 third : {n / 3, 2 * (n / 3)}) {
      const SInt16 x = pictX(third);
      for (SInt32 k = 0; k < 10; ++k) {
        // The picture is square, so its width in PlotAxisValues[2] also serves as its height. Each
        // dot sits in the middle of a tenth: for 2560 the rows are 128, 384 and so on.
        const SInt16 y = SInt16(Roundaway(Info->PlotAxisValues[2] * (k + 0.5)) / 10);
        MoveTo(x, y);
        LineTo(x, y);
      }
    }
  }
}

// The formula of a density function, as the calibration plot names it.
const char* formula(SInt32 f) {
  switch (f) {
    case 0: return "y=a+bx";
    case 1: return "y=a+bx+cx^2";
    case 2: return "y=a+bx+cx^2+dx^3";
    case 3: return "y=a+bx+cx^2+dx^3+ex^4";
    case 4: return "y=a+bx+cx^2+dx^3+ex^4+fx^5";
    case 5: return "y=aexp(bx)";
    case 6: return "y=ax^b";
    case 7: return "y=aln(bx)";
    case 8: return "y=c*((a-x)/(x-d))^(1/b)";
    case 11: return "y=log10(255/(255-x))";
    // A code without a formula gives null, on which drawCalibrationNotes stops after the standards
    // and leaves out the coefficients and fit figures.
    default: return nullptr;
  }
}

// Draws the frame itself, because Drawplot skips Drawplotframe for calibration windows. The x axis
// is fixed at 0 to 255 and the y axis runs from Mincvalue to Maxcvalue.
void drawCalibrationNotes(const Rect& frame) {
  const PicInfo* p = Info;
  FrameRect(&frame);
  TextSize(9);
  Drawjreal(Plotlm, SInt16(Plottm + 4), Maxcvalue, 2);
  Drawjreal(Plotlm, SInt16(Plotheight - Plotbm), Mincvalue, 2);
  MoveTo(SInt16(Plotlm - 3), SInt16(Plotheight - Plotbm + 10));
  DrawString(Str255("0"));
  MoveTo(SInt16(Plotwidth - Plotrm - 14), SInt16(Plotheight - Plotbm + 10));
  DrawString(Str255("255"));
  // The standards on the fitted curve's axes.
  const double range = Maxcvalue != Mincvalue ? Maxcvalue - Mincvalue : 1.0;
  // The standards are counted from 1, and at most 20 are drawn.
  for (SInt32 i = 1; i <= std::min<SInt32>(Nstandards, 20); ++i) {
    // With the frame's left edge at 50 and a width of 300, a mean of 127.5 falls at x 200.
    const SInt16 x = Roundaway16(frame.left + Umean[i] * (frame.right - frame.left) / 255.0);
    const SInt16 y = Roundaway16(frame.bottom - (Standardvalues[i] - Mincvalue) / range * (frame.bottom - frame.top));
    const Rect dot = MakeRect(SInt16(y - 3), SInt16(x - 3), SInt16(y + 4), SInt16(x + 4));
    FrameOval(&dot);
  }
  const char* f = formula(p->DensityFunction);
  if (!f) return;
  TextSize(12);
  MoveTo(SInt16(Plotlm + 15), SInt16(Plottm + 15));
  DrawString(Str255(f));
  SInt16 y = SInt16(Plottm + 25);
  const SInt16 x = SInt16(Plotwidth - Plotrm + 5);
  // The limit of 6 keeps k inside the six letters. After the loop y is one row below the last
  // coefficient, and the fit figures are placed from there.
  for (SInt32 k = 0; k < std::clamp<SInt32>(p->NCoefficients, 0, 6); ++k, y = SInt16(y + 15)) {
    TextSize(12);
    MoveTo(x, y);
    DrawString(Str255(std::string(1, "abcdef"[k]) + "="));
    TextSize(9);
    DrawString(Realtostring(p->Coefficients[k], 1, 8));
  }
  // This formula has no fitted coefficients, so there is no fit quality to show.
  if (p->DensityFunction != 11) {
    TextSize(9);
    MoveTo(x, SInt16(y + 25));
    DrawString(Str255("S.D.=") + Realtostring(Fitsd, 1, 4));
    MoveTo(x, SInt16(y + 40));
    DrawString(Str255("R^2=") + Realtostring(Fitgoodness, 1, 4));
  }
}

// StringWidth measures in the current font and size, so both must be set before the call.
void drawRight(const Str255& s, SInt16 right, SInt16 baseline) {
  MoveTo(SInt16(right - StringWidth(s)), baseline);
  DrawString(s);
}

}  // namespace

// Spells out a few unit names for the axis label and passes others through unchanged; an empty
// unit counts as pixels.
Str11 Plotunitname(const PicInfo* p) {
  const std::string_view u = p->XYUnit.view();
  if (u == "inch") return "Inches";
  if (u == "meter") return "meters";
  if (u == "mile") return "miles";
  if (u == "pixel" || u.empty()) return "pix";
  return p->XYUnit;
}

// Must run before Setupplot, which takes the autoscaled range from Actualplotmin and
// Actualplotmax. If no value is finite, the minimum stays at 1e13 and the maximum at -1e13.
void Computeplotminandmax() {
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  // Mirrors the data in place within the calibrated range: with limits 0 and 255, 55 becomes 200.
  // A second call on the same data would mirror it back.
  if (InvertPlots)
    for (SInt32 i = 0; i < n; ++i) Plotdata[size_t(i)] = single(Maxcvalue - (Plotdata[size_t(i)] - Mincvalue));
  double lo = 1e13, hi = -1e13;
  for (SInt32 i = 0; i < n; ++i) {
    const double v = Plotdata[size_t(i)];
    if (!std::isfinite(v)) continue;  // drawn as a gap
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  Actualplotmin = lo;
  Actualplotmax = hi;
}

// Opens the plot window, or only retitles the one there is; in that case the position and size
// passed in are ignored.
void Makeplotwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  if (width < 2 || height < 2) {
    Putmessage("Error in 'MakePlotWindow' procedure.");
    return;
  }
  const PicInfo* p = Info;
  Plottitle = Str255("Profile of ") + p->Title;
  bool offscreen = false;
  // An image that is itself a plot lends its own title. Unless its class is 15, which
  // Plotuserarray gives its record, a new window is placed far to the right at 5000.
  if (Imageisplot()) {
    Plottitle = p->Title;
    offscreen = p->ImageClass != 15;
  }
  if (DoingHough) Plottitle = Str255(p->Title) + " Size Dist";
  Truncatestring(Plottitle, 31);
  if (Plotwindow) {
    SetWTitle(Plotwindow, Plottitle.pascal());
    return;
  }
  if (offscreen) left = 5000;
  const Rect r = MakeRect(top, left, SInt16(top + height), SInt16(left + width));
  Plotwindow = NewCWindow(nullptr, &r, Plottitle, true, documentProc, nullptr, true, 0);
  if (Plotwindow) SetWindowKind(Plotwindow, kPlotWindowKind);
}

void Setplotcolour() {
  if (!ColourProfilePlots) {
    ForeColor(blackColor);
    return;
  }
  // The extra colours occupy the lowest indexes, so they are tested before the next step replaces
  // every index below 32 with 255. That replacement is stored in the global and outlasts this
  // call.
  if (ForegroundIndex >= 1 && ForegroundIndex <= nExtraColors) {
    RGBForeColor(&Extracolors[ForegroundIndex]);
    return;
  }
  if (ForegroundIndex < 32) ForegroundIndex = 255;
  const PicInfo* p = Info;
  RGBForeColor(&p->CTable[std::clamp<SInt32>(ForegroundIndex, 0, 255)].rgb);
}

// Needs Plotdata, Plotcount and the actual range to be ready. The order inside matters: margins
// give the frame size, that gives the window size and then its place, and the axis ranges must be
// final before the curve is recorded.
void Setupplot(Point start, bool atleft) {
  PicInfo* p = Info;
  // Taken and cleared before the early return, so a step left by one profile cannot scale a later
  // one.
  const double step = std::exchange(Profilestep, 0.0);
  if (Plotcount < 2) return;
  Plotsourcescale = p->XScale;
  disposePict(Secondplotpict);
  // The margins grow with the label font: size 9 gives 46 on the left, 28 above and below and 37
  // on the right, or 46 there for an FFT or a unit name longer than two characters.
  const SInt16 s = CurrentSize;
  Plotlm = SInt16(4 * s + 10);
  Plottm = SInt16(2 * s + 10);
  Plotbm = SInt16(2 * s + 10);
  Plotrm = SInt16((p->isFFT || p->XYUnit.length() > 2) ? 4 * s + 10 : 3 * s + 10);
  SInt16 fw, fh;
  frameSize(fw, fh);
  Plotwidth = SInt16(fw + Plotlm + Plotrm);
  Plotheight = SInt16(fh + Plottm + Plotbm);
  placeWindow(start, atleft);
  if (ORVwindow) {
    Makeplotwindow(SInt16(Plotleft + 5000), Plottop, Plotwidth, Plotheight);
  } else if (Plotwindow) {
    Makeplotwindow(Plotleft, Plottop, Plotwidth, Plotheight);
  } else {
    // The window is created visible, so it opens 5000 to the right and is moved to its place
    // afterwards.
    Makeplotwindow(SInt16(Plotleft + 5000), Plottop, Plotwidth, Plotheight);
    if (Plotwindow) {
      if (Infowindow) Movewindowtorightof(Plotwindow, Infowindow);
      else MoveWindow(Plotwindow, Plotleft, Plottop, false);
    }
  }
  if (!Plotwindow) return;
  // Plotuserarray replaces this kind with its own once Setupplot has returned.
  SetWindowKind(Plotwindow, kPlotWindowKind);
  takeXScale(p, step);
  // Y units.
  if (p->DensityFunction != 10 && !p->isFFT) Plotyunits = p->ZUnit;
  else Plotyunits = Doingkestra ? Str11("\xA1") : Str11("");
  // Y range, rounded to its ticks.
  Plotmin = AutoscalePlots ? Actualplotmin : ProfilePlotMin;
  Plotmax = AutoscalePlots ? Actualplotmax : ProfilePlotMax;
  Calcroundedminmax(Plotmin, Plotmax, Plotyinc);
  // Has to follow the rounding, which can change Plotmin, so that the bars' axis starts no lower
  // than zero.
  if (PlotAsHistogram && Plotmin < 0) Plotmin = 0;
  // X range: only its step is kept.
  Span = std::fabs((Plotcount - 1) * Plotscale);
  double x0 = 0, x1 = Span;
  Calcroundedminmax(x0, x1, Plotxinc);
  Userdataplotstart = 0;
  const std::string_view xu = Plotxunits.view();
  if (Plotisuserdata && Plotscale == 1 && (xu == "Mon" || xu == "mon" || xu == "Months" || xu == "months")) {
    Userdataplotstart = 1;
    const double r = x1 - x0;
    // Long month axes get ticks that divide a year: 40 months are marked by 12, 30 by 6 and 20 by
    // 4. Shorter ones keep the rounded spacing.
    if (r > 36.1) Plotxinc = 12;
    else if (r > 24.1) Plotxinc = 6;
    else if (r > 16) Plotxinc = 4;
    if (Plotcount < kMaxPlotPoints) ++Plotcount;
  }
  // Picture scales: about 2,560 units across, one a point for long plots.
  const SInt32 n = Plotcount - 1;
  // A flat curve would make the division for Plotvscale one by zero, so a constant 5 is shown on
  // an axis from 4 to 6.
  if (Plotmax == Plotmin) {
    Plotmin -= 1;
    Plotmax += 1;
    Plotyinc = 1;
  }
  // For 100 points the scale is 25.6 and the picture 2534 units wide; for 5000 points it is 1 and
  // the picture 4999 wide.
  Plothscale = std::max(1.0, 2560.0 / Plotcount);
  p->PlotAxisValues[2] = SInt16(std::clamp<SInt32>(Roundaway(n * Plothscale), 1, 32000));
  const SInt16 size = p->PlotAxisValues[2];
  // Stretches the y range over the same length as the x range, which makes the picture square;
  // Drawplot gives it the window's proportions.
  Plotvscale = n * Plothscale / (Plotmax - Plotmin);
  Plotframe = MakeRect(0, 0, size, size);
  // Bars are centred on their index, so the frame moves left by half a bin to keep the first one
  // whole. With 256 bins and points the size is 2550 and the shift 4.
  if (PlotAsHistogram && Numbinsinhistoplot > 0) {
    const SInt16 h = SInt16((size / Numbinsinhistoplot) / 2);
    Plotframe = MakeRect(0, SInt16(-h), size, SInt16(size - h));
    Histohalfbin = double(h) / size;
  } else {
    Histohalfbin = 0;
  }
  // Red, green and blue profiles: the first three extra colours, shown in the LUT window.
  if (UseRGBprofiles && nExtraColors == 0) {
    nExtraColors = 3;
    ForegroundIndex = 1;
    if (p != NoInfo) Redrawlutwindow();
  }
  // Recording.
  const Plotrecording recording = Beginplotrecording(Plotwindow, Plotframe);
  // The old picture is released before OpenPicture's handle overwrites the variable, or it would
  // leak.
  disposePict(Plotpict);
  Plotpict = OpenPicture(&Plotframe);
  PenNormal();
  recordCurve();
  Endplotrecording(recording);
  // A plot that follows a line being dragged stays behind the image.
  if (Mousestate != 2) SelectWindow(Plotwindow);
  Plotdrawnflag = true;
}

// Expects the plot window's port to be current and Plotwidth and Plotheight to match it. A partial
// redraw erases only the inside of the frame and keeps the labels, but grid lines force a full
// one.
void Drawplot(bool full) {
  const Rect frame = frameRect();
  PenNormal();
  const SInt16 kind = Plotwindow ? GetWindowKind(Plotwindow) : kPlotWindowKind;
  const PicInfo* p = Info;
  if (!full && !GridLines) {
    EraseRect(&frame);
  } else {
    const Rect all = MakeRect(0, 0, Plotheight, Plotwidth);
    // The grey background is wanted for this one erase only; white is set again straight after it.
    if (GreyBorder && (p->LutMode == 3 || p->LutMode == 5)) RGBBackColor(&p->CTable[16].rgb);
    EraseRect(&all);
    BackColor(whiteColor);
    TextFont(CurrentFontID);
    TextSize(CurrentSize);
    if (DrawPlotLabels) {
      if (kind == kFtirPlotWindowKind) Drawplotframe(3);
      else if (kind != kCalibPlotWindowKind) Drawplotframe(0);
    }
  }
  if (kind == kCalibPlotWindowKind) drawCalibrationNotes(frame);
  if (Plotpict) DrawPicture(Plotpict, &frame);
  if (Secondplotpict) DrawPicture(Secondplotpict, &frame);
  // Updateplotwindow passes this flag on as the full argument, so the next update redraws the
  // labels too.
  Plotdrawnflag = true;
}

// Reads the size back from the window first, since the frame is worked out from Plotwidth and
// Plotheight; this is how a resized window gets a rescaled curve.
void Updateplotwindow() {
  if (!Plotwindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Plotwindow));
  Rect r;
  GetWindowPortBounds(Plotwindow, &r);
  Plotwidth = SInt16(r.right - r.left);
  Plotheight = SInt16(r.bottom - r.top);
  Drawplot(Plotdrawnflag);
  SetPort(savePort);
}

void Closeplotwindow() {
  disposePict(Plotpict);
  disposePict(Secondplotpict);
  if (!Plotwindow) return;
  DisposeWindow(Plotwindow);
  // frameSize, Makeplotwindow and Setupplot test this pointer to decide whether a window exists,
  // so it must not keep the disposed one.
  Plotwindow = nullptr;
}

// Copies a user column, or for array 6 a distribution histogram picked by words in the title, into
// Plotdata and plots it. Info points to Userplotinfo meanwhile and is restored at the end; the
// rejecting returns all come before that switch.
void Plotuserarray(const Str255& title, SInt16 array, SInt32 count, double xscale, const Str11& xunits,
                   const Str11& yunits) {
  if (array < 1 || array > 9) {
    Putmessage("User array number must be in range 1-9");
    return;
  }
  // Stays one below the capacity of Plotdata, which leaves room for the extra point Setupplot adds
  // on a month axis.
  const SInt32 limit = std::min<SInt32>(100000, kMaxPlotPoints - 1);
  if (count < 2 || count > limit) {
    Putmessage(Str255("Number of points to plot must be in range 2-") + Long2str(limit));
    return;
  }
  // The negated comparison also rejects NaN, which a plain test for zero or less would let
  // through.
  if (!(xscale > 0) || !std::isfinite(xscale)) {
    Putmessage("The x scale of a plot must be greater than zero.");
    return;
  }
  // The source holds what it holds: a count beyond it stops at its end.
  if (array == 6) {
    const std::string_view t = title.view();
    if (t.find("Distribution") == std::string_view::npos) return;
    const Disthistogram* h = nullptr;
    // The first match decides, so a title with both Size and Area takes the size histogram.
    if (t.find("Size") != std::string_view::npos) h = &Sizedisthistogram;
    else if (t.find("Area") != std::string_view::npos) h = &Areadisthistogram;
    else if (t.find("Height") != std::string_view::npos) h = &Heightdisthistogram;
    else if (t.find("NN Dist") != std::string_view::npos) h = &Sizedisthistogram;
    if (!h) return;
    count = std::min<SInt32>(count, 256);
    for (SInt32 i = 0; i < count; ++i) Plotdata[size_t(i)] = single(h->counts[i]);
    Numbinsinhistoplot = SInt16(count);
  } else {
    // The empty sixth entry keeps the index aligned, so array 7 finds User7; array 6 itself is
    // handled in the branch above.
    static std::vector<single>* const columns[] = {&User1, &User2, &User3, &User4, &User5,
                                                    nullptr, &User7, &User8, &User9};
    const std::vector<single>& c = *columns[array - 1];
    count = std::min<SInt32>(count, SInt32(c.size()));
    if (count < 2) {
      Putmessage("Error creating plot of user data.");
      return;
    }
    for (SInt32 i = 0; i < count; ++i) Plotdata[size_t(i)] = c[size_t(i)];
  }
  Plotcount = count;
  PicInfo* keep = Info;
  // Works on a copy, so the axis settings below do not alter the user's image.
  Cloneinfo(Info, &Userplotinfo);
  PicInfo* p = &Userplotinfo;
  p->Wptr = Info->Wptr;
  p->ImageClass = 15;
  p->Title = Str31(title);
  // XScale holds points per unit while the argument is units per point: 0.5 is stored as 2, and
  // takeXScale inverts it again.
  p->XScale = 1.0 / xscale;
  p->XYUnit = xunits;
  p->ZUnit = yunits;
  p->SpatiallyCalibrated = true;
  p->isFFT = false;
  p->DensityFunction = 0;
  OrigInfo = keep;
  Info = p;
  Plotxscale = 1.0 / xscale;
  Plotxunits = xunits;
  Plotyunits = yunits;
  Computeplotminandmax();
  // takeXScale copies Precx and Precz into the plot's own precisions, so they are replaced only
  // for the length of Setupplot.
  const SInt16 keptPrecx = Precx, keptPrecz = Precz;
  Precx = Setprecfromrange(Plotcount / Plotxscale);
  Precz = Setprecfromrange(Actualplotmax - Actualplotmin);
  p->PlotPrecision[0] = Precx;
  p->PlotPrecision[2] = Precz;
  // Both flags must be set before Setupplot, which uses them for the month axis, the y range and
  // the choice between bars and a line.
  Plotisuserdata = true;
  PlotAsHistogram = array == 6;
  Setupplot(Zeropos, false);
  Precx = keptPrecx;
  Precz = keptPrecz;
  if (Plotwindow) {
    Plotyunits = yunits;
    // Comes after Setupplot, which sets the general window kind and a title of its own.
    SetWindowKind(Plotwindow, PlotAsHistogram ? kUserHistoWindowKind : Plotisftir ? kFtirPlotWindowKind
                                                                                   : kUserPlotWindowKind);
    SetWTitle(Plotwindow, Str255(title).pascal());
    Plottitle = title;
  }
  PlotAsHistogram = false;
  Sessionlog("Plot User Data");
  Info = keep;
}

// Paints a finished bar chart into a new image and leaves the plot window and Plotdata alone.
// Returns false without bins or counts, or if the image window cannot be opened.
bool Plotuserfixed(const Str255& title, const SInt32* counts, SInt32 bins, double binWidth, double firstValue,
                   const Str11& xunit, const Str11& yunit) {
  if (bins < 1 || !counts) return false;
  // Aims at a frame 400 wide: 100 bins get bars of 4, while 10 bins stop at 20 and 1000 bins at 1,
  // giving frames of 200 and 1000.
  const SInt16 barWidth = SInt16(std::clamp<SInt32>(400 / bins, 1, 20));
  const SInt16 frameW = SInt16(barWidth * bins), frameH = 150;
  const SInt16 lm = 56, tm = 14, bm = 34, rm = 16;
  const SInt16 w = SInt16(frameW + lm + rm), h = SInt16(frameH + tm + bm);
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
  const Rect frame = MakeRect(tm, lm, SInt16(tm + frameH), SInt16(lm + frameW));
  // Starting from 1 keeps the division below valid when every bin is empty.
  SInt32 most = 1;
  for (SInt32 i = 0; i < bins; ++i) most = std::max(most, counts[i]);
  for (SInt32 i = 0; i < bins; ++i) {
    // The fullest bin rises 149 above the base line at 164. A count of 10 against a maximum of 50
    // rises 29.8, so its top is at 134.
    const SInt16 top = Roundaway16(frame.bottom - double(counts[i]) * (frameH - 1) / most);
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
  DrawString(Realtostring(firstValue, 1, decimals));
  // Labels the value of the last bin, not its far edge: 10 bins of width 5 from 0 end at 45.
  drawRight(Realtostring(firstValue + binWidth * (bins - 1), 1, decimals), frame.right, SInt16(frame.bottom + 12));
  const Str255 xlabel = Str255(xunit);
  MoveTo(SInt16((frame.left + frame.right - StringWidth(xlabel)) / 2), SInt16(frame.bottom + 24));
  DrawString(xlabel);
  SetGWorld(savePort, saveDevice);
  p->Changes = false;
  Updatepicwindow();
  return true;
}

namespace {
// Set by Getplotscales for the two conversions below. The starting values make x equal to the
// pixel column and y its negated row.
double gXscale = 1, gYscale = 1;
SInt16 gX0 = 0, gY0 = 0;
}  // namespace

// Works out units per pixel and the pixel of the origin for the active window and keeps them for
// the conversions. On false, the arguments and the kept values stay as they were.
bool Getplotscales(double& xscale, double& yscale, SInt16& x0, SInt16& y0) {
  const WindowPtr w = Activewindow();
  const SInt16 kind = w ? GetWindowKind(w) : 0;
  const PicInfo* p = Info;
  auto frameScales = [&](SInt32 count, SInt16 width, SInt16 height, SInt16 lm, SInt16 rm, SInt16 tm, SInt16 bm,
                         double pxscale, double lo, double hi, double divisor) {
    const SInt32 fw = std::max<SInt32>(width - rm - lm, 1), fh = std::max<SInt32>(height - tm - bm, 1);
    xscale = (double(count) / fw) / (pxscale != 0 ? pxscale : 1.0) / divisor;
    yscale = (hi - lo) / fh;
    if (yscale == 0) yscale = 1;
    x0 = lm;
    // Finds the row of the value zero, which may lie outside the frame. For a range of -50 to 50
    // over 100 pixels, height 156 and bottom margin 28, it is 78.
    y0 = Roundaway16(lo / yscale + height - bm);
  };
  // Tested ahead of the plain image case further down, which has the same window kind and would
  // otherwise take plot images as well.
  if (kind == kImageWindowKind && p != NoInfo && Imageisplot()) {
    xscale = double(single(1.0 / (p->XScale != 0 ? p->XScale : 1.0)));
    yscale = double(single(1.0 / (p->YScale != 0 ? p->YScale : 1.0)));
    x0 = p->PlotAxisValues[0];
    y0 = p->PlotAxisValues[1];
  } else if (kind == kPlotWindowKind) {
    frameScales(Plotcount, Plotwidth, Plotheight, Plotlm, Plotrm, Plottm, Plotbm, Plotxscale, Plotmin, Plotmax, 1.004);
  } else if (kind == kFftPlotWindowKind) {
    frameScales(Fftplotcount, Fftplotw, Fftploth, Fftplotlm, Fftplotrm, Fftplottm, Fftplotbm, Fftplotxscale, Fftplotmin,
                Fftplotmax, 1.016);
  } else if (kind == kAcPlotWindowKind) {
    frameScales(Acplotcount, Acplotw, Acploth, Plotlm, Plotrm, Plottm, Plotbm, Acplotxscale, Acplotmin, Acplotmax,
                1.008);
  } else if (kind == kImageWindowKind && p != NoInfo) {
    xscale = p->ScanStepX;
    // Getxyfrompix subtracts the row from y0, so the sign sets the direction. At height 200 and
    // step 1, row 50 reads 150 when inverted, and 50 otherwise.
    yscale = InvertYCoordinates ? p->ScanStepY : -p->ScanStepY;
    x0 = 0;
    y0 = SInt16(InvertYCoordinates ? p->ImageHeight : 0);
  } else {
    return false;
  }
  // Getpixfromxy divides by these, so a zero is kept as 1, although the caller still gets the
  // zero.
  gXscale = xscale != 0 ? xscale : 1;
  gYscale = yscale != 0 ? yscale : 1;
  gX0 = x0;
  gY0 = y0;
  return true;
}

void Getxyfrompix(Point pt, double& x, double& y) {
  x = (pt.h - gX0) * gXscale;
  y = (gY0 - pt.v) * gYscale;
}

// Reverses Getxyfrompix to the nearest pixel: with an origin of 46 and 0.25 units per pixel, x 10
// gives column 86. Far-off values stop at the 16-bit limits of clamp16.
void Getpixfromxy(double x, double y, Point& pt) {
  pt.h = clamp16(double(Roundaway(x / gXscale)) + gX0);
  pt.v = clamp16(gY0 - double(Roundaway(y / gYscale)));
}
