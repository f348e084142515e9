#include "spm/tangle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/closing.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/windowplacement.h"
#include "state/macro.h"
#include "platform/windows/windows.h"
#include "process/hartley.h"
#include "process/scalerotate.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kNominalWidth = 1080, kNominalHeight = 875, kTolerance = 32;

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

void closeQuietly(PicInfo* p) {
  if (p && p != NoInfo && Infoexists(p)) {
    p->Changes = false;
    Getridofwindow(p);
  }
}

}  // namespace

bool Tanglesizeok(SInt32 width, SInt32 height) {
  return std::abs(width - kNominalWidth) <= kTolerance && std::abs(height - kNominalHeight) <= kTolerance;
}

double Tangleorder(const double* w, SInt32 m) {
  if (!w || m < 4) return -1;
  double mn = w[0], mx = w[0];
  for (SInt32 i = 0; i < m; ++i) mn = std::min(mn, w[i]), mx = std::max(mx, w[i]);
  if (!(mx > 0)) return -1;
  // The floor is the lowest direction: what every direction holds (noise,
  // the features' ends and crossings). Where some direction holds no
  // features, as beside any common one, it is that exactly; where features
  // lie every way, the lowest holds a little of theirs too, which takes a
  // few hundredths above their own order. A higher floor (a percentile, a
  // share of the range) cuts into the features themselves and raises
  // every reading the more, the more evenly they spread.
  double sum = 0, re = 0, im = 0;
  for (SInt32 i = 0; i < m; ++i) {
    // Twice each angle: a direction and its reverse are one direction, and
    // directions a right angle apart cancel.
    const double x = w[i] - mn, a = 2 * M_PI * (i + 0.5) / m;
    sum += x;
    re += x * std::cos(a);
    im += x * std::sin(a);
  }
  return sum > 1e-12 * mx ? std::min(1.0, std::hypot(re, im) / sum) : 0;
}

std::vector<double> Tangledirections(const UInt8* tile, SInt32 rowbytes, SInt32 n, SInt32 bins) {
  if (!tile || n < 64 || !Ispowerof2(n) || bins < 4) return {};
  // The tile less its best plane: a slope of the background is no feature,
  // and its step where the transform wraps round would read as one.
  std::vector<single> h(size_t(n) * size_t(n));
  double mean = 0, sx = 0, sy = 0;
  const double c = (n - 1) / 2.0;
  for (SInt32 y = 0; y < n; ++y)
    for (SInt32 x = 0; x < n; ++x) {
      const double v = tile[size_t(y) * size_t(rowbytes) + size_t(x)];
      mean += v;
      sx += (x - c) * v;
      sy += (y - c) * v;
    }
  double sxx = 0;
  for (SInt32 x = 0; x < n; ++x) sxx += (x - c) * (x - c);
  sxx *= n;
  mean /= double(n) * n;
  const double bx = sx / sxx, by = sy / sxx;
  for (SInt32 y = 0; y < n; ++y)
    for (SInt32 x = 0; x < n; ++x)
      h[size_t(y) * size_t(n) + size_t(x)] =
          single(tile[size_t(y) * size_t(rowbytes) + size_t(x)] - mean - bx * (x - c) - by * (y - c));
  // Its periodic part: the transform takes the tile as repeating, and the
  // steps where its opposite edges meet (a fibre cut by the edge, stripes
  // that do not fit a whole number of times) would read as features along
  // the rows and the columns. They are the smooth part whose Laplacian is
  // the steps at the edges (the periodic plus smooth decomposition), which
  // is taken off in the transform.
  std::vector<single> v(h.size(), 0.0f);
  for (SInt32 i = 0; i < n; ++i) {
    const size_t first = size_t(i) * size_t(n), last = first + size_t(n) - 1;  // row i
    const single across = h[last] - h[first];
    v[first] += across;
    v[last] -= across;
    const size_t top = size_t(i), bottom = size_t(n - 1) * size_t(n) + size_t(i);  // column i
    const single down = h[bottom] - h[top];
    v[top] += down;
    v[bottom] -= down;
  }
  if (!Maketrigtables(n)) return {};
  const bool keptMeter = Fftshowmeter;
  Fftshowmeter = false;
  Fftaborted = false;
  Fht2d(h.data(), false, n);
  if (!Fftaborted) Fht2d(v.data(), false, n);
  Fftshowmeter = keptMeter;
  Releasetrigtables();
  if (Fftaborted) return {};
  // The Laplacian's factor is real and even, so it divides the Hartley
  // values as it would the Fourier ones.
  for (SInt32 r = 0; r < n; ++r)
    for (SInt32 col = 0; col < n; ++col) {
      const double d = 2 * std::cos(2 * M_PI * col / n) + 2 * std::cos(2 * M_PI * r / n) - 4;
      const size_t i = size_t(r) * size_t(n) + size_t(col);
      if (r || col) h[i] -= single(v[i] / d);
    }
  // The power of the gradient in every direction alike (a derivative along
  // one direction hides the features that lie along it), from a period of
  // 64 pixels to the finest, averaged over each direction's frequencies.
  std::vector<double> sum(size_t(bins), 0.0);
  std::vector<SInt32> count(size_t(bins), 0);
  std::vector<single> power(static_cast<size_t>(n));
  const double low = n / 64.0, high = n / 2.0;
  for (SInt32 r = 0; r < n; ++r) {
    Powerrow(h.data(), n, r, power.data());
    const SInt32 ky = r <= n / 2 ? r : r - n;
    for (SInt32 col = 0; col < n; ++col) {
      const SInt32 kx = col <= n / 2 ? col : col - n;
      const double k2 = double(kx) * kx + double(ky) * ky;
      if (k2 < low * low || k2 > high * high) continue;
      double a = std::atan2(double(ky), double(kx));
      if (a < 0) a += M_PI;
      const SInt32 b = std::clamp<SInt32>(SInt32(a / M_PI * bins), 0, bins - 1);
      sum[size_t(b)] += k2 * power[size_t(col)];
      ++count[size_t(b)];
    }
  }
  for (SInt32 b = 0; b < bins; ++b) sum[size_t(b)] = count[size_t(b)] ? sum[size_t(b)] / count[size_t(b)] : 0;
  return sum;
}

void Calctanglecoeff() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  PicInfo* src = Info;
  const SInt32 W = src->ImageWidth, H = src->ImageHeight;
  if (!Tanglesizeok(W, H)) {
    Putmessage(Str255("Image size outside tolerance for this routine.\rImage size = ") + Long2str(W) + " x " +
               Long2str(H) + "\rNominal size = 1080 x 875 (\xB1" "32) pixels");
    Tanglecoeff = Tanglediff = 0;
    return;
  }
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Killroi();
  ORVwindow = true;
  const bool keepMacro = Macro;
  Macro = true;
  Scaleby(0.5f, kRsBilinear);
  Macro = keepMacro;
  ORVwindow = false;
  PicInfo* base = Info;
  if (base == src) {
    SuppressLog = keepLog;
    return;
  }
  Setthiswindowtitle("Half Size");
  constexpr SInt32 kTile = 256, kBins = 90;  // directions 2 degrees apart
  double ratios[6] = {};
  double sum = 0;
  SInt32 used = 0;  // the tiles with features
  bool stopped = false;
  for (SInt32 k = 0; k < 6 && !stopped; ++k) {
    // The half-size image of the narrowest and lowest accepted sizes (524 x
    // 421) is too narrow for the third column at 274: the tiles keep
    // within it.
    const SInt32 left = std::min<SInt32>(10 + 132 * (k % 3), base->ImageWidth - kTile);
    const SInt32 top = std::min<SInt32>(10 + 134 * (k / 3), base->ImageHeight - kTile);
    const std::vector<double> w = Tangledirections(
        reinterpret_cast<const UInt8*>(base->PixelBase) + size_t(top) * size_t(base->RowBytes) + size_t(left),
        base->RowBytes, kTile, kBins);
    if (w.empty()) {
      stopped = true;  // stopped by the user, or no memory for the transform (said)
      break;
    }
    // A tile without features (the same everywhere but for a slope) has no
    // order to give: it is said and left out.
    const double r = Tangleorder(w.data(), kBins);
    if (r >= 0) {
      ratios[used++] = r;
      sum += r;
    }
    SuppressLog = false;
    Sessionlog(Str255("+NonLinC") + Long2str(k) + " = " + (r >= 0 ? fixed(r, 5, 3) : Str255("flat, no features")));
    SuppressLog = true;
  }
  closeQuietly(base);
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  SuppressLog = keepLog;
  if (stopped) {
    Tanglecoeff = Tanglediff = 0;
    Showmessage("Non-Linearity: stopped, no result");
    Sessionlog("NonLinC  = stopped, no result");
    return;
  }
  // Single precision, as the coefficient has always been given; over the
  // tiles that have a ratio.
  const single mean = used > 0 ? single(sum / used) : 0;
  single dev = 0;
  for (SInt32 k = 0; k < used; ++k) dev += single((ratios[k] - mean) * (ratios[k] - mean));
  Tanglecoeff = mean;
  Tanglediff = used > 0 ? std::sqrt(dev / single(used)) : 0;
  if (used == 0) {
    Showmessage("Non-Linearity: no tile has features (each is flat)");
    Sessionlog("NonLinC  = none");
    Sessionlog("+No tile has features: each is the same in every direction");
    return;
  }
  const Str255 line = fixed(Tanglecoeff, 4, 2) + " \xB1 " + fixed(Tanglediff, 4, 2);
  const Str255 tiles = used < 6 ? Str255(" (") + Long2str(used) + " of 6 tiles)" : Str255();
  // What the number means. Features without a common direction read their
  // own order by chance, which falls as their number grows: about
  // 1/sqrt(N) for N of them in a tile (a quarter of the image).
  Showmessage(Str255("Non-Linearity = ") + line + tiles +
              "\r0: no common direction, 1: all along one\r(N features per tile: ~1/sqrt(N) by chance)");
  Sessionlog(Str255("NonLinC  = ") + line);
  if (used < 6) Sessionlog(Str255("+Over ") + Long2str(used) + " of 6 tiles, the others flat");
  Sessionlog("+0 = no common direction, 1 = all along one");
  Sessionlog("+N features per tile without one read about 1/sqrt(N) by chance");
}
