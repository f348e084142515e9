// Generated microcirculation videos for the tests and benchmarks: straight
// tubes of known diameter in which red cells, Gaussian blobs along the tube,
// move at a known speed in pixels per frame.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <random>
#include <vector>

#include "microcirculation/spacetime.h"

struct Generatedvideo {
  SInt32 width = 0, height = 0, frames = 0;
  std::vector<std::vector<UInt8>> pixels;  // one buffer a frame
  Videoframes view() const {
    Videoframes v{width, height, width, {}};
    for (const auto& f : pixels) v.frames.push_back(f.data());
    return v;
  }
};

// The depth of a tube (the light path through a cylinder, 1 on its axis) that
// a camera's pixel records: the mean over the pixel's square, whose centre lies
// `across` radii from the axis, ux and uy the radii across that a step of one
// pixel to the right and one down moves. A pixel that the tube's edge cuts is
// partly covered, as a sensor integrates it; taken at the pixel's centre
// alone, a 6-pixel tube level on a whole row was drawn 4.7 pixels wide at half
// its depth for its 5.2.
inline double Pixeldepth(double across, double ux, double uy) {
  constexpr int kSub = 8;
  if (std::fabs(across) - 0.5 * (std::fabs(ux) + std::fabs(uy)) >= 1) return 0;
  double sum = 0;
  for (int i = 0; i < kSub; ++i)
    for (int j = 0; j < kSub; ++j) {
      const double r = across + ((i + 0.5) / kSub - 0.5) * ux + ((j + 0.5) / kSub - 0.5) * uy;
      if (std::fabs(r) < 1) sum += std::sqrt(1 - r * r);
    }
  return sum / (kSub * kSub);
}

// The width at half depth of a tube of diameter d pixels as pixels record it
// (Pixeldepth), the tube at angle degrees: 0.866 d for a cylinder seen at a
// point, and from 4 % (5 pixels) to 0.2 % (24 pixels) less as a pixel's square
// averages the curved profile.
inline double Recordedhalfwidth(double d, double angle) {
  const double R = d / 2, a = angle * 3.14159265358979 / 180, ux = -std::sin(a) / R, uy = std::cos(a) / R;
  const double top = Pixeldepth(0, ux, uy);
  double s = 0;
  while (Pixeldepth(s / R, ux, uy) > top / 2 && s < d) s += 0.001;
  return 2 * s;
}

// A horizontal tube about row cy, diameter d pixels, cells every ~spacing
// pixels moving at speed pixels per frame (negative: leftwards). The tube's
// plasma is 110 on a background of 30 on the axis, the cells reach 240.
inline Generatedvideo Makeflowvideo(SInt32 width, SInt32 height, SInt32 frames, double cy, double d, double speed,
                                    double spacing = 11, unsigned seed = 7) {
  Generatedvideo v{width, height, frames, {}};
  std::mt19937 rng(seed);
  // Irregular gaps and strengths, as red cells pass: a regular train would
  // give the autocorrelation side ridges.
  std::uniform_real_distribution<double> gap(0.4 * spacing, 1.6 * spacing), strength(0.5, 1.0);
  const double span = width + std::fabs(speed) * frames + 4 * spacing;
  std::vector<double> cells, weights;
  for (double x = -span; x < span; x += gap(rng)) {
    cells.push_back(x);
    weights.push_back(strength(rng));
  }
  std::vector<double> profile(static_cast<size_t>(width));
  for (SInt32 f = 0; f < frames; ++f) {
    std::vector<UInt8> px(size_t(width) * size_t(height), 30);
    for (SInt32 x = 0; x < width; ++x) {
      double c = 0;
      for (size_t i = 0; i < cells.size(); ++i) {
        const double dx = x - (cells[i] + speed * f);
        if (std::fabs(dx) < 8) c = std::max(c, weights[i] * std::exp(-dx * dx / (2 * 1.6 * 1.6)));
      }
      profile[size_t(x)] = c;
    }
    for (SInt32 y = 0; y < height; ++y) {
      // The light path through a cylinder: darkest on the axis.
      const double depth = Pixeldepth((y - cy) / (d / 2), 0, 1 / (d / 2));
      if (depth <= 0) continue;
      for (SInt32 x = 0; x < width; ++x)
        px[size_t(y) * size_t(width) + size_t(x)] = UInt8(std::lround(30 + depth * (80 + 130 * profile[size_t(x)])));
    }
    v.pixels.push_back(std::move(px));
  }
  return v;
}

// A tube of a textured video: its centre line from (x0, y0) to (x1, y1) in
// frame pixels (x the column), its diameter in pixels, and the speed of its
// cells in pixels per frame along the line from the first end towards the
// second (negative: back towards the first). bow bends the tube into an arc
// whose middle lies bow pixels to the left of the straight line (seen from the
// first end; negative: to the right).
struct Texturedtube {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, diameter = 6, speed = 1, bow = 0;
};

// The centre line of a tube as points one pixel or less apart, from the first
// end to the second, with their distances along it.
struct Tubepath {
  std::vector<double> x, y, along;
  double length() const { return along.empty() ? 0 : along.back(); }
};
inline Tubepath Maketubepath(const Texturedtube& t) {
  Tubepath p;
  const double L = std::hypot(t.x1 - t.x0, t.y1 - t.y0);
  const SInt32 n = std::max<SInt32>(2, SInt32(std::ceil(L * (1 + 4 * std::fabs(t.bow) / std::max(L, 1.0)))) + 1);
  const double nx = L > 0 ? (t.y1 - t.y0) / L : 0, ny = L > 0 ? -(t.x1 - t.x0) / L : 0;
  for (SInt32 i = 0; i < n; ++i) {
    const double u = double(i) / (n - 1), b = t.bow * 4 * u * (1 - u);
    p.x.push_back(t.x0 + u * (t.x1 - t.x0) + b * nx);
    p.y.push_back(t.y0 + u * (t.y1 - t.y0) + b * ny);
    p.along.push_back(i == 0 ? 0 : p.along.back() + std::hypot(p.x[size_t(i)] - p.x[size_t(i - 1)], p.y[size_t(i)] - p.y[size_t(i - 1)]));
  }
  return p;
}
// The nearest point of a path to (x, y): its distance, and its place along the path.
inline double Distancefrompath(const Tubepath& p, double x, double y, double* along = nullptr) {
  double best = 1e300, at = 0;
  for (size_t i = 0; i + 1 < p.x.size(); ++i) {
    const double dx = p.x[i + 1] - p.x[i], dy = p.y[i + 1] - p.y[i], l2 = dx * dx + dy * dy;
    const double f = l2 > 0 ? std::clamp(((x - p.x[i]) * dx + (y - p.y[i]) * dy) / l2, 0.0, 1.0) : 0;
    const double d = std::hypot(x - p.x[i] - f * dx, y - p.y[i] - f * dy);
    if (d < best) best = d, at = p.along[i] + f * (p.along[i + 1] - p.along[i]);
  }
  if (along) *along = at;
  return best;
}
struct Texturedlayout {
  SInt32 width = 256, height = 256, frames = 100;
  std::vector<Texturedtube> tubes;
  unsigned seed = 1;
  double texture = 12;  // standard deviation of the tissue's texture, grey levels
  // A window of a larger scene: the tissue, its lighting and the tubes
  // (given in the scene's pixels) are those of a canvas of this size, and
  // the video shows the width x height pixels from (left, top) of it. The
  // same scene framed larger or smaller, cells and tissue alike; only the
  // camera noise is drawn anew. 0: the canvas is the frame.
  SInt32 canvaswidth = 0, canvasheight = 0, left = 0, top = 0;
};

namespace mcavideos_detail {
// Gaussian-like blur of a field (three box passes of radius r each way), in place.
inline void blur(std::vector<double>& f, SInt32 w, SInt32 h, SInt32 r) {
  std::vector<double> t(f.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (SInt32 y = 0; y < h; ++y) {
      double sum = 0;
      SInt32 n = 0;
      for (SInt32 x = -r; x < w + r; ++x) {
        if (x + r < w && x + r >= 0) sum += f[size_t(y) * size_t(w) + size_t(x + r)], ++n;
        if (x - r - 1 >= 0 && x - r - 1 < w) sum -= f[size_t(y) * size_t(w) + size_t(x - r - 1)], --n;
        if (x >= 0 && x < w) t[size_t(y) * size_t(w) + size_t(x)] = sum / n;
      }
    }
    for (SInt32 x = 0; x < w; ++x) {
      double sum = 0;
      SInt32 n = 0;
      for (SInt32 y = -r; y < h + r; ++y) {
        if (y + r < h && y + r >= 0) sum += t[size_t(y + r) * size_t(w) + size_t(x)], ++n;
        if (y - r - 1 >= 0 && y - r - 1 < h) sum -= t[size_t(y - r - 1) * size_t(w) + size_t(x)], --n;
        if (y >= 0 && y < h) f[size_t(y) * size_t(w) + size_t(x)] = sum / n;
      }
    }
  }
}
// White noise blurred at radius r, scaled to a standard deviation of 1.
inline std::vector<double> texturefield(SInt32 w, SInt32 h, SInt32 r, std::mt19937& rng) {
  std::normal_distribution<double> g(0, 1);
  std::vector<double> f(size_t(w) * size_t(h));
  for (double& v : f) v = g(rng);
  blur(f, w, h, r);
  double ss = 0;
  for (double v : f) ss += v * v;
  const double sd = std::sqrt(ss / double(f.size()));
  for (double& v : f) v /= sd > 0 ? sd : 1;
  return f;
}
}  // namespace mcavideos_detail

// A microcirculation video as a hand-held probe sees it: tissue of mottled
// texture at a fine and a coarse scale, lit unevenly, whose pattern and
// brightness drift slowly over the video, with camera noise in every frame;
// over it the tubes, darkest on their axes, in which red cells (irregular
// gaps and strengths) move at the tube's speed. Pixel values stay at or below
// 235, so that no tube is taken for the black frame border.
inline Generatedvideo Maketexturedvideo(const Texturedlayout& l) {
  namespace d = mcavideos_detail;
  const SInt32 w = l.width, h = l.height;
  const bool window = l.canvaswidth > 0 && l.canvasheight > 0;
  const SInt32 cw = window ? l.canvaswidth : w, ch = window ? l.canvasheight : h;
  const SInt32 ox = window ? l.left : 0, oy = window ? l.top : 0;
  Generatedvideo v{w, h, l.frames, {}};
  std::mt19937 rng(l.seed);
  // Two textures for each scale; the pattern turns slowly from one to the other.
  const auto fa = d::texturefield(cw, ch, 2, rng), fb = d::texturefield(cw, ch, 2, rng);
  const auto ca = d::texturefield(cw, ch, 9, rng), cb = d::texturefield(cw, ch, 9, rng);
  // Per pixel: the tube it lies in (-1 none), its place along the tube and its depth.
  struct Inside {
    SInt32 tube = -1;
    double along = 0, depth = 0;
  };
  std::vector<Inside> in(size_t(w) * size_t(h));
  for (size_t k = 0; k < l.tubes.size(); ++k) {
    const Texturedtube& t = l.tubes[k];
    if (t.bow != 0) {
      // A bent tube: each pixel against the nearest point of its centre line.
      const Tubepath path = Maketubepath(t);
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) {
          double a = 0;
          const double R = t.diameter / 2, dist = Distancefrompath(path, x + ox, y + oy, &a);
          if (dist >= R + 1 || a <= 0 || a >= path.length()) continue;
          // Across the tube: from the path's nearest point towards the pixel.
          const size_t i = size_t(std::lower_bound(path.along.begin(), path.along.end(), a) - path.along.begin());
          const size_t i0 = std::min(i > 0 ? i - 1 : 0, path.x.size() - 2);
          const double tx = path.x[i0 + 1] - path.x[i0], ty = path.y[i0 + 1] - path.y[i0], tl = std::hypot(tx, ty);
          const double nx = tl > 0 ? -ty / tl : 0, ny = tl > 0 ? tx / tl : 1;
          const double f = tl > 0 ? (a - path.along[i0]) / tl : 0;
          const double px = x + ox - path.x[i0] - f * tx, py = y + oy - path.y[i0] - f * ty;
          const double side = px * nx + py * ny >= 0 ? 1 : -1;
          Inside& p = in[size_t(y) * size_t(w) + size_t(x)];
          const double depth = Pixeldepth(side * dist / R, nx / R, ny / R);
          if (depth > p.depth) p = {SInt32(k), a, depth};
        }
      continue;
    }
    const double L = std::hypot(t.x1 - t.x0, t.y1 - t.y0), ux = (t.x1 - t.x0) / L, uy = (t.y1 - t.y0) / L;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const double X = x + ox, Y = y + oy;
        const double a = (X - t.x0) * ux + (Y - t.y0) * uy, across = -(X - t.x0) * uy + (Y - t.y0) * ux;
        const double R = t.diameter / 2;
        if (a < 0 || a > L || std::fabs(across) >= R + 1) continue;
        Inside& p = in[size_t(y) * size_t(w) + size_t(x)];
        const double depth = Pixeldepth(across / R, -uy / R, ux / R);
        if (depth > p.depth) p = {SInt32(k), a, depth};
      }
  }
  // The cells of each tube, at their places at frame 0.
  std::uniform_real_distribution<double> gap(4, 18), strength(0.5, 1.0);
  std::vector<std::vector<std::pair<double, double>>> cells(l.tubes.size());
  for (size_t k = 0; k < l.tubes.size(); ++k) {
    const Texturedtube& t = l.tubes[k];
    const double L = t.bow != 0 ? Maketubepath(t).length() : std::hypot(t.x1 - t.x0, t.y1 - t.y0), span = L + std::fabs(t.speed) * l.frames + 40;
    for (double a = -span; a < span; a += gap(rng)) cells[k].push_back({a, strength(rng)});
  }
  std::normal_distribution<double> noise(0, 2);
  std::vector<std::vector<double>> profile(l.tubes.size());
  for (SInt32 f = 0; f < l.frames; ++f) {
    const double turn = 1.2 * f / std::max<SInt32>(l.frames, 1), c = std::cos(turn), s = std::sin(turn);
    const double brightness = 60 + 6 * std::sin(6.2831853 * f / std::max<SInt32>(l.frames, 1));
    for (size_t k = 0; k < l.tubes.size(); ++k) {
      const Texturedtube& t = l.tubes[k];
      const SInt32 L = SInt32(std::ceil(t.bow != 0 ? Maketubepath(t).length() : std::hypot(t.x1 - t.x0, t.y1 - t.y0))) + 2;
      profile[k].assign(size_t(L), 0);
      for (const auto& [a0, wgt] : cells[k]) {
        const double a = a0 + t.speed * f;
        for (SInt32 i = std::max<SInt32>(0, SInt32(a) - 6); i < std::min<SInt32>(L, SInt32(a) + 7); ++i)
          profile[k][size_t(i)] = std::max(profile[k][size_t(i)], wgt * std::exp(-(i - a) * (i - a) / (2 * 1.6 * 1.6)));
      }
    }
    std::vector<UInt8> px(size_t(w) * size_t(h));
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        const size_t on = size_t(y + oy) * size_t(cw) + size_t(x + ox);
        // Uneven lighting: the middle of the field a little brighter.
        const double rx = (x + ox - cw / 2.0) / cw, ry = (y + oy - ch / 2.0) / ch;
        double p = brightness + 15 * (rx * rx + ry * ry) +
                   l.texture * (0.6 * (c * fa[on] + s * fb[on]) + 0.8 * (c * ca[on] + s * cb[on])) + noise(rng);
        const Inside& q = in[at];
        if (q.tube >= 0) {
          const std::vector<double>& pr = profile[size_t(q.tube)];
          const double a = std::clamp(q.along, 0.0, double(pr.size() - 1));
          const size_t i = size_t(a);
          const double cell = pr[i] + (a - i) * (pr[std::min(i + 1, pr.size() - 1)] - pr[i]);
          p += q.depth * (70 + 100 * cell);
        }
        px[at] = UInt8(std::clamp<long>(std::lround(p), 0, 235));
      }
    v.pixels.push_back(std::move(px));
  }
  return v;
}

// A point (x the column) of a frame w pixels wide after the frame is turned
// by quarter turns, anticlockwise on the screen, then mirrored left for
// right; as Turnvideo turns the frames.
inline void Turnpoint(SInt32 w, SInt32 h, SInt32 turns, bool mirror, double& x, double& y) {
  for (SInt32 k = 0; k < turns; ++k) {
    const double nx = y, ny = w - 1 - x;
    x = nx;
    y = ny;
    std::swap(w, h);
  }
  if (mirror) x = w - 1 - x;
}
inline void Turnvideo(Generatedvideo& g, SInt32 turns, bool mirror) {
  for (SInt32 k = 0; k < turns; ++k) {
    for (auto& f : g.pixels) {
      std::vector<UInt8> t(f.size());
      for (SInt32 y = 0; y < g.height; ++y)
        for (SInt32 x = 0; x < g.width; ++x) t[size_t(g.width - 1 - x) * size_t(g.height) + size_t(y)] = f[size_t(y) * size_t(g.width) + size_t(x)];
      f = std::move(t);
    }
    std::swap(g.width, g.height);
  }
  if (mirror)
    for (auto& f : g.pixels)
      for (SInt32 y = 0; y < g.height; ++y) std::reverse(f.begin() + ptrdiff_t(y) * g.width, f.begin() + ptrdiff_t(y + 1) * g.width);
}

// The centre line of such a tube from column x0 to x1 inclusive.
inline Centreline Horizontalline(SInt32 x0, SInt32 x1, double cy) {
  Centreline c;
  for (SInt32 x = x0; x <= x1; ++x) {
    c.x.push_back(single(x));
    c.y.push_back(single(cy));
  }
  return c;
}

// The peer: numpy tracks cells of the generated video frame by frame and fits
// a line to their positions (px per frame).
inline double Numpyspeed(const Generatedvideo& v, SInt32 row) {
  char dir[] = "/tmp/mcaflowXXXXXX";
  if (!mkdtemp(dir)) return NAN;
  const std::string raw = std::string(dir) + "/rows.u8", py = std::string(dir) + "/fit.py";
  {
    std::ofstream f(raw, std::ios::binary);
    for (const auto& fr : v.pixels) f.write(reinterpret_cast<const char*>(&fr[size_t(row) * size_t(v.width)]), v.width);
  }
  std::ofstream(py) << "import numpy as np, sys\n"
                       "a = np.fromfile(sys.argv[1], np.uint8).reshape(-1, " << v.width << ").astype(float)\n"
                       "def cells(r):\n"
                       "    m = [x for x in range(2, len(r) - 2) if r[x] > 200 and r[x] >= r[x-1] and r[x] > r[x+1]]\n"
                       "    return [x + 0.5 * (r[x-1] - r[x+1]) / (r[x-1] - 2 * r[x] + r[x+1]) for x in m]\n"
                       "slopes = []\n"
                       "for start in cells(a[0])[1:-1]:\n"
                       "    t, x, p = [0], [start], start\n"
                       "    for f in range(1, len(a)):\n"
                       "        c = cells(a[f])\n"
                       "        if not c: break\n"
                       "        q = min(c, key=lambda z: abs(z - p - (x[-1] - x[-2] if len(x) > 1 else 0)))\n"
                       "        if abs(q - p) > 4 or q < 8 or q > len(a[0]) - 8: break\n"
                       "        t.append(f); x.append(q); p = q\n"
                       "    if len(t) > 10: slopes.append(np.polyfit(t, x, 1)[0])\n"
                       "print(np.median(slopes) if slopes else 'nan')\n";
  const std::string cmd = "/usr/bin/python3 " + py + " " + raw + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return NAN;
  char buf[128] = {};
  const bool got = fgets(buf, sizeof buf, p) != nullptr;
  pclose(p);
  std::remove(raw.c_str());
  std::remove(py.c_str());
  rmdir(dir);
  return got ? std::atof(buf) : NAN;
}

