// The particulate-matter analysis from the Brisca menu on generated stained
// cells of known particle share and nucleus areas, over a table of image
// sizes and layouts, with a second program's reading of the scenes and the
// maps; and its background, area, veto and histogram rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/testing/images.h"
#include "fileio/testing/tiffgen.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "morphology/particulate.h"
#include "morphology/testing/morphimages.h"
#include "morphology/testing/smear.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "shell/settings.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// Stained cells as the analysis reads them: a pale ground; pink cytoplasm
// (grey enough to stand out in the channel mean, pale in saturation); a
// violet nucleus in each cell, saturated but not dark (a little above the
// nucleus threshold once the background is taken off, as a pale stain is);
// and near-black particles in the cytoplasm, each at least three pixels from
// the nucleus and the rim. The label of every pixel is kept as the truth;
// every channel has a little noise.
enum class Layout { sparse, dense, touching, varied };
const char* Layoutname(Layout l) {
  switch (l) {
    case Layout::sparse: return "sparse";
    case Layout::dense: return "dense";
    case Layout::touching: return "touching";
    case Layout::varied: return "varied";
  }
  return "";
}
enum : UInt8 { kGround = 0, kCyto = 1, kNucleus = 2, kParticle = 3 };
struct Nucleus {
  double x = 0, y = 0;
  SInt64 area = 0;
};
struct Stainedscene {
  SInt32 width = 0, height = 0;
  std::vector<UInt8> rgb, label;
  std::vector<Nucleus> nuclei;
  SInt64 cyto = 0, ptcl = 0;  // cyto counts the particles, as the share's denominator does
  double share() const { return cyto ? 100.0 * double(ptcl) / double(cyto) : 0; }
};

struct Rng {
  UInt32 s;
  UInt32 next() { return s = s * 1664525u + 1013904223u; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 8) / double(1u << 24); }
};

// An ellipse of semi-axes a, b turned by t about (x, y).
struct Ellipse {
  double x, y, a, b, t;
  bool inside(double px, double py, double grow = 0) const {
    const double dx = px - x, dy = py - y, c = std::cos(t), s = std::sin(t);
    const double u = (dx * c + dy * s) / (a + grow), v = (-dx * s + dy * c) / (b + grow);
    return u * u + v * v <= 1.0;
  }
};

// How a scene is stained and seen: the nuclei's semi-axes (a from na0 to
// na1, b from nb0 to nb1 pixels) and the blur of the optics (a Gaussian of
// sigma pixels over every channel; 0: sharp).
struct Scenestyle {
  double na0 = 16, na1 = 22, nb0 = 14, nb1 = 17;
  double blur = 0;
  double speck = 0;  // when above 0, every particle a disc of this radius
  // Where the scene is seen: turned by `turn` degrees about its middle into a
  // frame that holds it, mirrored left to right (first), then placed at
  // (dx, dy) in a frame of framew x frameh (0: the turned frame).
  double turn = 0;
  bool mirror = false;
  SInt32 framew = 0, frameh = 0;
  double dx = 0, dy = 0;
};

// The channels of rgb (w x h, interleaved) blurred by a Gaussian of sigma pixels.
void Blurscene(std::vector<UInt8>& rgb, SInt32 w, SInt32 h, double sigma) {
  if (sigma <= 0) return;
  for (size_t c = 0; c < 3; ++c) {
    std::vector<double> plane(size_t(w) * size_t(h));
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = rgb[i * 3 + c];
    morphimages::Blur(plane, w, h, sigma);
    for (size_t i = 0; i < plane.size(); ++i) rgb[i * 3 + c] = UInt8(std::clamp(std::lround(plane[i]), 0L, 255L));
  }
}

Stainedscene Makescene(SInt32 w, SInt32 h, Layout layout, UInt32 seed, const Scenestyle& style = {}) {
  Rng rng{seed};
  // Cells on a jittered grid; the step sets how close they lie.
  const double rcell = 58;
  const double step = layout == Layout::sparse ? 2 * rcell + 70 : layout == Layout::touching ? 2 * rcell - 14 : 2 * rcell + 10;
  std::vector<Ellipse> cells, nuclei, dots;
  for (double cy = rcell + 8; cy + rcell + 8 <= h; cy += step)
    for (double cx = rcell + 8 + (layout == Layout::touching ? 0 : rng.uniform(-4, 4)); cx + rcell + 8 <= w; cx += step) {
      const double jitter = layout == Layout::touching ? 0 : 4;
      const Ellipse cell{cx + rng.uniform(-jitter, jitter), cy + rng.uniform(-jitter, jitter), rcell + rng.uniform(-5, 0),
                         rcell + rng.uniform(-9, -3), rng.uniform(0, 3.14)};
      cells.push_back(cell);
      const Ellipse nucleus{cell.x + rng.uniform(-8, 8), cell.y + rng.uniform(-8, 8), rng.uniform(style.na0, style.na1),
                            rng.uniform(style.nb0, style.nb1),
                            rng.uniform(0, 3.14)};
      nuclei.push_back(nucleus);
      const int count = int(rng.uniform(0, layout == Layout::varied ? 9 : 6));
      for (int k = 0, tries = 0; k < count && tries < 200; ++tries) {
        const double r = style.speck > 0 ? style.speck : layout == Layout::varied ? rng.uniform(2.2, 9) : rng.uniform(2.5, 5);
        const double ang = rng.uniform(0, 6.283), dist = rng.uniform(0, rcell);
        const Ellipse dot{cell.x + dist * std::cos(ang), cell.y + dist * std::sin(ang), r,
                          style.speck > 0 ? r : r * rng.uniform(0.7, 1), rng.uniform(0, 3.14)};
        // Inside the cell and clear of the nucleus by a few pixels on every side.
        bool fits = true;
        for (int j = 0; j < 16 && fits; ++j) {
          const double px = dot.x + (r + 3) * std::cos(j * 0.3927), py = dot.y + (r + 3) * std::sin(j * 0.3927);
          fits = cell.inside(px, py, -1) && !nucleus.inside(px, py);
        }
        if (!fits) continue;
        dots.push_back(dot);
        ++k;
      }
    }
  {
    // The same scene seen elsewhere: every shape moved, none redrawn.
    const double a = style.turn * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    const SInt32 tw = SInt32(std::ceil(std::abs(w * c) + std::abs(h * sn) - 1e-9));
    const SInt32 th = SInt32(std::ceil(std::abs(w * sn) + std::abs(h * c) - 1e-9));
    const SInt32 fw = style.framew > 0 ? style.framew : tw, fh = style.frameh > 0 ? style.frameh : th;
    auto place = [&](std::vector<Ellipse>& es) {
      for (Ellipse& e : es) {
        if (style.mirror) e.x = w - 1 - e.x, e.t = -e.t;
        const double u = e.x - (w - 1) / 2.0, v = e.y - (h - 1) / 2.0;
        e.x = (tw - 1) / 2.0 + u * c - v * sn + style.dx;
        e.y = (th - 1) / 2.0 + u * sn + v * c + style.dy;
        e.t += a;
      }
    };
    place(cells);
    place(dots);
    place(nuclei);
    w = fw;
    h = fh;
  }
  Stainedscene sc;
  sc.width = w;
  sc.height = h;
  sc.rgb.resize(size_t(w) * size_t(h) * 3);
  sc.label.assign(size_t(w) * size_t(h), kGround);
  // Each shape painted over its bounding box: cells, then their particles and nuclei.
  auto paint = [&](const Ellipse& e, UInt8 l, Nucleus* n) {
    const double r = std::max(e.a, e.b) + 1;
    for (SInt32 y = std::max<SInt32>(0, SInt32(e.y - r)); y <= std::min<SInt32>(h - 1, SInt32(e.y + r)); ++y)
      for (SInt32 x = std::max<SInt32>(0, SInt32(e.x - r)); x <= std::min<SInt32>(w - 1, SInt32(e.x + r)); ++x) {
        UInt8& at = sc.label[size_t(y) * size_t(w) + size_t(x)];
        if (!e.inside(x, y) || (l != kCyto && at == kGround)) continue;
        at = l;
        if (n) n->x += x, n->y += y, ++n->area;
      }
  };
  for (const Ellipse& c : cells) paint(c, kCyto, nullptr);
  for (const Ellipse& d : dots) paint(d, kParticle, nullptr);
  for (const Ellipse& e : nuclei) {
    sc.nuclei.emplace_back();
    paint(e, kNucleus, &sc.nuclei.back());
  }
  static const UInt8 colour[4][3] = {{234, 232, 236}, {226, 172, 190}, {132, 26, 248}, {28, 24, 30}};
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const size_t at = size_t(y) * size_t(w) + size_t(x);
      const UInt8 l = sc.label[at];
      sc.cyto += l == kCyto || l == kParticle;
      sc.ptcl += l == kParticle;
      // A little sensor noise on every channel.
      for (int c = 0; c < 3; ++c) {
        const SInt32 noise = SInt32((UInt32(x) * 73856093u ^ UInt32(y) * 19349663u ^ UInt32(c) * 83492791u ^ seed) % 5) - 2;
        sc.rgb[at * 3 + size_t(c)] = UInt8(std::clamp<SInt32>(colour[l][c] + noise, 0, 255));
      }
    }
  for (Nucleus& n : sc.nuclei)
    if (n.area) n.x /= double(n.area), n.y /= double(n.area);
  Blurscene(sc.rgb, w, h, style.blur);
  return sc;
}

void Writescene(const fs::path& path, const Stainedscene& sc) {
  tiffgen::Plain p;
  p.width = sc.width;
  p.height = sc.height;
  p.samples = 3;
  p.pixels = sc.rgb;
  tiffgen::Save(path.string(), tiffgen::Make(p));
}

// The map a folder run saved as TIFF (uncompressed 8-bit strips, as the
// program writes maps): its index values, row by row.
std::vector<UInt8> Readmap(const fs::path& path, SInt32& w, SInt32& h) {
  const std::vector<UInt8> f = tiffgen::Load(path.string());
  w = h = 0;
  if (f.size() < 8) return {};
  const tiffgen::Directory d = tiffgen::Read(f, tiffgen::U32(f, 4));
  auto value = [&](UInt16 tag) { return d.entries.count(tag) ? d.entries.at(tag) : tiffgen::Entry{0, 0, 0}; };
  const tiffgen::Entry width = value(256), height = value(257), offsets = value(273), counts = value(279);
  if (value(259).value > 1 || offsets.count == 0 || offsets.count != counts.count) return {};
  w = SInt32(width.value), h = SInt32(height.value);
  std::vector<UInt8> pixels;
  for (UInt32 k = 0; k < offsets.count; ++k) {
    auto field = [&](const tiffgen::Entry& e) {
      if (e.count == 1) return e.value;
      return e.type == 3 ? UInt32(tiffgen::U16(f, e.value + 2 * k)) : tiffgen::U32(f, e.value + 4 * k);
    };
    const UInt32 at = field(offsets), n = field(counts);
    if (size_t(at) + n > f.size()) return {};
    pixels.insert(pixels.end(), f.begin() + at, f.begin() + at + n);
  }
  if (pixels.size() < size_t(w) * size_t(h)) return {};
  pixels.resize(size_t(w) * size_t(h));
  return pixels;
}

// The areas of a map's nuclei (nucleus and overlap colours, 8-connected),
// each found at the truth nucleus's centre.
std::vector<SInt64> Mapnuclei(const std::vector<UInt8>& map, SInt32 w, SInt32 h, const std::vector<Nucleus>& truth) {
  auto isnucleus = [&](size_t i) { return map[i] == ColourIndexNucl || map[i] == ColourIndexNorP; };
  std::vector<SInt32> label(map.size(), 0);
  std::vector<SInt64> area{0};
  std::vector<size_t> todo;
  for (size_t s = 0; s < map.size(); ++s) {
    if (!isnucleus(s) || label[s]) continue;
    const SInt32 k = SInt32(area.size());
    area.push_back(0);
    label[s] = k;
    todo.assign(1, s);
    while (!todo.empty()) {
      const size_t i = todo.back();
      todo.pop_back();
      ++area.back();
      const SInt32 x = SInt32(i % size_t(w)), y = SInt32(i / size_t(w));
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
          const size_t j = size_t(y + dy) * size_t(w) + size_t(x + dx);
          if (isnucleus(j) && !label[j]) label[j] = k, todo.push_back(j);
        }
    }
  }
  std::vector<SInt64> found;
  for (const Nucleus& n : truth) {
    const size_t at = size_t(std::lround(n.y)) * size_t(w) + size_t(std::lround(n.x));
    found.push_back(area[size_t(label[at])]);
  }
  return found;
}

// A second program's reading of a scene and of its map: the particle share of
// the scene's colours, the share the map shows, and the largest relative
// difference between a nucleus of the scene and the map's nucleus at its
// centre.
bool Secondopinion(const fs::path& scene, const fs::path& map, double& sceneshare, double& mapshare, double& worst) {
  std::string printed;
  if (!cellstest::Runpython(scene.parent_path() / "second.py",
                            "import sys\n"
                            "import numpy as np\n"
                            "from scipy import ndimage\n"
                            "from skimage import io, measure\n"
                            "im = io.imread(sys.argv[1]).astype(int)\n"
                            "m = io.imread(sys.argv[2])\n"
                            "ptcl = im.max(axis=2) < 80\n"
                            "nucl = (im[..., 1] < 60) & (im[..., 2] > 200)\n"
                            "cyto = (im[..., 0] > 200) & (im[..., 1] < 200) & ~nucl & ~ptcl\n"
                            "print(100.0 * ptcl.sum() / (cyto | ptcl).sum())\n"
                            "print(100.0 * (m == 254).sum() / ((m == 128) | (m == 254)).sum())\n"
                            "eight = np.ones((3, 3), int)\n"
                            "lt, _ = ndimage.label(nucl, structure=eight)\n"
                            "lm, _ = ndimage.label((m == 170) | (m == 212), structure=eight)\n"
                            "areas = np.bincount(lm.ravel())\n"
                            "worst = 0.0\n"
                            "for r in measure.regionprops(lt):\n"
                            "    y, x = (int(round(c)) for c in r.centroid)\n"
                            "    got = areas[lm[y, x]] if lm[y, x] else 0\n"
                            "    worst = max(worst, abs(got - r.area) / r.area)\n"
                            "print(worst)\n",
                            std::string("'").append(scene.string()) + "' '" + map.string() + "'", printed))
    return false;
  std::istringstream in(printed);
  return bool(in >> sceneshare >> mapshare >> worst);
}

// The saved map of the image whose name begins with prefix.
fs::path Mapof(const fs::path& folder, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".tif" && e.path().filename().string().rfind(prefix, 0) == 0) return e.path();
  return {};
}

class Particulate : public cellstest::Cellstest {
 protected:
  void SetUp() override {
    Cellstest::SetUp();
    cellstest::Collectlog();
  }
};

TEST(Pmarules, AreasVetoesAndTheHistogramMeasurement) {
  // The overlap goes to the larger of nuclei and particles.
  Pmaareas a = Pmaareasfromcounts(1000, 50, 80, 10, true);
  EXPECT_EQ(a.ptcl, 90);
  EXPECT_EQ(a.nucl, 50);
  EXPECT_EQ(a.cyto, 1090);
  a = Pmaareasfromcounts(1000, 80, 80, 10, true);
  EXPECT_EQ(a.nucl, 90) << "equal counts: to the nuclei";
  a = Pmaareasfromcounts(1000, 0, 80, 0, false);
  EXPECT_EQ(a.cell, 1080);
  Setdefaultsettings();
  ExcludeNuclei = true;
  Pmavetoes(Pmaareasfromcounts(0, 0, 0, 0, true), 0, false, false);
  EXPECT_TRUE(Cytozeroveto);
  EXPECT_FALSE(Nucleiloveto) << "no cell area: the ratio is not formed";
  EXPECT_EQ(Pmaresult, -1.0);
  Pmavetoes(Pmaareasfromcounts(900, 100, 100, 0, true), 1.5, false, false);
  EXPECT_TRUE(Cytoedgeveto);
  EXPECT_DOUBLE_EQ(Pmaresult, -10.0) << "a vetoed share is stored negative";
  // The histogram measurement: a peak of the differential at 100, a quarter
  // below it at 90, so the threshold 165 with the offset 100.
  double d[256] = {};
  SInt32 h[256] = {};
  for (int i = 90; i <= 100; ++i) d[i] = i == 90 ? 1 : 10;
  for (int i = 5; i <= 165; ++i) h[i] = 3;
  for (int i = 166; i <= 255; ++i) h[i] = 1;
  SInt16 t = 0;
  EXPECT_NEAR(Measurepmahistogram(d, h, 100, t), 100.0 * 90 / (161 * 3 + 90), 1e-9);
  EXPECT_EQ(t, 165);
  EXPECT_EQ(Measurepmahistogram(d, h, 164, t), -1.0) << "229 is outside 28..228";
  EXPECT_NEAR(Measurepmahistogram(d, h, 163, t), 100.0 * 27 / (161 * 3 + 63 + 27), 1e-9) << "228 is accepted";
  const SInt32 empty[256] = {};
  EXPECT_EQ(Measurepmahistogram(d, empty, 100, t), -1.0) << "no pixels: no division";
}


// The ground's grey after the background subtraction: the fullest bin of
// 4..252 when that is the ground's own tail, the fullest bin below the valley
// when the cells' grey fills more bins than the ground does.
TEST(Pmarules, TheBackgroundGreyIsTheGroundsNotTheCells) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, SInt32>> bins;  // grey, count
    SInt16 fullest, grey;
  };
  const std::vector<Case> cases = {
      {"sparse: the ground's tail is the fullest", {{4, 900}, {5, 500}, {6, 200}, {20, 5}, {40, 300}}, 4, 4},
      {"dense: the cells' peak is the fullest", {{4, 300}, {5, 200}, {6, 100}, {20, 5}, {40, 900}}, 40, 4},
      {"the ground's own peak above bin 4", {{4, 100}, {7, 400}, {9, 100}, {22, 3}, {45, 900}}, 45, 7},
      {"no valley: the counts rise to the cells", {{4, 10}, {20, 100}, {40, 900}}, 40, 4},
  };
  for (const Case& c : cases) {
    SInt32 h[256] = {};
    // Bins between the given ones take the counts of straight lines.
    for (size_t k = 0; k + 1 < c.bins.size(); ++k)
      for (int i = c.bins[k].first; i <= c.bins[k + 1].first; ++i)
        h[i] = c.bins[k].second + (c.bins[k + 1].second - c.bins[k].second) * (i - c.bins[k].first) /
                                      (c.bins[k + 1].first - c.bins[k].first);
    EXPECT_EQ(Pmabackgroundgrey(h, c.fullest), c.grey) << c.what;
  }
}

// The share and the nuclei of scenes of four sizes (one of odd width and
// height) and four layouts, through a folder run from the menu: each image's
// share within 2 % of its truth (relative), the folder mean too, the cell
// area of each map within 1 %, and every nucleus within 3 % of its area.
// Before the background grey was taken below the cells' peak, dense and
// touching scenes had no cell area at all (and were vetoed out of the mean);
// before the edges were measured at half height, nuclei came out 15 % small
// and particles 5 %; before the ground between touching cells was left out
// and the smoothed rim taken off, touching cells had 10 % too much area and
// others 1.5 %.
TEST_F(Particulate, SharesAndNucleiOfScenesOfEverySizeAndLayout) {
  const fs::path load = cellstest::Folder("PmaTable"), save = cellstest::Folder("PmaTableOut");
  struct Case {
    SInt32 w, h;
    Layout layout;
  };
  std::vector<Case> cases;
  for (const auto& [w, h] : std::vector<std::pair<SInt32, SInt32>>{{481, 361}, {640, 480}, {800, 600}, {1024, 768}})
    for (Layout l : {Layout::sparse, Layout::dense, Layout::touching, Layout::varied}) cases.push_back({w, h, l});
  std::vector<Stainedscene> scenes;
  std::vector<std::string> names;
  for (size_t i = 0; i < cases.size(); ++i) {
    scenes.push_back(Makescene(cases[i].w, cases[i].h, cases[i].layout, UInt32(101 + i)));
    char name[64];
    std::snprintf(name, sizeof name, "p%02zu-%dx%d-%s", i + 1, int(cases[i].w), int(cases[i].h), Layoutname(cases[i].layout));
    names.emplace_back(name);
    Writescene(load / (names.back() + ".tif"), scenes.back());
  }
  // With TIFF maps (item 43), which the check reads back.
  drive::Script(cellstest::Folderrunscript("Particulate Matter Analysis...", load, save, "dialog click 43\n"));
  Play();
  EXPECT_FALSE(DoingBRISCA);
  double mean = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Stainedscene& sc = scenes[i];
    SCOPED_TRACE(names[i]);
    mean += sc.share() / double(cases.size());
    ASSERT_GT(sc.ptcl, 0);
    EXPECT_EQ(Imagestatus[i + 1], Imagestate::Accepted);
    EXPECT_NEAR(Imagepmpercent[i + 1], sc.share(), 0.02 * sc.share());
    const fs::path mapfile = Mapof(save, names[i]);
    SInt32 w = 0, h = 0;
    const std::vector<UInt8> map = Readmap(mapfile, w, h);
    ASSERT_EQ(w, sc.width);
    ASSERT_EQ(h, sc.height);
    SInt64 cell = 0, truecell = 0;
    for (size_t k = 0; k < map.size(); ++k) {
      cell += map[k] != 0;
      truecell += sc.label[k] != kGround;
    }
    EXPECT_NEAR(double(cell), double(truecell), 0.01 * double(truecell)) << "cell area";
    const std::vector<SInt64> nuclei = Mapnuclei(map, w, h, sc.nuclei);
    for (size_t k = 0; k < nuclei.size(); ++k)
      EXPECT_NEAR(double(nuclei[k]), double(sc.nuclei[k].area), 0.03 * double(sc.nuclei[k].area))
          << "nucleus " << k << " at " << sc.nuclei[k].x << ", " << sc.nuclei[k].y;
    double sceneshare = 0, mapshare = 0, worst = 0;
    if (Secondopinion(load / (names[i] + ".tif"), mapfile, sceneshare, mapshare, worst)) {
      EXPECT_NEAR(sceneshare, sc.share(), 1e-6) << "the scene's colours read by a second program";
      EXPECT_NEAR(mapshare, Imagepmpercent[i + 1], 1e-6) << "the map read by a second program";
      EXPECT_LT(worst, 0.03) << "the nuclei labelled by a second program";
    }
  }
  EXPECT_NEAR(Folderpmmean[0], mean, 0.02 * mean);
}

// Nuclei just above the 500-pixel minimum (semi-axes 13 to 14 pixels, 529
// to 615 pixels), sharp and blurred up to a sigma of 1 pixel, portrait and
// landscape: every nucleus is found within 5 % of its area, no image is
// vetoed and each share is near its truth. The filtering wears a
// nucleus of 529 pixels down below the minimum before its edge is measured:
// such nuclei were never found, the image was vetoed for too little nucleus
// and its share left out.
TEST_F(Particulate, NucleiJustAboveTheMinimumAreFoundSharpOrBlurred) {
  const fs::path load = cellstest::Folder("PmaSmall"), save = cellstest::Folder("PmaSmallOut");
  struct Case {
    SInt32 w, h;
    Layout layout;
    double blur;
  };
  const std::vector<Case> cases = {{333, 517, Layout::sparse, 0},  {640, 480, Layout::dense, 0.5},
                                   {517, 333, Layout::touching, 1}, {800, 600, Layout::varied, 0.7},
                                   {481, 361, Layout::dense, 1},    {360, 640, Layout::varied, 0}};
  std::vector<Stainedscene> scenes;
  std::vector<std::string> names;
  for (size_t i = 0; i < cases.size(); ++i) {
    Scenestyle style;
    style.na0 = style.nb0 = 13, style.na1 = style.nb1 = 14;
    style.blur = cases[i].blur;
    scenes.push_back(Makescene(cases[i].w, cases[i].h, cases[i].layout, UInt32(301 + i), style));
    char name[64];
    std::snprintf(name, sizeof name, "s%02zu-%dx%d-%s-%.1f", i + 1, int(cases[i].w), int(cases[i].h), Layoutname(cases[i].layout),
                  cases[i].blur);
    names.emplace_back(name);
    Writescene(load / (names.back() + ".tif"), scenes.back());
  }
  drive::Script(cellstest::Folderrunscript("Particulate Matter Analysis...", load, save, "dialog click 43\n"));
  Play();
  EXPECT_FALSE(DoingBRISCA);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Stainedscene& sc = scenes[i];
    SCOPED_TRACE(names[i]);
    ASSERT_FALSE(sc.nuclei.empty());
    EXPECT_EQ(Imagestatus[i + 1], Imagestate::Accepted);
    EXPECT_NEAR(Imagepmpercent[i + 1], sc.share(), (cases[i].blur > 0.5 ? 0.06 : 0.03) * sc.share());
    SInt32 w = 0, h = 0;
    const std::vector<UInt8> map = Readmap(Mapof(save, names[i]), w, h);
    ASSERT_EQ(w, sc.width);
    const std::vector<SInt64> nuclei = Mapnuclei(map, w, h, sc.nuclei);
    for (size_t k = 0; k < nuclei.size(); ++k)
      EXPECT_NEAR(double(nuclei[k]), double(sc.nuclei[k].area), 0.05 * double(sc.nuclei[k].area))
          << "nucleus " << k << " at " << sc.nuclei[k].x << ", " << sc.nuclei[k].y;
  }
}

// Scenes of particles of every size down to specks of 9 pixels (3 across)
// and 13 pixels (5 across), sharp and blurred by 0.7 pixels, each turned by
// 90 and 45 degrees, mirrored and framed twice as large: every share within
// 3 % of the truth, and read over drawn within 0.03 of the scene's own. Before, specks of 13 pixels
// read a third of their share sharp and nothing blurred: the filters wore
// them below the particle minimum at threshold, before their edges were
// measured.
TEST_F(Particulate, SpecksAndParticlesReadTheSameSharesTurnedMirroredAndFramedLarger) {
  const fs::path load = cellstest::Folder("PmaTurned"), save = cellstest::Folder("PmaTurnedOut");
  struct Base {
    const char* name;
    Layout layout;
    double speck, blur;
  };
  const std::vector<Base> bases = {{"particles", Layout::dense, 0, 0.5},
                                   {"varied", Layout::varied, 0, 0},
                                   {"specks13", Layout::touching, 2.0, 0},
                                   {"specks13blurred", Layout::dense, 2.0, 0.7},
                                   {"specks9", Layout::sparse, 1.5, 0}};
  struct Seen {
    const char* name;
    double turn;
    bool mirror;
    bool framed;
  };
  const std::vector<Seen> views = {{"", 0, false, false}, {"-turned90", 90, false, false}, {"-turned45", 45, false, false},
                                   {"-mirrored", 0, true, false}, {"-framed", 0, false, true}};
  std::vector<Stainedscene> scenes;
  std::vector<std::string> names;
  for (size_t b = 0; b < bases.size(); ++b)
    for (const Seen& v : views) {
      Scenestyle st;
      st.speck = bases[b].speck;
      st.blur = bases[b].blur;
      st.turn = v.turn;
      st.mirror = v.mirror;
      if (v.framed) st.framew = 1280, st.frameh = 960, st.dx = 300.4, st.dy = 211.7;
      scenes.push_back(Makescene(640, 480, bases[b].layout, UInt32(601 + b), st));
      char name[64];
      std::snprintf(name, sizeof name, "t%02zu-%s%s", names.size() + 1, bases[b].name, v.name);
      names.emplace_back(name);
      Writescene(load / (names.back() + ".tif"), scenes.back());
    }
  drive::Script(cellstest::Folderrunscript("Particulate Matter Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA);
  for (size_t i = 0; i < scenes.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const double truth = scenes[i].share();
    ASSERT_GT(truth, 0);
    EXPECT_EQ(Imagestatus[i + 1], Imagestate::Accepted);
    EXPECT_NEAR(Imagepmpercent[i + 1], truth, 0.03 * truth);
    // Small specks cover a pixel more or less as they fall on the grid: the
    // shares are compared as read over drawn.
    const size_t base = i - i % views.size();
    EXPECT_NEAR(Imagepmpercent[i + 1] / truth, Imagepmpercent[base + 1] / scenes[base].share(), 0.03) << "against " << names[base];
  }
}

// One image through the Shift variant: the share, and the map that stays.
TEST_F(Particulate, OneImageFromTheShiftedMenuItem) {
  const fs::path dir = cellstest::Folder("Pma");
  const Stainedscene sc = Makescene(640, 480, Layout::dense, 7);
  Writescene(dir / "cells1.tif", sc);
  drive::Script("menu shift Brisca > Particulate Matter Analysis...\n"
                "dialog click 37\n"
                "file " + dir.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "cells1.tif").string() + "\n");
  Play();
  EXPECT_EQ(Imagecellscount[1], SInt32(sc.nuclei.size())) << "cells apart, one nucleus each";
  EXPECT_NEAR(Pmaresult, sc.share(), 0.02 * sc.share());
  SInt64 nuclei = 0;
  for (const Nucleus& n : sc.nuclei) nuclei += n.area;
  EXPECT_NEAR(double(Pmaarea.nucl), double(nuclei), 0.03 * double(nuclei));
  ASSERT_NE(Mapinfo, nullptr);
  EXPECT_FALSE(DoingBRISCA || Cellsingleimage);
}

TEST_F(Particulate, AGreyImageIsRefused) {
  const fs::path dir = cellstest::Folder("PmaGrey");
  cellstest::Writetiff(dir / "grey.tif", 64, 48, [](SInt32 x, SInt32) { return UInt8(x); });
  drive::Script("menu shift Brisca > Particulate Matter Analysis...\n"
                "dialog click 37\n"
                "file " + dir.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "grey.tif").string() + "\n"
                "dialog click 1\n");
  Play();
  EXPECT_FALSE(DoingBRISCA);
  EXPECT_EQ(Npics, 0) << "the refused image is closed, no work image made";
}

// A folder of two images and a sub-folder of one: each share logged, the
// text histogram and summaries per folder, the tables in the save folder.
TEST_F(Particulate, AFolderTreeIsAnalysedFolderByFolder) {
  const fs::path load = cellstest::Folder("PmaTree"), save = cellstest::Folder("PmaTreeOut");
  fs::create_directories(load / "Later");
  const Stainedscene a = Makescene(480, 360, Layout::sparse, 1), b = Makescene(480, 360, Layout::dense, 2);
  const Stainedscene c = Makescene(480, 360, Layout::varied, 3);
  Writescene(load / "c1.tif", a);
  Writescene(load / "c2.tif", b);
  Writescene(load / "Later" / "d1.tif", c);
  drive::Script(cellstest::Folderrunscript("Particulate Matter Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA);
  const double first = (a.share() + b.share()) / 2;
  EXPECT_NEAR(Folderpmmean[0], first, 0.02 * first);
  EXPECT_NEAR(Folderpmmean[1], c.share(), 0.02 * c.share());
  bool summary = false, later = false;
  for (const std::string& l : cellstest::Loglines()) {
    summary |= l.find("PM Analysis Summary") != std::string::npos;
    later |= l.find("Analysis Summary for 'Later'") != std::string::npos;
  }
  EXPECT_TRUE(summary && later);
  int tables = 0;
  for (const auto& e : fs::directory_iterator(save)) tables += e.path().filename().string().rfind("PM-", 0) == 0;
  EXPECT_EQ(tables, 2);
  EXPECT_FALSE(fs::exists(save / "Log-Crash.txt"));
}

// Pre-processed greyscale images are measured by their histograms alone.
TEST_F(Particulate, PreprocessedGreyImagesAreMeasuredByTheirHistograms) {
  const fs::path load = cellstest::Folder("PmaPre"), save = cellstest::Folder("PmaPreOut");
  // Cells at one grey, a tenth of them dark particles, a white ground.
  for (const char* n : {"p1.tif", "p2.tif"})
    cellstest::Writetiff(load / n, 200, 100, [](SInt32 x, SInt32 y) -> UInt8 {
      if (x < 20) return 255;
      return (x % 10 == 0 && y % 2 == 0) ? 40 : UInt8(150 + (x + y) % 7);
    });
  drive::Script(
      cellstest::Folderrunscript("Particulate Matter Analysis...", load, save, "dialog click 50\ndialog click 51\n"));
  Play();
  EXPECT_FALSE(DoingBRISCA);
  EXPECT_EQ(Npics, 0);
  // The ground is below bin 5; of the rest a twentieth is particles.
  EXPECT_NEAR(Imagepmpercent[1], 5.0, 0.01);
  EXPECT_NEAR(Folderpmmean[0], 5.0, 0.01);
}

}  // namespace

namespace {

// Both analyses on a machine short of memory, from the Brisca menu: an
// image the undo buffer cannot hold (none made at start-up, or one too
// small, as Edit > Undo Options sets it), or one whose work images find no
// memory (the memory budget), is left out of the run and its row says so
// and why. A folder run goes on without an alert, its other images are
// analysed as ever, and the statistics hold them alone; a single run says
// why in one alert. The particulate analysis alerted for every work image
// and waited, then logged a row of zeros (or nothing); both alerted once for
// every image whose work images found no memory.
struct Analysis {
  const char* item;     // as the Brisca menu shows it
  const char* single;   // as it shows it with Shift held
  const char* leftout;  // what the row of an image left out says
  bool parasites;
};
const Analysis kAnalyses[] = {{"Parasite Counting Analysis...", "PCA For Single Image...", "not counted", true},
                              {"Particulate Matter Analysis...", "PMA For Single Image...", "not analysed", false}};
// More than 1 MB a slice.
constexpr SInt32 kLargew = 1100, kLargeh = 1000;
const SInt64 kLargeslice = SInt64(kLargew) * kLargeh;

class Lowmemory : public cellstest::Cellstest {
 protected:
  void TearDown() override {
    SetMemoryBudget(0);
    Cellstest::TearDown();
  }

  // A folder of three images for analysis a, the large one at `large` (1
  // to 3, as the run numbers them), the others small: each small one's
  // truth (its parasites, or its particle share) by number.
  fs::path folder(const Analysis& a, const std::string& name, int large, std::map<int, double>& truth) {
    const fs::path dir = cellstest::Folder(name);
    truth.clear();
    for (int n = 1; n <= 3; ++n) {
      const fs::path file = dir / (std::to_string(n) + (n == large ? "-large.tif" : "-small.tif"));
      if (a.parasites) {
        const std::vector<SInt32> per = n == large ? std::vector<SInt32>(7, 2) : n == 1 ? std::vector<SInt32>{1, 2}
                                                                                        : std::vector<SInt32>{3, 1};
        const smear::Smear s = n == large ? smear::Make(per, kLargew, kLargeh) : smear::Make(per, 300, 160);
        smear::Writergbtiff(file, s);
        if (n != large) truth[n] = double(s.parasites.size());
      } else {
        const Stainedscene sc = n == large ? Makescene(kLargew, kLargeh, Layout::dense, 40)
                                           : Makescene(481, 361, Layout::dense, UInt32(40 + n));
        Writescene(file, sc);
        if (n != large) truth[n] = sc.share();
      }
    }
    return dir;
  }

  // The final log of the run just ended (then removed, so that the next
  // run's is the only one there).
  static std::string finallog(const fs::path& save) {
    std::string text;
    for (const auto& e : fs::directory_iterator(save))
      if (e.path().filename().string().rfind("Log-", 0) == 0) {
        text += Slurp(e.path());
        fs::remove(e.path());
      }
    return text;
  }

  // The row of image n left out, as the log holds it.
  static std::string row(const Analysis& a, int n, const std::string& why) {
    return (a.parasites ? "\t  " + std::to_string(n) + "\t" : "  " + std::to_string(n) + " ") + a.leftout + ": " + why;
  }

  // A folder run of a over load, unattended (an alert would wait for an
  // answer the script does not give): the images in `leftout` are left out
  // for `why`, the others analysed as at full memory.
  void folderrun(const Analysis& a, const fs::path& load, const std::map<int, double>& truth,
                 const std::vector<int>& leftout, const std::string& why, SInt64 budget = 0) {
    const fs::path save = cellstest::Folder(load.filename().string() + "Out");
    drive::Script(cellstest::Folderrunscript(a.item, load, save));
    if (budget > 0) SetMemoryBudget(MemoryInUse() + budget);
    Play();
    SetMemoryBudget(0);
    EXPECT_FALSE(DoingBRISCA || DoingPCA);
    EXPECT_EQ(Npics, 0);
    const std::string log = finallog(save);
    for (int n : leftout) {
      EXPECT_EQ(Imagestatus[size_t(n)], Imagestate::Absent) << n;
      EXPECT_NE(log.find(row(a, n, why)), std::string::npos) << "the row of image " << n << " says why\n" << log;
    }
    for (const auto& [n, value] : truth) {
      EXPECT_EQ(Imagestatus[size_t(n)], Imagestate::Accepted) << n;
      if (a.parasites) EXPECT_EQ(Imageparacount[size_t(n)], SInt32(value)) << n;
      else EXPECT_NEAR(Imagepmpercent[size_t(n)], value, 0.02 * value) << n;
    }
    EXPECT_NE(log.find("Images =   " + std::to_string(truth.size())), std::string::npos)
        << "only the images analysed\n" << log;
    EXPECT_EQ(log.find(Memorymessagetext().str()), std::string::npos) << "the row says it in its own words\n" << log;
  }

  // A single run of a on image: one alert, whose text is `said`; with `why`
  // the run went on and the image's row says why it was left out, without
  // the run did not start.
  void singlerun(const Analysis& a, const fs::path& image, const std::string& said, const std::string& why = "",
                 SInt64 budget = 0) {
    const fs::path save = cellstest::Folder(image.parent_path().filename().string() + "One");
    // The run lets its log redraw, which takes a look for input: the alert
    // is answered once it is up (the waits before it pass meanwhile).
    std::string waits;
    if (!why.empty())
      for (int k = 0; k < 20; ++k) waits += "wait 1\n";
    drive::Script(std::string("menu shift Brisca > ") + a.single + "\ndialog click 37\nfile " + save.string() +
                  "\ndialog click 1\nfile " + image.string() + "\n" + waits + "alert click 1\n");
    if (budget > 0) SetMemoryBudget(MemoryInUse() + budget);
    Play();
    SetMemoryBudget(0);
    EXPECT_FALSE(DoingBRISCA || DoingPCA || Cellsingleimage);
    EXPECT_EQ(GetParamText(0).str(), said);
    const std::string log = finallog(save);
    if (why.empty()) {
      EXPECT_EQ(Npics, 0) << "the image is closed";
      EXPECT_EQ(log, "") << "no run";
    } else {
      EXPECT_NE(log.find(row(a, 1, why)), std::string::npos) << log;
    }
    Closeallimagesquietly();
  }
};

TEST_F(Lowmemory, AnImageTheUndoBufferCannotHoldIsLeftOutAndSaysSo) {
  savesettings = true;  // the next tests start with the built-in buffer again
  struct Case {
    const char* name;
    std::function<void()> start;
    std::string why, advice;
    bool all;  // every image is left out, small or large
  };
  const Case cases[] = {
      {"no undo buffer",
       [] {
         // Start-up finds too little memory for the undo buffer (16 MB).
         // It says so, one alert for each buffer it could not have.
         Stopprogram();
         SetMemoryBudget(MemoryInUse() + (12 << 20));
         dialogdrive::Peek peek({2});
         cellstest::Startwithcellsmenu("peek\nalert click 1\npeek\nalert click 1\npeek\nalert click 1\n");
         SetMemoryBudget(0);
         EXPECT_EQ(Undobuf, nullptr);
         EXPECT_EQ(drive::Headless().pending(), 0u) << "an alert for each buffer";
         ASSERT_FALSE(peek.seen.empty());
         EXPECT_TRUE(peek.seen[0].texts[0].find("Undo buffer") != std::string::npos) << peek.seen[0].texts[0];
       },
       "there is no undo buffer (too little memory when Orvane started)",
       "Close other programs or lower the Buffer size in Undo Options (Option-Undo), then restart Orvane.", true},
      {"an undo buffer of 1 MB",
       [] {
         Stopprogram();
         cellstest::Startwithcellsmenu();
         drive::Script("menu option Edit > Undo Options...\n"
                       "dialog type 7 1\n"
                       "dialog click 1\n"
                       "alert click 1\n"
                       "menu File > Record Preferences\n");
         Play();
         Stopprogram();
         cellstest::Startwithcellsmenu();
         EXPECT_EQ(Undobufsize, 1 << 20);
       },
       "the image (1075 K) is larger than the undo buffer (1024 K)",
       "Raise the Buffer size in Undo Options (Option-Undo), then restart Orvane.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start();
    std::vector<fs::path> loads;
    for (const Analysis& a : kAnalyses) {
      SCOPED_TRACE(a.item);
      std::map<int, double> truth;
      const std::string name = std::string("Undo") + (c.all ? "None" : "Small") + (a.parasites ? "Pca" : "Pma");
      loads.push_back(folder(a, name, 2, truth));
      if (c.all) truth.clear();
      folderrun(a, loads.back(), truth, c.all ? std::vector<int>{1, 2, 3} : std::vector<int>{2}, c.why);
    }
    // The single runs last: the menu's items read as Shift left them.
    for (size_t k = 0; k < loads.size(); ++k) {
      const Analysis& a = kAnalyses[k];
      SCOPED_TRACE(std::string("one image, ") + a.item);
      singlerun(a, loads[k] / "2-large.tif", "2-large.tif cannot be analysed: " + c.why + ". " + c.advice);
    }
  }
}

TEST_F(Lowmemory, AnImageWhoseWorkImagesFindNoMemoryIsLeftOutAndTheRunGoesOn) {
  // Room to open the large image (three slices) with the reserve every
  // block leaves (500,000 bytes), none for its first full-size work image.
  const SInt64 budget = 3 * kLargeslice + (1 << 20);
  const std::string why = "too little memory for its work images";
  std::vector<fs::path> middles;
  for (const Analysis& a : kAnalyses)
    for (int large : {1, 2}) {
      SCOPED_TRACE(std::string(a.item) + (large == 1 ? ", the first image" : ", the middle image"));
      std::map<int, double> truth;
      const std::string name = "Work" + std::to_string(large) + (a.parasites ? "Pca" : "Pma");
      const fs::path load = folder(a, name, large, truth);
      folderrun(a, load, truth, {large}, why, budget);
      if (large == 2) middles.push_back(load);
    }
  // One image: the memory alert, once (the single runs last, as above).
  for (size_t k = 0; k < middles.size(); ++k) {
    SCOPED_TRACE(std::string("one image, ") + kAnalyses[k].item);
    singlerun(kAnalyses[k], middles[k] / "2-large.tif", Memorymessagetext().str(), why, budget);
  }
}

}  // namespace

