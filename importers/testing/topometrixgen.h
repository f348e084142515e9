// Small synthetic TopoMetrix files, written from the format's description:
// the text preamble ("#R", the version, the data offset as four digits, the
// date, the comment), the parameter block of the older layout (at 254,
// single reals, units as byte-swapped words) or of version 5 (at 452,
// double reals, units in file order, the kind of scan at 2,704), and
// unsigned 16-bit little-endian pixels from the data offset, top line
// first. The samples rise along the file. Header only.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "importers/testing/binarygen.h"

namespace topogen {

struct File {
  bool v5 = false;
  std::string version;  // empty: "4.00" or "5.00" by the layout
  std::string offsetText = "4096";
  int width = 12, height = 5;
  double scanX = 2.4, scanY = 1.5;  // in the xy unit
  double zstep = 0.25;              // per raw count, in the z unit
  double zfactor = 0.25;            // older layout: the zero offset's factor
  double zoffset = 100;             // version 5
  std::string zunit = "nm", xyunit = "um";
  std::string label = "Topo";
  double bias = -0.5, current = 0.8, timePerPoint = 2.35, angle = 0.5;  // version 5
  std::string kind = "STM Topography";
  std::string date;  // empty: the layout's example
  std::string comment = "gold terraces\r";
  int base = 1000, step = 13;
  int per = 1;  // pixels per step of the samples (a large image stays in 16 bits)
  bool hill = false;
};

inline int Sample(const File& f, int x, int r) {
  const int hill = f.hill ? int(bingen::Hill(x, r, f.width, f.height)) : 0;
  return f.base + (r * f.width + x) * f.step / f.per + hill;
}

inline void Put64(bingen::Bytes& b, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  uint8_t x[8];
  for (int i = 0; i < 8; ++i) x[i] = uint8_t(u >> (8 * i));
  bingen::Put(b, at, x, 8);
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(2756, 0);
  Puttext(b, 0, "#R");
  Puttext(b, 2, f.version.empty() ? (f.v5 ? "5.00" : "4.00") : f.version);
  Puttext(b, 8, f.offsetText);
  if (f.v5) {
    const std::string d = f.date.empty() ? "6/5/05 10:35AM" : f.date;  // bytes 13-18, then 21-28
    Puttext(b, 13, d.substr(0, 6));
    if (d.size() > 6) Puttext(b, 21, d.substr(6, 8));
  } else {
    Puttext(b, 14, (f.date.empty() ? "12/06/05 10:35" : f.date).substr(0, 14));
  }
  Puttext(b, 33, f.comment.substr(0, 221));
  b.resize(2756, 0);
  const size_t k = f.v5 ? 452 : 254;
  Put16(b, k + 152, f.width);
  Put16(b, k + 156, f.height);
  if (f.v5) {
    Put64(b, k + 172, f.scanX);
    Put64(b, k + 188, f.scanY);
    Put64(b, k + 196, f.zstep);
    Put64(b, k + 204, f.zoffset);
    Puttext(b, k + 220, f.zunit.substr(0, 2));
    Puttext(b, k + 230, f.xyunit.substr(0, 2));
    Puttext(b, k + 240, f.label.substr(0, 4));
    Put64(b, k + 1388, f.bias);
    Put64(b, k + 1396, f.current);
    Put64(b, k + 1420, f.timePerPoint);
    Put64(b, k + 1468, f.angle);
    Puttext(b, 2704, f.kind.substr(0, 51));
  } else {
    Putf(b, k + 168, float(f.scanX));
    Putf(b, k + 176, float(f.scanY));
    Putf(b, k + 180, float(f.zstep));
    // Each unit as a word whose high byte is its first character.
    auto unitWord = [&](size_t at, const std::string& u) {
      b[at + 1] = uint8_t(u.size() > 0 ? u[0] : 0);
      b[at] = uint8_t(u.size() > 1 ? u[1] : 0);
    };
    unitWord(k + 196, f.zunit);
    unitWord(k + 206, f.xyunit);
    Putf(b, k + 948, float(f.zfactor));
  }
  // An offset that is no number: the pixels where a good one would put them.
  const int named = std::atoi(f.offsetText.c_str());
  const size_t at = size_t(named > 0 ? named : 4096);
  b.resize(std::max(b.size(), at), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, at + 2 * size_t(r * f.width + x), Sample(f, x, r));
  return b;
}

}  // namespace topogen
