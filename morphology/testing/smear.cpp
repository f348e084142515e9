/*
 * Describes blood-smear-like scenes as lists of discs and turns them into RGB or grey bytes and
 * TIFF files. The builders and the functions that turn, mirror or reframe a scene handle
 * coordinates only; pixels arise when Rgb or Grey sends the scene through paint and then bytes.
 * Whole coordinates are pixel centres throughout. Random scenes come from a seeded generator, so
 * the number and order of draws are part of the result: one draw added or moved changes everything
 * placed after it for the same seed.
 */
#include "morphology/testing/smear.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "fileio/testing/tiffgen.h"

namespace smear {

namespace {

void save(const std::filesystem::path& path, const tiffgen::Plain& p) {
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The share of pixel (x, y) (the square of side 1 about it) inside disc d.
double coverage(const Disc& d, SInt32 x, SInt32 y) {
  // A pixel's corner is about 0.707 from its centre, so beyond 0.75 from the rim the pixel is
  // wholly in or out and needs no sampling.
  const double dist = std::hypot(x - d.x, y - d.y);
  if (dist <= d.r - 0.75) return 1;
  if (dist >= d.r + 0.75) return 0;
  int in = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // The sixteen samples sit at -0.375, -0.125, 0.125 and 0.375 from the pixel's centre each
      // way, so rim pixels get shares in steps of 1/16.
      const double sx = x - 0.375 + 0.25 * i - d.x, sy = y - 0.375 + 0.25 * j - d.y;
      in += sx * sx + sy * sy <= d.r * d.r;
    }
  return in / 16.0;
}

// Paints the scene's ground, cells and parasites in `channels` colours.
std::vector<float> paint(const Smear& s, int channels, const float* ground, const float* cell, const float* parasite) {
  std::vector<float> px(size_t(s.width) * size_t(s.height) * size_t(channels));
  for (size_t i = 0; i < px.size(); ++i) px[i] = ground[i % size_t(channels)];
  // Visits just the disc's bounding box, clipped to the picture; a disc wholly outside gives an
  // empty range and paints nothing.
  auto disc = [&](const Disc& d, const float* c) {
    const SInt32 x0 = std::max<SInt32>(0, SInt32(std::floor(d.x - d.r - 1))), x1 = std::min<SInt32>(s.width - 1, SInt32(std::ceil(d.x + d.r + 1)));
    const SInt32 y0 = std::max<SInt32>(0, SInt32(std::floor(d.y - d.r - 1))), y1 = std::min<SInt32>(s.height - 1, SInt32(std::ceil(d.y + d.r + 1)));
    for (SInt32 y = y0; y <= y1; ++y)
      for (SInt32 x = x0; x <= x1; ++x) {
        const double a = coverage(d, x, y);
        if (a <= 0) continue;
        float* o = &px[(size_t(y) * size_t(s.width) + size_t(x)) * size_t(channels)];
        // Blends by share: half of a cell's 205 over a ground of 248 gives 226.5, kept as a
        // fraction until bytes rounds it.
        for (int k = 0; k < channels; ++k) o[k] = float(o[k] * (1 - a) + c[k] * a);
      }
  };
  // Later discs cover earlier ones. Holes come last and in the cell's colour, so they open a
  // parasite to the cell beneath.
  for (const Disc& d : s.cells) disc(d, cell);
  for (const Disc& d : s.parasites) disc(d, parasite);
  for (const Disc& d : s.holes) disc(d, cell);
  return px;
}

// Adds the noise and rounds once at the end. The generator starts from the same number at each
// call, so a scene renders the same every time; each channel value draws its own offset. noise
// must not be negative.
std::vector<UInt8> bytes(const std::vector<float>& px, SInt32 noise, double sd) {
  std::vector<UInt8> out(px.size());
  std::mt19937 rng(12345);
  std::uniform_int_distribution<SInt32> off(-noise, noise);
  // The distribution needs a positive deviation, so 1 takes its place when sd is not used.
  std::normal_distribution<double> spread(0, sd > 0 ? sd : 1);
  for (size_t i = 0; i < px.size(); ++i) {
    double v = px[i] + (noise > 0 ? off(rng) : 0);
    if (sd > 0) v += spread(rng);
    out[i] = UInt8(std::clamp<long>(std::lround(v), 0, 255));
  }
  return out;
}

}  // namespace

// Lays the cells out row by row, one for each entry of per, with at most six parasites in each; an
// entry of 0 still gives a cell. The height is not consulted, so the caller has to leave room for
// the rows.
Smear Make(const std::vector<SInt32>& per, SInt32 width, SInt32 height) {
  Smear s;
  s.width = width;
  s.height = height;
  // Width 440 gives (440 - 20) / 140 = 3 columns, centred at 75, 215 and 355. At least one column
  // is kept, as the count serves as a divisor below.
  const SInt32 cols = std::max<SInt32>(1, (width - 20) / 140);
  // Places inside a cell, well apart and away from its rim.
  const SInt32 offs[6][2] = {{-20, -18}, {18, -20}, {-18, 18}, {20, 18}, {0, 0}, {0, -32}};
  for (size_t k = 0; k < per.size(); ++k) {
    const double cx = 75 + SInt32(k % size_t(cols)) * 140, cy = 75 + SInt32(k / size_t(cols)) * 140;
    s.cells.push_back({cx, cy, 52});
    for (SInt32 j = 0; j < std::min<SInt32>(per[k], 6); ++j) s.parasites.push_back({cx + offs[j][0], cy + offs[j][1], 5});
  }
  return s;
}

// Here the picture's size follows from the grid, not the other way round. cols must be positive,
// and steps of 104 or less make neighbouring cells touch or overlap, their radius being 52.
Smear Grid(const std::vector<SInt32>& per, SInt32 cols, SInt32 stepx, SInt32 stepy) {
  Smear s;
  // Rounds up: 7 cells in 3 columns take 3 rows.
  const SInt32 rows = (SInt32(per.size()) + cols - 1) / cols;
  s.width = 150 + (cols - 1) * stepx;
  s.height = 150 + (rows - 1) * stepy;
  const SInt32 offs[6][2] = {{-20, -18}, {18, -20}, {-18, 18}, {20, 18}, {0, 0}, {0, -32}};
  for (size_t k = 0; k < per.size(); ++k) {
    const double cx = 75 + SInt32(k % size_t(cols)) * stepx, cy = 75 + SInt32(k / size_t(cols)) * stepy;
    s.cells.push_back({cx, cy, 52});
    for (SInt32 j = 0; j < std::min<SInt32>(per[k], 6); ++j) s.parasites.push_back({cx + offs[j][0], cy + offs[j][1], 5});
  }
  return s;
}

// Places cells by trial and rejection, so a crowded picture may end with fewer than asked; the
// lists hold what was really placed. Both sides must be at least 2 x rmax + 17 pixels, or the
// range for a centre is empty.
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
    // Braced initialisers are evaluated left to right, so x is drawn before y on every compiler.
    const Disc c{double(uniform(r + 8, width - r - 9)), double(uniform(r + 8, height - r - 9)), double(r)};
    bool clear = true;
    // More than 10 pixels must lie between rims: two cells of radius 40 need centres over 90
    // apart.
    for (const Disc& o : s.cells) clear &= std::hypot(c.x - o.x, c.y - o.y) > c.r + o.r + 10;
    if (!clear) continue;
    s.cells.push_back(c);
    const SInt32 n = uniform(0, 3);
    std::vector<Disc> mine;
    for (int t = 0; t < 200 && SInt32(mine.size()) < n; ++t) {
      const SInt32 pr = uniform(5, 7);
      const double a = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
      // Holds a parasite's rim about 20 pixels inside the cell's. In a cell too small for that the
      // range shrinks to zero and the parasite sits at the centre.
      const double d = std::uniform_real_distribution<double>(0, std::max(0.0, c.r - pr - 20.0))(rng);
      // Centres are rounded to whole pixels, so parasites of equal radius are drawn with the same
      // outline.
      const Disc p{c.x + double(std::lround(d * std::cos(a))), c.y + double(std::lround(d * std::sin(a))), double(pr)};
      bool apart = true;
      for (const Disc& o : mine) apart &= std::hypot(p.x - o.x, p.y - o.y) > p.r + o.r + 8;
      if (apart) mine.push_back(p);
    }
    s.parasites.insert(s.parasites.end(), mine.begin(), mine.end());
  }
  return s;
}

std::vector<Clump> Allclumps() {
  return {Clump::Lone, Clump::Pair, Clump::Row3, Clump::Row4, Clump::Ell, Clump::Triangle,
          Clump::Square, Clump::Cross, Clump::Ring, Clump::Row5, Clump::Block6};
}

std::vector<Clump> Moreclumps() {
  return {Clump::Zigzag4, Clump::Zigzag5, Clump::Tightzigzag4, Clump::Tightzigzag5, Clump::Triangle6, Clump::Staggered6, Clump::Flower7};
}

std::vector<Clump> Branchedclumps() { return {Clump::Tee4, Clump::Wye4, Clump::Vee5}; }

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; Clumpshape
// needs its entry as well.
std::string Clumpname(Clump c) {
  switch (c) {
    case Clump::Lone: return "lone";
    case Clump::Pair: return "pair";
    case Clump::Row3: return "row3";
    case Clump::Row4: return "row4";
    case Clump::Ell: return "ell";
    case Clump::Triangle: return "triangle";
    case Clump::Square: return "square";
    case Clump::Cross: return "cross";
    case Clump::Ring: return "ring";
    case Clump::Row5: return "row5";
    case Clump::Block6: return "block6";
    case Clump::Zigzag4: return "zigzag4";
    case Clump::Zigzag5: return "zigzag5";
    case Clump::Tightzigzag4: return "tightzigzag4";
    case Clump::Tightzigzag5: return "tightzigzag5";
    case Clump::Triangle6: return "triangle6";
    case Clump::Staggered6: return "staggered6";
    case Clump::Flower7: return "flower7";
    case Clump::Tee4: return "tee4";
    case Clump::Wye4: return "wye4";
    case Clump::Vee5: return "vee5";
  }
  return "?";
}

// Gives disc centres in units of the disc's radius, so two touching discs lie 2 apart; Clumps
// scales, turns and shifts them. The origin is the point the grouping is placed and turned about,
// and in shapes such as Ell or Tee4 it is not the centroid.
std::vector<std::pair<double, double>> Clumpshape(Clump c) {
  std::vector<std::pair<double, double>> p;
  switch (c) {
    case Clump::Lone: p = {{0, 0}}; break;
    case Clump::Pair: p = {{-1, 0}, {1, 0}}; break;
    case Clump::Row3: p = {{-2, 0}, {0, 0}, {2, 0}}; break;
    case Clump::Row4: p = {{-3, 0}, {-1, 0}, {1, 0}, {3, 0}}; break;
    case Clump::Row5: p = {{-4, 0}, {-2, 0}, {0, 0}, {2, 0}, {4, 0}}; break;
    case Clump::Ell: p = {{-1, -1}, {1, -1}, {-1, 1}}; break;
    case Clump::Triangle: p = {{-1, -std::sqrt(3.0) / 3}, {1, -std::sqrt(3.0) / 3}, {0, 2 * std::sqrt(3.0) / 3}}; break;
    case Clump::Square: p = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}; break;
    case Clump::Cross: p = {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}}; break;
    case Clump::Ring:
      // Six discs at distance 2 each touch their neighbours and leave a gap in the middle where
      // one more disc would just fit, as in Flower7.
      for (int k = 0; k < 6; ++k) p.push_back({2 * std::cos(k * M_PI / 3), 2 * std::sin(k * M_PI / 3)});
      break;
    case Clump::Block6: p = {{-2, -1}, {0, -1}, {2, -1}, {-2, 1}, {0, 1}, {2, 1}}; break;
    case Clump::Zigzag4:
    case Clump::Zigzag5: {
      // Each step two radii long at 45 degrees, up and down in turn.
      const int n = c == Clump::Zigzag4 ? 4 : 5;
      // Neighbours differ by the square root of 2 both ways, which is 2 apart; discs two steps
      // apart are 2.83 apart and do not touch.
      for (int k = 0; k < n; ++k) p.push_back({std::sqrt(2.0) * (k - (n - 1) / 2.0), k % 2 ? std::sqrt(2.0) / 2 : -std::sqrt(2.0) / 2});
      break;
    }
    case Clump::Tightzigzag4:
    case Clump::Tightzigzag5: {
      // Each step two radii long at 60 degrees, up and down in turn.
      const int n = c == Clump::Tightzigzag4 ? 4 : 5;
      // Here discs two steps apart are also exactly 2 apart, so they touch and the chain closes
      // into a strip of triangles.
      for (int k = 0; k < n; ++k) p.push_back({k - (n - 1) / 2.0, k % 2 ? std::sqrt(3.0) / 2 : -std::sqrt(3.0) / 2});
      break;
    }
    case Clump::Triangle6: {
      // Rows of 3, 2 and 1 discs at heights 0, s3 and 2 x s3 have their mean at 4 x s3 / 6, which
      // is m.
      const double s3 = std::sqrt(3.0), m = 2 * s3 / 3;  // about its centroid
      p = {{-2, -m}, {0, -m}, {2, -m}, {-1, s3 - m}, {1, s3 - m}, {0, 2 * s3 - m}};
      break;
    }
    case Clump::Staggered6: {
      const double s3 = std::sqrt(3.0);
      p = {{-2.5, -s3 / 2}, {-0.5, -s3 / 2}, {1.5, -s3 / 2}, {-1.5, s3 / 2}, {0.5, s3 / 2}, {2.5, s3 / 2}};
      break;
    }
    case Clump::Flower7:
      p.push_back({0, 0});
      for (int k = 0; k < 6; ++k) p.push_back({2 * std::cos(k * M_PI / 3), 2 * std::sin(k * M_PI / 3)});
      break;
    case Clump::Tee4: p = {{-2, 0}, {0, 0}, {2, 0}, {0, 2}}; break;
    case Clump::Wye4: p = {{0, 0}, {0, -2}, {std::sqrt(3.0), 1}, {-std::sqrt(3.0), 1}}; break;
    case Clump::Vee5: {
      const double s3 = std::sqrt(3.0);
      // The arms open at 60 degrees, so the first discs of the two arms touch each other as well
      // as the corner disc.
      p = {{0, 0}, {-1, -s3}, {-2, -2 * s3}, {1, -s3}, {2, -2 * s3}};
      break;
    }
  }
  return p;
}

Smear Clumps(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, Clump shape, double rmin, double rmax, double degrees,
             bool pale) {
  return Clumps(seed, width, height, cells, std::vector<Clump>{shape}, rmin, rmax, degrees, pale);
}

// Fills each cell with one to three groupings of touching discs, fewer if 300 tries do not place
// them. shapes must not be empty, and both sides of the picture must be at least 157 pixels for
// the largest cell radius, 70.
Smear Clumps(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, const std::vector<Clump>& shapes, double rmin,
             double rmax, double degrees, bool pale) {
  Smear s;
  s.width = width;
  s.height = height;
  s.pale = pale;
  std::mt19937 rng(seed);
  auto uniform = [&](SInt32 a, SInt32 b) { return std::uniform_int_distribution<SInt32>(a, b)(rng); };
  auto real = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  // One shape draws no number for its choice: its scenes are those drawn before there was a choice.
  auto pick = [&]() { return shapes.size() == 1 ? shapes[0] : shapes[size_t(uniform(0, SInt32(shapes.size()) - 1))]; };
  for (int tries = 0; tries < 5000 && SInt32(s.cells.size()) < cells; ++tries) {
    const SInt32 r = uniform(52, 70);
    const Disc c{double(uniform(r + 8, width - r - 9)), double(uniform(r + 8, height - r - 9)), double(r)};
    bool clear = true;
    for (const Disc& o : s.cells) clear &= std::hypot(c.x - o.x, c.y - o.y) > c.r + o.r + 10;
    if (!clear) continue;
    s.cells.push_back(c);
    const SInt32 n = uniform(1, 3);
    std::vector<Disc> mine;
    for (int t = 0, made = 0; t < 300 && made < n; ++t) {
      // The shape is drawn anew at each try, and a rejected try still advances the generator.
      const auto offsets = Clumpshape(pick());
      double extent = 0;
      for (const auto& [u, v] : offsets) extent = std::max(extent, std::hypot(u, v));
      // Whole radii as before; a range of fractional radii is drawn from it evenly.
      const bool whole = rmin == std::floor(rmin) && rmax == std::floor(rmax);
      // Equal limits draw nothing; 5 to 7 yields 5, 6 or 7, and 5.5 to 6.5 any value between.
      const double pr = rmin == rmax ? rmin : whole ? double(uniform(SInt32(rmin), SInt32(rmax))) : real(rmin, rmax);
      const double a = real(0, 2 * M_PI);
      // A negative angle asks for a random direction for each grouping; otherwise all of them
      // share the given one.
      const double dir = degrees < 0 ? real(0, 2 * M_PI) : degrees * M_PI / 180;
      // The grouping's middle, far enough inside the rim for its whole extent.
      const double reach = extent * pr + pr + 6;
      // A pair of radius 5 has extent 1 and reach 16, so in a cell of radius 60 its middle strays
      // at most 38 from the centre and its outer edge at most 48.
      const double d = real(0, std::max(0.0, c.r - reach - 6));
      const double mx = c.x + d * std::cos(a), my = c.y + d * std::sin(a);
      std::vector<Disc> g;
      for (const auto& [u, v] : offsets)
        g.push_back({mx + pr * (u * std::cos(dir) - v * std::sin(dir)), my + pr * (u * std::sin(dir) + v * std::cos(dir)), pr});
      // Compares with earlier groupings only, since discs within one are meant to touch. One disc
      // too near drops the whole grouping, so no partial shape gets in.
      bool apart = true;
      for (const Disc& p : g)
        for (const Disc& o : mine) apart &= std::hypot(p.x - o.x, p.y - o.y) > p.r + o.r + 8;
      if (!apart) continue;
      mine.insert(mine.end(), g.begin(), g.end());
      // Keeps the disc count of each grouping in the order their discs enter parasites, so the
      // counts add up to the length of that list.
      s.groupings.push_back(SInt32(g.size()));
      ++made;
    }
    s.parasites.insert(s.parasites.end(), mine.begin(), mine.end());
  }
  return s;
}

// A group of 3 or more becomes a row of three; the angle -1 gives each group its own direction.
Smear Groups(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 group, SInt32 rmin, SInt32 rmax, bool pale) {
  const Clump shape = group <= 1 ? Clump::Lone : group == 2 ? Clump::Pair : Clump::Row3;
  return Clumps(seed, width, height, cells, shape, rmin, rmax, -1, pale);
}

// Turns the disc centres, not pixels, so the turned scene is painted afresh without resampling
// blur. Positive angles run clockwise as seen, since y grows downwards. Everything else, noise
// settings included, is copied.
Smear Turned(const Smear& s, double degrees) {
  const double a = degrees * M_PI / 180, c = std::cos(a), sn = std::sin(a);
  Smear t = s;
  // The picture grows to hold the turned frame: 440 x 300 at 90 degrees becomes 300 x 440. The
  // small deduction stops a rounding residue in the sine or cosine from adding a pixel.
  t.width = SInt32(std::ceil(std::abs(s.width * c) + std::abs(s.height * sn) - 1e-9));
  t.height = SInt32(std::ceil(std::abs(s.width * sn) + std::abs(s.height * c) - 1e-9));
  // Pixel centres run from 0 to width - 1, so the middle is (width - 1) / 2.
  const double cx = (s.width - 1) / 2.0, cy = (s.height - 1) / 2.0, tx = (t.width - 1) / 2.0, ty = (t.height - 1) / 2.0;
  auto turn = [&](std::vector<Disc>& ds) {
    for (Disc& d : ds) {
      const double u = d.x - cx, v = d.y - cy;
      d.x = tx + u * c - v * sn;
      d.y = ty + u * sn + v * c;
    }
  };
  turn(t.cells);
  turn(t.parasites);
  turn(t.holes);
  return t;
}

// Column 0 changes places with column width - 1, so mirroring twice restores the scene.
Smear Mirrored(const Smear& s) {
  Smear t = s;
  for (Disc& d : t.cells) d.x = s.width - 1 - d.x;
  for (Disc& d : t.parasites) d.x = s.width - 1 - d.x;
  for (Disc& d : t.holes) d.x = s.width - 1 - d.x;
  return t;
}

// Discs moved outside the new frame stay in the lists although paint clips them, so list lengths
// may exceed what can be seen.
Smear Framed(const Smear& s, SInt32 width, SInt32 height, double dx, double dy) {
  Smear t = s;
  t.width = width;
  t.height = height;
  for (Disc& d : t.cells) d.x += dx, d.y += dy;
  for (Disc& d : t.parasites) d.x += dx, d.y += dy;
  for (Disc& d : t.holes) d.x += dx, d.y += dy;
  return t;
}

namespace {
const float kGround[3] = {248, 246, 250}, kParasite[3] = {45, 10, 70};
void cellcolour(const Smear& s, float* cell) {
  cell[0] = s.pale ? 236.f : 205.f;
  cell[1] = s.pale ? 200.f : 80.f;
  cell[2] = s.pale ? 210.f : 95.f;
}
float luminance(const float* c) { return float(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]); }
}  // namespace

std::vector<UInt8> Rgb(const Smear& s) {
  float cell[3];
  cellcolour(s, cell);
  return bytes(paint(s, 3, kGround, cell, kParasite), s.noise, s.noisesd);
}

void Writergbtiff(const std::filesystem::path& path, const Smear& s) {
  tiffgen::Plain p;
  p.width = s.width;
  p.height = s.height;
  p.samples = 3;
  p.pixels = Rgb(s);
  save(path, p);
}

std::vector<UInt8> Grey(const Smear& s) {
  float ground[1] = {240}, cell[1] = {float(s.greycell)}, parasite[1] = {30};
  // Takes the greys from the colour scene: about 247 for the ground, 119 for a cell (212 when
  // pale) and 27 for a parasite. The noise is still drawn once a pixel here, against three times
  // in Rgb.
  if (s.greyofcolour) {
    float c[3];
    cellcolour(s, c);
    ground[0] = luminance(kGround);
    cell[0] = luminance(c);
    parasite[0] = luminance(kParasite);
  }
  return bytes(paint(s, 1, ground, cell, parasite), s.noise, s.noisesd);
}

void Writegreytiff(const std::filesystem::path& path, const Smear& s) {
  tiffgen::Plain p;
  p.width = s.width;
  p.height = s.height;
  // Photometric 1 means that 0 is black, so the parasites come out dark.
  p.photometric = 1;
  p.pixels = Grey(s);
  save(path, p);
}

}  // namespace smear
