// A generated star field of known truth: Gaussian stars on an even sky with
// a little noise, drawn into one 8-bit plane in the image convention (0 is
// white: a pixel's brightness is 255 minus its value). Stars whose
// peak passes full brightness are clipped there, as a camera's saturated
// stars are. A frame is the field moved by (dx, dy).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace starfield {

struct Star {
  double x, y;   // centre, pixels
  double peak;   // brightness above the sky at the centre (past 255 - sky: clipped)
  double sigma;  // pixels
};

struct Field {
  int32_t W = 320, H = 240;
  double sky = 14;    // brightness of the sky
  double noise = 1.5;  // standard deviation of the noise
  double tilt = 0;     // brightness the sky gains from the left edge to the right
  std::vector<Star> stars;
};

// Brightness at (x, y) of the field moved by (dx, dy).
inline double Light(const Field& f, double x, double y, double dx, double dy) {
  double v = f.sky + f.tilt * x / f.W;
  for (const Star& s : f.stars) {
    const double d2 = (x - s.x - dx) * (x - s.x - dx) + (y - s.y - dy) * (y - s.y - dy);
    if (d2 < 100 * s.sigma * s.sigma) v += s.peak * std::exp(-d2 / (2 * s.sigma * s.sigma));
  }
  return v;
}

// One frame, W x H bytes row by row.
inline std::vector<uint8_t> Frame(const Field& f, double dx, double dy, unsigned seed) {
  std::vector<uint8_t> px(size_t(f.W) * size_t(f.H));
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, f.noise > 0 ? f.noise : 1);
  for (int32_t y = 0; y < f.H; ++y)
    for (int32_t x = 0; x < f.W; ++x) {
      const double n = noise(rng);
      const double b = std::clamp(Light(f, x, y, dx, dy) + (f.noise > 0 ? n : 0), 0.0, 255.0);
      px[size_t(y) * size_t(f.W) + size_t(x)] = uint8_t(255 - std::lround(b));
    }
  return px;
}

// The number of pixels of frame px at full brightness (value 0) within r of (x, y).
inline int Saturated(const Field& f, const std::vector<uint8_t>& px, double x, double y, double r) {
  int n = 0;
  for (int32_t v = std::max(0, int32_t(y - r)); v <= std::min(f.H - 1, int32_t(y + r)); ++v)
    for (int32_t h = std::max(0, int32_t(x - r)); h <= std::min(f.W - 1, int32_t(x + r)); ++h)
      n += (h - x) * (h - x) + (v - y) * (v - y) <= r * r && px[size_t(v) * size_t(f.W) + size_t(h)] == 0;
  return n;
}

// The same field seen mirrored left to right, turned a quarter clockwise
// (W and H swap), or framed by `pad` more pixels of sky on every side.
inline Field Mirrored(Field f) {
  for (Star& s : f.stars) s.x = f.W - 1 - s.x;
  return f;
}
inline Field Turned(Field f) {
  for (Star& s : f.stars) {
    const double x = s.x;
    s.x = f.H - 1 - s.y;
    s.y = x;
  }
  std::swap(f.W, f.H);
  return f;
}
// Turned by `degrees` clockwise on the screen about the frame's centre, in
// the same frame (stars turned out of it are lost: frame the field first).
inline Field Rotated(Field f, double degrees) {
  const double a = degrees * M_PI / 180, cx = (f.W - 1) / 2.0, cy = (f.H - 1) / 2.0;
  for (Star& s : f.stars) {
    const double x = s.x - cx, y = s.y - cy;
    s.x = cx + x * std::cos(a) - y * std::sin(a);
    s.y = cy + x * std::sin(a) + y * std::cos(a);
  }
  return f;
}
inline Field Framed(Field f, int32_t pad) {
  for (Star& s : f.stars) {
    s.x += pad;
    s.y += pad;
  }
  f.W += 2 * pad;
  f.H += 2 * pad;
  return f;
}

// A field of `bright` stars whose peaks lie `peak` above the sky and `faint`
// stars of a tenth to a third of full brightness, each at least `gap` pixels
// from the others and from the edges, placed by seed.
inline Field Scatter(int32_t W, int32_t H, int bright, double peak, int faint, double gap, unsigned seed) {
  Field f;
  f.W = W;
  f.H = H;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(gap, W - gap), uy(gap, H - gap), uf(25, 80), us(1.4, 1.8);
  for (int tries = 0; tries < 20000 && int(f.stars.size()) < bright + faint; ++tries) {
    const double x = ux(rng), y = uy(rng);
    bool clear = true;
    for (const Star& s : f.stars) clear = clear && (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y) >= gap * gap;
    if (!clear) continue;
    const bool isBright = int(f.stars.size()) < bright;
    f.stars.push_back({x, y, isBright ? peak : uf(rng), us(rng)});
  }
  return f;
}

}  // namespace starfield
