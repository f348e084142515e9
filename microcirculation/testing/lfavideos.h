// Generated lymphocyte videos: dark rings of radius 8 (the cells) flowing
// from right to left on a light, noisy background, some stopping for a
// known number of frames, and pairs of light streaks whose odd rows lag
// half a frame behind, as a field-interlaced camera shows moving things.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/types.h"

struct Lfacell {
  double x0, y;       // position in frame 1
  double speed;       // pixels a frame, leftwards
  SInt32 stopfrom;    // frames stopfrom..stopfrom + stopframes stand still (0: never)
  SInt32 stopframes;
  double x(SInt32 f) const {
    double x = x0;
    for (SInt32 g = 2; g <= f; ++g)
      if (!(stopfrom > 0 && g > stopfrom && g <= stopfrom + stopframes)) x -= speed;
    return x;
  }
};

struct Lfavideo {
  SInt32 width = 400, height = 400, frames = 0;
  std::vector<Lfacell> cells;
  std::vector<std::vector<UInt8>> pixels;
};

inline Lfavideo Makelfavideo(SInt32 frames, const std::vector<Lfacell>& cells) {
  Lfavideo v;
  v.frames = frames;
  v.cells = cells;
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> noise(-2, 2);
  for (SInt32 f = 1; f <= frames; ++f) {
    std::vector<UInt8> px(size_t(v.width) * size_t(v.height));
    for (auto& p : px) p = UInt8(120 + noise(rng));
    const auto put = [&](SInt32 x, SInt32 y, UInt8 value) {
      if (x >= 0 && y >= 0 && x < v.width && y < v.height) px[size_t(y) * size_t(v.width) + size_t(x)] = value;
    };
    for (const Lfacell& c : cells) {
      const double cx = c.x(f);
      for (SInt32 y = SInt32(c.y) - 11; y <= SInt32(c.y) + 11; ++y)
        for (SInt32 x = SInt32(cx) - 11; x <= SInt32(cx) + 11; ++x) {
          const double r = std::hypot(x - cx, y - c.y);
          if (r >= 7 && r <= 9) put(x, y, 235);
        }
    }
    // The streak pairs, 26 pixels apart, in the middle rows; odd rows lag 2 pixels.
    for (SInt32 k = 0; k < 8; ++k) {
      const double base = 300 - 3.0 * f + 40 * k;
      for (SInt32 y = 100; y <= 300; ++y) {
        const double shift = (y % 2) ? 2 : 0;
        for (double s : {0.0, 26.0})
          for (SInt32 x = SInt32(std::lround(base + s + shift)); x < SInt32(std::lround(base + s + shift)) + 6; ++x)
            if (x >= 100 && x <= v.width - 100) put(x, y, 0);
      }
    }
    v.pixels.push_back(std::move(px));
  }
  return v;
}
