// A generated spectroscope frame: a star trail and, beside it, its dispersed
// spectrum (a band as high as the trail, wavelength lambda at pixel
// star + lambda * P, absorption lines as Gaussian dips). Values follow the
// image convention (0 white): sky high, light low.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace specgen {

struct Specframe {
  int32_t W = 1000, H = 240;
  double P = 1.1;
  double sx = 60, sy = 120;
  double trail = 24;
  double sky = 225;
  double lines[3] = {486.1, 589.3, 656.3};
  double depth = 0.4, sigma = 1.2;  // nm
  bool mirrored = false;            // the spectrum to the left of the star
  bool spectrum = true;             // false: the star alone, its light not dispersed
  double companion = 0;             // a second star this far along the line (0: none)
};

inline double smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

inline double across(const Specframe& f, double y) {
  // A trail with soft ends.
  return smoothstep(f.sy - f.trail / 2 - 2, f.sy - f.trail / 2 + 2, y) *
         (1 - smoothstep(f.sy + f.trail / 2 - 2, f.sy + f.trail / 2 + 2, y));
}

inline double spectrumAt(const Specframe& f, double nm) {
  double s = 110 * smoothstep(380, 410, nm) * (1 - smoothstep(680, 705, nm));
  double dip = 0;
  for (double l : f.lines) dip += f.depth * std::exp(-(nm - l) * (nm - l) / (2 * f.sigma * f.sigma));
  return s * (1 - dip);
}

// One colour plane, W x H bytes, row by row.
inline std::vector<uint8_t> makePlane(const Specframe& f, int channel) {
  std::vector<uint8_t> px(size_t(f.W) * size_t(f.H));
  std::mt19937 rng(unsigned(17 + channel));
  std::normal_distribution<double> noise(0, 1.0);
  for (int32_t y = 0; y < f.H; ++y)
    for (int32_t x = 0; x < f.W; ++x) {
      const double dx = f.mirrored ? f.sx - x : x - f.sx;
      double light = 220 * std::exp(-dx * dx / 18.0) * across(f, y);
      if (f.companion != 0) light += 215 * std::exp(-(dx - f.companion) * (dx - f.companion) / 18.0) * across(f, y);
      if (dx > 0 && f.spectrum) light += spectrumAt(f, dx / f.P) * across(f, y);
      const double v = f.sky - light + noise(rng);
      px[size_t(y) * size_t(f.W) + size_t(x)] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
    }
  return px;
}

}  // namespace specgen
