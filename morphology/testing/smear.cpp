#include "morphology/testing/smear.h"

#include <fstream>

#include "fileio/testing/tiffgen.h"

namespace smear {

namespace {
bool in(const Disc& d, SInt32 x, SInt32 y) { return (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r; }

void save(const std::filesystem::path& path, const tiffgen::Plain& p) {
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

Smear Make(const std::vector<SInt32>& per, SInt32 width, SInt32 height) {
  Smear s;
  s.width = width;
  s.height = height;
  const SInt32 cols = std::max<SInt32>(1, (width - 20) / 140);
  // Places inside a cell, well apart and away from its rim.
  const SInt32 offs[6][2] = {{-20, -18}, {18, -20}, {-18, 18}, {20, 18}, {0, 0}, {0, -32}};
  for (size_t k = 0; k < per.size(); ++k) {
    const SInt32 cx = 75 + SInt32(k % size_t(cols)) * 140, cy = 75 + SInt32(k / size_t(cols)) * 140;
    s.cells.push_back({cx, cy, 52});
    for (SInt32 j = 0; j < std::min<SInt32>(per[k], 6); ++j) s.parasites.push_back({cx + offs[j][0], cy + offs[j][1], 5});
  }
  return s;
}

std::vector<UInt8> Rgb(const Smear& s) {
  std::vector<UInt8> px(size_t(s.width) * size_t(s.height) * 3);
  for (SInt32 y = 0; y < s.height; ++y)
    for (SInt32 x = 0; x < s.width; ++x) {
      UInt8 c[3] = {248, 246, 250};
      for (const Disc& d : s.cells)
        if (in(d, x, y)) c[0] = 205, c[1] = 80, c[2] = 95;
      for (const Disc& d : s.parasites)
        if (in(d, x, y)) c[0] = 45, c[1] = 10, c[2] = 70;
      UInt8* o = &px[(size_t(y) * size_t(s.width) + size_t(x)) * 3];
      o[0] = c[0], o[1] = c[1], o[2] = c[2];
    }
  return px;
}

void Writergbtiff(const std::filesystem::path& path, const Smear& s) {
  tiffgen::Plain p;
  p.width = s.width;
  p.height = s.height;
  p.samples = 3;
  p.pixels = Rgb(s);
  save(path, p);
}

void Writegreytiff(const std::filesystem::path& path, const Smear& s) {
  tiffgen::Plain p;
  p.width = s.width;
  p.height = s.height;
  p.photometric = 1;
  p.pixels.assign(size_t(s.width) * size_t(s.height), 240);
  for (SInt32 y = 0; y < s.height; ++y)
    for (SInt32 x = 0; x < s.width; ++x) {
      UInt8 v = 240;
      for (const Disc& d : s.cells)
        if (in(d, x, y)) v = 226;
      for (const Disc& d : s.parasites)
        if (in(d, x, y)) v = 30;
      p.pixels[size_t(y) * size_t(s.width) + size_t(x)] = v;
    }
  save(path, p);
}

}  // namespace smear
