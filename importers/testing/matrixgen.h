// Small synthetic Omicron MATRIX data files, written from the format's
// description: the file's signature and tagged blocks as MATRIX writes
// them (a description block "CSED" holding the frame's point counts and
// the value type "SI32", then the data block "ATAD" and its length) and
// 32-bit little-endian integers, each line the forward scan and then the
// backward scan; or the bare layout of reals at byte 96. Header only:
// tests, benchmark and fuzz seeds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace mtrxgen {

struct File {
  int points = 16;          // J: of one direction in a line, and lines in a full frame
  int lines = -1;           // lines stored; -1 a full frame
  std::optional<int32_t> full;  // G written, when not 2 J^2
  bool tagged = true;       // false: reals at 96, no tags
  int32_t base = -1233785259, step = 1000;
};

// The value of the forward scan at column x of stored line r, and of the
// backward scan at the same place of the surface: the backward scan runs
// from the right, so its value at column x is stored at 2J - 1 - x.
inline int32_t Forward(const File& f, int x, int r) { return f.base + (r * f.points + x) * f.step; }
inline int32_t Backward(const File& f, int x, int r) { return Forward(f, x, r) + f.step / 2; }

inline bingen::Bytes Make(const File& f) {
  const int n = f.lines < 0 ? f.points : f.lines;
  const int32_t G = f.full ? *f.full : 2 * f.points * f.points;
  const int32_t L = 2 * f.points * n;
  bingen::Bytes b(96, 0);
  bingen::Puttext(b, 0, "ONTMATRX0101TLKB");
  bingen::Puttext(b, 32, "CSED");
  bingen::Put32(b, 36, 56);
  bingen::Put32(b, 60, G);
  bingen::Put32(b, 64, L);
  bingen::Put32(b, 68, 4);
  for (int i = 0; i < 4; ++i) bingen::Put16(b, 72 + 2 * size_t(i), uint8_t(std::string("SI32")[size_t(i)]));
  bingen::Put32(b, 92, L);
  size_t d = 96;
  if (f.tagged) {
    bingen::Puttext(b, 96, "ATAD");
    bingen::Put32(b, 100, 4 * L);
    d = 104;
  } else {
    for (size_t i = 72; i < 80; ++i) b[i] = 0;
  }
  for (int r = 0; r < n; ++r)
    for (int x = 0; x < f.points; ++x) {
      const size_t fw = d + 4 * size_t(r * 2 * f.points + x);
      const size_t bw = d + 4 * size_t(r * 2 * f.points + 2 * f.points - 1 - x);
      if (f.tagged) {
        bingen::Put32(b, fw, Forward(f, x, r));
        bingen::Put32(b, bw, Backward(f, x, r));
      } else {
        bingen::Putf(b, fw, float(Forward(f, x, r) - f.base));
        bingen::Putf(b, bw, float(Backward(f, x, r) - f.base));
      }
    }
  b.resize(d + 4 * size_t(L), 0);
  return b;
}

}  // namespace mtrxgen
