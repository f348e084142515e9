#include "morphology/clumps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace {

constexpr SInt32 kFar = std::numeric_limits<SInt32>::max() / 4;

// The minimum (or maximum) over every window of 2k + 1 values along one
// line of the plane, in three operations a value whatever k (the running
// extremes of blocks of 2k + 1 from both ends); outside the plane nothing
// counts.
template <bool minimum>
void linefilter(SInt32* plane, SInt32 w, SInt32 h, SInt32 x0, SInt32 y0, SInt32 dx, SInt32 dy, SInt32 k,
                std::vector<SInt32>& buf, std::vector<SInt32>& fwd, std::vector<SInt32>& bwd) {
  SInt32 n = 0;
  {
    SInt32 nx = dx > 0 ? w - x0 : dx < 0 ? x0 + 1 : 1 << 30, ny = dy > 0 ? h - y0 : 1 << 30;
    n = std::min(nx, ny);
  }
  if (n <= 1) return;
  const SInt32 len = 2 * k + 1, neutral = minimum ? kFar : -kFar;
  const SInt32 total = ((n + 2 * k + len - 1) / len) * len;
  if (SInt32(buf.size()) < total) buf.resize(size_t(total)), fwd.resize(size_t(total)), bwd.resize(size_t(total));
  SInt32* b = buf.data();
  SInt32* f = fwd.data();
  SInt32* g = bwd.data();
  const ptrdiff_t step = ptrdiff_t(dy) * w + dx;
  SInt32* first = plane + ptrdiff_t(y0) * w + x0;
  for (SInt32 i = 0; i < k; ++i) b[i] = neutral;
  {
    SInt32* p = first;
    for (SInt32 i = 0; i < n; ++i, p += step) b[k + i] = *p;
  }
  for (SInt32 i = k + n; i < total; ++i) b[i] = neutral;
  for (SInt32 i = 0; i < total; i += len) {
    f[i] = b[i];
    for (SInt32 j = i + 1; j < i + len; ++j) f[j] = minimum ? std::min(f[j - 1], b[j]) : std::max(f[j - 1], b[j]);
    g[i + len - 1] = b[i + len - 1];
    for (SInt32 j = i + len - 2; j >= i; --j) g[j] = minimum ? std::min(g[j + 1], b[j]) : std::max(g[j + 1], b[j]);
  }
  SInt32* p = first;
  for (SInt32 j = 0; j < n; ++j, p += step) *p = minimum ? std::min(g[j], f[j + len - 1]) : std::max(g[j], f[j + len - 1]);
}

// The plane eroded (minimum) or dilated by the segment of 2k + 1 pixels along (dx, dy).
template <bool minimum>
void segment(std::vector<SInt32>& plane, SInt32 w, SInt32 h, SInt32 dx, SInt32 dy, SInt32 k) {
  if (k <= 0) return;
  std::vector<SInt32> buf, fwd, bwd;
  SInt32* p = plane.data();
  if (dy == 0) {
    for (SInt32 y = 0; y < h; ++y) linefilter<minimum>(p, w, h, 0, y, 1, 0, k, buf, fwd, bwd);
  } else if (dx == 0) {
    for (SInt32 x = 0; x < w; ++x) linefilter<minimum>(p, w, h, x, 0, 0, 1, k, buf, fwd, bwd);
  } else {
    // Every diagonal starts on the top row or on the side it runs away from.
    for (SInt32 x = 0; x < w; ++x) linefilter<minimum>(p, w, h, x, 0, dx, 1, k, buf, fwd, bwd);
    for (SInt32 y = 1; y < h; ++y) linefilter<minimum>(p, w, h, dx > 0 ? 0 : w - 1, y, dx, 1, k, buf, fwd, bwd);
  }
}

// Squared distances from every pixel to the nearest ground pixel (exact),
// by the lower envelope of parabolas along the rows, then the columns.
void distances(const std::vector<UInt8>& inside, SInt32 w, SInt32 h, std::vector<SInt32>& d2) {
  d2.assign(inside.size(), 0);
  const SInt32 big = (w + h) * (w + h);
  std::vector<SInt32> f(size_t(std::max(w, h))), v(size_t(std::max(w, h))), out(size_t(std::max(w, h)));
  std::vector<double> z(size_t(std::max(w, h)) + 1);
  auto pass = [&](SInt32 n) {
    SInt32 k = 0;
    v[0] = 0;
    z[0] = -1e300;
    z[1] = 1e300;
    for (SInt32 q = 1; q < n; ++q) {
      double s;
      for (;;) {
        const SInt32 p = v[size_t(k)];
        s = (double(f[size_t(q)]) + double(q) * q - (double(f[size_t(p)]) + double(p) * p)) / (2.0 * (q - p));
        if (s <= z[size_t(k)] && k > 0) {
          --k;
          continue;
        }
        break;
      }
      ++k;
      v[size_t(k)] = q;
      z[size_t(k)] = s;
      z[size_t(k) + 1] = 1e300;
    }
    k = 0;
    for (SInt32 q = 0; q < n; ++q) {
      while (z[size_t(k) + 1] < q) ++k;
      const SInt32 p = v[size_t(k)];
      out[size_t(q)] = SInt32(std::min<double>(double(q - p) * (q - p) + f[size_t(p)], double(big)));
    }
  };
  for (SInt32 y = 0; y < h; ++y) {
    for (SInt32 x = 0; x < w; ++x) f[size_t(x)] = inside[size_t(y) * size_t(w) + size_t(x)] ? big : 0;
    pass(w);
    for (SInt32 x = 0; x < w; ++x) d2[size_t(y) * size_t(w) + size_t(x)] = out[size_t(x)];
  }
  for (SInt32 x = 0; x < w; ++x) {
    for (SInt32 y = 0; y < h; ++y) f[size_t(y)] = d2[size_t(y) * size_t(w) + size_t(x)];
    pass(h);
    for (SInt32 y = 0; y < h; ++y) d2[size_t(y) * size_t(w) + size_t(x)] = out[size_t(y)];
  }
}

// The pixels of the largest disc inside the object (inside, w x h, with a
// ground margin) that holds each pixel of its outline: median over the
// outline. The discs are centred on the ridge of the distances (a pixel at
// least as far from the ground as its two neighbours across some axis),
// which every largest disc has; about each peak of the ridge the centre is
// sought to a quarter of a pixel, so that a disc drawn anywhere on the pixel
// grid is found whole (a centre on the grid would find one nearly a pixel
// narrower).
SInt64 outlinedisc(const std::vector<UInt8>& inside, SInt32 w, SInt32 h) {
  std::vector<SInt32> d2;
  distances(inside, w, h, d2);
  std::vector<SInt64> best(inside.size(), 0);
  auto in = [&](SInt32 x, SInt32 y) { return x >= 0 && y >= 0 && x < w && y < h && inside[size_t(y) * size_t(w) + size_t(x)]; };
  auto dist = [&](SInt32 x, SInt32 y) { return in(x, y) ? d2[size_t(y) * size_t(w) + size_t(x)] : 0; };
  // Every pixel inside the disc of squared radius r2 about (cx, cy) holds at least its pixels.
  auto paint = [&](double cx, double cy, double r2, SInt64 pixels) {
    const double r = std::sqrt(r2);
    for (SInt32 j = std::max<SInt32>(0, SInt32(std::floor(cy - r))); j <= std::min<SInt32>(h - 1, SInt32(std::ceil(cy + r))); ++j)
      for (SInt32 i = std::max<SInt32>(0, SInt32(std::floor(cx - r))); i <= std::min<SInt32>(w - 1, SInt32(std::ceil(cx + r))); ++i) {
        if ((i - cx) * (i - cx) + (j - cy) * (j - cy) >= r2) continue;
        SInt64& b = best[size_t(j) * size_t(w) + size_t(i)];
        b = std::max(b, pixels);
      }
  };
  std::vector<std::pair<SInt32, SInt32>> ground;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const SInt32 e2 = dist(x, y);
      if (e2 <= 0) continue;
      const bool ridge = (e2 >= dist(x - 1, y) && e2 >= dist(x + 1, y)) || (e2 >= dist(x, y - 1) && e2 >= dist(x, y + 1)) ||
                         (e2 >= dist(x - 1, y - 1) && e2 >= dist(x + 1, y + 1)) || (e2 >= dist(x - 1, y + 1) && e2 >= dist(x + 1, y - 1));
      if (!ridge) continue;
      bool peak = true;
      for (SInt32 dy = -1; dy <= 1 && peak; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx)
          if (dist(x + dx, y + dy) > e2) peak = false;
      if (!peak) {
        paint(x, y, e2, Discpixels(e2));
        continue;
      }
      // The ground about the peak, and the widest disc with its centre within
      // three quarters of a pixel of it.
      const SInt32 reach = SInt32(std::ceil(std::sqrt(double(e2)))) + 2;
      ground.clear();
      for (SInt32 j = std::max<SInt32>(0, y - reach); j <= std::min<SInt32>(h - 1, y + reach); ++j)
        for (SInt32 i = std::max<SInt32>(0, x - reach); i <= std::min<SInt32>(w - 1, x + reach); ++i)
          if (!inside[size_t(j) * size_t(w) + size_t(i)]) ground.push_back({i, j});
      for (SInt32 v = -3; v <= 3; ++v)
        for (SInt32 u = -3; u <= 3; ++u) {
          const double cx = x + 0.25 * u, cy = y + 0.25 * v;
          double r2 = 1e300;
          for (const auto& [gi, gj] : ground) r2 = std::min(r2, (gi - cx) * (gi - cx) + (gj - cy) * (gj - cy));
          if (r2 > 1e299) continue;
          SInt64 pixels = 0;
          const double r = std::sqrt(r2);
          for (SInt32 j = SInt32(std::floor(cy - r)); j <= SInt32(std::ceil(cy + r)); ++j)
            for (SInt32 i = SInt32(std::floor(cx - r)); i <= SInt32(std::ceil(cx + r)); ++i)
              pixels += (i - cx) * (i - cx) + (j - cy) * (j - cy) < r2;
          paint(cx, cy, r2, pixels);
        }
    }
  std::vector<SInt64> outline;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x)
      if (in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)))
        outline.push_back(best[size_t(y) * size_t(w) + size_t(x)]);
  if (outline.empty()) return 0;
  std::nth_element(outline.begin(), outline.begin() + ptrdiff_t(outline.size() / 2), outline.end());
  return outline[outline.size() / 2];
}

}  // namespace

void Greyopening(std::vector<SInt32>& plane, SInt32 w, SInt32 h, SInt32 radius) {
  if (w <= 0 || h <= 0 || radius <= 0 || plane.size() < size_t(w) * size_t(h)) return;
  // A regular octagon as the sum of four segments: along the axes 2a + 1
  // pixels, along the diagonals 2b + 1 (b = a / sqrt 2), so that it reaches
  // a + 2b pixels along an axis and sqrt 2 (a + b) along a diagonal.
  const SInt32 a = std::max<SInt32>(1, Roundaway(radius / (1 + std::sqrt(2.0))));
  const SInt32 b = std::max<SInt32>(0, Roundaway((radius - a) / 2.0));
  segment<true>(plane, w, h, 1, 0, a);
  segment<true>(plane, w, h, 0, 1, a);
  segment<true>(plane, w, h, 1, 1, b);
  segment<true>(plane, w, h, -1, 1, b);
  segment<false>(plane, w, h, 1, 0, a);
  segment<false>(plane, w, h, 0, 1, a);
  segment<false>(plane, w, h, 1, 1, b);
  segment<false>(plane, w, h, -1, 1, b);
}

SInt64 Discpixels(SInt32 r2) {
  if (r2 <= 0) return 0;
  SInt64 n = 0;
  const SInt32 r = SInt32(std::ceil(std::sqrt(double(r2))));
  for (SInt32 j = -r; j <= r; ++j)
    for (SInt32 i = -r; i <= r; ++i) n += i * i + j * j < r2;
  return n;
}

double Clumpmeasure::count() const { return disc > 0 ? double(pixels) / double(disc) : 0; }

double Clumpmeasure::filledcount() const { return filleddisc > 0 ? double(filledpixels) / double(filleddisc) : 0; }

std::vector<Clumpmeasure> Measureclumps(const std::vector<UInt8>& mask, SInt32 w, SInt32 h,
                                        const std::vector<std::pair<SInt32, SInt32>>& starts,
                                        std::vector<SInt32>& labels, const std::vector<SInt32>* levels) {
  std::vector<Clumpmeasure> out(starts.size());
  labels.assign(size_t(std::max<SInt32>(w, 0)) * size_t(std::max<SInt32>(h, 0)), 0);
  if (w <= 0 || h <= 0 || mask.size() < labels.size()) return out;
  if (levels && levels->size() < labels.size()) levels = nullptr;
  auto level = [&](SInt32 x, SInt32 y) { return (*levels)[size_t(y) * size_t(w) + size_t(x)]; };
  std::vector<std::pair<SInt32, SInt32>> todo, pixels;
  std::vector<UInt8> local, filled;
  for (size_t k = 0; k < starts.size(); ++k) {
    const auto [sx, sy] = starts[k];
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
    const size_t s = size_t(sy) * size_t(w) + size_t(sx);
    if (!mask[s]) continue;
    if (labels[s]) {
      out[k] = out[size_t(labels[s] - 1)];  // a second start in the same object
      continue;
    }
    const SInt32 id = SInt32(k) + 1;
    pixels.clear();
    todo.assign(1, {sx, sy});
    labels[s] = id;
    SInt32 x0 = sx, x1 = sx, y0 = sy, y1 = sy;
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      pixels.push_back({x, y});
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t at = size_t(ny) * size_t(w) + size_t(nx);
          if (!mask[at] || labels[at]) continue;
          labels[at] = id;
          todo.push_back({nx, ny});
        }
    }
    // The object alone, with two pixels of ground about it: the pixels its
    // levels add lie within one of it.
    const SInt32 lw = x1 - x0 + 5, lh = y1 - y0 + 5;
    local.assign(size_t(lw) * size_t(lh), 0);
    for (const auto& [x, y] : pixels) local[size_t(y - y0 + 2) * size_t(lw) + size_t(x - x0 + 2)] = 1;
    if (levels) {
      // Its top: the highest 3 x 3 mean of its levels (a pixel's own is noisy).
      SInt64 top = 0;
      for (const auto& [x, y] : pixels) {
        SInt64 sum = 0, n = 0;
        for (SInt32 j = std::max<SInt32>(0, y - 1); j <= std::min<SInt32>(h - 1, y + 1); ++j)
          for (SInt32 i = std::max<SInt32>(0, x - 1); i <= std::min<SInt32>(w - 1, x + 1); ++i) sum += level(i, j), ++n;
        top = std::max(top, sum / n);
      }
      // Its pixels at half of it or above, and the ground pixels next to it
      // that are (none of another object's).
      std::vector<UInt8> drawn(local.size(), 0);
      SInt64 kept = 0;
      for (SInt32 j = 1; j < lh - 1; ++j)
        for (SInt32 i = 1; i < lw - 1; ++i) {
          const SInt32 x = x0 + i - 2, y = y0 + j - 2;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          const size_t at = size_t(y) * size_t(w) + size_t(x);
          bool near = local[size_t(j) * size_t(lw) + size_t(i)] != 0;
          if (!near && mask[at]) continue;
          for (SInt32 dj = -1; dj <= 1 && !near; ++dj)
            for (SInt32 di = -1; di <= 1 && !near; ++di) near = local[size_t(j + dj) * size_t(lw) + size_t(i + di)] != 0;
          if (near && 2 * SInt64(level(x, y)) >= top) drawn[size_t(j) * size_t(lw) + size_t(i)] = 1, ++kept;
        }
      if (top > 0 && kept > 0) local.swap(drawn);
    }
    Clumpmeasure& m = out[k];
    m.pixels = 0;
    for (UInt8 v : local) m.pixels += v;
    m.disc = outlinedisc(local, lw, lh);
    // Its holes: the ground that the margin does not reach (4-connected).
    filled.assign(local.size(), 1);
    todo.assign(1, {0, 0});
    filled[0] = 0;
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      const SInt32 nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
      for (int q = 0; q < 4; ++q) {
        if (nx[q] < 0 || ny[q] < 0 || nx[q] >= lw || ny[q] >= lh) continue;
        const size_t at = size_t(ny[q]) * size_t(lw) + size_t(nx[q]);
        if (local[at] || !filled[at]) continue;
        filled[at] = 0;
        todo.push_back({nx[q], ny[q]});
      }
    }
    m.filledpixels = 0;
    for (UInt8 v : filled) m.filledpixels += v;
    m.filleddisc = m.filledpixels > m.pixels ? outlinedisc(filled, lw, lh) : m.disc;
  }
  return out;
}
