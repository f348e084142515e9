/*
 * Turns a few mouse clicks into a radial model and resamples the current image, or every slice of
 * a stack, through it into a duplicate. Calibration gathers the vertices first and the side points
 * second, and the estimate leaves its result in the file-wide Model. The correction reads that
 * model only after calibration has succeeded. Source pixels are read from the original and written
 * to the copy, so no plane is warped onto itself. Info selects the image that the slice calls act
 * on, so it is switched back and forth during a stack.
 */
#include "measure/pincushion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/tools.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "process/processing.h"
#include "process/scalerotate.h"
#include "shell/floating.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

Radialmodel Model;

double distance(double ah, double av, double bh, double bv) { return std::hypot(ah - bh, av - bv); }

void drawcross(Point pt) {
  MoveTo(SInt16(pt.h - 5), pt.v);
  LineTo(SInt16(pt.h + 5), pt.v);
  MoveTo(pt.h, SInt16(pt.v - 5));
  LineTo(pt.h, SInt16(pt.v + 5));
}

// Returns false without an image window, on a click outside the picture, or when the estimate
// fails; each exit after SetPort puts the caller's port back.
bool Calibratepincushion() {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->Wptr) return false;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[kRectTool]);
  // The clamp also keeps the clicks within the four-element arrays below.
  const SInt32 n = std::clamp<SInt16>(NumPincushionV, 3, 4);
  const Str255 prompt = Str255("Click on ") + Long2str(n) + " points\r\r";
  SInt32 vh[4], vv[4], sh[4], sv[4];
  for (int pass = 0; pass < 2; ++pass) {
    for (SInt32 i = 0; i < n; ++i) {
      Showmessage(prompt + (pass == 0 ? "Waiting for vertex " : "Waiting for side ") + Long2str(i + 1) + " ...");
      Waitformouse();
      Point pt{0, 0};
      GetMouse(&pt);
      // Tested while the point is still in window coordinates, as wRect is; one click outside ends
      // the whole calibration.
      if (!PtInRect(pt, &p->wRect)) {
        FlushEvents(everyEvent, 0);
        Showmessage("Pincushion/barrel distortion aborted");
        SetPort(savePort);
        return false;
      }
      drawcross(pt);
      Flushportbuffer();
      // Converted only after the cross is drawn, since drawing needs window coordinates and the
      // estimate needs image coordinates.
      Screentooffscreen(pt);
      (pass == 0 ? vh : sh)[i] = pt.h;
      (pass == 0 ? vv : sv)[i] = pt.v;
    }
  }
  Showmessage("  ");
  double apart = 0;
  const bool ok = Estimatepincushion(vh, vv, sh, sv, n, Model, apart);
  if (ok) {
    // Point takes v before h, hence cv first.
    Point c{SInt16(Model.cv), SInt16(Model.ch)};
    Offscreentoscreen(c);
    drawcross(c);
    Flushportbuffer();
  }
  SetPort(savePort);
  if (!ok) {
    Showmessage("Pincushion/barrel distortion aborted");
    return false;
  }
  // Centres more than 10 pixels apart bring a warning only; the correction still goes ahead.
  if (apart * apart > 100)
    Putmessage(Str255("Positions of centres of vertices and sides differ by ") + Realtostring(apart, 1, 0) +
               " pixels. The distortion may not be corrected effectively.");
  if (Model.k < 0) Sessionlog(Str255("Pincushion k=") + Realtostring(-Model.k * 1e6, 4, 2) + " ppm");
  else Sessionlog(Str255("Barrel dis k=") + Realtostring(Model.k * 1e6, 4, 2) + " ppm");
  return true;
}

}  // namespace

// Fills m.ch, m.cv and centresapart even when it returns false because no side was usable; m.s and
// m.k then keep their former values.
bool Estimatepincushion(const SInt32 vh[], const SInt32 vv[], const SInt32 sh[], const SInt32 sv[], SInt32 n,
                        Radialmodel& m, double& centresapart) {
  if (n < 1) return false;
  // Sums in 32 bits, whatever the image's size.
  SInt32 svh = 0, svv = 0, ssh = 0, ssv = 0;
  for (SInt32 i = 0; i < n; ++i) {
    svh += vh[i];
    svv += vv[i];
    ssh += sh[i];
    ssv += sv[i];
  }
  const SInt32 cvh = Roundaway(double(svh) / n), cvv = Roundaway(double(svv) / n);
  const SInt32 csh = Roundaway(double(ssh) / n), csv = Roundaway(double(ssv) / n);
  // The centre is the mean of the vertex centre and the side centre, taken from the sums rather
  // than from the rounded centres.
  m.ch = Roundaway(double(svh + ssh) / n * 0.5);
  m.cv = Roundaway(double(svv + ssv) / n * 0.5);
  centresapart = distance(cvh, cvv, csh, csv);
  double ratios = 0, ks = 0;
  SInt32 used = 0;
  for (SInt32 i = 0; i < n; ++i) {
    // The nearest vertex and the nearest of the others: the first vertex
    // scanned is always taken, however far the side point lies.
    SInt32 a = -1, b = -1;
    double da = std::numeric_limits<double>::infinity(), db = da;
    for (SInt32 j = 0; j < n; ++j) {
      const double d = double(sh[i] - vh[j]) * (sh[i] - vh[j]) + double(sv[i] - vv[j]) * (sv[i] - vv[j]);
      if (d < da) {
        db = da;
        b = a;
        da = d;
        a = j;
      } else if (d < db) {
        db = d;
        b = j;
      }
    }
    // With a single vertex there is no second neighbour, so b stays -1 and the side is skipped.
    if (a < 0 || b < 0) continue;
    const SInt32 mh = (vh[a] + vh[b]) / 2, mv = (vv[a] + vv[b]) / 2;
    const double rv = (distance(vh[a], vv[a], m.ch, m.cv) + distance(vh[b], vv[b], m.ch, m.cv)) / 2;
    const double rm = distance(mh, mv, m.ch, m.cv);
    const double rs = distance(sh[i], sv[i], m.ch, m.cv);
    // k is chosen so that r * (1 + k * r * r) takes the side point to the midpoint of its straight
    // side, which scales like its vertices: rm * (1 + k * rv * rv) = rs * (1 + k * rs * rs). For
    // vertices at (±100, ±100) about the centre and a side point at radius 90, rm is 100 and rv *
    // rv is 20000, so den is 2000000 - 729000 = 1271000 and k is -10 / 1271000, about -7.9e-6:
    // sides bowed inwards give a negative k.
    const double den = rm * rv * rv - rs * rs * rs;
    // A side whose midpoint is the centre, or whose estimate has no
    // denominator, says nothing about k and is left out.
    if (rm == 0 || den == 0) continue;
    ks += (rs - rm) / den;
    ratios += rs / rm;
    ++used;
  }
  if (used == 0) return false;
  m.s = ratios / used;
  m.k = ks / used;
  return true;
}

void Correctpincushionplane(const Pixelplane& src, const Pixelplane& dst, const Radialmodel& m, UInt8 background,
                            const Rowdone& done) {
  // An extra zoom about the centre: 0.9 samples nearer to it and enlarges the result, 1.1 samples
  // farther out and shrinks it.
  const double mult = m.k < 0 ? 0.9 : 1.1;
  // Rect coordinates are 16-bit, so the rectangle stops at 32767 rows and columns.
  Warpplane(src, dst, MakeRect(0, 0, SInt16(std::min<SInt32>(src.height, 32767)), SInt16(std::min<SInt32>(src.width, 32767))),
            [m, mult](double x, double y, double& sx, double& sy) {
              const double dx = x - m.ch, dy = y - m.cv;
              // f turns an offset in the result into an offset in the source. At the centre it is
              // m.s * mult; with a negative k it grows with the radius.
              const double f = m.s / (1 + m.k * (dx * dx + dy * dy)) * mult;
              sx = m.ch + f * dx;
              sy = m.cv + f * dy;
            },
            background, done);
}

void Pincushiondistortion() {
  if (Info == NoInfo || Isnotimage()) return;
  if (!Calibratepincushion()) return;
  PicInfo* source = Info;
  // Taken after calibration, so the time spent clicking is not counted.
  const SInt32 start = SInt32(TickCount());
  const bool pincushion = Model.k < 0;
  const Str255 title = Removesuffix(source->Title) + (pincushion ? "-Pin" : "-Bar");
  const UInt8 background = UInt8(std::clamp<SInt32>(Profiledefaultvalue, 0, 255));
  if (source->StackInfo && source->StackInfo->nSlices > 1) {
    const SInt32 slices = source->StackInfo->nSlices;
    const SInt16 keptSlice = source->StackInfo->CurrentSlice;
    Duplicatestack();
    PicInfo* copy = Info;
    // Guards against a duplication that did not happen or came out with a different number of
    // slices, before the slices are paired by index.
    if (copy == source || !copy->StackInfo || copy->StackInfo->nSlices != slices) return;
    copy->ImageClass = source->ImageClass;
    Moveinfowintorightof(copy, source);
    const Str255 what = pincushion ? "Pincushion Distortion Correction" : "Barrel Distortion Correction";
    const bool shown = slices > 5;
    if (shown) Openprogressbox(what + "...", true);
    for (SInt32 i = 1; i <= slices; ++i) {
      if (shown) {
        Changeprogresstext(what + " " + Long2str(i) + "/" + Long2str(slices));
        Updateprogressbar(SInt16(i), SInt16(slices));
      }
      // Both stacks must stand at slice i before their planes are taken; the copy comes last so
      // that the window update shows it.
      Info = source;
      Resettosliceblind(i);
      Info = copy;
      Resettosliceblind(i);
      Correctpincushionplane(Planeof(source), Planeof(copy), Model, background);
      Updatepicwindow();
    }
    if (shown) Closeprogressbox();
    // The original goes back to the slice it showed before, then the copy becomes the current
    // image again.
    Info = source;
    Resettosliceblind(keptSlice);
    Info = copy;
    Resettoslice(copy->StackInfo->CurrentSlice);
    // After the slices, which bring their own titles.
    copy->Title = Str31(title.view().substr(0, 31));
    Updatetitlebar();
  } else {
    if (!Duplicate(title, false)) return;
    PicInfo* copy = Info;
    Correctpincushionplane(Planeof(source), Planeof(copy), Model, background);
    Movebacktohome();
    Updatepicwindow();
  }
  FlushEvents(everyEvent, 0);
  Showtime(start, pincushion ? "Pincushion correction" : "Barrel correction", source->PicRect);
}

// Asks again until the answer is 3 or 4 or the user cancels, offering the rejected number as the
// next default.
void Setpincushionoptions() {
  SInt16 value = std::clamp<SInt16>(NumPincushionV, 3, 4);
  for (;;) {
    bool cancelled = false;
    const SInt16 answer = Getint("Pin/Barrel calib vertices (3 or 4)", value, cancelled);
    if (cancelled) break;
    value = answer;
    if (answer == 3 || answer == 4) break;
  }
  // After a cancel, value may still hold a rejected answer, so it is brought into range: 7 is
  // stored as 4.
  NumPincushionV = std::clamp<SInt16>(value, 3, 4);
}
