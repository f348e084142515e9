// Small synthetic Klocke Atomikro files, written from the format's
// description: "BM6D" at the start, the parameter record (mark 0x85) at
// 17,459 with its 6-byte reals, the size block at 17,593, and the pixels
// from 18,673: 8-bit, or 16-bit as two byte planes (low bytes, a 1,078-byte
// gap, high bytes). Header only: the tests, the benchmark and the fuzz
// seeds share it.
#pragma once
#include "importers/testing/binarygen.h"

namespace klogen {

struct File {
  int32_t width = 12, height = 5;
  uint8_t dataType = 1;  // 1: 16-bit
  uint8_t mark = 0x85;
  double xcal = 2, ycal = 0.5, zcal = 0.25;
  double xstep = 1.5, ystep = 6, zstep = 0.1;
  double setpoint = 0.8, bias = -0.2;
  bool hill = false;  // a hill on the ramp (bingen::Hill)
  int32_t valueStep = 7;
};

inline int32_t Sample(const File& f, int x, int r) {
  const int32_t hill = f.hill ? int32_t(bingen::Hill(x, r, f.width, f.height) / 8) : 0;
  const int32_t v = 100 + (r * f.width + x) * f.valueStep / (f.hill ? 8 : 1) + hill;
  return f.dataType == 1 ? v : v % 256;
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b;
  Puttext(b, 0, "BM6D");
  const size_t rec = 17459;
  b.resize(18673, 0);
  b[rec] = f.mark;
  b[rec + 12] = f.dataType;
  Put6(b, rec + 46, f.xcal);
  Put6(b, rec + 52, f.ycal);
  Put6(b, rec + 58, f.zcal);
  Put6(b, rec + 64, f.setpoint);
  Put6(b, rec + 70, f.bias);
  Put6(b, rec + 76, f.xstep);
  Put6(b, rec + 82, f.ystep);
  Put6(b, rec + 88, f.zstep);
  Put32(b, 17593 + 20, f.width);
  Put32(b, 17593 + 24, f.height);
  const size_t n = size_t(f.width) * size_t(f.height);
  if (f.dataType == 1) {
    b.resize(18673 + 2 * n + 1078, 0);
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) {
        const size_t i = size_t(r) * size_t(f.width) + size_t(x);
        const int32_t v = Sample(f, x, r);
        b[18673 + i] = uint8_t(v);
        b[18673 + n + 1078 + i] = uint8_t(v >> 8);
      }
  } else {
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) b.push_back(uint8_t(Sample(f, x, r)));
  }
  return b;
}

}  // namespace klogen
