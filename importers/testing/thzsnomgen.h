// Small synthetic THz SNOM files, written from the format's description:
// the side n of the square image in byte 0, five more header bytes (bytes
// 4 and 5 as the instrument writes them, F4 48), then n x n signed 16-bit
// values. Header only.
#pragma once
#include "importers/testing/binarygen.h"

namespace thzgen {

struct File {
  int n = 40;
  int low = -1000, high = 1530;  // the first and last sample
};

inline int Sample(const File& f, int x, int r) {
  const int i = r * f.n + x, last = f.n * f.n > 1 ? f.n * f.n - 1 : 1;
  return f.low + int(int64_t(i) * (f.high - f.low) / last);
}

inline bingen::Bytes Make(const File& f) {
  bingen::Bytes b(6, 0);
  b[0] = uint8_t(f.n);
  b[4] = 0xF4;
  b[5] = 0x48;
  for (int r = 0; r < f.n; ++r)
    for (int x = 0; x < f.n; ++x) bingen::Put16(b, 6 + 2 * size_t(r * f.n + x), Sample(f, x, r));
  return b;
}

}  // namespace thzgen
