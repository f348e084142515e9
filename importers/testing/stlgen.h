// Small binary STL meshes: a grid of upward-facing triangles over a
// rectangle of the x-y plane, the surface rising along x so that the height
// at a pixel tells where it is; and the text form's first line.
#pragma once
#include <array>
#include <string>

#include "importers/testing/binarygen.h"

namespace stlgen {

using bingen::Bytes;

struct Tri {
  std::array<float, 3> normal{0, 0, 1};
  std::array<std::array<float, 3>, 3> v{};
};

inline Bytes Make(const std::vector<Tri>& tris, const std::string& header = "binary mesh") {
  Bytes b(84, 0);
  bingen::Puttext(b, 0, header.substr(0, 80));
  bingen::Put32(b, 80, int64_t(tris.size()));
  for (size_t i = 0; i < tris.size(); ++i) {
    const size_t at = 84 + 50 * i;
    for (int a = 0; a < 3; ++a) bingen::Putf(b, at + 4 * a, tris[i].normal[size_t(a)]);
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) bingen::Putf(b, at + 12 + 12 * k + 4 * a, tris[i].v[size_t(k)][size_t(a)]);
    bingen::Put16(b, at + 48, 0);
  }
  return b;
}

// The surface z = z0 + slope * (x - x0) over [x0, x0 + w] x [y0, y0 + h] in
// cells of the given side (mm), two triangles a cell.
inline std::vector<Tri> Ramp(float x0, float y0, float w, float h, float cell, float z0, float slope) {
  std::vector<Tri> out;
  const int nx = int(std::lround(w / cell)), ny = int(std::lround(h / cell));
  auto z = [&](float x) { return z0 + slope * (x - x0); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float xa = x0 + i * cell, xb = xa + cell, ya = y0 + j * cell, yb = ya + cell;
      Tri t;
      t.v = {{{xa, ya, z(xa)}, {xb, ya, z(xb)}, {xb, yb, z(xb)}}};
      out.push_back(t);
      t.v = {{{xa, ya, z(xa)}, {xb, yb, z(xb)}, {xa, yb, z(xa)}}};
      out.push_back(t);
    }
  return out;
}

}  // namespace stlgen
