#include "diffraction/leedcalib.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffraction/spotfinder.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "state/settings.h"

void Storecalibrationset(int n) {
  double sx = 0, sy = 0;
  const int slot[5] = {0, 1, 2, -1, -2};
  for (int i = 1; i <= 4; ++i) {
    Leedspotrec rec;
    rec.predicted = Leedclick[i];
    Findspot(rec);
    Leedradiussum += rec.radius;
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
  Rootcalibe[n] = std::sqrt(double(std::max<SInt16>(Currentenergy, 0)));
}

void Indexsurfacespot(int i) {
  const Leedpoint c = Plvat(2, 0);
  const double es = Etor(SurfE);
  const double f = es != 0 ? Etor(LowE) / es : 1;
  const Point click = Leedclick[i];
  const Point atlow{SInt16(std::lround(c.y + (click.v - c.y) * f)), SInt16(std::lround(c.x + (click.h - c.x) * f))};
  const Leedpoint lv = Pixeltolv(atlow, 2);
  Fracosurf[i - 1] = Nearestsurfaceindex(lv.x, lv.y);
  Fracobulk[i - 1] = Surftobulkindex(Fracosurf[i - 1]);
}

void Setmeanspotradius() {
  // With no spot found there is nothing to average: the radius stays.
  if (Leedradiuscount > 0) Meanspotradius = SInt16(Leedradiussum / Leedradiuscount);
}

SInt32 Screenradiusfromprofile(const double* P, int count, int c) {
  if (count < 8) return 0;
  double peak = 0;
  for (int i = 4; i <= count - 4 && i + 1 < count; ++i) peak = std::max(peak, double(std::lround((P[i - 1] + P[i] + P[i + 1]) / 3)));
  const double T = peak - 4;
  int left = -1, right = -1;
  for (int i = std::max(10, 2); i <= c + 10 && i + 2 < count; ++i)
    if (P[i - 2] > T && T > P[i + 2]) {
      left = i;
      break;
    }
  for (int i = count - 10; i >= c + 10 && i >= 2; --i)
    if (i + 2 < count && P[i - 2] < T && T < P[i + 2]) {
      right = i;
      break;
    }
  if (left < 0 || right < 0) return 0;
  return (right - left) / 2;
}

void Measurescreenradius() {
  Leedscreenr = Leedscreenr2 = 0;
  const Leedpoint c = Plvat(2, 0);
  if (c.x == 0 && c.y == 0) return;
  const PicInfo* p = Info;
  const int w = p->ImageWidth, y0 = int(std::lround(c.y));
  const int count = w - 8;
  if (count < 8) return;
  // Column averages of the band y0 - 16 .. y0 + 16, as the density profile
  // of that rectangle gives them.
  std::vector<double> prof(size_t(count), 0.0);
  std::vector<UInt8> row(static_cast<size_t>(count));
  int rows = 0;
  for (int y = y0 - 16; y < y0 + 16; ++y) {
    if (y < 0 || y >= p->ImageHeight) continue;
    Getline(4, y, count, row.data());
    for (int i = 0; i < count; ++i) prof[size_t(i)] += row[size_t(i)];
    ++rows;
  }
  if (rows == 0) return;
  for (double& v : prof) v /= rows;
  Leedscreenr = Screenradiusfromprofile(prof.data(), count, int(std::lround(c.x - 4)));
  Leedscreenr2 = Leedscreenr * Leedscreenr;
}
