/*
 * Turns a curved object into a straight image by sampling profiles at right angles to its centre
 * line and laying them side by side in a new window. The line is either drawn by the user or
 * traced between two end points; it is then pulled onto the profiles' centres of mass, resampled
 * to one-pixel steps and extended past both ends. The steps share the state in w, whose points run
 * from 1 to w.N with slot 0 as filler, so the calls depend on their order. Info is switched
 * between source and result along the way. The object's length is finally measured on the result
 * and compared with that of the line.
 */
#include "cells/straighten.h"
#include "cells/straightenwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "platform/resources/resources.h"
#include "cells/lipidbodies.h"
#include "cells/resulttables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "measure/selection_services.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/lineprofiles.h"
#include "shell/menubar.h"
#include "spm/hough.h"  // Modalgrey
#include "state/macro.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace straightening {

Work w;

SInt16 grey(const PicInfo* p, SInt32 x, SInt32 y) {
  // Ring points may fall outside the image; they read the nearest border pixel.
  x = std::clamp<SInt32>(x, 0, p->ImageWidth - 1);
  y = std::clamp<SInt32>(y, 0, p->ImageHeight - 1);
  return reinterpret_cast<const UInt8*>(p->PixelBase)[ptrdiff_t(y) * p->RowBytes + x];
}

// Builds a ring of 6r offsets, about one pixel apart since the circumference is 6.28r, so a count
// of ring samples can stand for a width in pixels. The last entry, n, repeats entry 0. The end box
// depends on both p2 and the radius, so it is rebuilt here too.
void Setringradius(SInt32 radius) {
  const SInt16 oldN = w.n;
  w.r = SInt16(std::clamp<SInt32>(radius, 5, 100));
  w.n = SInt16(6 * w.r);
  w.dx.assign(size_t(w.n) + 1, 0);
  w.dy.assign(size_t(w.n) + 1, 0);
  for (SInt32 i = 0; i <= w.n; ++i) {
    const double a = 2 * kPi * i / w.n;
    w.dx[size_t(i)] = SInt16(Roundaway(w.r * std::cos(a)));
    w.dy[size_t(i)] = SInt16(Roundaway(w.r * std::sin(a)));
  }
  // A direction is an index into the ring and has to follow its size: going from radius 10 to 12,
  // n goes from 60 to 72 and direction 15 becomes 18. With oldN at 0 there is no earlier ring to
  // convert from.
  if (oldN > 0) w.dir = SInt16((SInt32(w.dir) * w.n / oldN) % w.n);
  w.endBox = Rect{SInt16(w.p2.v - w.r), SInt16(w.p2.h - w.r), SInt16(w.p2.v + w.r), SInt16(w.p2.h + w.r)};
}

// The mass and direction of the object seen on the ring around the current
// point, over the ring indices from..to (taken modulo n).
void ringDirection(Point at, SInt32 from, SInt32 to) {
  SInt32 lo = 255, hi = 0;
  std::vector<SInt16> v(size_t(w.n));
  for (SInt32 i = 0; i < w.n; ++i) v[size_t(i)] = grey(w.src, at.h + w.dx[size_t(i)], at.v + w.dy[size_t(i)]);
  // Adding n before the second modulo handles arcs that start below 0: with n = 60, index -3
  // becomes 57.
  auto idx = [&](SInt32 k) { return size_t(((k % w.n) + w.n) % w.n); };
  for (SInt32 k = from; k <= to; ++k) {
    lo = std::min<SInt32>(lo, v[idx(k)]);
    hi = std::max<SInt32>(hi, v[idx(k)]);
  }
  double sum = 0, sx = 0, sy = 0;
  for (SInt32 k = from; k <= to; ++k) {
    const size_t i = idx(k);
    // The weight is the contrast to the arc's own background extreme, so the object pulls the
    // direction whether it is dark or bright.
    const double wt = w.dark ? hi - v[i] : v[i] - lo;
    sum += wt;
    sx += w.dx[i] * wt;
    sy += w.dy[i] * wt;
  }
  // Dividing by the range gives the number of samples at full contrast: eight bright samples on an
  // even dark arc give a mass of 8, roughly the object's width. A flat arc has no range and gets
  // 0.
  w.mass = hi == lo ? 0 : Roundaway(sum / (hi - lo));
  const double angle = Getangle(sx, sy);
  w.dir = SInt16(((Roundaway(w.n * angle / 360.0) % w.n) + w.n) % w.n);
}

// The whole ring is searched, as no direction is known yet at the first point.
void Findstartdirection() { ringDirection(w.p1, 0, w.n - 1); }
// Looking only at the half ring centred on k keeps the trace from turning back along the part it
// has already followed.
void Findnextdirection(Point at, SInt32 k) { ringDirection(at, k - w.n / 4, k + w.n / 4); }

// Relies on clearLine having put the filler in slot 0; without it the first point would land there
// and N would be one short.
void addPoint(double x, double y) {
  w.x.push_back(x);
  w.y.push_back(y);
  w.N = SInt32(w.x.size()) - 1;
}
void clearLine() {
  w.x.assign(1, 0.0);
  w.y.assign(1, 0.0);
  w.N = 0;
}

// For ends too close together to trace: five points at the quarters of the straight join, k = 1
// giving p1 and k = 5 giving p2. The width is guessed as a third of the distance, so 18 pixels
// give 6. Below 7.5 pixels the guess is 2 or less, which Takeclickedline rejects.
void Makeshortcentreline() {
  clearLine();
  for (SInt32 k = 1; k <= 5; ++k)
    addPoint(Roundaway(w.p1.h + (w.p2.h - w.p1.h) * (k - 1) * 0.25),
             Roundaway(w.p1.v + (w.p2.v - w.p1.v) * (k - 1) * 0.25));
  w.W = Roundaway(Endsdistance / 3);
}

void Tracecentreline() {
  // The radius stays the same, but p2 has been set since the ring was built, and the end box must
  // now surround it.
  Setringradius(w.r);
  Findstartdirection();
  double total = w.mass;
  Point cur = w.p1;
  clearLine();
  addPoint(cur.h, cur.v);
  const SInt32 width = w.src->ImageWidth, height = w.src->ImageHeight;
  bool stop = false;
  while (!stop) {
    SInt16 kept = w.dir;
    Findnextdirection(cur, w.dir);
    bool cancelled = false;
    // Fits the ring to the object: a mass under half the radius shrinks it, one over twice the
    // radius enlarges it. At radius 12 a mass of 5 leads to 10 and a mass of 25 to 14. The count
    // of tries ends the search if the radius keeps swinging between two sizes.
    for (SInt32 tries = 1;; ++tries) {
      bool done = false;
      const SInt16 oldN = w.n;
      if (w.r >= 6 && w.mass < w.r / 2) Setringradius(w.r * 5 / 6);
      else if (w.r < 100 && w.mass > 2 * w.r) Setringradius(w.r * 6 / 5);
      else done = true;
      if (!done) {
        // The kept direction is an index of the old ring: it is rescaled with the ring.
        kept = SInt16((SInt32(kept) * w.n / oldN) % w.n);
        // The new ring is searched around the direction of arrival, not around the one just found,
        // so repeated tries cannot drift round the ring.
        Findnextdirection(cur, kept);
      }
      if (tries > 20) done = true;
      if (done) break;
      if (Commandperiod()) {
        cancelled = true;
        break;
      }
    }
    total += w.mass;
    cur.h = SInt16(cur.h + w.dx[size_t(w.dir)]);
    cur.v = SInt16(cur.v + w.dy[size_t(w.dir)]);
    addPoint(cur.h, cur.v);
    // Stopping within one radius of an edge keeps the next ring from being read off the image.
    const bool out = cur.h < w.r || cur.h > width - w.r || cur.v < w.r || cur.v > height - w.r;
    const bool arrived = (cur.h >= w.endBox.left && cur.h < w.endBox.right && cur.v >= w.endBox.top &&
                          cur.v < w.endBox.bottom) || w.N > kMaxTrace;
    stop = arrived || out || cancelled || Commandperiod();
  }
  // The last traced point gives way to the chosen end, so the line finishes exactly at p2 even if
  // the trace stopped at an edge or was cancelled.
  w.x[size_t(w.N)] = w.p2.h;
  w.y[size_t(w.N)] = w.p2.v;
  // The total holds the starting mass plus one mass per step, N values in all, so this is their
  // mean.
  w.W = Roundaway(total / w.N);
}

Point toWindow(const PicInfo* p, double x, double y) {
  const double m = p->Magnification > 0 ? p->Magnification : 1.0;
  return Point{SInt16(Roundaway((y - p->SrcRect.top) * m)), SInt16(Roundaway((x - p->SrcRect.left) * m))};
}

void lineToSelection() {
  // The selection arrays start at 0 and have a fixed capacity, so a longer line is shown only up
  // to that many points. The line in w keeps its full length.
  const SInt32 n = std::min<SInt32>(w.N, Maxcoordinates);
  for (SInt32 i = 1; i <= n; ++i) {
    const Point q = toWindow(Info, w.x[size_t(i)], w.y[size_t(i)]);
    Xcoordinates[i - 1] = q.h;
    Ycoordinates[i - 1] = q.v;
  }
  Ncoordinates = n;
  Makenonstraightlineroi(kRoiSegmentedLine);
}

void nameSlot(SInt16 slot, const char* name) {
  const Str255 text = Long2str(slot) + name;
  Roiarray[slot].name = text;
  Setroislottexts(slot, text);
}

// Slot 8 takes the line as first obtained and slot 7 the fitted one. The log is silenced during
// the save and afterwards stays silent only in the two batch modes.
void Keepselection(SInt16 slot) {
  SuppressLog = true;
  Savetoroiarray(slot);
  SuppressLog = DoingMCA || DoingLBA;
  nameSlot(7, "  Best Line");
  nameSlot(8, "  Orig Line");
}

Point windowToImage(Point q) {
  Screentooffscreen(q);
  return q;
}

void Getobjectends(bool restartclock) {
  PicInfo* p = Info;
  if (!Macro && !DoingKaryotype && !DoingMCA) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    WindowPtr win = p->Wptr;
    if (CursHandle c = GetCursor(117)) SetCursor(*c);
    Point q[2];
    const char* prompts[2] = {"Click on start of object...", "Click on end of object..."};
    for (int k = 0; k < 2; ++k) {
      Showmessage(prompts[k]);
      Waitformouse();
      // GetMouse answers in the coordinates of the current port, so the source window's port must
      // be set before the click is read.
      SetPort(GetWindowPort(win));
      GetMouse(&q[k]);
      q[k] = windowToImage(q[k]);
    }
    SetPort(saved);
    // Drops the events left over from the two clicks, so they are not handled again later as
    // ordinary input.
    FlushEvents(everyEvent, 0);
    InitCursor();
    Showmessage("Straightening object...");
    // The time the user took to click is left out of the reported duration.
    if (restartclock) Startticks = SInt32(TickCount());
    w.p1 = q[0];
    w.p2 = q[1];
  } else {
    w.p1 = windowToImage(Givenstartpoint);
    w.p2 = windowToImage(Givenendpoint);
  }
  Startgrey = grey(p, w.p1.h, w.p1.v);
  Endgrey = grey(p, w.p2.h, w.p2.v);
  Findmodalgrey();
  // The commonest grey is taken as background: with a modal grey of 200, a start point of 60 marks
  // a dark object. Tracing relies on this flag, so it is set before the line is followed.
  w.dark = Startgrey < Modalgrey;
  Endsdistance = std::hypot(double(w.p1.h - w.p2.h), double(w.p1.v - w.p2.v));
}

void Getcentreline() {
  Getobjectends(true);
  if (Endsdistance >= 20) Tracecentreline();
  else Makeshortcentreline();
  lineToSelection();
}

// Smooths all points but the first and last, which stay fixed. The weights add up to 16, and
// evenly spaced points on a straight line do not move. A pass is computed wholly from the old
// positions before being copied back, so the result does not depend on the direction of the loop.
void Smoothcentreline(SInt32 passes) {
  if (w.N < 4) return;
  std::vector<double> nx(w.x), ny(w.y);
  for (SInt32 pass = 0; pass < passes; ++pass) {
    for (SInt32 i = 2; i <= w.N - 1; ++i) {
      static const double kFirst[5] = {0, 2, 10, 6, -2}, kMid[5] = {-1, 4, 10, 4, -1}, kLast[5] = {-2, 6, 10, 2, 0};
      const double* k = i == 2 ? kFirst : i == w.N - 1 ? kLast : kMid;
      double sx = 0, sy = 0;
      for (SInt32 j = -2; j <= 2; ++j) {
        // The zero weights stand where a neighbour would be slot 0 or point N + 1. Skipping them
        // avoids the filler and a read past the end.
        if (k[j + 2] == 0) continue;
        sx += k[j + 2] * w.x[size_t(i + j)];
        sy += k[j + 2] * w.y[size_t(i + j)];
      }
      nx[size_t(i)] = sx / 16;
      ny[size_t(i)] = sy / 16;
    }
    for (SInt32 i = 2; i <= w.N - 1; ++i) {
      w.x[size_t(i)] = nx[size_t(i)];
      w.y[size_t(i)] = ny[size_t(i)];
    }
  }
}

// Walks the line and places points a fixed distance apart along it. Here rem is the distance from
// point k to the next sample, carried over from segment to segment. On points at 0, 3 and 6 with
// step 2 the samples fall at 0, 2, 4 and 6. The original end point is kept as the last one.
void Resamplecentreline(double step) {
  if (w.N < 2 || step <= 0) return;
  std::vector<double> ox(1, 0.0), oy(1, 0.0);
  SInt32 k = 1;
  double rem = 0, rest = 0;
  for (;;) {
    while (k <= w.N - 1) {
      const double d = std::hypot(w.x[size_t(k + 1)] - w.x[size_t(k)], w.y[size_t(k + 1)] - w.y[size_t(k)]);
      // Segments of no length are passed over, since f divides by d.
      if (d >= rem && d > 0) break;
      rem -= d;
      ++k;
    }
    if (k > w.N - 1) {
      rest = rem;
      break;
    }
    const double d = std::hypot(w.x[size_t(k + 1)] - w.x[size_t(k)], w.y[size_t(k + 1)] - w.y[size_t(k)]);
    const double f = rem / d;
    ox.push_back(w.x[size_t(k)] + (w.x[size_t(k + 1)] - w.x[size_t(k)]) * f);
    oy.push_back(w.y[size_t(k)] + (w.y[size_t(k + 1)] - w.y[size_t(k)]) * f);
    if (SInt32(ox.size()) - 1 >= kMaxResampled) {
      rest = rem;
      break;
    }
    rem += step;
  }
  const double lx = w.x[size_t(w.N)], ly = w.y[size_t(w.N)];
  // The rest is how far the next sample would overshoot the end. With step 2, a line of length 7
  // has its last sample at 6 and a rest of 1, so that sample moves to 7; a length of 7.5 leaves
  // 0.5, so the end is appended. This avoids a very short last segment.
  if (ox.size() > 1 && rest >= step * 0.5) {
    ox.back() = lx;
    oy.back() = ly;
  } else {
    ox.push_back(lx);
    oy.push_back(ly);
  }
  w.x = std::move(ox);
  w.y = std::move(oy);
  w.N = SInt32(w.x.size()) - 1;
}

// The normal of the line at point i; lines of fewer than five points take
// the chord from their first to their last point.
void Getnormalangle(SInt32 i) {
  double dx = 0, dy = 0;
  if (w.N >= 5) {
    // Keeps k - 2 and k + 2 within 1..N; the two points at either end borrow the direction of the
    // third from that end.
    const SInt32 k = std::max<SInt32>(3, std::min<SInt32>(i, w.N - 2));
    dx = w.x[size_t(k + 1)] - w.x[size_t(k - 1)] + w.x[size_t(k + 2)] - w.x[size_t(k - 2)];
    dy = w.y[size_t(k + 1)] - w.y[size_t(k - 1)] + w.y[size_t(k + 2)] - w.y[size_t(k - 2)];
  } else {
    dx = w.x[size_t(w.N)] - w.x[1];
    dy = w.y[size_t(w.N)] - w.y[1];
  }
  // The normal turns with the line; at an exactly horizontal stretch it keeps
  // the side its neighbours take, so no column comes out mirrored.
  if (dy != 0 || dx != 0) w.theta = -kPi * Getangle(dy, dx) / 180.0;
  else w.theta = -kPi / 2;
  // For a line running to the right theta is -pi/2, so its profile runs from below the line to
  // above it. putProfile relies on this order.
  if (dy == 0 && dx != 0) w.theta = dx > 0 ? -kPi / 2 : kPi / 2;
}

// Fills w.profile with L samples along the normal, one pixel apart, with sample L / 2 on the line
// itself. Width 4 averages samples at -1.5, -0.5, 0.5 and 1.5 pixels along the line, which evens
// out noise.
void Sampleacrossprofile(SInt32 i, SInt32 lineWidth) {
  Getnormalangle(i);
  const SInt32 L = std::max<SInt32>(w.L, 1);
  w.profile.assign(size_t(L), 0.0f);
  const double c = std::cos(w.theta), s = std::sin(w.theta);
  const double x0 = w.x[size_t(i)] - L / 2.0 * c, y0 = w.y[size_t(i)] - L / 2.0 * s;
  const SInt32 lw = std::max<SInt32>(lineWidth, 1);
  // Across a line two or more pixels wide the samples are averaged.
  const double qx = -s, qy = c;
  for (SInt32 k = 0; k < L; ++k) {
    double sum = 0;
    for (SInt32 j = 0; j < lw; ++j) {
      const double o = j - (lw - 1) / 2.0;
      sum += Getinterpolatedpixel(x0 + k * c + o * qx, y0 + k * s + o * qy);
    }
    w.profile[size_t(k)] = single(sum / lw);
  }
  // Selectstraightaxis may have widened a Linewidth of 1. Putting the saved value back lets it
  // choose afresh for a second image.
  Linewidth = Savedlinewidth;
}

void Profilerange(double& lo, double& hi) {
  lo = 255;
  hi = 0;
  for (single v : w.profile) {
    lo = std::min<double>(lo, v);
    hi = std::max<double>(hi, v);
  }
}

// The offset is the centre of mass relative to the middle of the profile. With L = 8 and bright
// samples only at 5 and 6, it is 5.5 - 4 = 1.5, and the width is 2.
void Findprofilecentre() {
  const SInt32 L = SInt32(w.profile.size());
  double lo = 255, hi = 0;
  Profilerange(lo, hi);
  double sum = 0, moment = 0;
  for (SInt32 k = 0; k < L; ++k) {
    const double wt = w.dark ? hi - w.profile[size_t(k)] : w.profile[size_t(k)] - lo;
    sum += wt;
    moment += k * wt;
  }
  w.pwidth = hi == lo ? 0 : Roundaway(sum / (hi - lo));
  if (sum != 0 && moment > -1e12 && moment < 1e12) w.offset = moment / sum - L * 0.5;
  else w.offset = L;
}

// Compares eight samples around the middle with four from either end, so equal greys give 1 and a
// dark object less than 1. Profiles too short for this, or with black ends, return 999 and so
// count as bright.
double Getcentreendsratio() {
  const SInt32 c = SInt32(w.profile.size());
  if (c < 8) return 999;
  double ends = 0, centre = 0;
  for (SInt32 k = 0; k < 4; ++k) ends += w.profile[size_t(k)] + w.profile[size_t(c - 1 - k)];
  for (SInt32 k = c / 2 - 3; k <= c / 2 + 4; ++k) centre += w.profile[size_t(std::clamp<SInt32>(k, 0, c - 1))];
  return ends == 0 ? 999 : centre / ends;
}

// Finds the object's polarity and the profile length for a drawn line, which comes with neither.
// It samples eight places along the line and puts the line back afterwards, since the resampling
// for short lines replaces it.
void Estimateobjectwidth(void (*evaluate)()) {
  w.L = 64;
  // A line of fewer than nine points has no eight inner points: the profiles
  // are taken at the ninths of its length, on a provisional line through them.
  const std::vector<double> keptX = w.x, keptY = w.y;
  const SInt32 keptN = w.N;
  std::vector<SInt32> at;
  if (w.N >= 9) {
    for (SInt32 k = 1; k <= 8; ++k) at.push_back(w.N * k / 9);
  } else {
    double length = 0;
    for (SInt32 i = 1; i < w.N; ++i) length += std::hypot(w.x[size_t(i + 1)] - w.x[size_t(i)], w.y[size_t(i + 1)] - w.y[size_t(i)]);
    // The lower limit keeps the step above zero for a line whose points coincide;
    // Resamplecentreline does nothing at a step of 0.
    Resamplecentreline(std::max(length / 9.0, 1e-3));
    for (SInt32 k = 1; k <= 8; ++k) at.push_back(std::min<SInt32>(k + 1, w.N));
  }
  double ratios = 0;
  for (SInt32 i : at) {
    Sampleacrossprofile(i, 4);
    ratios += Getcentreendsratio();
  }
  // Eight ratios of 1 add up to 8, so a smaller sum means centres darker than their surroundings
  // on average. This must be settled before the second loop, whose widths depend on it.
  w.dark = ratios < 8.0;
  double widths = 0;
  for (SInt32 i : at) {
    Sampleacrossprofile(i, 4);
    evaluate();
    widths += w.pwidth;
  }
  // An eighth of the sum is the mean width; taken twice, it gives a profile twice as long as the
  // object is wide. A mean of 20 gives 40.
  w.L = std::clamp<SInt32>(Roundaway(widths * 0.125 + widths * 0.125), 8, 256);
  w.x = keptX;
  w.y = keptY;
  w.N = keptN;
}

// Clamps the points in w itself, not just the copy on screen, so later steps work on the clamped
// line. Info must be the source image when this is called.
void Showcentreline() {
  for (SInt32 i = 1; i <= w.N; ++i) {
    w.x[size_t(i)] = std::clamp<double>(w.x[size_t(i)], 0, w.src->ImageWidth - 1);
    w.y[size_t(i)] = std::clamp<double>(w.y[size_t(i)], 0, w.src->ImageHeight - 1);
  }
  lineToSelection();
  Keepselection(7);
}

// Continues the line straight on at both ends with the spacing of its end segments, so that
// background beyond the object appears in the result. With 100 points and radius 20, e is 60: the
// object takes indices 61 to 160 and the line grows to 220 points.
void Extendcentreline() {
  const SInt32 e = std::clamp<SInt32>(3 * w.r, 32, 128);
  std::vector<double> nx(size_t(w.N + 2 * e) + 1, 0.0), ny(nx.size(), 0.0);
  for (SInt32 i = 1; i <= w.N; ++i) {
    nx[size_t(i + e)] = w.x[size_t(i)];
    ny[size_t(i + e)] = w.y[size_t(i)];
  }
  Objectfirstindex = SInt16(e + 1);
  const double ux = w.N >= 2 ? nx[size_t(e + 2)] - nx[size_t(e + 1)] : 1, uy = w.N >= 2 ? ny[size_t(e + 2)] - ny[size_t(e + 1)] : 0;
  for (SInt32 j = 1; j <= e; ++j) {
    nx[size_t(j)] = nx[size_t(e + 1)] - (e + 1 - j) * ux;
    ny[size_t(j)] = ny[size_t(e + 1)] - (e + 1 - j) * uy;
  }
  SInt32 n = w.N + e;
  const double vx = nx[size_t(n)] - nx[size_t(n - 1)], vy = ny[size_t(n)] - ny[size_t(n - 1)];
  for (SInt32 j = 1; j <= e; ++j) {
    nx[size_t(n + j)] = nx[size_t(n)] + j * vx;
    ny[size_t(n + j)] = ny[size_t(n)] + j * vy;
  }
  Objectlastindex = SInt16(n);
  w.x = std::move(nx);
  w.y = std::move(ny);
  w.N = n + e;
}

// The result has one column per line point, or one row when Straightendir is not 0, and L + 1
// pixels across. The size check comes before the narrowing to 16 bits. If Info still points to the
// source after the call, no window was made, and that counts as a failure too.
bool Makestraightwindow(PicInfo* from, const Str255& title) {
  const SInt32 cols = Straightendir == 0 ? w.N : w.L + 1;
  const SInt32 rows = Straightendir == 0 ? w.L + 1 : w.N;
  ORVwindow = true;
  const bool ok = cols <= 32767 && rows <= 32767 && Newpicwindow(title, SInt16(cols), SInt16(rows));
  if (!ok || Info == from) {
    ORVwindow = false;
    Lengthmismatch = true;
    return false;
  }
  ORVwindow = DoingMCA || DoingLBA;
  w.out = Info;
  w.out->Changes = true;
  if (!DoingMCA && from->Wptr && w.out->Wptr) {
    Rect frame{};
    GetWindowBounds(from->Wptr, kWindowStructureRgn, &frame);
    if (Straightendir == 0) MoveWindow(w.out->Wptr, frame.left, SInt16(frame.bottom + 4), false);
    else MoveWindow(w.out->Wptr, SInt16(frame.right + 4), frame.top, false);
  }
  return true;
}

void putProfile(SInt32 i) {
  PicInfo* o = w.out;
  if (!o) return;
  UInt8* base = reinterpret_cast<UInt8*>(o->PixelBase);
  const SInt32 L = w.L;
  auto px = [](single v) { return UInt8(std::clamp<SInt32>(Roundaway(v), 0, 255)); };
  if (Straightendir == 0) {
    const SInt32 x = i - 1;
    if (x < 0 || x >= o->ImageWidth) return;
    // The profile is written in reverse because it starts below a line that runs to the right;
    // this keeps the result upright. L samples fill rows 1 to L, and row 0 repeats row 1.
    for (SInt32 k = 1; k <= L && k < o->ImageHeight; ++k) base[ptrdiff_t(k) * o->RowBytes + x] = px(w.profile[size_t(L - k)]);
    base[x] = base[ptrdiff_t(o->RowBytes) + x];
  } else {
    const SInt32 y = i - 1;
    if (y < 0 || y >= o->ImageHeight) return;
    for (SInt32 k = 0; k < L && k < o->ImageWidth; ++k) base[ptrdiff_t(y) * o->RowBytes + k] = px(w.profile[size_t(k)]);
  }
  Info = o;
}

void Selectstraightaxis() {
  PicInfo* o = Info;
  // The rectangle reaches past the object by a sixth of the added length at either end. For 100
  // points extended to 220, d is (220 + 200) / 3 = 140, leaving 20 pixels of background on each
  // side.
  const SInt32 d = Roundaway(w.N + 2 * Clickslength) / 3;
  const SInt32 axisWidth = DoingLBA ? std::clamp<SInt32>(w.L / 4, 3, 11) : w.L / 4;
  Approxlength = SInt16(Roundaway(Clickslength));
  Approxwidth = SInt16(axisWidth);
  if (Linewidth == 1) Linewidth = SInt16(std::max<SInt32>(axisWidth, 1));
  Killroi();
  Rect r{};
  if (Straightendir == 0) {
    r.left = SInt16((o->ImageWidth - d) / 2);
    r.right = SInt16(r.left + d);
    r.top = SInt16((o->ImageHeight - Linewidth + 1) / 2);
    r.bottom = SInt16(r.top + std::max<SInt32>(Linewidth - 1, 1));
  } else {
    r.top = SInt16((o->ImageHeight - d) / 2);
    r.bottom = SInt16(r.top + d);
    r.left = SInt16((o->ImageWidth - Linewidth + 1) / 2);
    r.right = SInt16(r.left + std::max<SInt32>(Linewidth - 1, 1));
  }
  o->RoiType = kRoiRectangle;
  o->RoiRect = r;
  Makeregion();
  Setupundoroi();
  Showroi();
}

// Averages the grey across the selected rectangle for every position along the axis, then searches
// from both ends towards the middle for the first value above a threshold. It reads the rectangle
// set by Selectstraightaxis, which has to run first. A side with no crossing stays at 0.
double Measureobjectlength() {
  const PicInfo* o = Info;
  const Rect r = o->RoiRect;
  std::vector<double> prof;
  const UInt8* base = reinterpret_cast<const UInt8*>(o->PixelBase);
  if (Straightendir == 0) {
    for (SInt32 x = std::max<SInt32>(r.left, 0); x < std::min<SInt32>(r.right, o->ImageWidth); ++x) {
      double s = 0;
      SInt32 c = 0;
      for (SInt32 y = std::max<SInt32>(r.top, 0); y < std::min<SInt32>(r.bottom, o->ImageHeight); ++y, ++c) s += base[ptrdiff_t(y) * o->RowBytes + x];
      prof.push_back(c ? s / c : 0);
    }
  } else {
    for (SInt32 y = std::max<SInt32>(r.top, 0); y < std::min<SInt32>(r.bottom, o->ImageHeight); ++y) {
      double s = 0;
      SInt32 c = 0;
      for (SInt32 x = std::max<SInt32>(r.left, 0); x < std::min<SInt32>(r.right, o->ImageWidth); ++x, ++c) s += base[ptrdiff_t(y) * o->RowBytes + x];
      prof.push_back(c ? s / c : 0);
    }
  }
  const SInt32 count = SInt32(prof.size());
  const double tl = DoingKaryotype ? Karyoreference / 10 : Startgrey / 2.718;
  const double tr = DoingKaryotype ? Karyoreference / 10 : Endgrey / 2.718;
  double left = 0, right = 0;
  for (SInt32 i = 1; i <= count / 2 && i < count; ++i) {
    if (prof[size_t(i)] > tl) {
      const double prev = i == 1 ? 0 : prof[size_t(i - 1)];
      // Interpolates the crossing between two samples: a rise from 20 at position 9 to 60 at
      // position 10 passes a threshold of 40 at 9.5.
      left = (i - 1) + (tl - prev) / (prof[size_t(i)] - prev);
      break;
    }
  }
  for (SInt32 i = count - 2; i >= count / 2 && i >= 0; --i) {
    if (prof[size_t(i)] > tr) {
      const double prev = i == count - 2 ? 0 : prof[size_t(i + 1)];
      right = (i + 1) - (tr - prev) / (prof[size_t(i)] - prev);
      break;
    }
  }
  Axisprofile = std::move(prof);
  Axisleft = left;
  Axisright = right;
  return right - left;
}

// Karyotype mode: the bending at every point of the one-pixel centre line.
void Measurecentrelinecurvature() {
  Straightcurvature.assign(1, 0);
  for (SInt32 i = 5; i <= w.N - 4 && SInt32(Straightcurvature.size()) <= 513; ++i) {
    // Twice the point minus its neighbours four places away is zero on a straight, evenly spaced
    // stretch. A point 0.25 pixels off the middle of that chord gives 0.5, stored as 50.
    const double ex = 2 * w.x[size_t(i)] - w.x[size_t(i - 4)] - w.x[size_t(i + 4)];
    const double ey = 2 * w.y[size_t(i)] - w.y[size_t(i - 4)] - w.y[size_t(i + 4)];
    Straightcurvature.push_back(SInt16(std::min<SInt32>(Roundaway(100 * std::hypot(ex, ey)), 32767)));
  }
}

// Karyotype mode: the chromosome's width in every row of the output image
// that holds its own centre line; the narrowest row is the centromere.
void Measurechromosomewidths() {
  Straightminwidth = 999;
  Centromereindex = 0;
  Straightmeanwidth = 0;
  const PicInfo* o = w.out;
  const SInt32 L = o ? std::min<SInt32>(w.L, o->ImageWidth) : 0;
  if (L < 2) return;
  const UInt8* base = reinterpret_cast<const UInt8*>(o->PixelBase);
  const double mw = Karyomeanwidth;
  // The edge search stays within the row however wide the mean width says.
  const SInt32 a = std::clamp<SInt32>(Roundaway(L / 2.0 - 1.5 * mw), 0, L - 1);
  const SInt32 b = std::clamp<SInt32>(Roundaway(L / 2.0 + 1.5 * mw), 0, L - 1);
  double sum = 0;
  // Line index j is row j - 1 of the image, and starting at the object's first index leaves out
  // the rows added by Extendcentreline.
  for (SInt32 j = Objectfirstindex; j <= Objectlastindex; ++j) {
    if (j < 1 || j > o->ImageHeight) continue;
    const UInt8* row = base + ptrdiff_t(j - 1) * o->RowBytes;
    const SInt32 baseGrey = (row[a] + row[b]) / 2;
    // The threshold lies a little over a third of the way from background to centre: 20 and 200
    // give about 86.
    const double t = baseGrey + (row[L / 2] - baseGrey) / 2.718;
    double left = 0, right = 0;
    for (SInt32 x = a; x <= L / 2; ++x)
      if (row[x] > t) {
        const double prev = x == a ? 0 : row[x - 1];
        left = (x - 1) + (t - prev) / (row[x] - prev);
        break;
      }
    for (SInt32 x = b; x >= L / 2; --x)
      if (row[x] > t) {
        const double prev = x == b ? 0 : row[x + 1];
        right = (x + 1) - (t - prev) / (row[x] - prev);
        break;
      }
    const double width = left != 0 && right != 0 ? right - left : 999;
    if (width < 999) sum += width;
    // The strict comparison keeps the first of several equally narrow rows, and rows lacking an
    // edge, held at 999, can never win.
    if (width < Straightminwidth) {
      Straightminwidth = width;
      Centromereindex = SInt16(j);
    }
  }
  const SInt32 rows = Objectlastindex - Objectfirstindex + 1;
  Straightmeanwidth = rows > 0 ? sum / rows : 0;
}

bool Isdrawnline(const PicInfo* p) {
  return p->RoiShowing &&
         (p->RoiType == kRoiStraightLine || p->RoiType == kRoiFreeLine || p->RoiType == kRoiSegmentedLine);
}

void Beginstraightening(PicInfo* src) {
  w = Work{};
  w.src = src;
  // Assumes failure from the outset, so an early return leaves the mismatch reported.
  Lengthmismatch = true;
  OrigInfo = src;
  Savedlinewidth = Linewidth;
  if (src->ImageWidth < 200) {
    Putcaution("This image may be too small for the straightening routine. If the result is not satisfactory, try scaling the image.");
    Updatepicwindow();
  }
  w.n = 0;
}

bool Takedrawnline(const PicInfo* src, void (*evaluate)()) {
  if (src->RoiType == kRoiStraightLine) {
    // A line selection keeps its ends relative to its bounding rectangle.
    addPoint(Roundaway(src->LineX1 + src->RoiRect.left), Roundaway(src->LineY1 + src->RoiRect.top));
    addPoint(Roundaway(src->LineX2 + src->RoiRect.left), Roundaway(src->LineY2 + src->RoiRect.top));
  } else {
    const SInt32 n = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
    for (SInt32 i = 0; i < n; ++i) addPoint(Xcoordinates[i] + src->RoiRect.left, Ycoordinates[i] + src->RoiRect.top);
  }
  if (w.N < 2) return false;
  Keepselection(8);
  Estimateobjectwidth(evaluate);
  // The greys at the line's ends become the thresholds for the length measurement, as the clicked
  // points' greys do on the other path.
  Startgrey = grey(src, Roundaway(w.x[1]), Roundaway(w.y[1]));
  Endgrey = grey(src, Roundaway(w.x[size_t(w.N)]), Roundaway(w.y[size_t(w.N)]));
  return true;
}

bool Takeclickedline(void (*getline)()) {
  getline();
  if (w.W <= 2) {
    failed(true);
    return false;
  }
  Keepselection(8);
  // The trace may have left the ring at another size. Setting it from the mean width matters
  // later, when Extendcentreline derives its added length from the radius.
  Setringradius(w.W);
  w.L = 2 * w.W;
  return true;
}

// Repeatedly smooths the line, measures how far every profile's centre lies from it and moves the
// points there. It returns the best root mean square offset in pixels, by which the caller judges
// the fit. The passes end when the offset grows, falls below goodenough or the pass number exceeds
// lastpass, so a lastpass of 4 allows five.
double Fitcentreline(void (*evaluate)(), double step, SInt32 ends, double goodenough, SInt32 lastpass) {
  Smoothcentreline(8);
  Resamplecentreline(step);
  double best = 999;
  for (SInt32 pass = 1;; ++pass) {
    Smoothcentreline(4);
    double sum = 0;
    // The moves are collected in copies, because the normals of later points are worked out from
    // their neighbours' unmoved positions.
    std::vector<double> nx(w.x), ny(w.y);
    for (SInt32 i = 1; i <= w.N; ++i) {
      Sampleacrossprofile(i, 2);
      evaluate();
      if (w.L > w.offset) {
        nx[size_t(i)] = w.x[size_t(i)] + w.offset * std::cos(w.theta);
        ny[size_t(i)] = w.y[size_t(i)] + w.offset * std::sin(w.theta);
      }
      // Flat profiles enter with their offset of L, so a line running over empty ground gets a
      // poor score although its points do not move.
      if (i > ends && i <= w.N - ends) sum += w.offset * w.offset;
    }
    // A line with no points inside its left-out ends has nothing to judge it by.
    const SInt32 judged = w.N - 2 * ends;
    const double rms = judged > 0 ? std::sqrt(sum / judged) : 0.0;
    // A pass that made things worse is dropped before its moves are copied into the line.
    if (rms > best) break;
    best = rms;
    w.x = std::move(nx);
    w.y = std::move(ny);
    if (rms < goodenough || pass > lastpass) break;
  }
  return best;
}

void Settlecentreline() {
  Smoothcentreline(4);
  // At one-pixel steps the number of points also serves as the line's length in pixels, which is
  // how Clickslength gets its value.
  Resamplecentreline(1);
  Showcentreline();
  Clickslength = w.N;
  Numpointsincl = SInt16(std::min<SInt32>(w.N, 32767));
  Smoothcentreline(4);
}

bool Straightenalong(PicInfo* from) {
  if (!Makestraightwindow(from, from->Title + " straight")) return false;
  for (SInt32 i = 1; i <= w.N; ++i) {
    // putProfile leaves Info on the result, so it has to be turned back to the source before the
    // next profile is sampled.
    Info = from;
    Sampleacrossprofile(i, 1);
    putProfile(i);
  }
  Info = w.out;
  Updatepicwindow();
  return true;
}

void failed(bool beep) {
  Killroi();
  Showtime(Startticks, "Straighten Obj Failed", w.src->PicRect);
  if (beep && !DoingMCA && !DoingLBA) Beep();
}

std::string lengthText(const PicInfo* o, double v) {
  char buf[64];
  // XScale is in pixels per unit: 100 pixels at a scale of 4 read as 25.
  if (o->SpatiallyCalibrated && o->XScale > 0)
    std::snprintf(buf, sizeof buf, "%.*f %s", int(Precx), v / o->XScale, o->XYUnit.str().c_str());
  else
    std::snprintf(buf, sizeof buf, "%.0f pixels", v);
  return buf;
}

// The lipid-body analysis straightens the Nile-red image along the same centre line.
void straightenSecondChannel() {
  Aurstrinfo = Info;
  PicInfo* second = Nrinfo;
  if (!second || second == NoInfo || !second->PixelBase) return;
  Info = second;
  if (!Straightenalong(second)) {
    Info = Aurstrinfo;
    return;
  }
  Selectstraightaxis();
  Nrstrinfo = Info;
}

}  // namespace straightening

using namespace straightening;

// Counts the whole of the current image, not the selection. Of equally common greys the darkest
// wins, and without an image the answer is 0.
void Findmodalgrey() {
  Modalgrey = 0;
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  SInt32 h[256] = {};
  for (SInt32 y = 0; y < p->ImageHeight; ++y) Dohistogramofline(reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes, h, p->ImageWidth);
  for (SInt32 i = 0; i < 256; ++i)
    if (h[i] > h[Modalgrey]) Modalgrey = SInt16(i);
}

namespace {
// Set while the ends are given by the macro command: they win over a line
// selection shown on the image.
bool givenends = false;
}  // namespace

// Runs the whole sequence on the current image. Straightenok turns true only at the end, once the
// measured length agrees with the line's, so callers can rely on it after an early return.
void Straightenobject() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase || src->ImageWidth < 2 || src->ImageHeight < 2) return;
  Startticks = SInt32(TickCount());
  Straightenok = false;
  Axisprofile.clear();
  Axisleft = Axisright = 0;
  Beginstraightening(src);
  if (DoingKaryotype) {
    Setringradius(Karyomeanwidth);
    Straightendir = 1;
  } else {
    Setringradius(src->ImageWidth / 64);
    Straightendir = 0;
  }
  const bool drawn = !DoingKaryotype && !givenends && Isdrawnline(src);
  clearLine();
  if (drawn) {
    if (!Takedrawnline(src, Findprofilecentre)) return;
  } else if (!Takeclickedline(Getcentreline)) {
    return;
  }
  // Fitting: the centre line follows the profiles' centres of mass.
  const double best = Fitcentreline(Findprofilecentre, 2, 0, 0.1, 4);
  // A mean offset above one pixel means the line never settled on the object. The line reached so
  // far is still shown on the source and kept in slot 7.
  if (best > 1.0) {
    Info = OrigInfo;
    Showcentreline();
    if (src->Wptr) SelectWindow(src->Wptr);
    failed(!DoingKaryotype);
    return;
  }
  Settlecentreline();
  // This must come before the extension, which shifts the indices and adds straight ends that have
  // no bending of their own.
  if (DoingKaryotype) Measurecentrelinecurvature();
  Extendcentreline();
  // The fit used a narrow profile around the object; three times that length brings background
  // into the result on both sides, 24 becoming 72.
  w.L = 3 * w.L;
  if (!Straightenalong(src)) {
    Info = OrigInfo;
    return;
  }
  if (DoingKaryotype) Measurechromosomewidths();
  Xroicoords.assign(size_t(w.N) + 1, 0.0f);
  Yroicoords.assign(size_t(w.N) + 1, 0.0f);
  for (SInt32 i = 1; i <= w.N; ++i) {
    Xroicoords[size_t(i)] = single(w.x[size_t(i)]);
    Yroicoords[size_t(i)] = single(w.y[size_t(i)]);
  }
  // The fitted line is restored on the source, so Info points there for the call and moves to the
  // result afterwards.
  Info = OrigInfo;
  SuppressLog = true;
  Restorefromroiarray(7);
  SuppressLog = DoingMCA || DoingLBA;
  Info = w.out;
  Selectstraightaxis();
  Actuallength = Measureobjectlength();
  // With a line of 100 pixels, a measured 140 is a mismatch and 125 is not.
  Lengthmismatch = std::fabs(Actuallength - Clickslength) > 32;
  if (DoingKaryotype) {
    std::string t = "Chromosome " + std::to_string(Chromosomenumber);
    if (t.size() > 31) t.resize(31);
    w.out->Title = Str255(t.c_str());
    Updatetitlebar();
    Updatewindowsmenuitem();
  } else {
    Showtime(Startticks, "Straighten Object", w.out->PicRect);
    Sessionlog(Str255(("+Len (clicks) = " + lengthText(w.out, Clickslength)).c_str()));
    Sessionlog(Str255(("+Len (actual) = " + lengthText(w.out, Actuallength)).c_str()));
  }
  Straightenok = !Lengthmismatch;
  if (DoingLBA && !Lengthmismatch) straightenSecondChannel();
}

void Straightenobjcoords(SInt16 x1, SInt16 y1, SInt16 x2, SInt16 y2) {
  // A Point holds its vertical coordinate first, hence y before x. The flag is raised just for
  // this call, so later runs honour a drawn line again.
  Givenstartpoint = Point{y1, x1};
  Givenendpoint = Point{y2, x2};
  givenends = true;
  Straightenobject();
  givenends = false;
}
