// Small synthetic Burleigh files, written from the format's description:
// the version real at 0 (2.1: data at 8 and a 40-byte parameter trailer at
// the end; 3.1: the parameters in the header and data at 260), the size at
// 4 and 6, unsigned 16-bit pixels row after row. Header only.
#pragma once
#include "importers/testing/binarygen.h"

namespace burgen {

struct File {
  float version = 3.1f;
  int16_t width = 12, height = 5;
  int32_t scanX = 1200, scanY = -32768;  // ångström
  int32_t zrange = 2000;
  int16_t zgain = 4, unitCode = 1, sizeCode = 4, timeCode = 3;
  float bias = 250, setpoint = 1.5, force = 0.25;
  bool hill = false;  // a hill on the ramp (bingen::Hill)
  int32_t valueStep = 9;
};

inline bool Older(const File& f) { return f.version < 3.0f; }
inline int32_t Sample(const File& f, int x, int r) {
  const int32_t hill = f.hill ? int32_t(bingen::Hill(x, r, f.width, f.height) / 8) : 0;
  return 1000 + (r * f.width + x) * f.valueStep + hill;
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b;
  Putf(b, 0, f.version);
  Put16(b, 4, f.width);
  Put16(b, 6, f.height);
  const bool newer = !Older(f) && f.version < 3.2f;
  const size_t data = newer ? 260 : 8;
  if (newer) {
    Put32(b, 22, f.scanX);
    Put32(b, 26, f.scanY);
    Put32(b, 30, f.zrange);
    Put16(b, 34, f.unitCode);
    Put16(b, 40, f.zgain);
    Put16(b, 42, f.timeCode);
    Putf(b, 56, f.bias);
    Putf(b, 60, f.setpoint);
    Putf(b, 64, f.force);
  }
  b.resize(data > b.size() ? data : b.size(), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, data + 2 * size_t(r * f.width + x), Sample(f, x, r));
  if (Older(f)) {
    const size_t t = b.size();
    b.resize(t + 40, 0);
    Put32(b, t + 12, f.scanX);
    Put32(b, t + 16, f.scanY);
    Put32(b, t + 20, f.zrange);
    Put16(b, t + 24, f.timeCode);
    Put16(b, t + 26, f.sizeCode);
    Put16(b, t + 28, f.unitCode);
    Put16(b, t + 30, f.zgain);
    Putf(b, t + 32, f.bias);
    Putf(b, t + 36, f.setpoint);
  }
  return b;
}

}  // namespace burgen
