// Small synthetic files of the picture and detector formats, written from
// their layouts: SM camera pictures, Windows bitmaps of 8 and 16 bits in
// either row order, SPA-LEED scans and spot profiles, Philips APD scans,
// IPE MCP images and FTIR data cubes with their ".bsp" metadata. Values
// rise with the place, so that every pixel's place can be told. Header
// only: tests, benchmarks and fuzz seeds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "importers/testing/binarygen.h"

namespace picturegen {

using bingen::Bytes;

inline int Sample(int x, int y) { return (1 + 3 * x + 29 * y) & 255; }

// SM camera: big-endian height at 524 and width at 532, 8-bit pixels from
// 548, top row first; bytes 4 and 5 are 2 and 0, as the identification
// wants them.
inline Bytes Smcamera(int width, int height) {
  Bytes b(548, 0);
  b[4] = 2;
  bingen::Put16be(b, 524, height);
  bingen::Put16be(b, 532, width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.push_back(uint8_t(Sample(x, y)));
  return b;
}

// A bitmap of 8 or 16 bits (values Sample(x, y) * 100 for 16), rows of
// whole 4-byte words, bottom row first unless topDown.
inline Bytes Bitmap(int width, int height, int bits, bool topDown = false, int compression = 0) {
  const int row = (width * bits / 8 + 3) / 4 * 4;
  const int palette = bits == 8 ? 1024 : 0;
  Bytes b(size_t(54 + palette), 0);
  bingen::Puttext(b, 0, "BM");
  bingen::Put32(b, 10, 54 + palette);
  bingen::Put32(b, 14, 40);
  bingen::Put32(b, 18, width);
  bingen::Put32(b, 22, topDown ? -height : height);
  bingen::Put16(b, 26, 1);
  bingen::Put16(b, 28, bits);
  bingen::Put32(b, 30, compression);
  for (int i = 0; i < palette / 4; ++i) b[size_t(54 + 4 * i)] = b[size_t(55 + 4 * i)] = b[size_t(56 + 4 * i)] = uint8_t(i);
  Bytes rows(size_t(row) * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    const int fy = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      if (bits == 8) rows[size_t(fy * row + x)] = uint8_t(Sample(x, y));
      else bingen::Put16(rows, size_t(fy * row + 2 * x), Sample(x, y) * 100);
    }
  }
  b.insert(b.end(), rows.begin(), rows.end());
  bingen::Put32(b, 2, int64_t(b.size()));
  return b;
}

// A SPA-LEED scan: width - 1 at 210 and height at 212 (little-endian),
// the comment's length in the big-endian word at 228 + 2 * commentWord,
// the 16-bit counts Sample(x, y) * 200 from 384.
inline Bytes Spaleedscan(int width, int height, const std::string& comment, int commentWord = 0) {
  Bytes b(384, 0);
  bingen::Put16(b, 210, width - 1);
  bingen::Put16(b, 212, height);
  bingen::Put16be(b, size_t(228 + 2 * commentWord), int32_t(comment.size()));
  bingen::Puttext(b, size_t(230 + 2 * commentWord), comment);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bingen::Put16(b, b.size(), Sample(x, y) * 200);
  return b;
}

// A spot profile: the point count at 138, the comment at 228, the values
// (i - n / 2)^2 / 10 as doubles from 350; declared, when given, is the
// count the header claims.
inline double Profilevalue(int i, int n) { return (i - n / 2.0) * (i - n / 2.0) / 10.0; }
inline Bytes Spotprofile(int n, const std::string& comment, int declared = -1) {
  Bytes b(350, 0);
  bingen::Put16(b, 138, declared >= 0 ? declared : n);
  bingen::Put16be(b, 228, int32_t(comment.size()));
  bingen::Puttext(b, 230, comment);
  for (int i = 0; i < n; ++i) {
    const double v = Profilevalue(i, n);
    bingen::Put(b, 350 + size_t(8 * i), &v, 8);
  }
  return b;
}

// A Philips APD scan: "V3RD" and 250 header bytes, then the counts (i * 37
// - 9000, little-endian signed 16-bit) of n points, and extra odd bytes.
inline int Apdcount(int i) { return i * 37 - 9000; }
inline Bytes Apd(int n, int extra = 0) {
  Bytes b(250, 0);
  bingen::Puttext(b, 0, "V3RD");
  for (int i = 0; i < n; ++i) bingen::Put16(b, b.size(), Apdcount(i));
  b.resize(b.size() + size_t(extra), 0);
  return b;
}

// An IPE MCP image: a text header whose last colon in bytes 219 to 239 is
// at colon, the rows of 256 eight-character fields and a line end from
// colon + 2. Field (x, y) holds field(x, y).
template <typename Field>
inline Bytes Ipe(int colon, Field field) {
  Bytes b(256, ' ');
  bingen::Puttext(b, 0, "IPE MCP image\r");
  b[size_t(colon)] = ':';
  b.resize(size_t(colon + 2), ' ');
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) bingen::Puttext(b, b.size(), field(x, y));
    b.push_back('\r');
  }
  return b;
}

// An FTIR cube: width and height at 24 and 26, planes of 32-bit reals from
// 1020, value Ftirvalue(x, y, k) at pixel (x, y) of plane k (from 1).
inline float Ftirvalue(int x, int y, int k) { return float(0.01 * k * (1 + x) + 0.5 * y + 0.001 * k * k); }
// edit: the value written for sample i (in file order) of plane k, given its own.
inline Bytes Ftircube(int width, int height, int planes,
                      const std::function<double(int k, int64_t i, double v)>& edit = nullptr) {
  Bytes b(1020, 0);
  b[0] = 0;
  b[1] = 0x72;
  b[2] = 0x47;
  bingen::Put16(b, 24, width);
  bingen::Put16(b, 26, height);
  for (int k = 1; k <= planes; ++k)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        bingen::Putf(b, b.size(), edit ? float(edit(k, int64_t(y) * width + x, Ftirvalue(x, y, k))) : Ftirvalue(x, y, k));
  return b;
}
// Its metadata: the text from byte 16,384 with the range lines.
inline Bytes Ftirmetadata(const std::string& start, const std::string& end) {
  Bytes b(16384, 0);
  bingen::Puttext(b, b.size(), "Header\r\nSave Range\r\nx\r\nRange Start\r\n \r\n" + start + "\r\nRange End\r\n" + end +
                                   "\r\nother\r\n");
  return b;
}

}  // namespace picturegen
