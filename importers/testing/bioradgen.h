// Small synthetic Bio-Rad PIC files, written from the format's layout: a
// 76-byte little-endian header (width, height, image count, byte format at
// 14: 1 for 8-bit samples, 0 for 16-bit; 7 at 52 and the file mark 12345 at
// 54), the images back to back from the top row, then a note. Sample (x, y)
// of image i is Sample(). Header only: tests, benchmark and fuzz seeds.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bioradgen {

struct File {
  int width = 7, height = 5, images = 3;
  bool sixteen = false;
  int declared = 0;  // the image count the header gives; 0: images
};

inline int Sample(const File&, int i, int x, int y) { return (1 + x + 9 * y + 40 * i) & 255; }

inline std::vector<uint8_t> Make(const File& f) {
  std::vector<uint8_t> b(76, 0);
  auto put = [&](size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  };
  put(0, f.width);
  put(2, f.height);
  put(4, f.declared ? f.declared : f.images);
  put(14, f.sixteen ? 0 : 1);
  put(52, 7);
  put(54, 12345);
  for (int i = 0; i < f.images; ++i)
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int v = Sample(f, i, x, y);
        b.push_back(uint8_t(f.sixteen ? v * 37 : v));
        if (f.sixteen) b.push_back(uint8_t((v * 37) >> 8));
      }
  const std::string note = "a note";
  b.insert(b.end(), note.begin(), note.end());
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace bioradgen
