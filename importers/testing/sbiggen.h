// Small synthetic SBIG camera files, written from the format's description:
// a 2,048-byte header of text lines ("ST-7 Image", "Width = 4", ... "End"),
// then rows of unsigned 16-bit little-endian samples, plain or compressed
// (per row: its length, the first sample, then signed byte differences or
// 0x80 and the sample itself).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sbiggen {

using Bytes = std::vector<uint8_t>;

struct File {
  int width = 6, height = 4;
  bool compressed = false;
  std::string camera = "ST-7";
  std::vector<std::string> lines = {"Focal_length = 20", "X_pixel_size = 0.009", "Y_pixel_size = 0.009",
                                    "Exposure = 1050",  "Date = 12/31/99",      "Time = 23:59:59",
                                    "Note = M51 field"};
  bool writeSize = true;
  std::vector<int> samples;  // row by row; empty: Sample's pattern
};

// Rising along the file, with steps both small and large, and values above 32767.
inline int Sample(const File& f, int x, int r) {
  if (!f.samples.empty()) return f.samples[size_t(r * f.width + x)];
  return 30000 + (r * f.width + x) * 7 + (x == 3 ? 600 : 0);
}

inline void Put16(Bytes& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}

// One compressed row of these samples.
inline Bytes Row(const std::vector<int>& s) {
  Bytes d;
  Put16(d, s[0]);
  for (size_t i = 1; i < s.size(); ++i) {
    const int delta = s[i] - s[i - 1];
    if (delta > -128 && delta < 128) d.push_back(uint8_t(int8_t(delta)));
    else {
      d.push_back(0x80);
      Put16(d, s[i]);
    }
  }
  Bytes row;
  row.reserve(2 + d.size());
  Put16(row, int(d.size()));
  row.insert(row.end(), d.begin(), d.end());
  return row;
}

inline Bytes Header(const File& f) {
  std::string t = f.camera + (f.compressed ? " Compressed Image" : " Image") + "\r\n";
  if (f.writeSize) t += "Width = " + std::to_string(f.width) + "\r\nHeight = " + std::to_string(f.height) + "\r\n";
  for (const std::string& l : f.lines) t += l + "\r\n";
  t += "End\r\n";
  Bytes b(t.begin(), t.end());
  b.resize(2048, 0);
  return b;
}

inline Bytes Make(const File& f) {
  Bytes b = Header(f);
  for (int r = 0; r < f.height; ++r) {
    std::vector<int> s;
    for (int x = 0; x < f.width; ++x) s.push_back(Sample(f, x, r));
    if (f.compressed) {
      const Bytes row = Row(s);
      b.insert(b.end(), row.begin(), row.end());
    } else {
      for (int v : s) Put16(b, v);
    }
  }
  return b;
}

}  // namespace sbiggen
