// Small synthetic Seiko SPI files, written from the format's description:
// "SPIZ", the comment from byte 40, the pixel sizes and height step as
// doubles at 152, 160 and 168, the size at 1402 and 1404, and unsigned
// 16-bit data from 2,944. Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace seikogen {

struct File {
  int width = 12, height = 5;
  double stepX = 0.5, stepY = 0.8, stepZ = 0.01;  // nm
  std::string comment = "graphite, constant height";
  int valueStep = 17;
};

inline int Sample(const File& f, int x, int r) { return 100 + (r * f.width + x) * f.valueStep; }

inline void Putd(bingen::Bytes& b, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  bingen::Put32(b, at, int64_t(uint32_t(u)));
  bingen::Put32(b, at + 4, int64_t(uint32_t(u >> 32)));
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(2944, 0);
  Puttext(b, 0, "SPIZ000AFM");
  Puttext(b, 40, f.comment);
  Putd(b, 152, f.stepX);
  Putd(b, 160, f.stepY);
  Putd(b, 168, f.stepZ);
  Put16(b, 1402, f.width);
  Put16(b, 1404, f.height);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, 2944 + 2 * size_t(r * f.width + x), Sample(f, x, r));
  return b;
}

}  // namespace seikogen
