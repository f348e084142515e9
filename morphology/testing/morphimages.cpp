/*
 * Computes synthetic pictures pixel by pixel from formulas and writes them out as TIFF files
 * through tiffgen. Each writer sets up a Plain record, pushes its samples row by row, left to
 * right, and hands it to Make and Save; the push order has to match the width and height set
 * before. Grain and texture come from integer arithmetic on the coordinates, not from a random
 * generator, so equal arguments give equal pixels. Chain only places beads and leaves the drawing
 * to Fibrils.
 */
#include "morphology/testing/morphimages.h"

#include <algorithm>
#include <cmath>

#include "fileio/testing/tiffgen.h"

namespace fs = std::filesystem;

namespace morphimages {

namespace {

struct Parasite {
  double cx, cy, tail;  // pixels, micrometres
};
// At 9 pixels a micrometre the first body reaches 36 pixels either side of x = 70, and its
// 54-pixel tail ends at x = 160.
const Parasite kParasites[] = {{70, 60, 6}, {70, 170, 12}, {300, 60, 0}};

// The body is tested before the tail, so the two pixels by which the tail reaches inside the end
// stay at 70 and leave no gap.
UInt8 stain(SInt32 x, SInt32 y) {
  const double s = kParasitePixelsPerMicron;
  for (const Parasite& p : kParasites) {
    const double a = 4 * s, b = 1.5 * s;
    const double dx = x - p.cx, dy = y - p.cy;
    if (dx * dx / (a * a) + dy * dy / (b * b) <= 1) return 70;
    if (p.tail > 0 && x >= p.cx + a - 2 && x <= p.cx + a + p.tail * s && std::abs(dy) <= 1) return 170;
  }
  return 215;
}

// Beads add to the tilted ground, while the crystal replaces whatever lies under it. A bead centre
// at (30, 64) with the default tilt comes to 40 + 3 + 150 = 193.
UInt8 fibrils(SInt32 x, SInt32 y, const Fibrilscene& s) {
  double v = 40 + s.tiltx * x + s.tilty * y;
  for (const auto& [cx, cy] : s.beads) v += 150 * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (2 * 1.6 * 1.6));
  if (s.crystal && x >= s.crystalx && x < s.crystalx + 25 && y >= s.crystaly && y < s.crystaly + 25) v = 250;
  // The remainder is made signed before the subtraction, so noise 3 gives -3 to 3. It comes after
  // the crystal, which is therefore noisy too.
  if (s.noise > 0) v += SInt32((UInt32(x) * 2654435761u ^ UInt32(y) * 40503u) % UInt32(2 * s.noise + 1)) - s.noise;
  return UInt8(std::lround(std::clamp(v, 0.0, 255.0)));
}

}  // namespace

void Parasites(const fs::path& path) {
  tiffgen::Plain p;
  p.width = 420;
  p.height = 240;
  p.samples = 3;
  p.photometric = 2;
  for (SInt32 y = 0; y < p.height; ++y)
    for (SInt32 x = 0; x < p.width; ++x) {
      // Grain on every pixel, as a camera gives it.
      const SInt32 grain = SInt32((x * 7919u + y * 104729u + x * y * 31u) % 25u) - 12;
      // The grain runs from -12 to 12, so a body pixel lies between 58 and 82 in green, with red
      // 10 and blue 20 above it.
      const UInt8 v = UInt8(std::clamp<SInt32>(stain(x, y) + grain, 0, 255));
      p.pixels.push_back(UInt8(std::min(255, v + 10)));
      p.pixels.push_back(v);
      p.pixels.push_back(UInt8(std::min(255, v + 20)));
    }
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

// The Gaussian is separable: pass 0 runs along the rows, pass 1 down the columns, and the two
// swaps leave the result in plane.
void Blur(std::vector<double>& plane, SInt32 w, SInt32 h, double sigma) {
  if (sigma <= 0 || w <= 0 || h <= 0) return;
  const SInt32 r = SInt32(std::ceil(3 * sigma));
  std::vector<double> k(size_t(2 * r + 1));
  double sum = 0;
  for (SInt32 i = -r; i <= r; ++i) sum += k[size_t(i + r)] = std::exp(-0.5 * i * i / (sigma * sigma));
  // Weights that sum to 1 keep an even area at its own level.
  for (double& v : k) v /= sum;
  std::vector<double> out(plane.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        double v = 0;
        for (SInt32 i = -r; i <= r; ++i) {
          // Places beyond the edge take the nearest edge value, so the border does not darken.
          const SInt32 xx = pass == 0 ? std::clamp(x + i, 0, w - 1) : x, yy = pass == 1 ? std::clamp(y + i, 0, h - 1) : y;
          v += k[size_t(i + r)] * plane[size_t(yy) * size_t(w) + size_t(xx)];
        }
        out[size_t(y) * size_t(w) + size_t(x)] = v;
      }
    plane.swap(out);
  }
}

void Parasites(const fs::path& path, const std::vector<Body>& bodies, SInt32 w, SInt32 h, SInt32 grain, double pixelsPerMicron,
               double blur) {
  const double s = pixelsPerMicron;
  tiffgen::Plain p;
  p.width = w;
  p.height = h;
  p.samples = 3;
  p.photometric = 2;
  std::vector<double> scene(size_t(w) * size_t(h), 215);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      double v = 215;
      for (const Body& b : bodies) {
        const double a = b.length / 2 * s, c = b.width / 2 * s, dx = x - b.cx, dy = y - b.cy;
        // The tail: from two pixels inside the body's right end, along the
        // slant, to `tail` micrometres past the end.
        const double ux = std::cos(b.slant * M_PI / 180), uy = -std::sin(b.slant * M_PI / 180);
        // Distances along and across the tail's axis. uy is negative for a positive slant because
        // y grows downwards; at slant 0 these are simply x - (cx + a - 2) and dy.
        const double along = (x - (b.cx + a - 2)) * ux + dy * uy, across = -(x - (b.cx + a - 2)) * uy + dy * ux;
        // A body sets 70 outright but a tail takes the minimum, so a tail crossing another body
        // does not lighten it whichever comes first in the list.
        if (dx * dx / (a * a) + dy * dy / (c * c) <= 1) v = 70;
        else if (b.tail > 0 && along >= -1e-9 && along <= b.tail * s + 2 + 1e-9 && std::abs(across) <= 1 + 1e-9) v = std::min(v, 170.0);
      }
      scene[size_t(y) * size_t(w) + size_t(x)] = v;
    }
  // The grain is added after the blur and so keeps its full spread.
  Blur(scene, w, h, blur);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const SInt32 n = SInt32((x * 7919u + y * 104729u + x * y * 31u) % UInt32(2 * grain + 1)) - grain;
      const UInt8 g = UInt8(std::clamp<SInt32>(SInt32(std::lround(scene[size_t(y) * size_t(w) + size_t(x)])) + n, 0, 255));
      p.pixels.push_back(UInt8(std::min(255, g + 10)));
      p.pixels.push_back(g);
      p.pixels.push_back(UInt8(std::min(255, g + 20)));
    }
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

// The level depends on x alone and runs from 28 to 228; with period 128 it is 228 at x = 0 and 28
// at x = 64. The period must not be zero.
void Target(const fs::path& path, SInt32 side, double period) {
  tiffgen::Plain p;
  p.width = p.height = side;
  p.samples = 3;
  p.photometric = 2;
  for (SInt32 y = 0; y < side; ++y)
    for (SInt32 x = 0; x < side; ++x) {
      const UInt8 v = UInt8(std::lround(128 + 100 * std::cos(2 * M_PI * x / period)));
      for (int c = 0; c < 3; ++c) p.pixels.push_back(v);
    }
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

void Needle(const fs::path& path, SInt32 barLength, SInt32 spread) {
  tiffgen::Plain p;
  p.width = kNeedleW;
  p.height = kNeedleH;
  p.samples = 3;
  p.photometric = 2;
  const SInt32 r = kNeedleR;
  for (SInt32 y = 0; y < kNeedleH; ++y)
    for (SInt32 x = 0; x < kNeedleW; ++x) {
      UInt8 v = 60 + UInt8((x * 7 + y * 3) % 11);
      // spread is a modulus and must be at least 1; above 56 the sum would no longer fit in a
      // byte.
      if ((x - 150) * (x - 150) + (y - 130) * (y - 130) <= r * r) v = 200 + UInt8((x + y) % spread);
      if (barLength > 0 && y >= 230 && y < 236 && x >= 260 && x < 260 + barLength) v = 0;
      for (int c = 0; c < 3; ++c) p.pixels.push_back(v);
    }
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

namespace {
bool indisk(const Needlescene& s, SInt32 x, SInt32 y) { return (x - s.cx) * (x - s.cx) + (y - s.cy) * (y - s.cy) <= s.r * s.r; }
// The hole is mirrored first and then turned. With y downwards a positive angle turns clockwise as
// seen: a hole at (10, 0) turned by 90 degrees lies 10 pixels below the centre.
bool inhole(const Needlescene& s, SInt32 x, SInt32 y) {
  const double a = s.degrees * M_PI / 180;
  for (const Needlehole& h : s.holes) {
    const double dx = s.mirror ? -h.dx : h.dx;
    const double hx = s.cx + dx * std::cos(a) - h.dy * std::sin(a), hy = s.cy + dx * std::sin(a) + h.dy * std::cos(a);
    if ((x - hx) * (x - hx) + (y - hy) * (y - hy) <= h.r * h.r) return true;
  }
  return false;
}
}  // namespace

void Needle(const fs::path& path, const Needlescene& s) {
  tiffgen::Plain p;
  p.width = s.w;
  p.height = s.h;
  p.samples = 3;
  p.photometric = 2;
  // The defaults give 400 - 59 - 81 = 260 and 300 - 70 = 230, the bar's place in the simpler
  // Needle.
  const SInt32 barx = s.w - s.right - s.barLength, bary = s.h - s.bottom;
  for (SInt32 y = 0; y < s.h; ++y)
    for (SInt32 x = 0; x < s.w; ++x) {
      UInt8 v = 60 + UInt8((x * 7 + y * 3) % 11);
      if (indisk(s, x, y) && !inhole(s, x, y)) v = 200 + UInt8((x + y) % 7);
      if (s.barLength > 0 && y >= bary && y < bary + 6 && x >= barx && x < barx + s.barLength) v = 0;
      for (int c = 0; c < 3; ++c) p.pixels.push_back(v);
    }
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

// Uses the same disk test as the drawing, so the count agrees with it to the pixel; parts outside
// the image are not counted.
SInt64 Needlepixels(const Needlescene& s) {
  SInt64 n = 0;
  for (SInt32 y = 0; y < s.h; ++y)
    for (SInt32 x = 0; x < s.w; ++x) n += indisk(s, x, y);
  return n;
}

void Fibrils(const fs::path& path, const Fibrilscene& scene) {
  tiffgen::Plain p;
  p.width = scene.w;
  p.height = scene.h;
  // A centimetre is 1e7 nm, so 5 nm a pixel gives 2,000,000; resolution unit 3 is the centimetre
  // in TIFF.
  p.xres = p.yres = SInt32(1e7 / kChainNmPerPixel);  // pixels per cm
  p.resUnit = 3;
  for (SInt32 y = 0; y < scene.h; ++y)
    for (SInt32 x = 0; x < scene.w; ++x) p.pixels.push_back(fibrils(x, y, scene));
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

// With spacing 14 the last bead lies at 30 + 11 x 14 = 184; at 16 it would be at 206, outside the
// 200-pixel width.
void Chain(const fs::path& path, double spacing) {
  Fibrilscene s;
  for (SInt32 k = 0; k < kChainBeads; ++k) s.beads.push_back({30 + k * spacing, 64});
  Fibrils(path, s);
}

}  // namespace morphimages
