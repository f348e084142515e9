#include "diffraction/leedcalib.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numbers.h"
#include "diffraction/spotfinder.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "state/settings.h"
#include "base/messages.h"
#include "text/textwindows.h"

void Storecalibrationset(int n) {
  double sx = 0, sy = 0;
  const int slot[5] = {0, 1, 2, -1, -2};
  for (int i = 1; i <= 4; ++i) {
    Leedspotrec rec;
    rec.predicted = Leedclick[i];
    Findspot(rec);
    Leedradiussum += rec.radius;
    Leedextentsum += Spotprofileradius;
    ++Leedradiuscount;
    sx += rec.found.h, sy += rec.found.v;
    Plvat(n, slot[i]) = Leedpoint{double(rec.found.h), double(rec.found.v)};
  }
  const Leedpoint mean{sx / 4, sy / 4};
  Plvat(n, 0) = mean;
  if (n == 1) {
    for (int j : {1, 2, -1, -2}) Plvat(4, j) = Plvat(1, j);
    Convertclickstoplvs();
  }
  const Leedpoint p = Calcintersection(n);
  Leeddistortion = Str255();
  if (std::fabs(mean.x - p.x) > 5 || std::fabs(mean.y - p.y) > 5)
    Leeddistortion = "The LEED pattern is distorted.\rSpot positions and intensities may not be calculated correctly.";
  Plvat(n, 0) = p;
  Calibenergy[n] = Currentenergy;
  Rootcalibe[n] = std::sqrt(std::max(Leedshownenergy(), 0.0));
}

bool Calibrationsetsscale() {
  if (Calibenergy[2] <= 0 || Calibenergy[3] <= 0) return true;
  if (Rootcalibe[2] == Rootcalibe[3]) return false;
  Calcescalingcoeffs();
  const double e2 = Rootcalibe[2] * Rootcalibe[2], e3 = Rootcalibe[3] * Rootcalibe[3];
  const double r2 = Etor(e2), d = Etor(e3) - r2;
  if (!(std::fabs(d) > 1e-9)) return false;
  const PicInfo* p = Leedivinfo ? Leedivinfo : Info;
  if (!p || !p->StackInfo) return true;
  // The interpolation's fraction at each frame's energy (0 at the low set,
  // 1 at the high one).
  for (SInt32 f = 1; f <= p->StackInfo->nSlices; ++f) {
    const double e = Leedframeenergy(SInt16(f));
    if (e <= 0) continue;
    const double t = (Etor(e) - r2) / d;
    if (!(std::fabs(t - 0.5) <= kLeedFarthestReach + 0.5)) return false;
  }
  return true;
}

void Indexsurfacespot(int i) {
  const Leedpoint c = Plvat(2, 0);
  const double es = Etor(SurfE);
  const double f = es != 0 ? Etor(LowE) / es : 1;
  const Point click = Leedclick[i];
  const Point atlow{Roundaway16(c.y + (click.v - c.y) * f), Roundaway16(c.x + (click.h - c.x) * f)};
  const Leedpoint lv = Pixeltolv(atlow, 2);
  Fracosurf[i - 1] = Nearestsurfaceindex(lv.x, lv.y);
  Fracobulk[i - 1] = Surftobulkindex(Fracosurf[i - 1]);
}

void Setmeanspotradius() {
  // With no spot found there is nothing to average: the radius stays.
  if (Leedradiuscount > 0) {
    Meanspotradius = SInt16(Leedradiussum / Leedradiuscount);
    Leedspotextent = SInt16(Leedextentsum / Leedradiuscount);
  }
}

namespace {

// The circle through points by least squares on x² + y² + Dx + Ey + F = 0.
bool fitcircle(const std::vector<Leedpoint>& pts, Leedpoint& c, double& r) {
  if (pts.size() < 3) return false;
  // The normal equations, centred on the points' mean for their condition.
  double mx = 0, my = 0;
  for (const Leedpoint& p : pts) mx += p.x, my += p.y;
  mx /= double(pts.size()), my /= double(pts.size());
  double a[3][4] = {};
  for (const Leedpoint& p : pts) {
    const double x = p.x - mx, y = p.y - my, z = -(x * x + y * y);
    const double v[3] = {x, y, 1};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[i][j] += v[i] * v[j];
      a[i][3] += v[i] * z;
    }
  }
  for (int i = 0; i < 3; ++i) {
    int best = i;
    for (int j = i + 1; j < 3; ++j)
      if (std::fabs(a[j][i]) > std::fabs(a[best][i])) best = j;
    if (std::fabs(a[best][i]) < 1e-9) return false;
    std::swap(a[i], a[best]);
    for (int j = 0; j < 3; ++j)
      if (j != i) {
        const double f = a[j][i] / a[i][i];
        for (int k = i; k < 4; ++k) a[j][k] -= f * a[i][k];
      }
  }
  const double D = a[0][3] / a[0][0], E = a[1][3] / a[1][1], F = a[2][3] / a[2][2];
  const double cx = -D / 2, cy = -E / 2, rr = cx * cx + cy * cy - F;
  if (!(rr > 0)) return false;
  c = Leedpoint{cx + mx, cy + my};
  r = std::sqrt(rr);
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const size_t m = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(m), v.end());
  return v[m];
}

}  // namespace

Leedscreen Findscreencircle(const UInt8* pixels, int width, int height, SInt32 rowbytes, Leedpoint centre,
                            double inner) {
  Leedscreen none;
  if (!pixels || width < 8 || height < 8) return none;
  // Brightness, smoothed over 3 x 3 pixels against noise.
  std::vector<double> b(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      int n = 0;
      for (int v = std::max(y - 1, 0); v <= std::min(y + 1, height - 1); ++v)
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, width - 1); ++u)
          sum += 255 - pixels[ptrdiff_t(v) * rowbytes + u], ++n;
      b[size_t(y) * size_t(width) + size_t(x)] = sum / n;
    }
  auto at = [&](double x, double y) {
    const int u = std::clamp(Roundaway(x), 0, width - 1), v = std::clamp(Roundaway(y), 0, height - 1);
    return b[size_t(v) * size_t(width) + size_t(u)];
  };
  // The dark beyond the screen, and the screen's own background near the
  // pattern's centre, inside the clicked spots.
  const double dark = *std::min_element(b.begin(), b.end());
  std::vector<double> near;
  const double ri = std::max(inner, 3.0);
  for (int y = std::max(0, int(centre.y - ri)); y <= std::min(height - 1, int(centre.y + ri)); ++y)
    for (int x = std::max(0, int(centre.x - ri)); x <= std::min(width - 1, int(centre.x + ri)); ++x)
      if (std::hypot(x - centre.x, y - centre.y) < ri) near.push_back(b[size_t(y) * size_t(width) + size_t(x)]);
  if (near.empty()) return none;
  const double lit = median(near);
  // No darker surround: the screen fills the frame.
  if (lit - dark < 4) return none;
  const double T = (dark + lit) / 2;
  // Along rays from the centre, the outermost lit point followed by dark up
  // to the frame's side is a point of the edge; a ray that ends lit at the
  // side, or that meets the side within 3 pixels of its last lit point,
  // gives none.
  std::vector<Leedpoint> edge;
  const double step = 0.5;
  for (int a = 0; a < 360; ++a) {
    const double dx = std::cos(a * M_PI / 180), dy = std::sin(a * M_PI / 180);
    double lastlit = -1, t = 0, end = 0;
    for (;; t += step) {
      const double x = centre.x + t * dx, y = centre.y + t * dy;
      if (x < 0 || y < 0 || x > width - 1 || y > height - 1) break;
      end = t;
      if (at(x, y) >= T) lastlit = t;
    }
    if (lastlit < 0 || end - lastlit < 3) continue;
    const double s0 = at(centre.x + lastlit * dx, centre.y + lastlit * dy);
    const double s1 = at(centre.x + (lastlit + step) * dx, centre.y + (lastlit + step) * dy);
    const double f = s0 > s1 ? std::clamp((s0 - T) / (s0 - s1), 0.0, 1.0) : 0.5;
    const double te = lastlit + f * step;
    edge.push_back(Leedpoint{centre.x + te * dx, centre.y + te * dy});
  }
  // A circle through the edge points, points far off it (a shadow across
  // the screen, a reflection) left out of the next fit.
  Leedpoint c;
  double r = 0;
  std::vector<Leedpoint> pts = edge;
  for (int pass = 0; pass < 4; ++pass) {
    if (pts.size() < 12 || !fitcircle(pts, c, r)) return none;
    std::vector<double> res;
    for (const Leedpoint& p : pts) res.push_back(std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r));
    const double limit = std::max(1.5, 4.5 * median(res));
    std::vector<Leedpoint> kept;
    for (size_t i = 0; i < pts.size(); ++i)
      if (res[i] <= limit) kept.push_back(pts[i]);
    if (kept.size() == pts.size()) break;
    pts.swap(kept);
  }
  // The points must go round enough of the circle to fix it, and the
  // pattern's centre and clicked spots must lie on it.
  bool octant[8] = {};
  for (const Leedpoint& p : pts) octant[int(std::floor((std::atan2(p.y - c.y, p.x - c.x) + M_PI) / (M_PI / 4))) & 7] = true;
  if (std::count(octant, octant + 8, true) < 3) return none;
  if (r <= inner || std::hypot(centre.x - c.x, centre.y - c.y) + inner >= r) return none;
  return Leedscreen{true, c, r};
}

void Measurescreenradius() {
  Leedscreenr = Leedscreenr2 = 0;
  Leedscreenfound = false;
  const Leedpoint c = Plvat(2, 0);
  if (c.x == 0 && c.y == 0) return;
  const PicInfo* p = Info;
  const int w = p->ImageWidth, h = p->ImageHeight;
  if (w < 1 || h < 1) return;
  std::vector<UInt8> frame(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) Getline(0, y, w, frame.data() + size_t(y) * size_t(w));
  // Inside the nearest clicked spot of the low energy the screen is lit.
  double inner = 0;
  for (int j : {1, 2, -1, -2}) {
    const double d = Plvmodulus(2, j);
    if (d > 0 && (inner == 0 || d < inner)) inner = d;
  }
  const Leedscreen s = Findscreencircle(frame.data(), w, h, w, c, 0.8 * inner);
  if (s.found) {
    Leedscreencentre = s.centre;
    Leedscreenr = Roundaway(s.radius);
    Leedscreenfound = true;
  } else {
    // The whole frame is taken as the screen; the frame's sides bound it.
    Leedscreencentre = Leedpoint{w / 2.0, h / 2.0};
    Leedscreenr = SInt32(std::ceil(std::hypot(w, h) / 2)) + 3;
    Showmessage("The edge of the LEED screen was not found:\rthe whole frame is taken as the screen.");
    Sessionlog("+The edge of the LEED screen was not found: the whole frame is taken as the screen.");
  }
  Leedscreenr2 = Leedscreenr * Leedscreenr;
}
