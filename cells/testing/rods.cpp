/*
 * Draws synthetic rods by measuring each pixel's signed distance to a capsule outline, negative
 * inside. That one distance gives both the filled mask and the blurred membrane, so the two agree
 * on where a rod's edge lies. Layouts in micrometres are spread over a field first, then scaled to
 * pixels, then rendered and written as a TIFF. The noise comes from a seeded generator, so equal
 * inputs give equal images within one build.
 */
#include "cells/testing/rods.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "fileio/testing/tiffgen.h"

namespace rods {

namespace {
struct Axis {
  double ux, uy, half;  // direction and half the straight part
};
// The sine is negated because image y grows downwards while angles turn anticlockwise. The round
// caps take one width off the length: 60 by 20 leaves a straight part of 40, so half is 20. A rod
// no longer than it is wide becomes a circle.
Axis axisOf(const Rod& r) {
  const double a = r.angle * M_PI / 180.0;
  return {std::cos(a), -std::sin(a), std::max(0.0, (r.length - r.width) / 2.0)};
}
// Distance of (x, y) from the rod's membrane: from its axis segment less the radius.
double membraneDistance(const Rod& r, double x, double y) {
  const Axis a = axisOf(r);
  const double dx = x - r.cx, dy = y - r.cy;
  // The projection is held to the straight part, so beyond its ends the distance is taken from the
  // end point, which rounds the tips.
  const double t = std::clamp(dx * a.ux + dy * a.uy, -a.half, a.half);
  return std::hypot(dx - t * a.ux, dy - t * a.uy) - r.width / 2.0;
}
}  // namespace

// Along is measured from the centre over the full length, caps included: lon 0.75 on a 60-pixel
// rod lies 15 pixels ahead. At angle 0 a positive tran points down the image.
void Spotat(const Rod& r, const Spot& s, double& x, double& y) {
  const Axis a = axisOf(r);
  const double along = (s.lon - 0.5) * r.length, across = s.tran * r.width;
  x = r.cx + along * a.ux - across * a.uy;
  y = r.cy + along * a.uy + across * a.ux;
}

// Angles and spots stay as they are, spots being fractions of the rod's own size.
Image Atscale(const Image& im, const std::vector<Rod>& micrometres, double scale, double sigma, double spotsigma) {
  Image out = im;
  out.rods = micrometres;
  for (Rod& r : out.rods) {
    r.cx *= scale;
    r.cy *= scale;
    r.length *= scale;
    r.width *= scale;
  }
  out.sigma = sigma * scale;
  out.spotsigma = spotsigma * scale;
  return out;
}

std::vector<Rod> Spreadover(const std::vector<Rod>& rods, double w, double h, double turn) {
  const size_t n = rods.size();
  if (n == 0) return {};
  // The grid whose cells are nearest to square.
  size_t cols = 1;
  while (cols * cols * h < n * w && cols < n) ++cols;
  // Rounded up, so the last row may be partly empty. Six rods on 30 x 20 get 3 columns and 2 rows
  // of 10 x 10 cells, and rod 4 is centred at (15, 15).
  const size_t rows = (n + cols - 1) / cols;
  std::vector<Rod> out = rods;
  for (size_t k = 0; k < n; ++k) {
    out[k].cx = (double(k % cols) + 0.5) * w / double(cols);
    out[k].cy = (double(k / cols) + 0.5) * h / double(rows);
    out[k].angle += turn * double(k);
  }
  return out;
}

std::vector<UInt8> Bodies(const Image& im) {
  std::vector<UInt8> out(size_t(im.width) * size_t(im.height), 0);
  for (SInt32 y = 0; y < im.height; ++y)
    for (SInt32 x = 0; x < im.width; ++x)
      for (const Rod& r : im.rods)
        if (membraneDistance(r, x, y) < 0) out[size_t(y) * size_t(im.width) + size_t(x)] = 255;
  return out;
}

std::vector<UInt8> Rgb(const Image& im) {
  std::vector<UInt8> out(size_t(im.width) * size_t(im.height) * 3);
  std::mt19937 rng(im.seed);
  std::uniform_real_distribution<double> jitter(-im.noise / 2, im.noise / 2);
  std::vector<std::pair<double, double>> spots;
  for (const Rod& r : im.rods)
    for (const Spot& s : r.spots) {
      double x, y;
      Spotat(r, s, x, y);
      spots.emplace_back(x, y);
    }
  for (SInt32 y = 0; y < im.height; ++y)
    for (SInt32 x = 0; x < im.width; ++x) {
      double red = 20, green = 15;
      for (const Rod& r : im.rods) {
        const double d = membraneDistance(r, x, y);
        // Brightest on the outline and falling off equally to both sides: with sigma 2.5, a pixel
        // 2.5 away gets about 0.61 of the peak. Contributions of neighbouring rods add up and are
        // clamped only when stored.
        const double m = std::exp(-d * d / (2 * im.sigma * im.sigma));
        red += im.membrane * m + (d < 0 ? im.inside : 0);
        green += r.gfp * m;
      }
      for (const auto& [sx, sy] : spots)
        green += im.spotpeak * std::exp(-((x - sx) * (x - sx) + (y - sy) * (y - sy)) / (2 * im.spotsigma * im.spotsigma));
      const size_t at = (size_t(y) * size_t(im.width) + size_t(x)) * 3;
      // Red draws its noise before green at each pixel; another order would change the image made
      // from a given seed.
      out[at] = UInt8(std::clamp(red + jitter(rng), 0.0, 255.0));
      out[at + 1] = UInt8(std::clamp(green + jitter(rng), 0.0, 255.0));
      out[at + 2] = 0;
    }
  return out;
}

void Writetiff(const std::filesystem::path& path, const Image& im) {
  tiffgen::Plain p;
  p.width = im.width;
  p.height = im.height;
  p.samples = 3;
  p.photometric = 2;
  p.pixels = Rgb(im);
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace rods
