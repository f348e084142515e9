#include "spm/strandscentres.h"

#include <algorithm>
#include <cmath>

#include "process/edm.h"

namespace {

// Points either side averaged into each point of a line before it is
// measured: a digital line at a shallow slope is a staircase of long runs,
// which this many neighbours draw straight again.
constexpr SInt32 kSmoothReach = 3;

// The grid of the mask with a frame of one background pixel, so that every
// pixel of the image has eight neighbours.
struct Grid {
  SInt32 w = 0, h = 0;  // framed
  SInt32 step[8] = {};  // E, NE, N, NW, W, SW, S, SE
  std::vector<UInt8> on;
  Grid(SInt32 iw, SInt32 ih) : w(iw + 2), h(ih + 2), on(size_t(w) * size_t(h), 0) {
    const SInt32 dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int k = 0; k < 8; ++k) step[k] = dy[k] * w + dx[k];
  }
  SInt32 degree(SInt32 i) const {
    SInt32 n = 0;
    for (SInt32 s : step) n += on[size_t(i + s)] != 0;
    return n;
  }
};

// The number of 8-connected groups among the neighbours x (E, NE, N, NW,
// W, SW, S, SE) that the side neighbours do not all join (0 when all four
// are set).
int neighbourgroups(const bool x[8]) {
  int groups = 0;
  for (int k = 0; k < 8; k += 2) groups += !x[k] && (x[k + 1] || x[(k + 2) % 8]);
  return groups;
}

// Passes over a staircase corner: a pixel whose two side neighbours meet at
// a right angle and touch each other diagonally joins nothing they do not
// join already. A line's end keeps its pixel; the loop repeats until no
// corner is left.
void dropcorners(Grid& g) {
  for (bool changed = true; changed;) {
    changed = false;
    for (SInt32 i = g.w; i < SInt32(g.on.size()) - g.w; ++i) {
      if (!g.on[size_t(i)]) continue;
      bool x[8];
      for (int k = 0; k < 8; ++k) x[k] = g.on[size_t(i + g.step[k])] != 0;
      bool corner = false;
      for (int k = 0; k < 8; k += 2) corner |= x[k] && x[(k + 2) % 8];
      if (!corner) continue;
      // The 8-connected groups among the neighbours: one means the pixel is
      // no link between them.
      // (None: all four side neighbours are set, and the pixel is a crossing.)
      if (neighbourgroups(x) != 1) continue;
      g.on[size_t(i)] = 0;
      changed = true;
    }
  }
}

// Thins the strands to lines one pixel wide: in turn from their north,
// south, east and west sides, a pixel on that side goes when its neighbours
// stay one group without it and it is no line's end. Each pixel is judged on
// the grid as the removals before it left it, so that no strand breaks and
// no hole opens, and the turns keep the line at the strand's middle.
void thin(Grid& g) {
  const int sides[4] = {2, 6, 0, 4};
  std::vector<SInt32> border;
  for (bool changed = true; changed;) {
    changed = false;
    for (int side : sides) {
      border.clear();
      for (SInt32 i = g.w; i < SInt32(g.on.size()) - g.w; ++i)
        if (g.on[size_t(i)] && !g.on[size_t(i + g.step[side])]) border.push_back(i);
      for (SInt32 i : border) {
        bool x[8];
        int n = 0;
        for (int k = 0; k < 8; ++k) n += (x[k] = g.on[size_t(i + g.step[k])] != 0);
        if (n < 2 || neighbourgroups(x) != 1) continue;
        g.on[size_t(i)] = 0;
        changed = true;
      }
    }
  }
}

struct Branch {
  std::vector<SInt32> at;  // grid indices in order
  bool closed = false;     // a loop with no end or junction on it
};

// Every line of the skeleton between two ends or junctions, and every closed
// loop, once.
std::vector<Branch> branches(const Grid& g) {
  std::vector<Branch> out;
  std::vector<UInt8> walked(g.on.size(), 0);
  const SInt32 n = SInt32(g.on.size());
  auto walk = [&](SInt32 from, SInt32 first) {
    Branch b;
    b.at = {from, first};
    SInt32 prev = from, cur = first;
    while (cur != from && g.degree(cur) == 2) {
      walked[size_t(cur)] = 1;
      SInt32 next = -1;
      for (SInt32 s : g.step)
        if (g.on[size_t(cur + s)] && cur + s != prev) next = cur + s;
      if (next < 0) break;
      b.at.push_back(next);
      prev = cur;
      cur = next;
    }
    return b;
  };
  for (SInt32 i = g.w; i < n - g.w; ++i) {
    if (!g.on[size_t(i)] || g.degree(i) == 2) continue;
    for (SInt32 s : g.step) {
      const SInt32 j = i + s;
      if (!g.on[size_t(j)]) continue;
      if (g.degree(j) == 2 ? walked[size_t(j)] != 0 : j < i) continue;
      out.push_back(walk(i, j));
    }
  }
  for (SInt32 i = g.w; i < n - g.w; ++i) {
    if (!g.on[size_t(i)] || walked[size_t(i)] || g.degree(i) != 2) continue;
    SInt32 first = -1;
    for (SInt32 s : g.step)
      if (g.on[size_t(i + s)]) first = i + s;
    Branch b = walk(i, first);
    walked[size_t(i)] = 1;
    if (b.at.back() == i) b.at.pop_back();
    b.closed = true;
    out.push_back(std::move(b));
  }
  return out;
}

// The length of a line through its pixels, each averaged with the pixels up
// to reach either side (fewer near an open line's ends, which stay where
// they are), in pixels and in the units of xunit and yunit.
void linelength(const Grid& g, const Branch& b, SInt32 smoothreach, double xunit, double yunit, double& pixels,
                double& units) {
  const SInt32 n = SInt32(b.at.size());
  std::vector<double> sx(static_cast<size_t>(n)), sy(static_cast<size_t>(n));
  for (SInt32 i = 0; i < n; ++i) {
    const SInt32 reach = b.closed ? std::min(smoothreach, (n - 1) / 2) : std::min({smoothreach, i, n - 1 - i});
    double x = 0, y = 0;
    for (SInt32 d = -reach; d <= reach; ++d) {
      const SInt32 at = b.at[size_t(((i + d) % n + n) % n)];
      x += at % g.w;
      y += at / g.w;
    }
    sx[size_t(i)] = x / (2 * reach + 1);
    sy[size_t(i)] = y / (2 * reach + 1);
  }
  pixels = units = 0;
  const SInt32 steps = b.closed ? n : n - 1;
  for (SInt32 i = 0; i < steps; ++i) {
    const SInt32 j = (i + 1) % n;
    const double dx = sx[size_t(j)] - sx[size_t(i)], dy = sy[size_t(j)] - sy[size_t(i)];
    pixels += std::hypot(dx, dy);
    units += std::hypot(dx * xunit, dy * yunit);
  }
}

}  // namespace

Strandcentres Tracestrandcentres(const UInt8* mask, SInt32 w, SInt32 h, double xunit, double yunit) {
  Strandcentres r;
  if (!mask || w <= 0 || h <= 0) return r;
  const size_t total = size_t(w) * size_t(h);
  r.label.assign(total, 0);
  r.line.assign(total, 0);
  Grid g(w, h);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x)
      if (mask[size_t(y) * size_t(w) + size_t(x)]) g.on[size_t(y + 1) * size_t(g.w) + size_t(x + 1)] = 255;
  auto imageindex = [&](SInt32 i) { return size_t(i / g.w - 1) * size_t(w) + size_t(i % g.w - 1); };

  // The strands, 8-connected.
  r.length.push_back(0);
  r.pixels.push_back(0);
  std::vector<SInt32> label(g.on.size(), 0), todo;
  for (SInt32 i = g.w; i < SInt32(g.on.size()) - g.w; ++i) {
    if (!g.on[size_t(i)] || label[size_t(i)]) continue;
    const SInt32 id = ++r.count;
    r.length.push_back(0);
    r.pixels.push_back(0);
    label[size_t(i)] = id;
    todo = {i};
    while (!todo.empty()) {
      const SInt32 c = todo.back();
      todo.pop_back();
      ++r.pixels[size_t(id)];
      r.label[imageindex(c)] = id;
      for (SInt32 s : g.step)
        if (g.on[size_t(c + s)] && !label[size_t(c + s)]) {
          label[size_t(c + s)] = id;
          todo.push_back(c + s);
        }
    }
  }
  if (r.count == 0) return r;

  // Each pixel's distance to the background, in pixels.
  std::vector<SInt16> chamfer;
  Pixelplane plane{g.on.data(), g.w, g.w, g.h};
  Edmdistances(plane, chamfer);
  auto edm = [&](SInt32 i) { return chamfer[size_t(i)] / 41.0; };

  // Holes smaller than a disc as wide as their strand are gaps the
  // thresholds left inside it, and are filled; larger ones (a closed loop's
  // inside) stay.
  std::vector<double> widest(size_t(r.count) + 1, 0);
  for (SInt32 i = g.w; i < SInt32(g.on.size()) - g.w; ++i)
    if (label[size_t(i)]) widest[size_t(label[size_t(i)])] = std::max(widest[size_t(label[size_t(i)])], edm(i));
  {
    std::vector<UInt8> seen(g.on.size(), 0);
    std::vector<SInt32> hole;
    const SInt32 side[4] = {g.step[0], g.step[2], g.step[4], g.step[6]};
    bool filled = false;
    for (SInt32 i = 0; i < SInt32(g.on.size()); ++i) {
      if (g.on[size_t(i)] || seen[size_t(i)]) continue;
      // One 4-connected piece of background; the frame's is the outside.
      hole = {i};
      seen[size_t(i)] = 1;
      bool outside = false;
      SInt32 around = 0;
      for (size_t k = 0; k < hole.size(); ++k) {
        const SInt32 c = hole[k];
        const SInt32 cx = c % g.w, cy = c / g.w;
        if (cx == 0 || cy == 0 || cx == g.w - 1 || cy == g.h - 1) {
          outside = true;
          continue;
        }
        for (SInt32 s : side) {
          const SInt32 q = c + s;
          if (g.on[size_t(q)]) around = label[size_t(q)];
          else if (!seen[size_t(q)]) {
            seen[size_t(q)] = 1;
            hole.push_back(q);
          }
        }
      }
      if (outside || around == 0) continue;
      if (double(hole.size()) > M_PI * widest[size_t(around)] * widest[size_t(around)]) continue;
      for (SInt32 q : hole) {
        g.on[size_t(q)] = 255;
        label[size_t(q)] = around;
        r.label[imageindex(q)] = around;
        ++r.pixels[size_t(around)];
      }
      filled = true;
    }
    if (filled) Edmdistances(plane, chamfer);
  }

  thin(g);
  dropcorners(g);

  // Stubs: a line from a free end to a junction no longer than the strand is
  // wide there is a bump of the outline or a corner of its end, no strand.
  for (int round = 0; round < 64; ++round) {
    bool cut = false;
    for (const Branch& b : branches(g)) {
      if (b.closed) continue;
      const SInt32 a = b.at.front(), z = b.at.back();
      const SInt32 da = g.degree(a), dz = g.degree(z);
      const bool stub = (da == 1 && dz >= 3) || (dz == 1 && da >= 3);
      if (!stub) continue;
      const SInt32 junction = da >= 3 ? a : z;
      if (double(b.at.size() - 1) > 2 * edm(junction)) continue;
      for (SInt32 i : b.at)
        if (i != junction) g.on[size_t(i)] = 0;
      cut = true;
    }
    if (!cut) break;
    dropcorners(g);
  }

  // Each line measured along its course; a free end stops where the end
  // cap begins, half the strand's width short of the outline, as the centre
  // line of a strand with round ends does.
  for (const Branch& b : branches(g)) {
    // The strand's half width along the line: the median distance of its
    // pixels to the background.
    std::vector<double> half;
    for (SInt32 i : b.at) half.push_back(edm(i));
    std::nth_element(half.begin(), half.begin() + half.size() / 2, half.end());
    const double radius = half[half.size() / 2];
    double px = 0, units = 0;
    linelength(g, b, kSmoothReach, xunit, yunit, px, units);
    // From a free end on along the line's last steps to the outline, less
    // the half width: where thinning stopped short of the cap, or ran on
    // into it, the strand's end is the same. The outline lies half a
    // pixel beyond the last pixel inside, so the half width is the median
    // distance less a half.
    double ends = 0;
    if (!b.closed && b.at.size() > 1)
      for (int side = 0; side < 2; ++side) {
        const SInt32 n = SInt32(b.at.size());
        const SInt32 end = side == 0 ? b.at.front() : b.at.back();
        if (g.degree(end) != 1) continue;
        const SInt32 back = std::min<SInt32>(2 * kSmoothReach, n - 1);
        const SInt32 from = side == 0 ? b.at[size_t(back)] : b.at[size_t(n - 1 - back)];
        double dx = end % g.w - from % g.w, dy = end / g.w - from / g.w;
        const double norm = std::hypot(dx, dy);
        if (!(norm > 0)) continue;
        dx /= norm, dy /= norm;
        double t = 0;
        for (;; t += 0.05) {
          const SInt32 x = SInt32(std::lround(end % g.w + t * dx)), y = SInt32(std::lround(end / g.w + t * dy));
          if (x < 0 || y < 0 || x >= g.w || y >= g.h || chamfer[size_t(y) * size_t(g.w) + size_t(x)] <= 0) break;
        }
        ends += t - std::max(0.0, radius - 0.5);
      }
    const double perpixel = px > 0 ? units / px : std::hypot(xunit, yunit) / std::sqrt(2.0);
    const SInt32 id = label[size_t(b.at.front())];
    r.length[size_t(id)] += std::max(0.0, px + ends) * perpixel;
  }
  for (SInt32 i = g.w; i < SInt32(g.on.size()) - g.w; ++i)
    if (g.on[size_t(i)]) r.line[imageindex(i)] = 1;
  return r;
}

namespace {

// How far about a particle its strand's outline may reach, in pixels.
constexpr SInt32 kHalfReach = 3;

double median(std::vector<UInt8>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace

Strandhalves Measureathalfheight(const Strandcentres& particles, const UInt8* values, SInt32 w, SInt32 h, double xunit,
                                 double yunit) {
  Strandhalves r;
  r.length.assign(size_t(particles.count) + 1, 0);
  r.pixels.assign(size_t(particles.count) + 1, 0);
  const size_t total = size_t(w) * size_t(h);
  if (!values || w <= 0 || h <= 0 || particles.label.size() != total || particles.line.size() != total) return r;
  // Each particle's bounding box.
  struct Box {
    SInt32 left, top, right, bottom;
  };
  std::vector<Box> box(size_t(particles.count) + 1, Box{w, h, -1, -1});
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x)
      if (const SInt32 id = particles.label[size_t(y) * size_t(w) + size_t(x)]) {
        Box& b = box[size_t(id)];
        b.left = std::min(b.left, x), b.top = std::min(b.top, y);
        b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
      }
  std::vector<UInt8> inside, ring, region;
  std::vector<SInt32> reach, todo;
  for (SInt32 id = 1; id <= particles.count; ++id) {
    const Box& b = box[size_t(id)];
    if (b.right < b.left) continue;
    // The crop about the particle, kHalfReach pixels wider on each side.
    const SInt32 x0 = std::max(0, b.left - kHalfReach), y0 = std::max(0, b.top - kHalfReach);
    const SInt32 x1 = std::min(w - 1, b.right + kHalfReach), y1 = std::min(h - 1, b.bottom + kHalfReach);
    const SInt32 cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    auto at = [&](SInt32 cx, SInt32 cy) { return size_t(cy + y0) * size_t(w) + size_t(cx + x0); };
    // Each crop pixel's distance (in steps of eight neighbours) from the
    // particle, up to kHalfReach; further, or in another particle: -1.
    reach.assign(size_t(cw) * size_t(ch), -1);
    todo.clear();
    inside.clear();
    for (SInt32 cy = 0; cy < ch; ++cy)
      for (SInt32 cx = 0; cx < cw; ++cx)
        if (particles.label[at(cx, cy)] == id) {
          reach[size_t(cy) * size_t(cw) + size_t(cx)] = 0;
          todo.push_back(cy * cw + cx);
          inside.push_back(values[at(cx, cy)]);
        }
    ring.clear();
    for (size_t k = 0; k < todo.size(); ++k) {
      const SInt32 c = todo[k], cx = c % cw, cy = c / cw, d = reach[size_t(c)];
      if (d >= kHalfReach) continue;
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
          const SInt32 n = ny * cw + nx;
          if (reach[size_t(n)] >= 0 || particles.label[at(nx, ny)] != 0) continue;
          reach[size_t(n)] = d + 1;
          todo.push_back(n);
          ring.push_back(values[at(nx, ny)]);
        }
    }
    // The background about the strand and the strand's top: the median of
    // the pixels about the particle, and a value only the top of the
    // strand reaches (the 95th percentile of the particle's pixels, which
    // take in its sides too).
    if (ring.empty()) continue;
    const double background = median(ring);
    std::nth_element(inside.begin(), inside.begin() + (inside.size() * 95) / 100, inside.end());
    const double top = inside[(inside.size() * 95) / 100];
    if (!(top > background)) continue;
    const double half = (background + top) / 2;
    // The outline at half height, grown from the particle's centre line.
    region.assign(size_t(cw) * size_t(ch), 0);
    todo.clear();
    for (SInt32 cy = 0; cy < ch; ++cy)
      for (SInt32 cx = 0; cx < cw; ++cx)
        if (particles.label[at(cx, cy)] == id && particles.line[at(cx, cy)] && values[at(cx, cy)] >= half) {
          region[size_t(cy) * size_t(cw) + size_t(cx)] = 1;
          todo.push_back(cy * cw + cx);
        }
    for (size_t k = 0; k < todo.size(); ++k) {
      const SInt32 c = todo[k], cx = c % cw, cy = c / cw;
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
          const SInt32 n = ny * cw + nx;
          if (region[size_t(n)] || reach[size_t(n)] < 0 || values[at(nx, ny)] < half) continue;
          region[size_t(n)] = 1;
          todo.push_back(n);
        }
    }
    if (todo.empty()) continue;
    const Strandcentres outline = Tracestrandcentres(region.data(), cw, ch, xunit, yunit);
    for (SInt32 k = 1; k <= outline.count; ++k) {
      r.length[size_t(id)] += outline.length[size_t(k)];
      r.pixels[size_t(id)] += outline.pixels[size_t(k)];
    }
  }
  return r;
}
