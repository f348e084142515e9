/*
 * Draws the selection as a surface: one closed profile for every few rows, from the rear at the
 * top to the front at the bottom, each moved right and down so that it covers part of those behind
 * it. Plotsurface gets size, title and style from the dialog function, which also opens the plot
 * window, then calls Fitsurfaceplot twice, first with a guessed height and then with a sampled
 * one. Pixels are read through the global Info, so Info is switched between source and plot and
 * has to name the right image at each call.
 */
#include "process/surfaceplot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/filenew.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "text/timing.h"

namespace {


// Takes size and style from the dialog, or from the current settings when a macro runs or the
// Option key was down, and opens the plot window. On success the plot is the current image; false
// means Cancel, no dialog or no window.
bool surfaceplotdialog(Str255& title) {
  title = "Surface Plot";
  const SInt32 oldW = NewPicWidth, oldH = NewPicHeight;
  if (!Macro && !OptionKeyWasDown) {
    DialogPtr d = Getgreydialog(kSurfacePlotDialog);
    if (!d) return false;
    Setdnum(d, 5, NewPicWidth);
    Setdnum(d, 6, NewPicHeight);
    Setdstring(d, 8, title);
    Setdlogitem(d, 11, WireframeSurfacePlots);
    Setdlogitem(d, 12, GrayscaleSurfacePlots);
    SelectDialogItemText(d, 5, 0, 32767);
    Outlinebutton(d, 1, 16);
    SInt16 item = 0;
    do {
      ModalDialog(Filterproc, &item);
      if (item == 5 || item == 6) {
        SInt32& v = item == 5 ? NewPicWidth : NewPicHeight;
        const SInt32 before = item == 5 ? oldW : oldH;
        const SInt32 n = Getdnum(d, item);
        // A number outside 0..16382 puts back the size from before the dialog. Small numbers pass
        // here and are raised to at least 32 x 16 only after the dialog has closed.
        if (n < 0 || n > 16382) {
          v = before;
          Setdnum(d, item, before);
        } else {
          v = n;
        }
      } else if (item == 11) {
        WireframeSurfacePlots = !WireframeSurfacePlots;
        // One style is always on: turning off the last one turns on the other.
        if (!WireframeSurfacePlots) GrayscaleSurfacePlots = true;
      } else if (item == 12) {
        GrayscaleSurfacePlots = !GrayscaleSurfacePlots;
        if (!GrayscaleSurfacePlots) WireframeSurfacePlots = true;
      }
      Setdlogitem(d, 11, WireframeSurfacePlots);
      Setdlogitem(d, 12, GrayscaleSurfacePlots);
    } while (item != 1 && item != 2);
    if (item == 1) title = Getdstring(d, 8);
    DisposeDialog(d);
    Restoreimagecolours();
    if (item == 2) {
      NewPicWidth = oldW;
      NewPicHeight = oldH;
      return false;
    }
  }
  NewPicWidth = std::max<SInt32>(NewPicWidth, 32);
  NewPicHeight = std::max<SInt32>(NewPicHeight, 16);
  if (title.empty()) title = "Surface Plot";
  if (WireframeSurfacePlots && !GrayscaleSurfacePlots) Setbackgroundcolor(0);
  const bool ok = Newpicwindow(title, SInt16(NewPicWidth), SInt16(NewPicHeight));
  if (ok && GrayscaleSurfacePlots) Setbackgroundcolor(0);
  return ok;
}

}  // namespace

// With hmax 50, ystep 2, w 100, h 200, W 400, H 300, xinc 2.6 and yskew -1.04, ybase is 5 + 50 +
// 104 = 159 and the room below is 136. That holds 68 profiles 2 pixels apart, so step is round(200
// / 68) = 3, and the 66.7 profiles then spread over the room at ystep 2.04.
Surfacefit Fitsurfaceplot(double hmax, double ystep, SInt32 w, SInt32 h, SInt32 W, SInt32 H, double xinc,
                          double yskew) {
  Surfacefit f;
  f.ybase = 5 + hmax - w * yskew;
  // Too tall a surface leaves no room below it; a step of 0 or less would
  // never get through the rows, so the room is at least one pixel.
  const double room = std::max(1.0, H - f.ybase - 5);
  if (ystep <= 0) ystep = 2;
  double steps = std::round(h / (room / ystep));
  if (!std::isfinite(steps) || steps < 1) steps = 1;
  f.step = SInt32(std::min(steps, double(std::max<SInt32>(h, 1))));
  const double lines = double(h) / f.step;
  f.ystep = room / std::max(lines, 1.0);
  // The last profile starts about lines * ystep / 2 to the right of the first and is w * xinc
  // wide, so ystep shrinks until its end falls inside W. The guard ends the loop when w * xinc
  // alone fills the window.
  for (int guard = 0; guard < 2000 && W <= 5 + (f.ystep / 2) * lines + w * xinc; ++guard) f.ystep *= 0.95;
  f.xstep = f.ystep / 2;
  return f;
}

void Plotsurface() {
  if (Info == NoInfo) return;
  if (Notrectangular() || Notinbounds()) return;
  Stopdigitizing();
  Disabledensityslice();
  PicInfo* src = Info;
  const SInt16 fore = ForegroundIndex, back = BackgroundIndex;
  Str255 title;
  if (!surfaceplotdialog(title)) {
    Info = src;
    Killroi();
    return;
  }
  PicInfo* plot = Info;
  plot->DensityFunction = 10;
  plot->NCoefficients = 0;
  plot->SpatiallyCalibrated = false;
  Info = src;
  Showwatch();
  if (!src->RoiShowing) Selectall(true);
  if (Toowide()) {
    Info = plot;
    return;
  }
  const Rect r = src->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  // Shown values of a grey map, when it is not the identity.
  Lookuptable map;
  for (int i = 0; i < 256; ++i) map[i] = UInt8(i);
  if ((src->LutMode == 3 || src->LutMode == 5) && !src->IdentityFunction) Getlookuptable(map);
  Generatevalues();
  double cval[256];
  std::copy(Cvalue, Cvalue + 256, cval);
  // The extremes of the selection's values (as a measurement would find them).
  SInt32 vmin = 255, vmax = 0;
  std::vector<UInt8> line(size_t(std::max<SInt32>(w, 1)));
  for (SInt32 y = r.top; y < r.bottom; ++y) {
    Getline(r.left, y, w, line.data());
    for (SInt32 i = 0; i < w; ++i) vmin = std::min<SInt32>(vmin, map[line[size_t(i)]]), vmax = std::max<SInt32>(vmax, map[line[size_t(i)]]);
  }
  double minC = 1e101, maxC = -1e101;
  // Each value between the extremes is looked up, not just the two ends, because a calibration may
  // fall or bend in between. If no pixel was read, vmin is 255 and vmax 0, and the whole table is
  // taken.
  for (SInt32 v = std::min(vmin, vmax); v <= std::max(vmin, vmax); ++v) minC = std::min(minC, cval[v]), maxC = std::max(maxC, cval[v]);
  if (minC > maxC) minC = maxC = 0;
  Whattoundo = 0;
  // The full calibrated range rises 127.5 pixels. With Mincvalue 0 and Maxcvalue 255 the scale is
  // 0.5, so a value of 200 over a minimum of 100 stands 50 pixels high.
  const double zscale = Maxcvalue != Mincvalue ? 0.5 * 255.0 / (Maxcvalue - Mincvalue) : 0.5;
  auto hv = [&](UInt8 v) { return (cval[map[v]] - minC) * zscale; };
  const SInt32 W = plot->ImageWidth, H = plot->ImageHeight;
  const double xinc = 0.65 * W / std::max<SInt32>(w, 1);
  const double yskew = -0.4 * xinc;
  double hmax = 0.5 * (maxC - minC) * zscale;
  Surfacefit fit = Fitsurfaceplot(hmax, 2, w, h, W, H, xinc, yskew);
  // How high the rear profiles reach, from samples of their right part.
  const double hfirst = hmax;
  hmax = 0;
  // 2 * hfirst is the height of the tallest value, and yskew is negative. Columns left of x0 lose
  // about that much or more to the skew, so they are not sampled: hfirst 50 and yskew -1.04 leave
  // the last 96 columns. y1 limits the rows in the same way.
  const SInt32 x0 = std::max<SInt32>(r.left, r.right + Roundaway(2 * hfirst / yskew));
  const SInt32 y1 = std::min<SInt32>(r.bottom, r.top + Roundaway(2 * hfirst / std::max(fit.ystep, 0.01)));
  for (SInt32 x = x0; x < r.right; x += 3)
    for (SInt32 y = r.top; y < y1; y += 3) {
      UInt8 v;
      Getline(x, y, 1, &v);
      hmax = std::max(hmax, hv(v) + (r.right - x) * yskew - (y - r.top) * fit.ystep);
    }
  fit = Fitsurfaceplot(hmax, fit.ystep, w, h, W, H, xinc, yskew);
  Setupoffscreendevices();
  // The grey bands by height, for the sections.
  PicInfo* pattern = nullptr;
  if (GrayscaleSurfacePlots) {
    Info = plot;
    if (!Newpicwindow("Section Pattern", SInt16(W), SInt16(H))) {
      Info = plot;
      return;
    }
    pattern = Info;
    CGrafPtr sp;
    GDHandle sd;
    GetGWorld(&sp, &sd);
    SetGWorld(pattern->OffscreenPort, Osgdevice);
    const SInt32 B = H, M = (3 * W) / 2;
    SInt32 prev = B + 10;
    for (SInt32 i = 0; i < 256; ++i) {
      // If the calibrated values fall as the index rises, the order is reversed, so that the bands
      // still go from the base upwards.
      const SInt32 L = cval[0] > cval[255] ? 255 - i : i;
      const SInt32 y = Roundaway(B - (cval[L] - minC) * zscale);
      if (prev - y >= 1) {
        Setforecolour(L);
        // The pen hangs below its position, so a stroke at y fills just the gap down to the
        // previous band. Values that round to the same y as the one before draw nothing.
        PenSize(1, SInt16(std::min<SInt32>(prev - y, 32767)));
        MoveTo(0, SInt16(y));
        Line(SInt16(M), SInt16(-(M / 5)));
      }
      prev = y;
    }
    // The pen rests at the right end of the last band drawn; this stroke back to the left carries
    // its colour ten pixels higher.
    Move(0, -10);
    PenSize(1, 10);
    Line(SInt16(-M), SInt16(M / 5));
    PenNormal();
    SetGWorld(sp, sd);
  }
  Info = plot;
  if (plot->Wptr) SelectWindow(plot->Wptr);
  Updatepicwindow();
  Startticks = SInt32(TickCount());
  double xstart = 5, ybase = fit.ybase;
  RgnHandle rgn = NewRgn();
  bool stopped = false;
  for (SInt32 s = r.top; s < r.bottom; s += fit.step) {
    Info = src;
    Getline(r.left, s, w, line.data());
    Info = plot;
    CGrafPtr sp;
    GDHandle sd;
    GetGWorld(&sp, &sd);
    SetGWorld(plot->OffscreenPort, Osgdevice);
    double x = xstart, y = ybase;
    SInt16 maxx = Roundaway16(xstart), miny = Roundaway16(ybase - hv(line[0]));
    // Until ClosePoly the lines are recorded, not drawn. The outline follows the values, drops to
    // the slanted base at the right, returns along it and closes at the first height.
    PolyHandle poly = OpenPoly();
    MoveTo(Roundaway16(xstart), Roundaway16(ybase - hv(line[0])));
    for (SInt32 i = 0; i < w; ++i) {
      x += xinc;
      y += yskew;
      const SInt16 px = Roundaway16(x), py = Roundaway16(y - hv(line[size_t(i)]));
      LineTo(px, py);
      maxx = std::max(maxx, px);
      miny = std::min(miny, py);
    }
    LineTo(Roundaway16(x), Roundaway16(y));
    LineTo(Roundaway16(xstart), Roundaway16(ybase));
    LineTo(Roundaway16(xstart), Roundaway16(ybase - hv(line[0])));
    ClosePoly();
    if (!GrayscaleSurfacePlots) {
      Setbackcolour(0);
      ErasePoly(poly);
      Setforecolour(255);
      FramePoly(poly);
    } else {
      PolyToRegion(poly, rgn);
      Rect box = (**poly).polyBBox;
      const SInt16 bw = SInt16(box.right - box.left), bh = SInt16(box.bottom - box.top);
      // The bottom left corner of the pattern is laid on the left end of the profile's base, and
      // the region limits the copy to the inside of the profile.
      const Rect from{SInt16(H - bh), 0, SInt16(H), bw};
      Setforecolour(255);
      Setbackcolour(0);
      CopyBits(GetPortBitMapForCopyBits(pattern->OffscreenPort), GetPortBitMapForCopyBits(plot->OffscreenPort), &from,
               &box, srcCopy, rgn);
      if (WireframeSurfacePlots) FramePoly(poly);
    }
    KillPoly(poly);
    SetGWorld(sp, sd);
    Updatescreen(Rect{miny, Roundaway16(xstart), Roundaway16(ybase + 1), SInt16(maxx + 1)});
    xstart += fit.xstep;
    ybase += fit.ystep;
    if (Commandperiod()) {
      stopped = true;
      break;
    }
  }
  DisposeRgn(rgn);
  Showtime(Startticks, "", r);
  if (stopped) Beep();
  Setforegroundcolor(fore);
  Setbackgroundcolor(back);
  plot->Changes = true;
  if (pattern) Getridofwindow(pattern);
  Info = plot;
  if (plot->Wptr) SelectWindow(plot->Wptr);
  Updatepicwindow();
}
