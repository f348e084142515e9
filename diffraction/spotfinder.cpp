#include "diffraction/spotfinder.h"

#include <algorithm>
#include <cmath>

#include "base/keys.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "state/settings.h"

namespace {

SInt16& M(int dx, int dy) { return Spotmatrix[dx + kSpotHalf][dy + kSpotHalf]; }

// The image point the window was last copied around.
Point origin{};

// Outside the lit screen the frame is black, and beyond the frame's sides
// there are no pixels at all: a ring or disk reaching there would count
// them as the spot's surroundings. Cells within two pixels of the screen's
// measured edge count as outside, since the edge is not sharp.
bool lit(int dx, int dy) {
  const SInt32 x = SInt32(origin.h) + dx, y = SInt32(origin.v) + dy;
  if (Info && (x < 0 || y < 0 || x >= Info->ImageWidth || y >= Info->ImageHeight)) return false;
  const double r = std::sqrt(double(std::max<SInt32>(Leedscreenr2, 0))) - 2;
  if (r <= 0) return true;
  const double u = x - Leedscreencentre.x, v = y - Leedscreencentre.y;
  return u * u + v * v < r * r;
}

// The ring means reach radius + 1 and the disk the radius itself, so the
// largest radius the window can measure is 23.
SInt16 radiuslimit() { return SInt16(std::clamp<int>(SpotRadiusFixSize, 1, kSpotHalf - 1)); }

// Profiles stay inside the window whatever the fits asked for.
int inside(SInt32 v) { return std::clamp<SInt32>(v, -(kSpotHalf - 1), kSpotHalf - 1); }

SInt32 xprofilepeak(SInt32 row, int e) {
  const int y = inside(row);
  SInt32 v[2 * 12 + 1];
  for (int i = -e; i <= e; ++i) v[i + e] = M(i, y - 1) + M(i, y) + M(i, y + 1);
  return Parabolapeak(v, e);
}

SInt32 yprofilepeak(SInt32 column, int e) {
  const int x = inside(column);
  SInt32 v[2 * 12 + 1];
  for (int i = -e; i <= e; ++i) v[i + e] = M(x - 1, i) + M(x, i) + M(x + 1, i);
  return Parabolapeak(v, e);
}

}  // namespace

void Copyimagetomatrix(Point p) {
  origin = p;
  UInt8 row[2 * kSpotHalf + 1];
  for (int dy = -kSpotHalf; dy <= kSpotHalf; ++dy) {
    Getline(SInt32(p.h) - kSpotHalf, SInt32(p.v) + dy, 2 * kSpotHalf + 1, row);
    for (int dx = -kSpotHalf; dx <= kSpotHalf; ++dx) M(dx, dy) = SInt16(255 - row[dx + kSpotHalf]);
  }
}

void Smoothspotmatrix() {
  // The whole window is smoothed, every cell from the pass before: the
  // search for the maximum and the profiles fitted then see one surface. A
  // square smaller than the window searched (the search's outer ring left
  // unsmoothed, brighter than the smoothed peak within it, and the smoothed
  // cells' neighbours read from whatever an earlier spot left) took a spot
  // a pixel off its search's centre for one two pixels further out and lost
  // it in the fits of a small disk. No search, no smoothing.
  if (Searchr < 1) return;
  constexpr int n = 2 * kSpotHalf + 1;
  // One pass of the five-point mean from one window into the other; the
  // border keeps its values.
  auto pass = [](SInt16 (*from)[n], SInt16 (*to)[n]) {
    std::copy(&from[0][0], &from[0][0] + n * n, &to[0][0]);
    for (int i = 1; i < n - 1; ++i) {
      const SInt16 *a = from[i], *before = from[i - 1], *after = from[i + 1];
      SInt16* out = to[i];
      for (int j = 1; j < n - 1; ++j)
        out[j] = SInt16((SInt32(a[j]) + a[j - 1] + a[j + 1] + before[j] + after[j]) / 5);
    }
  };
  pass(Spotmatrix, Smoothmatrix);
  pass(Smoothmatrix, Spotmatrix);
}

Point Findmaxmatrix(Point p) {
  const int r = std::clamp<int>(Searchr, 0, kSpotHalf);
  SInt32 best = 0;
  Point at = p;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy)
      if (M(dx, dy) > best) {
        best = M(dx, dy);
        at = Point{SInt16(p.v + dy), SInt16(p.h + dx)};
      }
  return at;
}

double Findmeanatradius(SInt16 r) {
  const int rr = std::clamp<int>(r, 0, kSpotHalf);
  SInt64 sum = 0, count = 0;
  for (int dx = -rr; dx <= rr; ++dx)
    for (int dy = -rr; dy <= rr; ++dy) {
      const int d2 = dx * dx + dy * dy;
      if (rr * (rr - 1) < d2 && d2 < rr * (rr + 1) && lit(dx, dy)) sum += M(dx, dy), ++count;
    }
  return count ? double(sum) / double(count) : 0.0;
}

SInt16 Findspotradius() {
  Extspotarray[0] = 0;
  for (SInt16 r = 1; r <= kSpotHalf; ++r) Extspotarray[r] = Findmeanatradius(r);
  const SInt16 limit = radiuslimit();
  SInt16 radius = limit;
  double gmax = 0;
  for (SInt16 r = 1; r <= limit; ++r) {
    const double d = std::fabs(Extspotarray[r - 1] - Extspotarray[r + 1]);
    gmax = std::max(gmax, d);
    if (d < gmax / 14) {
      radius = r;
      break;
    }
  }
  Spotprofileradius = radius;
  if (Doingextractiv || Doingextractoneiv) radius = Meanspotradius;
  if (SpotRadiusFixed) radius = SpotRadiusFixSize;
  // A radius of 0 has no ring to take the background from.
  radius = SInt16(std::clamp<int>(radius, 1, kSpotHalf - 1));
  Spotbackground = Extspotarray[radius];
  return radius;
}

SInt32 Parabolapeak(const SInt32* values, int e) {
  double s0 = 0, s2 = 0, s4 = 0, sy = 0, siy = 0, si2y = 0;
  for (int i = -e; i <= e; ++i) {
    const double y = values[i + e], d = i, d2 = d * d;
    s0 += 1, s2 += d2, s4 += d2 * d2, sy += y, siy += d * y, si2y += d2 * y;
  }
  // Odd sums vanish on the symmetric range: the normal equations split
  // into q alone and the pair (p, s).
  const double det = s0 * s4 - s2 * s2;
  if (det == 0 || s2 == 0) return 0;
  const double q = siy / s2;
  const double s = (s0 * si2y - s2 * sy) / det;
  if (s == 0) return 0;
  return Roundaway(std::clamp(-q / (2 * s), -1000.0, 1000.0));
}

Point Centrespot(Point p) {
  Copyimagetomatrix(p);
  Smoothspotmatrix();
  const Point m = Doingextractoneiv ? p : Findmaxmatrix(p);
  const SInt32 dh = SInt32(m.h) - p.h, dv = SInt32(m.v) - p.v;
  Spotfound = dh * dh + dv * dv < 49;
  const Point q = Spotfound ? m : p;
  Copyimagetomatrix(q);
  Smoothspotmatrix();
  Smoothspotmatrix();
  const SInt16 r = Findspotradius();
  const int e = std::clamp(int(std::trunc(4.0 * r / 5)), 2, 10);
  const SInt32 f = xprofilepeak(0, e);
  const SInt32 g = yprofilepeak(f, e);
  const SInt32 h = xprofilepeak(std::abs(f) <= 6 ? g : 0, e);
  const SInt32 l = yprofilepeak(h, e);
  if (Spotfound && h * h + l * l < 16) return Point{SInt16(q.v + l), SInt16(q.h + h)};
  Spotfound = false;
  return q;
}

bool Getspotintensity(Leedspotrec& rec) {
  Copyimagetomatrix(rec.found);
  rec.radius = Findspotradius();
  const int r = rec.radius;
  SInt64 raw = 0, count = 0;
  bool whole = true;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      if (dx * dx + dy * dy > r * r) continue;
      if (!lit(dx, dy)) {
        whole = false;
        continue;
      }
      raw += M(dx, dy), ++count;
    }
  rec.raw = SInt32(raw);
  rec.background = Roundaway(double(count) * Spotbackground);
  rec.intensity = rec.raw - rec.background;
  // A disk cut by the screen's edge measures only part of the spot: the
  // row is marked as not found.
  rec.ok = Spotfound && whole && rec.intensity > 0;
  rec.interpolated = 0;
  if (rec.intensity < -1000) rec.intensity = 0;
  return rec.ok;
}

bool Findspot(Leedspotrec& rec) {
  rec.found = Centrespot(rec.predicted);
  const SInt32 dh = SInt32(rec.found.h) - rec.predicted.h, dv = SInt32(rec.found.v) - rec.predicted.v;
  if (dh * dh + dv * dv >= 49) Spotfound = false;
  return Getspotintensity(rec);
}

bool Clickonspotimage(PicInfo* p, Point& pt) {
  // The button still down from the menu choice is no click.
  const EventRecord e = Waitformousedown();
  Info = p;
  if (!p || !p->Wptr) return false;
  SetPort(GetWindowPort(p->Wptr));
  WindowPtr hit = nullptr;
  if (FindWindow(e.where, &hit) != inContent || hit != p->Wptr) return false;
  pt = e.where;
  GlobalToLocal(&pt);
  // The window's content may reach past the image it shows.
  if (!PtInRect(pt, &p->wRect)) return false;
  Screentooffscreen(pt);
  return pt.h >= 0 && pt.v >= 0 && pt.h < p->ImageWidth && pt.v < p->ImageHeight;
}
