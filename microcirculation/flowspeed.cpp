/*
 * Estimates speeds from the slant of streaks in an image whose rows are time steps.
 * Measureflowspeeds lays 64 x 64 windows over it, Findstreakangle finds the main direction in
 * each, and Streakspeed turns that into a speed or a rejection; the usable speeds are then
 * averaged. Enhancespacetime replaces the pixels with a sharpened, stretched version and is a
 * separate step, so a caller that wants it must run it before measuring.
 */
#include "microcirculation/flowspeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/numbers.h"
#include "measure/ellipsefit.h"
#include "measure/results.h"  // Momentsums
#include "process/convolve.h"
#include "process/fft.h"
#include "process/hartley.h"
#include "process/neighbourhood.h"
#include "process/pointops.h"
#include "process/realimage.h"

namespace {

constexpr SInt32 kWin = 64, kMargin = 10;
constexpr double kPi = 3.1415926535898, kHalfPi = kPi / 2;

void smooth(const Pixelplane& p, SInt32 times) {
  Filterparams fp;
  fp.kind = kSmooth;
  for (SInt32 i = 0; i < times; ++i) Filterplane(p, MakeRect(0, 0, p.height, p.width), fp, nullptr, nullptr);
}

// Orientation (degrees, 0..180) and axes of the ellipse of the particle's
// moments, by the rule of the measurement's ellipse fit.
void fitEllipse(const Momentsums& m, double& major, double& minor, double& deg) {
  // Each pixel is a unit square with a second moment of 1/12 of its own, so a line one pixel wide
  // still has a width. n must not be 0.
  const double n = double(m.n), pixel = n * 0.08333333;
  const double xm = double(m.sx) / n, ym = double(m.sy) / n;
  const double mxx = (double(m.sxx) + pixel) / n - xm * xm;
  const double myy = (double(m.syy) + pixel) / n - ym * ym;
  const double mxy = double(m.sxy) / n - xm * ym;
  double a = 0, b = 0, theta = 0;
  Fitellipseaxes(mxx, myy, mxy, a, b, theta);
  if (b > a) std::swap(a, b);
  major = a;
  minor = b;
  deg = single(theta * 180.0 / kPi);
  if (deg == 180.0) deg = 0;
}

}  // namespace

// 138 steps give 2 rows: the windows start at 10 and 74, and the second ends exactly at 138.
SInt32 Speedwindowrows(SInt32 timesteps) { return (timesteps - 74) / 64 + 1; }

SInt32 Speedwindowcols(SInt32 width) { return std::clamp(Roundaway(width / 64.0), 1, kMaxspeedcols); }

SInt32 Speedwindowleft(SInt32 c, SInt32 k, SInt32 width) {
  // Tested before c == 1 so that a lone window is centred. With width 200 and three columns the
  // left edges are 10, 68 and 126.
  if (k == 1) return (width - kWin) / 2;
  if (c == 1) return kMargin;
  if (c == k) return width - kWin - kMargin;
  return (width - kWin) / 2;
}

void Enhancespacetime(Spacetimeimage& st) {
  if (st.pixels.empty()) return;
  const Pixelplane p{st.pixels.data(), st.width, st.width, st.height};
  smooth(p, 3);
  std::vector<UInt8> usm(st.pixels.size());
  const Pixelplane q{usm.data(), st.width, st.width, st.height};
  Convolveplane(p, q, MakeRect(0, 0, st.height, st.width), Unsharpkernel(11), ScaleConvolutions);
  SInt32 h[256] = {};
  for (UInt8 v : usm) ++h[v];
  SInt32 a = 0, b = 0;
  // Stretches a..b to 0..255: with limits 50 and 200, a value of 100 becomes 85. Without limits
  // the sharpened image stays as it is.
  if (Contrastlimits(h, a, b)) {
    UInt8 map[256];
    for (SInt32 v = 0; v < 256; ++v)
      map[v] = UInt8(std::clamp(Roundaway(double(v - a) * 255.0 / double(b - a)), 0, 255));
    for (UInt8& v : usm) v = map[v];
  }
  st.pixels.swap(usm);
}

Streak Findstreakangle(const UInt8* window) {
  Streak out;
  std::vector<single> f(size_t(kWin) * kWin), r(size_t(kWin) * kWin);
  for (size_t i = 0; i < f.size(); ++i) f[i] = single(window[i]);
  // Both the forward and the inverse transform need these tables, so they are released only after
  // the second one.
  if (!Maketrigtables(kWin)) return out;
  Fht2d(f.data(), false, kWin);
  Fftproduct(f.data(), f.data(), r.data(), kWin, 9);
  Fht2d(r.data(), true, kWin);
  Releasetrigtables();
  std::vector<UInt8> img(size_t(kWin) * kWin), swapped(img.size());
  const Pixelplane p{img.data(), kWin, kWin, kWin};
  Scalerealplane(r.data(), p);
  // Zero shift to (32, 32).
  for (SInt32 y = 0; y < kWin; ++y)
    for (SInt32 x = 0; x < kWin; ++x)
      swapped[size_t(((y + kWin / 2) % kWin) * kWin + (x + kWin / 2) % kWin)] = img[size_t(y * kWin + x)];
  const Pixelplane s{swapped.data(), kWin, kWin, kWin};
  // Smoothing waits until the zero shift is centred; before that, its surroundings are split among
  // the four corners.
  smooth(s, 2);
  std::vector<SInt32> label(swapped.size());
  std::vector<SInt32> stack;
  double best = 0, bestangle = kHalfPi;
  // A particle's shape changes with the threshold, so fifteen levels are tried and the most
  // elongated result is kept; on a tie the lower level stays.
  for (SInt32 L = 32; L <= 144; L += 8) {
    std::fill(label.begin(), label.end(), 0);
    SInt32 id = 0;
    double angle = kHalfPi, elong = 0;
    for (SInt32 start = 0; start < kWin * kWin; ++start) {
      if (swapped[size_t(start)] < L || label[size_t(start)]) continue;
      Momentsums m;
      label[size_t(start)] = ++id;
      stack.assign(1, start);
      while (!stack.empty()) {
        const SInt32 at = stack.back();
        stack.pop_back();
        const SInt32 y = at / kWin, x = at % kWin;
        m.add(y, x, x + 1);
        for (SInt32 dy = -1; dy <= 1; ++dy)
          for (SInt32 dx = -1; dx <= 1; ++dx) {
            const SInt32 ny = y + dy, nx = x + dx;
            if (ny < 0 || nx < 0 || ny >= kWin || nx >= kWin) continue;
            const SInt32 k = ny * kWin + nx;
            if (swapped[size_t(k)] < L || label[size_t(k)]) continue;
            // Labelled when pushed, not when popped, so no pixel enters the stack or the moments
            // twice.
            label[size_t(k)] = id;
            stack.push_back(k);
          }
      }
      const double xc = double(m.sx) / double(m.n), yc = double(m.sy) / double(m.n);
      // Only a particle whose centroid lies within 2 pixels of the zero shift on both axes is
      // considered.
      if (std::fabs(xc - 32) >= 2 || std::fabs(yc - 32) >= 2) continue;
      double major = 0, minor = 0, deg = 0;
      fitEllipse(m, major, minor, deg);
      // The floor keeps the sine in Streakspeed above zero for a horizontal streak.
      angle = std::max(deg * kPi / 180.0, 0.001);
      elong = minor > 0 ? major / minor : 0;
    }
    if (elong > best) {
      best = elong;
      bestangle = angle;
    }
  }
  out.angle = bestangle;
  out.elongation = best;
  return out;
}

// At 45 degrees and 2 pixels per micron the speed is 12.5; beyond 90 degrees it is negative. A
// window without a centred particle has elongation 0 and is rejected.
double Streakspeed(const Streak& s, double pixelspermicron) {
  if (s.elongation < 4 || !(pixelspermicron > 0)) return kRejectedspeed;
  return 25.0 * std::cos(s.angle) / std::sin(s.angle) / pixelspermicron;
}

Flowspeeds Measureflowspeeds(const Spacetimeimage& st, double pixelspermicron) {
  Flowspeeds out;
  const SInt32 T = st.height;
  if (st.pixels.empty() || Speedwindowrows(T) <= 0) return out;
  out.cols = Speedwindowcols(st.width);
  std::vector<UInt8> win(size_t(kWin) * kWin);
  for (SInt32 c = 1; c <= out.cols; ++c) {
    SInt32 rows = 0;
    for (SInt32 top = kMargin; top <= T - 74; top += kWin) {
      const SInt32 r = (top - kMargin) / kWin + 1;
      if (r > kMaxspeedrows) break;
      const SInt32 left = Speedwindowleft(c, out.cols, st.width);
      // Pixels of the window outside a narrow image read as 0.
      for (SInt32 y = 0; y < kWin; ++y)
        for (SInt32 x = 0; x < kWin; ++x) {
          const SInt32 sx = left + x, sy = top + y;
          win[size_t(y * kWin + x)] = (sx >= 0 && sy >= 0 && sx < st.width && sy < T) ? st.at(sx, sy) : 0;
        }
      out.speed[c][r] = Streakspeed(Findstreakangle(win.data()), pixelspermicron);
      rows = r;
    }
    out.rows = std::max(out.rows, rows);
  }
  SInt32 n = 0;
  double sum = 0, logs = 0;
  for (SInt32 c = 1; c <= out.cols; ++c)
    for (SInt32 r = 1; r <= out.rows; ++r) {
      const double v = std::fabs(out.speed[c][r]);
      if (!(v < kUsablespeed)) continue;
      ++n;
      sum += v;
      // The + 1 keeps the logarithm finite at speed 0. Speeds 0 and 3 give absmean 1.5, geomean 2
      // and mean 1.75.
      logs += std::log(v + 1);
    }
  // One usable window is not enough: with fewer than two, the means keep their initial values.
  out.hasflow = n > 1;
  if (out.hasflow) {
    out.absmean = sum / n;
    out.geomean = std::exp(logs / n);
    out.mean = (out.absmean + out.geomean) / 2;
  }
  return out;
}
