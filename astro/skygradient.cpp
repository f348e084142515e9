#include "astro/skygradient.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/progress.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// x rounded down or up at random, up with the probability of its fraction,
// so that the mean of many roundings is x itself: the rule of
// Interpolaterandom, on the Toolbox generator, without its 16-bit limit.
SInt32 randomRound(double x) {
  const double floor = std::floor(x);
  const double frac = x - floor;
  if (frac == 0) return SInt32(floor);
  return SInt32(floor) + (SInt32(Random()) + 32768 <= frac * 65536.0 ? 1 : 0);
}

}  // namespace

SInt32 Boxmean(const Skyplane& plane, SInt32 left, SInt32 top, SInt32 right, SInt32 bottom) {
  if (!plane.data || right < left || bottom < top) return 0;
  double sum = 0;
  for (SInt32 y = top; y <= bottom; ++y) {
    const SInt16* row = plane.data + SInt64(y) * plane.stride;
    for (SInt32 x = left; x <= right; ++x) sum += row[x];
  }
  return Roundaway(sum / (double(right - left + 1) * double(bottom - top + 1)));
}

bool Correctskygradient(Skyplane planes[3], SInt32 w, SInt32 h, SInt32 n) {
  // The strips lie 100 to 200 pixels inside each edge, and the slopes divide
  // by the distances between opposite strips, W - 300 and H - 300.
  if (w <= 300 || h <= 300) return false;
  for (int c = 0; c < 3; ++c)
    if (!planes[c].data || planes[c].stride < w) return false;
  Openprogressbox("Correcting For Sky Gradient...", true);
  for (int c = 0; c < 3; ++c) {
    const Skyplane& p = planes[c];
    const double ml = Boxmean(p, 100, 100, 200, h - 100);
    const double mt = Boxmean(p, 100, 100, w - 100, 200);
    const double mr = Boxmean(p, w - 200, 100, w - 100, h - 100);
    const double mb = Boxmean(p, 100, h - 200, w - 100, h - 100);
    const double gx = (mr - ml) / (w - 300);
    const double gy = (mb - mt) / (h - 300);
    const SInt32 sky = Roundaway((ml + mt + mr + mb) * 0.25 - 7.0 * n);
    for (SInt32 y = 0; y < h; ++y) {
      if (y % 100 == 0) Updateprogressbar(SInt16(((c * SInt64(h) + y) * 1000) / (3 * SInt64(h))), 1000);
      SInt16* row = p.data + SInt64(y) * p.stride;
      const double ty = (y - h / 2) * gy;
      for (SInt32 x = 0; x < w; ++x) {
        const SInt64 v = SInt64(row[x]) - randomRound((x - w / 2) * gx) - randomRound(ty) - sky;
        row[x] = SInt16(std::clamp<SInt64>(v, 0, 16383));
      }
    }
  }
  Closeprogressbox();
  return true;
}
