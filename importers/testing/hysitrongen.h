// Small synthetic Hysitron TriboScan files, written from the format's
// description: key = value lines in 16-bit little-endian text, padded
// with zeros to the "headersize" the header states (in 16-bit characters), then the
// image as 32-bit little-endian reals, row after row. Header only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "importers/testing/binarygen.h"

namespace hysgen {

struct File {
  int width = 12, height = 5;
  double xlength = 24, ylength = 5;
  std::string xunit = " nm", zunit = " nm";  // the text after "="
  double bit2nm = 0.5;
  bool hill = false;  // a hill on the ramp (bingen::Hill)
  double valueStep = 0.125;
  int headerChars = 1024;  // headersize
  std::string extraKeys;   // more lines, each ending in CR LF
  // The value written for sample i (in file order), given its own.
  std::function<double(int64_t i, double v)> edit;
};

inline float Sample(const File& f, int x, int r) {
  const double hill = f.hill ? bingen::Hill(x, r, f.width, f.height) : 0;
  return float(-3 + (r * f.width + x + hill) * f.valueStep);
}

inline bingen::Bytes Make(const File& f) {
  std::string t = "[File]\r\nTriboScan Version = 9.2.12.3\r\n";
  t += "xpixels = " + std::to_string(f.width) + "\r\nypixels = " + std::to_string(f.height) + "\r\n";
  t += "headersize = " + std::to_string(f.headerChars) + "\r\n";
  t += "xlength = " + std::to_string(f.xlength) + "\r\nylength = " + std::to_string(f.ylength) + "\r\n";
  t += "xunit =" + f.xunit + "\r\nyunit =" + f.xunit + "\r\nzunit =" + f.zunit + "\r\n";
  t += "bit2nm = " + std::to_string(f.bit2nm) + "\r\n" + f.extraKeys;
  bingen::Bytes b;
  for (size_t i = 0; i < t.size(); ++i) bingen::Put16(b, 2 * i, uint8_t(t[i]));
  b.resize(size_t(2 * f.headerChars) > b.size() ? size_t(2 * f.headerChars) : b.size(), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) {
      const int64_t i = int64_t(r) * f.width + x;
      bingen::Putf(b, size_t(2 * f.headerChars) + 4 * size_t(i), f.edit ? float(f.edit(i, Sample(f, x, r))) : Sample(f, x, r));
    }
  return b;
}

}  // namespace hysgen
