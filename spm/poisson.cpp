/*
 * Measures each particle's distance to its nearest neighbour and tests the mean against the one
 * expected of a random arrangement. Calcpoissonzvalue has the particles analysed first, then works
 * from the results columns, whose rows count from 1 to Mcount. It plots the distances as a
 * histogram and logs one test of the particles away from the edges and four of the large and small
 * ones among each other. Each test goes through logTest, which takes its numbers from Poissonstat
 * and its word from Poissonverdict.
 */
#include "spm/poisson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "state/macro.h"
#include "measure/distributions.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// The width comes from a subtraction on Infowidth, so both numbers are held to a range here
// instead of at each call.
Str255 fixed(double v, int width, int decimals) {
  return Str255(Fixedtext(v, std::clamp(width, 0, 30), std::clamp(decimals, 0, 9)));
}

Str255 number(SInt32 v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, int(v));
  return Str255(buf);
}

struct Format {
  int width = 4, decimals = 0;
};

void logTest(const char* label, double m, SInt32 n, double area, const Format& f) {
  // No points, or no area left, leave the statistic undefined: say so.
  if (n <= 0 || area <= 0) {
    Sessionlog(Str255("+") + label + "  too few particles for a test");
    return;
  }
  const Poissontest t = Poissonstat(m, n, area);
  Sessionlog(Str255("+") + label + "  nnd = " + fixed(t.m, f.width, f.decimals) + "  Pd = " +
             fixed(t.pd, f.width, f.decimals) + "  Pz = " + fixed(t.pz, 4, 1) + "  " + Poissonverdict(t.pz));
}

}  // namespace

// With 100 points in an area of 10000, pd is 0.5 * sqrt(100) = 5; a measured mean of 4 gives pz =
// 100 * (4 - 5) / sqrt(683), about -3.8, which reads as clustered. m must be in the unit whose
// square measures the area. Without points or area pz stays 0, which Poissonverdict would call
// random, so logTest checks for that case first.
Poissontest Poissonstat(double m, SInt32 n, double area) {
  Poissontest t;
  t.m = m;
  if (n <= 0 || area <= 0) return t;
  t.pd = 0.5 * std::sqrt(area / n);
  t.pz = n * (m - t.pd) / std::sqrt(0.0683 * area);
  return t;
}

Str255 Poissonverdict(double pz) {
  if (std::fabs(pz) <= 1.96) return "Random";
  return pz < 0 ? "Clustered" : "Regular";
}

void Calcpoissonzvalue() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  if (p->RoiShowing) {
    Poissonx = std::abs(p->RoiRect.right - p->RoiRect.left);
    Poissony = std::abs(p->RoiRect.bottom - p->RoiRect.top);
  } else {
    Poissonx = p->ImageWidth;
    Poissony = p->ImageHeight;
  }
  // Macro is set only while the particles are analysed and has its old value back before the
  // returns below.
  const bool keepMacro = Macro;
  Macro = true;
  Analyzeparticles();
  Macro = keepMacro;
  const SInt32 n = Mcount;
  if (n < 3) return;
  // The pair tables are sized for this many particles; more is refused with why.
  if (n > kPoissonMaxParticles) {
    Putmessage(Str255("The Poisson test takes at most 1000 particles and this image has ") + Long2str(n) +
               ". Select a smaller area.");
    return;
  }
  // Set after the last early return, so that no path leaves the log suppressed.
  SuppressLog = true;
  OrigInfo = p;
  const Format f{Infowidth - 2, Precx};

  // Nearest neighbours.
  std::vector<double> r(size_t(n) + 1, 1e10);
  double sum = 0;
  for (SInt32 k = 1; k <= n; ++k) {
    for (SInt32 j = 1; j <= n; ++j) {
      if (j == k) continue;
      const double dx = Xcenter[size_t(k)] - Xcenter[size_t(j)], dy = Ycenter[size_t(k)] - Ycenter[size_t(j)];
      r[size_t(k)] = std::min(r[size_t(k)], std::sqrt(dx * dx + dy * dy));
    }
    User1[size_t(k)] = single(r[size_t(k)]);
    sum += r[size_t(k)];
  }
  const double m = sum / n;
  // The sides and the area are brought to the unit of the centres: 200 by 100 pixels at 4 pixels
  // to the unit make 50 by 25, or 1250 square units.
  const double scale = p->SpatiallyCalibrated && p->XScale > 0 ? p->XScale : 1.0;
  const double A = double(Poissonx) * Poissony / (scale * scale);

  // The distribution in tenths of the mean distance; the shared table's bin
  // count when a size distribution set one, else 30.
  Disthistogram& h = Sizedisthistogram;
  SInt32 bins = h.bins >= 2 ? h.bins : 30;
  bins = std::min<SInt32>(bins, 255);
  std::fill(std::begin(h.counts), std::end(h.counts), 0);
  // With m = 5, a distance of 1.2 falls in bin 3, which runs from 1.0 up to but not including 1.5.
  // Distances past the last bin are not counted. With m = 0 the bins have no width, so they stay
  // empty.
  if (m > 0)
    for (SInt32 k = 1; k <= n; ++k)
      for (SInt32 b = 1; b <= bins; ++b)
        if ((b - 1) * m / 10 <= r[size_t(k)] && r[size_t(k)] < b * m / 10) ++h.counts[b];
  h.width = 0.1;
  h.title = "NN Distance Distribution";
  h.unit = Str11(p->XYUnit);
  Plotuserfixed(h.title, h.counts + 1, bins, 0.1, 0.0, h.unit, "");

  SuppressLog = false;
  if (!SessionLogInfo) Makesessionlog();
  Info = OrigInfo;
  if (Info->Wptr) SelectWindow(Info->Wptr);
  Sessionlog("Calculate Poisson Z");
  Sessionlog("+");

  // The edge-corrected test: particles more than the mean distance inside.
  const double W = Poissonx / scale, H = Poissony / scale;
  SInt32 n1 = 0;
  double s1 = 0;
  for (SInt32 k = 1; k <= n; ++k) {
    const double x = Xcenter[size_t(k)], y = Ycenter[size_t(k)];
    if (m < x && m < W - x && m < H - y && m < y) {
      ++n1;
      s1 += r[size_t(k)];
    }
  }
  // Two negative factors give a positive area again, but then no particle can have passed the test
  // above, and n1 = 0 makes logTest report too few.
  const double A1 = (W - 2 * m) * (H - 2 * m);
  logTest("All ", n1 > 0 ? s1 / n1 : 0, n1, A1, f);

  // Large (area above the mean) and small particles.
  double areaSum = 0;
  for (SInt32 k = 1; k <= n; ++k) areaSum += Marea[size_t(k)];
  const double meanArea = areaSum / n;
  std::vector<int> type(size_t(n) + 1);
  SInt32 nL = 0, nS = 0;
  for (SInt32 k = 1; k <= n; ++k) {
    User2[size_t(k)] = 0;
    // An area equal to the mean counts as small.
    type[size_t(k)] = Marea[size_t(k)] > meanArea ? 0 : 1;
    (type[size_t(k)] == 0 ? nL : nS)++;
  }
  // sums[t][u]: the distances of particles of type t to their nearest of type u.
  double sums[2][2] = {};
  for (SInt32 k = 1; k <= n; ++k) {
    double low[2] = {1e10, 1e10};
    for (SInt32 j = 1; j <= n; ++j) {
      if (j == k) continue;
      const double dx = Xcenter[size_t(k)] - Xcenter[size_t(j)], dy = Ycenter[size_t(k)] - Ycenter[size_t(j)];
      double& lo = low[type[size_t(j)]];
      lo = std::min(lo, std::sqrt(dx * dx + dy * dy));
    }
    // No neighbour of a type stores 0, which still counts in that pair's mean.
    for (int u = 0; u < 2; ++u) sums[type[size_t(k)]][u] += low[u] >= 1e10 ? 0 : low[u];
  }
  Sessionlog("+");
  Sessionlog(Str255("+mArea = ") + fixed(meanArea, f.width, f.decimals) + " sq " + Str255(p->XYUnit));
  Sessionlog(Str255("+Total = ") + number(n, 4));
  Sessionlog(Str255("+Large = ") + number(nL, 4));
  Sessionlog(Str255("+Small = ") + number(nS, 4) + "\r");
  const char* labels[2][2] = {{"L-L ", "L-S "}, {"S-L ", "S-S "}};
  for (int t = 0; t < 2; ++t)
    for (int u = 0; u < 2; ++u) {
      const SInt32 nt = t == 0 ? nL : nS, nu = u == 0 ? nL : nS;
      // With no particle of the type sought there is no distance to test.
      logTest(labels[t][u], nt > 0 ? sums[t][u] / nt : 0, nu > 0 ? nt : 0, A, f);
    }
  Sessionlog("+");
}
