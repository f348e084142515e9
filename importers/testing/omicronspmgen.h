// Small synthetic older Omicron SPM scans, written from the format's
// description: the big-endian binary parameter file ("MP", sizes,
// increments, scales, per-channel bias and current, spectra settings, the
// date and comment texts, the force channel's factors), the data file of
// one or two unsigned 16-bit big-endian images and the spectroscopy file of
// one little-endian spectrum per pixel (lines from the bottom up). Header
// only: tests, benchmark and fuzz seeds.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace omspmgen {

inline void Putbe32(bingen::Bytes& b, size_t at, uint32_t u) {
  const uint8_t x[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
  bingen::Put(b, at, x, 4);
}
inline void Putbef(bingen::Bytes& b, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  Putbe32(b, at, u);
}

struct Scan {
  std::string marker = "MP";
  int width = 12, height = 5;
  float scanx = 1200, scany = 500, incx = 100, incy = 100;  // Å
  float angle = 15;
  float zperstep = 0.05f;  // Å a step
  float bias[3] = {1.5f, 1.5f, 1.5f}, current[3] = {0.8f, 0.8f, 0.8f};
  float stsstart = -1, stsend = 1;
  int stspoints = 0;
  int scanspeed = 300, timeperpoint = 150;
  std::string date = "12.3.99";
  std::string comment = "gold";
  float force[2] = {2.0f, 0.5f};
  int images = 1;  // in the data file
  int base = 1000, step = 3;
};

// Sample of image i (0, 1) at column x of stored line r: unique and rising.
inline int Sample(const Scan& s, int i, int x, int r) { return s.base + i * 20000 + (r * s.width + x) * s.step; }

inline bingen::Bytes Param(const Scan& s) {
  bingen::Bytes b(600, 0);
  bingen::Puttext(b, 0, s.marker);
  Putbef(b, 12, s.scanx);
  Putbef(b, 16, s.scany);
  Putbef(b, 20, s.incx);
  Putbef(b, 24, s.incy);
  Putbe32(b, 28, uint32_t(s.width));
  Putbe32(b, 32, uint32_t(s.height));
  Putbef(b, 36, s.angle);
  Putbef(b, 48, s.zperstep);
  for (int k = 0; k < 3; ++k) {
    Putbef(b, 112 + 4 * size_t(k), s.bias[k]);
    Putbef(b, 132 + 4 * size_t(k), s.current[k]);
  }
  Putbef(b, 152, s.stsstart);
  Putbef(b, 156, s.stsend);
  Putbef(b, 160, s.stspoints > 1 ? (s.stsend - s.stsstart) / float(s.stspoints - 1) : 0);
  Putbe32(b, 164, uint32_t(s.stspoints));
  Putbe32(b, 232, uint32_t(s.scanspeed));
  Putbe32(b, 248, uint32_t(s.timeperpoint));
  // The texts with zero bytes between their characters, as the files have them.
  for (size_t i = 0; i < s.date.size() && i < 8; ++i) b[312 + 2 * i] = uint8_t(s.date[i]);
  bingen::Puttext(b, 332, s.comment.substr(0, 48));
  Putbef(b, 564, s.force[0]);
  Putbef(b, 568, s.force[1]);
  return b;
}

inline bingen::Bytes Data(const Scan& s) {
  bingen::Bytes b(size_t(s.width) * size_t(s.height) * 2 * size_t(s.images), 0);
  for (int i = 0; i < s.images; ++i)
    for (int r = 0; r < s.height; ++r)
      for (int x = 0; x < s.width; ++x)
        bingen::Put16be(b, (size_t(i) * size_t(s.width * s.height) + size_t(r * s.width + x)) * 2, Sample(s, i, x, r));
  return b;
}

// The spectrum sample k of the pixel at column x, line r from the bottom.
inline int Spectrum(const Scan& s, int x, int r, int k) { return 32768 + (r * s.width + x) * 10 + k; }

// The spectroscopy file whose sample k of column x, line r from the bottom
// is sample(x, r, k).
template <class Sample>
bingen::Bytes Spectra(const Scan& s, Sample sample) {
  bingen::Bytes b(size_t(s.width) * size_t(s.height) * size_t(s.stspoints) * 2, 0);
  for (int r = 0; r < s.height; ++r)
    for (int x = 0; x < s.width; ++x)
      for (int k = 0; k < s.stspoints; ++k)
        bingen::Put16(b, (size_t(r * s.width + x) * size_t(s.stspoints) + size_t(k)) * 2, sample(x, r, k));
  return b;
}
inline bingen::Bytes Spectra(const Scan& s) {
  return Spectra(s, [&s](int x, int r, int k) { return Spectrum(s, x, r, k); });
}

// A spectroscopy grid of width x height pixels at the default increments,
// points bias points a pixel.
inline Scan Grid(int width, int height, int points) {
  Scan s;
  s.width = width;
  s.height = height;
  s.scanx = s.incx * float(width);
  s.scany = s.incy * float(height);
  s.stspoints = points;
  return s;
}

}  // namespace omspmgen
