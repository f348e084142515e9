// Small synthetic Surface Data Format files in their text form: the line
// "aISO-<version>", key = value lines, a line holding "*", the numbers
// (NumPoints to a line, NumProfiles lines), a second "*" line and key
// lines at the end, with the line end chosen. Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace sdfgen {

struct File {
  std::string version = "1.0";
  int width = 7;
  int height = 4;
  std::string xscale = "1.0E-9", yscale = "2.0E-9", zscale = "1.0E-9";
  bool reals = false;   // numbers with decimals (DataType 7), else integers (DataType 5)
  double step = 3;      // value step per number along the file
  double first = -20;   // the first number
  std::string eol = "\r\n";
  std::string extraKeys;   // more header lines, each ending in eol
  std::string trailer = "ImageComments = \"two gold terraces\"";
  int numbers = -1;  // how many numbers are written; -1: all
  // A hill in the middle of the ramp, so that a load-time compensation
  // leaves something to show (the benchmark).
  bool hill = false;
};

inline double Value(const File& f, int x, int r) {
  double v = double(r) * f.width + x;
  if (f.hill) {
    const double dx = x - f.width / 2.0, dy = r - f.height / 2.0;
    v += double(f.width) * f.height / (1 + (dx * dx + dy * dy) / 400);
  }
  return f.first + v * f.step;
}

inline std::string Number(const File& f, double v) {
  char buf[64];
  if (f.reals) std::snprintf(buf, sizeof buf, "%.6E", v);
  else std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

inline std::string Make(const File& f) {
  const std::string& e = f.eol;
  std::string s = "aISO-" + f.version + e;
  s += "ManufacID = Orvane*Test" + e;
  s += "NumPoints = " + std::to_string(f.width) + e;
  s += "NumProfiles = " + std::to_string(f.height) + e;
  s += "Xscale = " + f.xscale + e + "Yscale = " + f.yscale + e + "Zscale = " + f.zscale + e;
  s += std::string("DataType = ") + (f.reals ? "7" : "5") + e;
  s += f.extraKeys;
  s += "*" + e;
  const int all = f.numbers >= 0 ? f.numbers : f.width * f.height;
  int k = 0;
  for (int r = 0; r < f.height && k < all; ++r) {
    for (int x = 0; x < f.width && k < all; ++x, ++k) s.append(x ? " " : "").append(Number(f, Value(f, x, r)));
    s += e;
  }
  s += "*" + e + f.trailer + e + "*" + e;
  return s;
}

inline void Save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace sdfgen
