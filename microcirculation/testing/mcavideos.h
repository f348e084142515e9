// Generated microcirculation videos for the tests and benchmarks: straight
// tubes of known diameter in which red cells, Gaussian blobs along the tube,
// move at a known speed in pixels per frame.
#pragma once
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
      const double r = std::fabs(y - cy) / (d / 2);
      if (r >= 1) continue;
      // The light path through a cylinder: darkest on the axis.
      const double depth = std::sqrt(1 - r * r);
      for (SInt32 x = 0; x < width; ++x)
        px[size_t(y) * size_t(width) + size_t(x)] = UInt8(std::lround(30 + depth * (80 + 130 * profile[size_t(x)])));
    }
    v.pixels.push_back(std::move(px));
  }
  return v;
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

