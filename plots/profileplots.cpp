/*
 * Shows two curves derived from a line profile, its FFT and its autocorrelation, each in its own
 * window. A setup expects the data, count and actual range to be filled in; it sizes, places and
 * if needed creates the window, derives the scales and the rounded range, and records the curve as
 * a picture. Drawing replays that picture, stretched into the frame inside the margins, so a
 * resized window needs no new recording. The update routines set the port and then draw; the close
 * routines dispose of both picture and window. The state is in globals, some of them, such as
 * Plotdrawnflag and Span, shared with the profile plot.
 */
#include "plots/profileplots.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/prompts.h"  // CurrentSize, CurrentFontID
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotframe.h"
#include "plots/plotrecording.h"
#include "plots/plotwindow.h"
#include "state/init.h"  // Hgrout

namespace {

// QuickDraw coordinates have 16 bits. A value far outside a fixed plot range would not fit in
// them, so it is held at the limit and the line still leaves the frame on the right side.
SInt16 clamp16(double v) { return SInt16(std::clamp(v, -32000.0, 32000.0)); }

// The window size for count points without a window yet (step 2).
void newSize(SInt32 count, SInt16 lm, SInt16 rm, SInt16 tm, SInt16 bm, SInt16& w, SInt16& h) {
  const PicInfo* p = Info;
  // One magnified pixel per point, at least 150. 200 points at magnification 1 on an image 512
  // wide give a frame of 200 by 100, if the screen has room; the margins are added at the end.
  SInt32 width = std::max<SInt32>(150, Roundaway(p->Magnification) * count);
  if (width + rm + Picbaseleft > Screenwidth) width = Screenwidth - rm - Picbaseleft - 10;
  if (p != NoInfo) width = std::min<SInt32>(width, std::max<SInt32>(p->ImageWidth, 150));
  width = std::clamp<SInt32>(width, 40, 4000);
  SInt32 height = width / 2;
  // The wider the frame, the flatter: 300 gives a height of 150, 301 gives 100, 400 gives 133 and
  // 401 gives 100.
  if (width > 400) height = width / 4;
  else if (width > 300) height = width / 3;
  w = SInt16(width + lm + rm);
  h = SInt16(height + tm + bm);
}

void windowSize(WindowPtr w, SInt16& width, SInt16& height) {
  Rect r;
  GetWindowPortBounds(w, &r);
  width = SInt16(r.right - r.left);
  height = SInt16(r.bottom - r.top);
}

// The content rectangle on the screen, used to place one window beside another. It is all zeros
// for a null window, so callers also have to test the window itself.
Rect globalRect(WindowPtr w) {
  Rect r{0, 0, 0, 0};
  if (w) GetWindowBounds(w, kWindowContentRgn, &r);
  return r;
}

WindowPtr makeWindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height, const char* title) {
  Plottitle = title;
  const Rect r = MakeRect(top, left, SInt16(top + height), SInt16(left + width));
  return NewCWindow(nullptr, &r, Plottitle, true, documentProc, nullptr, true, 0);
}

// The range of step 6: exactly 0 to 1 shows from -0.01 to 1.01 by 0.2.
void rangeOf(double lo, double hi, double& mn, double& mx, double& inc) {
  // Without AutoscalePlots the user's fixed limits replace the range of the data, and parts of the
  // curve may lie outside the frame.
  mn = AutoscalePlots ? lo : ProfilePlotMin;
  mx = AutoscalePlots ? hi : ProfilePlotMax;
  if (mn == 0 && mx == 1) {
    mn = -0.01;
    mx = 1.01;
    inc = 0.2;
  } else {
    Calcroundedminmax(mn, mx, inc);
  }
}

// Records data[first .. count - 1] as a line into a new picture in the port of w.
PicHandle record(WindowPtr w, const std::vector<single>& data, SInt32 count, SInt32 first, double mx, double mn) {
  // The picture is a square of n steps each way, enlarged to about 2048 pixels when there are
  // fewer points, so that rounding to whole pixels doesn't show. 513 points give h = 3.99 and a
  // size of 2044; with values from 0 to 2, v becomes 1022, which puts 2 at the top (0) and 0 at
  // the bottom (2044). A flat range uses 1 to avoid dividing by zero.
  const SInt32 n = count - 1;
  double v = mx != mn ? n / (mx - mn) : 1.0;
  const double h = std::max(1.0, 2048.0 / count);
  const SInt16 size = SInt16(std::clamp<SInt32>(Roundaway(n * h), 1, 32000));
  v *= h;
  const Rect frame = MakeRect(0, 0, size, size);
  const Plotrecording recording = Beginplotrecording(w, frame);
  PicHandle pic = OpenPicture(&frame);
  PenNormal();
  ForeColor(blackColor);
  auto y = [&](SInt32 i) { return clamp16(Roundaway((mx - data[size_t(i)]) * v)); };
  // A skipped first point keeps its place in x: the FFT curve starts one step in from the left
  // edge, in line with an axis that begins at 0.
  if (count > first) {
    MoveTo(clamp16(Roundaway(first * h)), y(first));
    for (SInt32 i = first + 1; i < count; ++i) LineTo(clamp16(Roundaway(i * h)), y(i));
  }
  Endplotrecording(recording);
  if (Mousestate != 2) SelectWindow(w);
  Plotdrawnflag = true;
  return pic;
}

// Draws into the current port, which the caller must have set; w does not select it. The curve
// comes last, since the erasing before it would wipe it out.
void drawWindow(WindowPtr w, PicHandle pic, bool full, SInt16 width, SInt16 height, SInt16 lm, SInt16 tm, SInt16 rm,
                SInt16 bm, int variant) {
  const Rect frame = MakeRect(tm, lm, SInt16(height - bm), SInt16(width - rm));
  PenNormal();
  // Erasing just the frame keeps the labels around it. With GridLines on, the whole window is
  // redrawn even when full is false.
  if (!full && !GridLines) {
    EraseRect(&frame);
  } else {
    const PicInfo* p = Info;
    const Rect all = MakeRect(0, 0, height, width);
    // The grey is for this one erase; the background goes back to white before text and curve are
    // drawn.
    if (GreyBorder && (p->LutMode == 3 || p->LutMode == 5)) RGBBackColor(&p->CTable[16].rgb);
    EraseRect(&all);
    BackColor(whiteColor);
    TextFont(CurrentFontID);
    TextSize(CurrentSize);
    if (DrawPlotLabels) {
      if (variant == 2) Drawplotframe(2);
      else Drawfftplotframe();
    }
  }
  (void)w;
  if (pic) DrawPicture(pic, &frame);
  Plotdrawnflag = true;
}

// Compares pointers only and never looks into w, so a window that is already gone simply isn't
// found.
bool isOpen(WindowPtr w) {
  for (WindowPtr v = FrontWindow(); v; v = GetNextWindow(v))
    if (v == w) return true;
  return false;
}

}  // namespace

// An existing window is kept as it is: position and size count only when the window is created,
// but Plottitle is set either way.
void Makefftwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  Plottitle = "FFT of Profile";
  if (!Profilefftwindow) Profilefftwindow = makeWindow(left, top, width, height, "FFT of Profile");
}

void Makeacwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  Plottitle = "Autocorrelation";
  if (!Profileacwindow) Profileacwindow = makeWindow(left, top, width, height, "Autocorrelation");
}

void Setupfftplot() {
  const PicInfo* p = Info;
  // With fewer than two points there is no span to draw; the plot shown before stays unchanged.
  if (Fftplotcount < 2) return;
  Plotisuserdata = false;
  const SInt16 s = CurrentSize;
  Fftplotlm = Fftplotrm = SInt16(4 * s + 10);
  Fftplottm = Fftplotbm = SInt16(2 * s + 10);
  // A window that is already open keeps its size. A new one is sized from the data, or with
  // FixedSizePlot takes the size of the profile plot if there is one.
  if (!Profilefftwindow && !FixedSizePlot) newSize(Fftplotcount, Fftplotlm, Fftplotrm, Fftplottm, Fftplotbm, Fftplotw, Fftploth);
  else if (Profilefftwindow) windowSize(Profilefftwindow, Fftplotw, Fftploth);
  else if (Plotwindow) windowSize(Plotwindow, Fftplotw, Fftploth);
  else newSize(Fftplotcount, Fftplotlm, Fftplotrm, Fftplottm, Fftplotbm, Fftplotw, Fftploth);
  // Beside the profile plot, or below it when there is no room.
  Fftplotl = Fftplott = 100;
  if (Plotwindow) {
    const Rect r = globalRect(Plotwindow);
    if (r.right + Hgrout + Fftplotw >= Screenwidth) {
      if (r.bottom + Titlevgrout + Fftploth < Screenheight) {
        Fftplotl = r.left;
        Fftplott = SInt16(r.bottom + Titlevgrout);
      }
    } else {
      Fftplotl = SInt16(r.right + Hgrout);
      Fftplott = r.top;
    }
  }
  Makefftwindow(Fftplotl, Fftplott, Fftplotw, Fftploth);
  if (!Profilefftwindow) return;
  SetWindowKind(Profilefftwindow, kFftPlotWindowKind);
  const bool calibrated = p->SpatiallyCalibrated && p->XScale > 0;
  Str11 unit;
  if (calibrated) {
    // XScale is in pixels per unit. With 256 points a step is 0.25 / 256 = 0.00098 per pixel, and
    // at 10 pixels per unit 0.0098 per unit.
    Fftplotscale = double(single(p->XScale * 0.25 / Fftplotcount));
    Fftplotprecx = SInt16(std::max(4 - Precx, 0));
    Fftplotprecz = 3;
    unit = Plotunitname(p);
  } else {
    Fftplotscale = 0.25 / Fftplotcount;
    Fftplotprecx = 2;
    Fftplotprecz = 3;
    unit = "pix";
  }
  Fftplotxscale = 1.0 / Fftplotscale;
  Fftplotxunits = Str11(Str255("/") + Str255(unit));
  Fftplotyunits = "";
  rangeOf(Actualfftplotmin, Actualfftplotmax, Fftplotmin, Fftplotmax, Fftplotyinc);
  Span = std::fabs((Fftplotcount - 1) * Fftplotscale);
  // Calcroundedminmax is called for the tick step alone; the rounded ends are dropped and the x
  // axis keeps its extent, Span.
  double x0 = 0, x1 = Span;
  Calcroundedminmax(x0, x1, Fftplotxinc);
  if (Fftplotpict) KillPicture(Fftplotpict);
  Fftplotpict = record(Profilefftwindow, Fftplotdata, Fftplotcount, 1, Fftplotmax, Fftplotmin);
}

void Setupacplot() {
  const PicInfo* p = Info;
  if (Acplotcount < 2) return;
  Plotisuserdata = false;
  if (!Profileacwindow && !FixedSizePlot) newSize(Acplotcount, Plotlm, Plotrm, Plottm, Plotbm, Acplotw, Acploth);
  else if (Profileacwindow) windowSize(Profileacwindow, Acplotw, Acploth);
  else if (Plotwindow) windowSize(Plotwindow, Acplotw, Acploth);
  else newSize(Acplotcount, Plotlm, Plotrm, Plottm, Plotbm, Acplotw, Acploth);
  Acplotl = Acplott = 100;
  // The windows are tested as well as the rectangles: with both closed, f.left and r.left are both
  // 0 and would seem to line up.
  const Rect r = globalRect(Plotwindow), f = globalRect(Profilefftwindow);
  if (Profilefftwindow && f.left == r.left && f.bottom + Titlevgrout + Fftploth < Screenheight) {
    Acplotl = f.left;
    Acplott = SInt16(f.bottom + Titlevgrout);
  } else if (Plotwindow && r.bottom + Titlevgrout + Fftploth < Screenheight) {
    Acplotl = r.left;
    Acplott = SInt16(r.bottom + Titlevgrout);
  } else if (Profilefftwindow && f.right + Hgrout + Fftplotw < Screenwidth) {
    Acplotl = SInt16(f.right + Hgrout);
    Acplott = f.top;
  }
  Makeacwindow(Acplotl, Acplott, Acplotw, Acploth);
  if (!Profileacwindow) return;
  SetWindowKind(Profileacwindow, kAcPlotWindowKind);
  const bool calibrated = p->SpatiallyCalibrated && p->XScale > 0;
  // Units per point: at 4 pixels per unit a step is 0.25, and 101 points span 25 units.
  Acplotscale = calibrated ? 1.0 / p->XScale : 1.0;
  Acplotxscale = 1.0 / Acplotscale;
  Span = std::fabs((Acplotcount - 1) * Acplotscale);
  double x0 = 0, x1 = Span;
  Calcroundedminmax(x0, x1, Acplotxinc);
  Acplotprecx = Setprecfromrange(Span);
  rangeOf(Actualacplotmin, Actualacplotmax, Acplotmin, Acplotmax, Acplotyinc);
  // Has to follow rangeOf, as the decimals depend on the rounded range.
  Acplotprecz = Setprecfromrange(Acplotmax - Acplotmin);
  if (Acplotpict) KillPicture(Acplotpict);
  Acplotpict = record(Profileacwindow, Acplotdata, Acplotcount, 0, Acplotmax, Acplotmin);
}

void Drawfftwindow(bool full) {
  if (!Profilefftwindow) return;
  // Read again at each drawing, so the frame follows a window that has been resized.
  windowSize(Profilefftwindow, Fftplotw, Fftploth);
  drawWindow(Profilefftwindow, Fftplotpict, full, Fftplotw, Fftploth, Fftplotlm, Fftplottm, Fftplotrm, Fftplotbm, 0);
}

void Drawacwindow(bool full) {
  if (!Profileacwindow) return;
  windowSize(Profileacwindow, Acplotw, Acploth);
  drawWindow(Profileacwindow, Acplotpict, full, Acplotw, Acploth, Plotlm, Plottm, Plotrm, Plotbm, 2);
}

void Updatefftwindow() {
  if (!Profilefftwindow) return;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(Profilefftwindow));
  Drawfftwindow(Plotdrawnflag);
  SetPort(save);
}

void Updateacwindow() {
  if (!Profileacwindow) return;
  GrafPtr save;
  GetPort(&save);
  SetPort(GetWindowPort(Profileacwindow));
  Drawacwindow(Plotdrawnflag);
  SetPort(save);
}

// Both handles are cleared, so a second call does nothing and the next setup creates a new window.
void Closefftwindow() {
  if (Fftplotpict) KillPicture(Fftplotpict);
  Fftplotpict = nullptr;
  if (Profilefftwindow) DisposeWindow(Profilefftwindow);
  Profilefftwindow = nullptr;
}

void Closeacwindow() {
  if (Acplotpict) KillPicture(Acplotpict);
  Acplotpict = nullptr;
  if (Profileacwindow) DisposeWindow(Profileacwindow);
  Profileacwindow = nullptr;
}

bool Isprofileplotwindow(WindowPtr w) {
  return w && (w == Profilefftwindow || w == Profileacwindow) && isOpen(w);
}
