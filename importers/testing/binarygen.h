// Writing the fields of small synthetic binary instrument files: numbers
// little-endian (or big-endian) at a byte offset, the 6-byte real of the
// 48-bit real layout, and saving the bytes. Shared by the generators.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bingen {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, size_t at, const void* p, size_t n) {
  // A write past the end grows the bytes with zeros, the room at least
  // doubled so that a file written field after field takes linear time.
  if (b.size() < at + n) {
    if (b.capacity() < at + n) b.reserve(std::max(at + n, 2 * b.capacity()));
    b.insert(b.end(), at + n - b.size(), uint8_t(0));
  }
  std::copy_n(static_cast<const uint8_t*>(p), n, b.begin() + std::ptrdiff_t(at));
}
inline void Put16(Bytes& b, size_t at, int32_t v) {
  const uint8_t x[2] = {uint8_t(v), uint8_t(v >> 8)};
  Put(b, at, x, 2);
}
inline void Put16be(Bytes& b, size_t at, int32_t v) {
  const uint8_t x[2] = {uint8_t(v >> 8), uint8_t(v)};
  Put(b, at, x, 2);
}
inline void Put32(Bytes& b, size_t at, int64_t v) {
  const uint32_t u = uint32_t(v);
  const uint8_t x[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  Put(b, at, x, 4);
}
inline void Putf(Bytes& b, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(b, at, u);
}
inline void Puttext(Bytes& b, size_t at, const std::string& s) { Put(b, at, s.data(), s.size()); }
// The 6-byte real: byte 0 the exponent biased by 129 (0: the value 0),
// bytes 1 to 5 the mantissa from its least significant byte, the leading 1
// implied, the sign in the top bit of byte 5.
inline void Put6(Bytes& b, size_t at, double v) {
  uint8_t x[6] = {};
  if (v != 0) {
    int k = 0;
    const double m = std::frexp(std::fabs(v), &k);  // m in [0.5, 1)
    const uint64_t f = uint64_t(std::llround((2 * m - 1) * double(uint64_t(1) << 39)));
    x[0] = uint8_t(k + 128);
    for (int i = 0; i < 5; ++i) x[1 + i] = uint8_t(f >> (8 * i));
    x[5] = uint8_t((x[5] & 0x7F) | (v < 0 ? 0x80 : 0));
  }
  Put(b, at, x, 6);
}

// A hill in the middle of an image, in steps of the samples: added to the
// rising samples where a load-time compensation, which levels the ramp,
// must leave something to show (the benchmark).
inline double Hill(int x, int r, int w, int h) {
  const double dx = x - w / 2.0, dy = r - h / 2.0;
  return double(w) * h / 8 / (1 + (dx * dx + dy * dy) / 400);
}

inline void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace bingen
