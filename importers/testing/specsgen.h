// Small synthetic SPECS STM Aarhus multi-image files, written from the
// format's description: a 384-byte directory of (image number, start
// block) entries, then each image at a 128-byte block as a 128-byte header
// and signed 16-bit little-endian heights line after line. The samples
// rise along each image, so the place of every pixel can be told. Header
// only: tests, benchmark and fuzz seeds share it.
#pragma once
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace specsgen {

struct Image {
  int width = 12, height = 5;
  int scanX = 600, scanY = 250;  // Å
  int zscale = 40;               // the Z value: a count is zscale / 2720 Å
  int angle = 30, speed = 1234, bias = 3277, current = 150;
  int year = 2005, second = 7, first = 3, hour = 9, minute = 5;
  std::string text1 = "Au(111)", text2;
  int version = 3;
  int base = -200, step = 7;
  int per = 1;  // pixels per step of the samples (a large image stays in 16 bits)
  bool hill = false;  // a hill on the ramp (bingen::Hill), for the benchmark
};

struct File {
  std::vector<Image> images{Image{}, Image{}, Image{}};
};

inline constexpr double kCountsPerZ = 2720.0;
inline int Sample(const Image& im, int x, int r) {
  const int hill = im.hill ? int(bingen::Hill(x, r, im.width, im.height) / 4) : 0;
  return im.base + (r * im.width + x) * im.step / im.per + hill;
}

// The byte size of image k's block (1-based), padded to whole blocks.
inline size_t Blockbytes(const Image& im) { return (128 + size_t(im.width) * im.height * 2 + 127) / 128 * 128; }

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(384, 0);
  size_t at = 384;
  for (size_t k = 0; k < f.images.size(); ++k) {
    const Image& im = f.images[k];
    if (k < 64) {
      Put16(b, 6 * k, int32_t(k + 1));
      Put32(b, 6 * k + 2, int64_t(at / 128));
    }
    Bytes h(128, 0);
    Put16(h, 4, im.width);
    Put16(h, 6, im.height);
    Put16(h, 10, im.year);
    Put16(h, 12, im.second);
    Put16(h, 14, im.first);
    Put16(h, 16, im.hour);
    Put16(h, 18, im.minute);
    Put16(h, 22, im.scanX);
    Put16(h, 24, im.scanY);
    Put16(h, 30, im.zscale);
    Put16(h, 32, im.angle);
    Put16(h, 34, im.speed);
    Put16(h, 36, im.bias);
    Put16(h, 38, im.current);
    h[40] = uint8_t(im.text1.size());
    Puttext(h, 41, im.text1);
    h[61] = uint8_t(im.text2.size());
    Puttext(h, 62, im.text2);
    h.resize(128);
    Put16(h, 94, im.version);
    Put(b, at, h.data(), 128);
    for (int r = 0; r < im.height; ++r)
      for (int x = 0; x < im.width; ++x) Put16(b, at + 128 + 2 * size_t(r * im.width + x), Sample(im, x, r));
    at += Blockbytes(im);
    b.resize(at, 0);
  }
  return b;
}

}  // namespace specsgen
