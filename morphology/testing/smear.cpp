#include "morphology/testing/smear.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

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

Smear Grid(const std::vector<SInt32>& per, SInt32 cols, SInt32 stepx, SInt32 stepy) {
  Smear s;
  const SInt32 rows = (SInt32(per.size()) + cols - 1) / cols;
  s.width = 150 + (cols - 1) * stepx;
  s.height = 150 + (rows - 1) * stepy;
  const SInt32 offs[6][2] = {{-20, -18}, {18, -20}, {-18, 18}, {20, 18}, {0, 0}, {0, -32}};
  for (size_t k = 0; k < per.size(); ++k) {
    const SInt32 cx = 75 + SInt32(k % size_t(cols)) * stepx, cy = 75 + SInt32(k / size_t(cols)) * stepy;
    s.cells.push_back({cx, cy, 52});
    for (SInt32 j = 0; j < std::min<SInt32>(per[k], 6); ++j) s.parasites.push_back({cx + offs[j][0], cy + offs[j][1], 5});
  }
  return s;
}

Smear Random(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 rmin, SInt32 rmax) {
  Smear s;
  s.width = width;
  s.height = height;
  std::mt19937 rng(seed);
  auto uniform = [&](SInt32 a, SInt32 b) { return std::uniform_int_distribution<SInt32>(a, b)(rng); };
  for (int tries = 0; tries < 5000 && SInt32(s.cells.size()) < cells; ++tries) {
    const SInt32 r = uniform(rmin, rmax);
    // Radii about the default cell minimum (7,000 pixels, radius 47) are left
    // out, so that a test knows which cells the limit takes.
    if (r > 43 && r < 52) continue;
    const Disc c{uniform(r + 8, width - r - 9), uniform(r + 8, height - r - 9), r};
    bool clear = true;
    for (const Disc& o : s.cells) clear &= std::hypot(double(c.x - o.x), double(c.y - o.y)) > c.r + o.r + 10;
    if (!clear) continue;
    s.cells.push_back(c);
    const SInt32 n = uniform(0, 3);
    std::vector<Disc> mine;
    for (int t = 0; t < 200 && SInt32(mine.size()) < n; ++t) {
      const SInt32 pr = uniform(5, 7);
      const double a = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
      const double d = std::uniform_real_distribution<double>(0, std::max(0.0, c.r - pr - 20.0))(rng);
      const Disc p{c.x + SInt32(std::lround(d * std::cos(a))), c.y + SInt32(std::lround(d * std::sin(a))), pr};
      bool apart = true;
      for (const Disc& o : mine) apart &= std::hypot(double(p.x - o.x), double(p.y - o.y)) > p.r + o.r + 8;
      if (apart) mine.push_back(p);
    }
    s.parasites.insert(s.parasites.end(), mine.begin(), mine.end());
  }
  return s;
}

Smear Groups(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 group, SInt32 rmin, SInt32 rmax, bool pale) {
  Smear s;
  s.width = width;
  s.height = height;
  s.pale = pale;
  std::mt19937 rng(seed);
  auto uniform = [&](SInt32 a, SInt32 b) { return std::uniform_int_distribution<SInt32>(a, b)(rng); };
  auto real = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  for (int tries = 0; tries < 5000 && SInt32(s.cells.size()) < cells; ++tries) {
    const SInt32 r = uniform(52, 70);
    const Disc c{uniform(r + 8, width - r - 9), uniform(r + 8, height - r - 9), r};
    bool clear = true;
    for (const Disc& o : s.cells) clear &= std::hypot(double(c.x - o.x), double(c.y - o.y)) > c.r + o.r + 10;
    if (!clear) continue;
    s.cells.push_back(c);
    const SInt32 n = uniform(1, 3);
    std::vector<Disc> mine;
    for (int t = 0, made = 0; t < 300 && made < n; ++t) {
      const SInt32 pr = uniform(rmin, rmax);
      const double a = real(0, 2 * M_PI), dir = real(0, M_PI);
      // The group's middle, far enough inside the rim for its whole length.
      const double reach = (group - 1) * pr + pr + 6;
      const double d = real(0, std::max(0.0, c.r - reach - 6));
      const double mx = c.x + d * std::cos(a), my = c.y + d * std::sin(a);
      std::vector<Disc> g;
      for (SInt32 j = 0; j < group; ++j) {
        const double off = (j - (group - 1) / 2.0) * 2 * pr;
        g.push_back({SInt32(std::lround(mx + off * std::cos(dir))), SInt32(std::lround(my + off * std::sin(dir))), pr});
      }
      bool apart = true;
      for (const Disc& p : g)
        for (const Disc& o : mine) apart &= std::hypot(double(p.x - o.x), double(p.y - o.y)) > p.r + o.r + 8;
      if (!apart) continue;
      mine.insert(mine.end(), g.begin(), g.end());
      ++made;
    }
    s.parasites.insert(s.parasites.end(), mine.begin(), mine.end());
  }
  return s;
}

std::vector<UInt8> Rgb(const Smear& s) {
  std::vector<UInt8> px(size_t(s.width) * size_t(s.height) * 3);
  for (SInt32 y = 0; y < s.height; ++y)
    for (SInt32 x = 0; x < s.width; ++x) {
      UInt8 c[3] = {248, 246, 250};
      for (const Disc& d : s.cells)
        if (in(d, x, y)) {
          if (s.pale) c[0] = 236, c[1] = 200, c[2] = 210;
          else c[0] = 205, c[1] = 80, c[2] = 95;
        }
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
