// Small current-voltage spectrum files: WA Technology ".IV" binaries and
// DME ".CUR" texts.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ivgen {

struct Iv {
  // Written to the header as it stands, even when stored makes the number of points differ, so a
  // file can claim more or fewer than it holds.
  int16_t count = 11;              // points the header claims
  int32_t stored = -1;             // points written; -1: count
  double firstmV = -500, stepmV = 100;
  double timePerPoint = 40.4, scanTime = 7;
  std::string textA = "tip A", textB = "sweep at 1 nA";
  // Current in pA of point i.
  double (*pA)(int) = [](int i) { return 1000.0 * (i - 5); };
};

// Writes n bytes at offset at, first growing b with zeros if they would run past its end; it never
// shrinks b.
inline void put(std::vector<uint8_t>& b, size_t at, const void* v, size_t n) {
  if (b.size() < at + n) {
    b.reserve(at + n);
    b.resize(at + n, 0);
  }
  std::memcpy(b.data() + at, v, n);  // little-endian host, as the files
}

inline std::vector<uint8_t> Make(const Iv& f) {
  std::vector<uint8_t> b(400, 0);
  put(b, 0, &f.count, 2);
  // One length byte, then the characters without a terminator. textA has bytes 13 to 92 before
  // textB's length byte at 93.
  auto text = [&](size_t at, const std::string& s) {
    b[at] = uint8_t(s.size());
    put(b, at + 1, s.data(), s.size());
  };
  text(12, f.textA);
  text(93, f.textB);
  put(b, 276, &f.firstmV, 8);
  put(b, 292, &f.stepmV, 8);
  put(b, 338, &f.timePerPoint, 8);
  put(b, 346, &f.scanTime, 8);
  const int32_t n = f.stored < 0 ? f.count : f.stored;
  // With 11 points the file is 837 + 88 = 925 bytes; with none it stays the 400-byte header.
  if (n > 0) b.resize(837 + size_t(n) * 8, 0);
  for (int32_t i = 0; i < n; ++i) {
    const double v = f.pA(i);
    put(b, 837 + size_t(i) * 8, &v, 8);
  }
  return b;
}

struct Cur {
  std::string first = ";I/V curve";
  std::vector<std::string> comments = {";date 12/06/12", ";1. Bias [V]", ";2. Current [nA]"};
  std::vector<std::pair<double, double>> points = {{-1, -2}, {-0.5, -1}, {0, 0}, {0.5, 1}, {1, 2}};
  std::string eol = "\r";
};

inline std::string Make(const Cur& f) {
  std::string s = f.first + f.eol;
  for (const std::string& c : f.comments) s += c + f.eol;
  char line[80];
  for (const auto& [x, y] : f.points) {
    // %g keeps six significant digits, so the second default point becomes "  -0.5   -1".
    std::snprintf(line, sizeof line, "  %g   %g", x, y);
    s += line + f.eol;
  }
  return s;
}

}  // namespace ivgen
