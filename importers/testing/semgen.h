// Small electron-microscope files: the JEOL frame stores (IPS2000, Windows
// SEM with its ".PAR" file, JSM with a text header, JSM-35C) and Philips XL
// files with their four interleaved quarter blocks. Pixels tell their place.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace semgen {

using bingen::Bytes;

inline uint8_t Pixel(int x, int y) { return uint8_t((x + 3 * y) % 251 + 2); }

// A frame of width x height at offset, inside a file of total bytes.
inline Bytes Frame(size_t total, size_t offset, int width, int height) {
  Bytes b(total, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b[offset + size_t(y) * size_t(width) + size_t(x)] = Pixel(x, y);
  return b;
}

// JEOL Windows SEM: "IM", the comment, the frame in the last MiB.
inline Bytes Winsem(const std::string& comment, size_t extra = 124) {
  Bytes b = Frame(1048576 + extra, extra, 1024, 1024);
  bingen::Puttext(b, 0, "IM");
  b[2] = uint8_t(comment.size() % 255);
  b[3] = uint8_t(comment.size() / 255);
  bingen::Puttext(b, 64, comment);
  return b;
}
inline Bytes Par(const std::string& bytes16to23) {
  Bytes b(32, ' ');
  bingen::Puttext(b, 16, bytes16to23);
  return b;
}
inline Bytes Jsm(const std::string& text) {
  Bytes b = Frame(788576, 2144, 1024, 768);
  bingen::Puttext(b, 0, "MG");
  bingen::Puttext(b, 10, text);
  return b;
}

struct Philips {
  int width = 200, lines = 120;  // the picture
  float magnification = 1000, volts = 20000, distance = 10.2f, spot = 3.0f;
  int offset = 1024;
};
// Stored byte of picture pixel (x, y): inverted and spread over the blocks.
inline uint8_t Philipsstored(int x, int y) { return uint8_t(255 - Pixel(x, y)); }
inline Bytes Makephilips(const Philips& f) {
  const int W = f.width + 112, half = W / 2, q = f.lines / 2;
  Bytes b(size_t(f.offset) + size_t(2 * f.lines) * size_t(half), 0);
  bingen::Puttext(b, 0, "XL");
  bingen::Putf(b, 44, f.magnification);
  bingen::Putf(b, 48, f.volts);
  bingen::Putf(b, 52, f.distance);
  bingen::Putf(b, 68, f.spot);
  bingen::Put16(b, 118, W);
  bingen::Put16(b, 120, f.lines);
  bingen::Put16(b, 126, f.offset);
  for (int y = 0; y < 2 * q; ++y)
    for (int x = 0; x < 2 * half; ++x) {
      const int k = y / 2, pair = y % 2;
      // Even columns in block 2 (or 4), odd in block 1 (or 3).
      const int block = 2 * pair + (x % 2 == 0 ? 1 : 0);
      const size_t row = size_t(block * q + k);
      const uint8_t v = x < f.width ? Philipsstored(x, y) : 0;
      b[size_t(f.offset) + row * size_t(half) + size_t(x / 2)] = v;
    }
  return b;
}

}  // namespace semgen
