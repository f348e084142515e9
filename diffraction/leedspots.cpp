/*
 * Measures two clicked LEED spots in an inverted image and reports their separation, angle and box
 * sums. Each click passes through Findmax, which snaps to the brightest pixel, then Findmean,
 * which refines the centre, and then Measureleedbox, which sums around the result. Leedboxsize,
 * the half-width of the box, is shared by all of these steps and by the marks drawn on screen, so
 * it must be set before any of them runs.
 */
#include "diffraction/leedspots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "diffraction/spotfinder.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/lutwindow.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/histogram.h"
#include "state/settings.h"

namespace {

// Rows of the image around p (outside the image: the background index).
std::vector<UInt8> boxrow(SInt16 y, SInt16 x0, int n) {
  std::vector<UInt8> row(size_t(n), 0);
  Getline(x0, y, n, row.data());
  return row;
}

// Corner brackets show the box around the brightest pixel, and an open cross shows the refined
// centre. With B = 10 and t = 6, each cross arm runs from 10 to 6 pixels off the centre, leaving
// the spot itself visible. The point is a copy, so converting it to screen coordinates does not
// touch the caller's.
void drawmarks(PicInfo* p, Point at, bool corners) {
  if (!p->Wptr) return;
  Offscreentoscreen(at);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  Setforecolour(0);
  const SInt16 B = Leedboxsize, t = Leedboxtick, h = at.h, v = at.v;
  auto line = [](int x1, int y1, int x2, int y2) {
    MoveTo(SInt16(x1), SInt16(y1));
    LineTo(SInt16(x2), SInt16(y2));
  };
  if (corners) {
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        const int cx = h + sx * B, cy = v + sy * B;
        line(cx, cy, cx - sx * t, cy);
        line(cx, cy, cx, cy - sy * t);
      }
    return;
  }
  line(h - B, v, h - t, v);
  line(h + t, v, h + B, v);
  line(h, v - B, h, v - t);
  line(h, v + t, h, v + B);
}

}  // namespace

void Findmax(Point& p) {
  const int B = Leedboxsize, n = 2 * B + 1;
  int best = 0;
  Point at = p;
  for (int dy = -B; dy <= B; ++dy) {
    const std::vector<UInt8> row = boxrow(SInt16(p.v + dy), SInt16(p.h - B), n);
    for (int i = 0; i < n; ++i)
      if (row[size_t(i)] > best) {
        best = row[size_t(i)];
        at = Point{SInt16(p.v + dy), SInt16(p.h - B + i)};
      }
  }
  p = at;
}

void Findmean(Point& p) {
  const int B = Leedboxsize, n = 2 * B + 1;
  single F = 1;
  // F is the sum of all row weights: for B = 2 they are 1/2, 1, 1, 1, 1/2, and F = 1 + 2 + 1 = 4.
  // Row maxima at columns 100, 101, 101, 101, 102 then give 404 / 4 = 101.
  for (int i = 1; i <= B; ++i) F += single(2.0 / i);
  auto weight = [](int d) { return d == 0 ? 1.0 : 1.0 / std::abs(d); };
  double sum = 0;
  for (int dy = -B; dy <= B; ++dy) {
    const std::vector<UInt8> row = boxrow(SInt16(p.v + dy), SInt16(p.h - B), n);
    // A row of zeros votes for the old centre, so it does not pull the mean to one side; among
    // equal maxima the leftmost counts.
    int best = 0, x = p.h;
    for (int i = 0; i < n; ++i)
      if (row[size_t(i)] > best) best = row[size_t(i)], x = p.h - B + i;
    sum += weight(dy) * x;
  }
  const SInt16 h2 = Roundaway16(sum / F);
  sum = 0;
  std::vector<UInt8> col(size_t(n), 0);
  for (int dx = -B; dx <= B; ++dx) {
    // The columns are taken around the new h2, while the rows still span the box around the old
    // p.v.
    Getcolumn(h2 + dx, p.v - B, n, col.data());
    int best = 0, y = p.v;
    for (int i = 0; i < n; ++i)
      if (col[size_t(i)] > best) best = col[size_t(i)], y = p.v - B + i;
    sum += weight(dx) * y;
  }
  const SInt16 v2 = Roundaway16(sum / F);
  // A shift of more than 2 pixels is signalled by a beep, but the new centre is used all the same.
  if (std::abs(h2 - p.h) > 2 || std::abs(v2 - p.v) > 2) Beep();
  p = Point{v2, h2};
}

Leedboxsums Measureleedbox(Point p) {
  const int B = Leedboxsize, n = 2 * B + 1;
  Leedboxsums s;
  SInt64 border = 0;
  for (int dy = -B; dy <= B; ++dy) {
    const std::vector<UInt8> row = boxrow(SInt16(p.v + dy), SInt16(p.h - B), n);
    for (int i = 0; i < n; ++i) {
      s.total += row[size_t(i)];
      if (dy == -B || dy == B || i == 0 || i == n - 1) border += row[size_t(i)];
    }
  }
  // The border has 8 * B pixels, and its mean is scaled up to the whole box. For B = 2, a border
  // sum of 160 over 16 pixels gives 10 each, so 250 for the 25 pixels. B = 0 would divide by zero.
  s.background = B > 0 ? Roundaway(double(n) * n * double(border) / (8.0 * B)) : 0;
  s.net = s.total - s.background;
  return s;
}

std::string Leedspotreport(Point a, Point b, const Leedboxsums& sa, const Leedboxsums& sb) {
  // Rows count downwards, so dy is reversed to make angles positive for a second spot above the
  // first: from row 100 to row 60 in the same column gives dy = 40 and 90 degrees.
  const double dx = b.h - a.h, dy = a.v - b.v;
  const single sep = single(std::sqrt(dx * dx + dy * dy));
  const single ang = single(Getangle(dx, dy));
  char t[512];
  std::snprintf(t, sizeof t,
                "LEED spot separation and angle\r\rsep = %5.1f\rang = %5.1f\xA1\r\r          spot   back   diff\r"
                "spot 1 %7ld%7ld%7ld\rspot 2 %7ld%7ld%7ld",
                double(sep), double(ang), long(sa.total), long(sa.background), long(sa.net), long(sb.total),
                long(sb.background), long(sb.net));
  return t;
}

void Doleedspots() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // This branch just sets the box size, and it also catches a size not yet chosen; measuring takes
  // another call. The tick follows the size: 10 gives (10 + 2) / 2 = 6.
  if (Optionkeydown() || OptionKeyWasDown || Leedboxsize == 0) {
    bool cancelled = false;
    const SInt16 size = Getint("LEED box size (2-20)", Leedboxsize, cancelled);
    if (!cancelled) {
      Leedboxsize = size;
      Leedboxtick = SInt16((size + 2) / 2);
    }
    return;
  }
  if (Leedboxsize < 2) {
    Beep();
    return;
  }
  SInt32 dark = 0, light = 0;
  Getlightanddark(dark, light);
  if (light > dark) {
    Putmessage("This requires an inverted LEED image.\r\rNote: You can use the shortcut\rcmd-option-I to invert an image.");
    return;
  }
  const std::string intro =
      "Click on two LEED spots to\rdetermine separation and angle.\r\rOption-L to change box size.\r\r";
  // The marks are drawn in colour 0, so the user's foreground is kept here and set again after the
  // last one.
  const SInt32 foreground = ForegroundIndex;
  Point spot[2];
  Leedboxsums sums[2];
  for (int i = 0; i < 2; ++i) {
    Showmessage(Str255(intro + "Waiting for click " + std::to_string(i + 1) + "..."));
    // Both clicks must be given; one beside the image (or on a window in
    // front of it) measures nothing and is waited for again.
    Point pt;
    while (!Clickonspotimage(p, pt)) Beep();
    // Findmax has to come first: Findmean weights the rows and columns nearest its starting point
    // most, so it needs to start on the peak.
    Findmax(pt);
    drawmarks(p, pt, true);
    Findmean(pt);
    drawmarks(p, pt, false);
    spot[i] = pt;
    sums[i] = Measureleedbox(pt);
  }
  Showmessage(Str255(Leedspotreport(spot[0], spot[1], sums[0], sums[1])));
  const double dx = spot[1].h - spot[0].h, dy = spot[0].v - spot[1].v;
  User3label = "dist";
  User4label = "angle";
  Incrementcounter();
  // Incrementcounter has moved Mcount to the new row; the values are stored only if both columns
  // have room for it.
  if (Mcount >= 1 && size_t(Mcount) < User3.size() && size_t(Mcount) < User4.size()) {
    User3[size_t(Mcount)] = single(std::sqrt(dx * dx + dy * dy));
    User4[size_t(Mcount)] = single(Getangle(dx, dy));
  }
  Measurements = Measurementbit(14) | Measurementbit(15);
  Appendresults();
  Setforecolour(foreground);
  // Returns only once the button is up, so the held second click is over before the caller goes
  // on.
  while (Button()) {
  }
}

void Resetleeddisplay() {
  Drawtools();
  Drawmap();
  Drawlut();
  Drawlabels("", "", "");
  Showmessage("  ");
}
