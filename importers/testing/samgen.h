// Small acoustic-microscope files: "VGS7", a big-endian header of linked
// blocks (directory, image block, parameter block and its date,
// magnification, acquisition and timing blocks) and 32-bit little-endian
// samples that rise along the file; and UBM profilometer files.
#pragma once
#include <functional>

#include "importers/testing/binarygen.h"

namespace samgen {

using bingen::Bytes;

inline void Putfbe(Bytes& b, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  const uint8_t x[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
  bingen::Put(b, at, x, 4);
}

struct File {
  int width = 100, height = 80;
  float magnification = 500;
  int year = 1998, month = 7, day = 23, hour = 9, minute = 5;
  float first = 12.5f, second = 3.25f, timePerPoint = 40;
  int dirAt = 20;  // P
  // Sample at (x, y); rising along the file by default.
  std::function<int32_t(int, int)> sample = [](int x, int y) { return int32_t((1000 + x + 100 * y) * 16384); };
};

// Block positions: P = dirAt; I = P + 40; A = P + 100; B, C, D, E after A.
inline Bytes Make(const File& f) {
  Bytes b(500, 0);
  bingen::Puttext(b, 0, "VGS7");
  bingen::Put16be(b, 8, 0x0100);
  const int P = f.dirAt, I = P + 40, A = P + 100;
  bingen::Put16be(b, 4, P);
  bingen::Put16be(b, size_t(P), I - P);
  bingen::Put16be(b, size_t(P + 8), A - P);
  bingen::Put16be(b, size_t(I + 4), f.width);
  bingen::Put16be(b, size_t(I + 8), f.height);
  const int data = 500;
  bingen::Put16be(b, size_t(I + 20), data - I);
  const int B = A + 40, C = A + 60, D = A + 80, E = A + 110;
  bingen::Put16be(b, size_t(A + 8), B - A);
  bingen::Put16be(b, size_t(A + 12), C - A);
  bingen::Put16be(b, size_t(A + 16), D - A);
  bingen::Put16be(b, size_t(A + 20), E - A);
  bingen::Put16be(b, size_t(B + 4), f.year);
  // Through Put, which grows the file for a directory placed past its end.
  const uint8_t when[4] = {uint8_t(f.day), uint8_t(f.month), uint8_t(f.hour), uint8_t(f.minute)};
  bingen::Put(b, size_t(B + 6), when, 4);
  Putfbe(b, size_t(C + 10), f.magnification);
  Putfbe(b, size_t(D + 16), f.first);
  Putfbe(b, size_t(D + 20), f.second);
  Putfbe(b, size_t(E + 4), f.timePerPoint);
  b.resize(size_t(data), 0);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) bingen::Put32(b, b.size(), f.sample(x, y));
  return b;
}

struct Ubm {
  int width = 40, height = 30;
  int32_t scanWidth = 400 * 100, scanHeight = 300 * 100;  // hundredths of a millimetre
  int32_t pixelsPerMm = 1000;                              // ten-thousandths
  std::function<int32_t(int, int)> sample = [](int x, int y) { return int32_t((x + 50 * y) * 16); };
};

// Rows as long as the format's: the width when even, else rounded up to 32.
inline int Ubmrow(int w) { return w % 2 == 0 ? w : (w + 31) / 32 * 32; }

inline Bytes Makeubm(const Ubm& f) {
  Bytes b(128, 0);
  bingen::Put32(b, 8, f.scanWidth);
  bingen::Put32(b, 12, f.scanHeight);
  bingen::Put32(b, 16, f.pixelsPerMm);
  bingen::Put32(b, 44, f.width);
  bingen::Put32(b, 48, f.height);
  const int row = Ubmrow(f.width);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < row; ++x) bingen::Put32(b, b.size(), x < f.width ? f.sample(x, y) : -77777);
  return b;
}

}  // namespace samgen
