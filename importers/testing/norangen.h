// Small synthetic Noran Vantage files, written from the format's
// description: four zero bytes, the data offset at 16, keys anywhere in the
// first 1,000 bytes with a 16-bit little-endian pointer four bytes before
// each, the values at the pointers (16-bit sizes; doubles as two
// little-endian words, the sign-and-exponent word first), a 4,096-byte
// header and the 8-bit pixels line by line from the top. Header only: the
// tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace norangen {

struct Key {
  std::string name;
  int at;       // where the key's text starts
  int pointer;  // where its value lies
};

struct File {
  int width = 12, height = 5;
  double pixelSize = 0.05, aspect = 1.5;
  int16_t dataOffset = 4096;
  std::vector<Key> keys{{"xlen", 100, 600}, {"ylen", 120, 610}, {"pixel_size", 140, 620}, {"pixel_aspect_ratio", 170, 640}};
  int step = 3, base = 5;
};

inline uint8_t Byte(const File& f, int x, int y) { return uint8_t(f.base + (y * f.width + x) * f.step); }

inline std::vector<uint8_t> Make(const File& f) {
  std::vector<uint8_t> b(4096, 0);
  b[16] = uint8_t(f.dataOffset);
  b[17] = uint8_t(uint16_t(f.dataOffset) >> 8);
  auto put16 = [&](int at, int v) {
    b[size_t(at)] = uint8_t(v);
    b[size_t(at + 1)] = uint8_t(unsigned(v) >> 8);
  };
  auto putDouble = [&](int at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    const uint32_t hi = uint32_t(bits >> 32), lo = uint32_t(bits);
    for (int i = 0; i < 4; ++i) {
      b[size_t(at + i)] = uint8_t(hi >> (8 * i));
      b[size_t(at + 4 + i)] = uint8_t(lo >> (8 * i));
    }
  };
  for (const Key& k : f.keys) {
    std::memcpy(b.data() + k.at, k.name.data(), k.name.size());
    put16(k.at - 4, k.pointer);
    if (k.pointer < 0 || k.pointer + 8 > 4096) continue;
    if (k.name == "xlen") put16(k.pointer, f.width);
    else if (k.name == "ylen") put16(k.pointer, f.height);
    else if (k.name == "pixel_size") putDouble(k.pointer, f.pixelSize);
    else if (k.name == "pixel_aspect_ratio") putDouble(k.pointer, f.aspect);
  }
  if (f.dataOffset >= 0) {
    b.resize(std::max<size_t>(b.size(), size_t(f.dataOffset) + size_t(f.width * f.height)), 0);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) b[size_t(f.dataOffset) + size_t(y * f.width + x)] = Byte(f, x, y);
  }
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace norangen
