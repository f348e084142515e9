// Lipid bodies on a generated auramine image of rod-shaped cells and its
// Nile-red partner, shifted, with spots of known count in each cell: from the
// Brisca menu, with the spots counted again by a second program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cells/cellrun.h"
#include "cells/lipidbodies.h"
#include "cells/straighten.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "display/closing.h"
#include "shell/testing/start.h"
#include "display/testing/images.h"

namespace {

struct Rod {
  double x1, y1, x2, y2;
  std::vector<double> spots;  // positions along the rod, 0..1
};

// Three cells in their own bands, the topmost first; 1, 3 and 2 lipid bodies.
const std::vector<Rod> kRods = {
    {90, 50, 160, 58, {0.5}},
    {80, 120, 160, 112, {0.2, 0.5, 0.8}},
    {90, 190, 155, 202, {0.3, 0.7}},
};
constexpr double kHalfwidth = 5.5;
constexpr SInt16 kDx = 4, kDy = -3;

double distToRod(const Rod& r, double x, double y, double& along) {
  const double vx = r.x2 - r.x1, vy = r.y2 - r.y1, l2 = vx * vx + vy * vy;
  along = std::clamp(((x - r.x1) * vx + (y - r.y1) * vy) / l2, 0.0, 1.0);
  return std::hypot(x - (r.x1 + along * vx), y - (r.y1 + along * vy));
}

// A fine texture the two images share, so that their correlation has a sharp peak.
double speckle(SInt32 x, SInt32 y) {
  UInt32 h = UInt32(x) * 73856093u ^ UInt32(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return double(h % 7);
}

// Fluorescence: bright (low values) on dark (high values).
UInt8 auraminein(const std::vector<Rod>& rods, SInt32 x, SInt32 y) {
  double v = 215 - speckle(x, y);
  for (const Rod& r : rods) {
    double t;
    const double d = distToRod(r, x, y, t);
    if (d < kHalfwidth + 1) v = std::min(v, 215 - 170 * std::clamp(kHalfwidth + 1 - d, 0.0, 1.0));
  }
  return UInt8(v);
}

// The same cells, dimmer, with the spots, moved by (kDx, kDy).
UInt8 nileredin(const std::vector<Rod>& rods, SInt32 x, SInt32 y) {
  const double sx = x - kDx, sy = y - kDy;
  double v = 215 - speckle(SInt32(sx), SInt32(sy));
  for (const Rod& r : rods) {
    double t;
    const double d = distToRod(r, sx, sy, t);
    if (d < kHalfwidth + 1) v = std::min(v, 215 - 120 * std::clamp(kHalfwidth + 1 - d, 0.0, 1.0));
    for (double s : r.spots) {
      const double px = r.x1 + s * (r.x2 - r.x1), py = r.y1 + s * (r.y2 - r.y1);
      const double e = std::hypot(sx - px, sy - py);
      // A lipid body brightens what lies under it (towards 5), and nothing far off.
      v -= (v - 5) * std::exp(-e * e / (2 * 1.6 * 1.6));
    }
  }
  return UInt8(v);
}


PicInfo* titled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (PicInfo* p = Getinfoforwin(Picwindow[k]); p->Title.str() == t) return p;
  return nullptr;
}

// Spots along the cell's axis: the runs of the axis rows' mean darker than
// half way between the cell's own level and the darkest.
SInt32 spotsAlongAxis(const PicInfo* p) {
  const UInt8* b = reinterpret_cast<const UInt8*>(p->PixelBase);
  const SInt32 y0 = p->ImageHeight / 2;
  std::vector<double> prof(size_t(p->ImageWidth));
  double hi = 0;
  for (SInt32 x = 0; x < p->ImageWidth; ++x) {
    double s = 0;
    for (SInt32 y = y0 - 1; y <= y0 + 1; ++y) s += b[y * p->RowBytes + x];
    prof[size_t(x)] = s / 3;
    hi = std::max(hi, prof[size_t(x)]);
  }
  // The cell's level: the median of the axis inside it (the straightened
  // image runs on over the ground at both ends).
  std::vector<double> sorted;
  for (double v : prof)
    if (v > hi / 4) sorted.push_back(v);
  std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
  const double level = (sorted[sorted.size() / 2] + hi) / 2;
  SInt32 runs = 0;
  bool in = false;
  for (double v : prof) {
    const bool now = v > level;
    if (now && !in) ++runs;
    in = now;
  }
  return runs;
}

class Lipidbodies : public ::testing::Test {
 protected:
  void SetUp() override { cellstest::Startwithcellsmenu(); }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

TEST(Lipidsteps, TransitionsRoundANeighbourhood) {
  const struct {
    UInt8 n[8];
    SInt32 t;
  } cases[] = {
      {{0, 0, 255, 0, 0, 0, 0, 0}, 1},        // only the upper right: an end point
      {{0, 0, 0, 255, 0, 0, 0, 255}, 2},      // the middle of a horizontal line
      {{255, 0, 0, 0, 0, 0, 0, 0}, 1},        // the circle closes from the last to the first
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},          // alone
      {{255, 255, 255, 255, 255, 255, 255, 255}, 0},
      {{0, 128, 255, 0, 0, 0, 0, 0}, 0},      // only exactly 0 then exactly 255 counts
  };
  for (const auto& c : cases) EXPECT_EQ(Counttransitions(c.n), c.t);
}

TEST_F(Lipidbodies, TitlesChooseTheStainAndThePartner) {
  const struct {
    const char* front;
    const char* other;
    const char* message;  // nullptr: both are found
  } cases[] = {
      {"slide Aur.tif", "slide NR.tif", nullptr},
      {"slide NR.tif", "slide Aur.tif", nullptr},
      {"slide Aur.tif", "slide nr.tif", "Cannot find corresponding image with nile-red stain 'slide NR.tif'."},
      {"slide NR.tif", "slide aur.tif", "Cannot find corresponding image with auramine stain 'slide Aur.tif'."},
      {"Laurinr.tif", "x.tif",
       "Image \"Laurinr.tif\" cannot be identified unambiguously as auramine or nile-red stain: its title must hold either "
       "\"Aur\" or \"NR\", not both. Rename the images (\"slide Aur\", \"slide NR\") and try again."},
      {"plain.tif", "x.tif",
       "Image \"plain.tif\" cannot be identified unambiguously as auramine or nile-red stain: its title must hold either "
       "\"Aur\" or \"NR\", not both. Rename the images (\"slide Aur\", \"slide NR\") and try again."},
  };
  for (const auto& c : cases) {
    PicInfo* other = cellstest::Newimage(64, 64, c.other, [](SInt32, SInt32) -> UInt8 { return 9; });
    PicInfo* front = cellstest::Newimage(64, 64, c.front, [](SInt32, SInt32) -> UInt8 { return 7; });
    Play();
    if (c.message) dialogdrive::ClickAlertItem(1);
    const bool found = Identifystain();
    Play();
    EXPECT_EQ(found, c.message == nullptr) << c.front;
    if (c.message) EXPECT_EQ(GetParamText(0).str(), c.message) << c.front;
    else EXPECT_TRUE((Aurinfo == front && Nrinfo == other) || (Nrinfo == front && Aurinfo == other)) << c.front;
    Getridofwindow(front);
    Getridofwindow(other);
  }
}

// The pair of images of the cells on a w x h field, the auramine one in
// front, and Brisca > Lipid Bodies chosen.
void runlipidbodies(SInt32 w, SInt32 h, const std::vector<Rod>& rods) {
  cellstest::Newimage(SInt16(w), SInt16(h), "field NR.tif", [&](SInt32 x, SInt32 y) { return nileredin(rods, x, y); });
  cellstest::Newimage(SInt16(w), SInt16(h), "field Aur.tif", [&](SInt32 x, SInt32 y) { return auraminein(rods, x, y); });
  Play();
  drive::Script("menu Brisca > Lipid Bodies\n");
  Play();
  UnsavedResults = false;
}

TEST_F(Lipidbodies, CellsAreStraightenedInBothStainsFromTheMenu) {
  runlipidbodies(256, 256, kRods);
  EXPECT_EQ(Lbadx, -kDx);
  EXPECT_EQ(Lbady, -kDy);
  EXPECT_FALSE(DoingLBA || DoingBRISCA) << "the run flags are cleared";
  ASSERT_EQ(Lbacellcount, SInt16(kRods.size()));
  ASSERT_TRUE(titled("Aur Cells"));
  const std::string dir = cellstest::Folder("lipid").string();
  std::vector<SInt32> ours;
  for (size_t c = 1; c <= kRods.size(); ++c) {
    const std::string n = std::to_string(c);
    EXPECT_TRUE(titled("Cell " + n)) << n;
    EXPECT_TRUE(titled("LB in Cell " + n)) << n;
    ASSERT_TRUE(titled("AurStr C" + n)) << n;
    const PicInfo* lb = titled("NRstr C" + n);
    ASSERT_TRUE(lb) << n;
    ours.push_back(spotsAlongAxis(lb));
    EXPECT_EQ(ours.back(), SInt32(kRods[c - 1].spots.size())) << "lipid bodies in cell " << n;
    std::ofstream f(dir + "/c" + n + ".pgm", std::ios::binary);
    f << "P5 " << lb->ImageWidth << " " << lb->ImageHeight << " 255\n";
    for (SInt32 y = 0; y < lb->ImageHeight; ++y)
      f.write(reinterpret_cast<const char*>(lb->PixelBase) + y * lb->RowBytes, lb->ImageWidth);
  }
  // A second program labels the dark spots of each straightened Nile-red cell.
  const std::string py = dir + "/count.py";
  std::ofstream(py) << "import sys, numpy as np\nfrom scipy import ndimage\n"
                       "for n in sys.argv[1:]:\n"
                       "    d = open(n, 'rb').read().split(b'\\n', 1)\n"
                       "    w, h = map(int, d[0].split()[1:3])\n"
                       "    a = np.frombuffer(d[1], np.uint8).reshape(h, w).astype(float)\n"
                       "    cell = np.median(a[a > a.max() / 4])\n"
                       "    lab, k = ndimage.label(a > (cell + a.max()) / 2)\n"
                       "    print(k)\n";
  std::string cmd = "/usr/bin/python3 " + py;
  for (size_t c = 1; c <= kRods.size(); ++c) cmd += " " + dir + "/c" + std::to_string(c) + ".pgm";
  FILE* out = popen((cmd + " 2>/dev/null").c_str(), "r");
  ASSERT_TRUE(out);
  std::vector<SInt32> theirs;
  SInt32 k = 0;
  while (std::fscanf(out, "%d", &k) == 1) theirs.push_back(k);
  if (pclose(out) != 0 || theirs.size() != kRods.size()) GTEST_SKIP() << "numpy and scipy are not available";
  for (size_t c = 0; c < kRods.size(); ++c) EXPECT_EQ(theirs[c], SInt32(kRods[c].spots.size())) << "cell " << c + 1;
}

// The test's cells seen elsewhere: turned by degrees about the middle of
// their 256-pixel field, mirrored (first) when asked, and moved by (dx, dy).
std::vector<Rod> placed(double degrees, bool mirror, double dx, double dy) {
  const double a = degrees * M_PI / 180, c = std::cos(a), sn = std::sin(a);
  std::vector<Rod> rods = kRods;
  for (Rod& r : rods)
    for (double* p : {&r.x1, &r.x2}) {
      double& x = *p;
      double& y = p == &r.x1 ? r.y1 : r.y2;
      if (mirror) x = 255 - x;
      const double u = x - 127.5, v = y - 127.5;
      x = 127.5 + u * c - v * sn + dx;
      y = 127.5 + u * sn + v * c + dy;
    }
  return rods;
}

// The cells in the middle and in a corner of frames from 256 to 2000 pixels
// wide, and turned by 90 and 45 degrees, mirrored and framed twice as large:
// the Nile-red image is moved by its true shift and every cell's lipid bodies
// are found in its straightened Nile-red image. Before, the shift came from a
// correlation image read in 8 bits (the first pixel of its plateau: a pixel
// or two off, a dozen on a large frame) over a square centred on the frame,
// which on a large frame missed cells off the middle: the Nile-red image was
// moved by the whole search range and its straightened cells showed ground.
TEST_F(Lipidbodies, EveryFrameAndViewFindsTheShiftAndTheLipidBodies) {
  struct View {
    std::string name;
    SInt32 w, h;
    std::vector<Rod> rods;
  };
  std::vector<View> views;
  for (const SInt32 w : {256, 1000, 1250, 2000}) {
    const SInt32 h = w * 3 / 4;
    views.push_back({"middle" + std::to_string(w), w, h, placed(0, false, w / 2.0 - 128, h / 2.0 - 128)});
    if (w > 256) views.push_back({"corner" + std::to_string(w), w, h, placed(0, false, w - 230, h - 240)});
  }
  views.push_back({"turned90", 600, 450, placed(90, false, 172, 97)});
  views.push_back({"turned45", 600, 450, placed(45, false, 172, 97)});
  views.push_back({"mirrored", 600, 450, placed(0, true, 172, 97)});
  views.push_back({"framed", 1200, 900, placed(0, false, 472, 322)});
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    runlipidbodies(v.w, v.h, v.rods);
    EXPECT_EQ(Lbadx, -kDx);
    EXPECT_EQ(Lbady, -kDy);
    ASSERT_EQ(Lbacellcount, SInt16(kRods.size()));
    // The cells are numbered as their ends are met: compare the counts as a set.
    std::vector<SInt32> found, truth;
    for (size_t c = 1; c <= kRods.size(); ++c) {
      const PicInfo* lb = titled("NRstr C" + std::to_string(c));
      ASSERT_TRUE(lb) << c;
      EXPECT_TRUE(titled("LB in Cell " + std::to_string(c))) << c;
      found.push_back(spotsAlongAxis(lb));
      truth.push_back(SInt32(kRods[c - 1].spots.size()));
    }
    std::sort(found.begin(), found.end());
    std::sort(truth.begin(), truth.end());
    EXPECT_EQ(found, truth);
    Closeallimagesquietly();
  }
}

// Short rods on a grid, more than the cell table holds: the first 100 are
// straightened and the user is told.
TEST_F(Lipidbodies, MoreCellsThanTheTableHoldsAreBounded) {
  auto grid = [](SInt32 x, SInt32 y, bool nr) -> UInt8 {
    const SInt32 gx = x / 46, gy = y / 46, lx = x % 46, ly = y % 46;
    if (gx > 10 || gy > 9) return 215;
    const bool in = lx >= 8 && lx < 38 && ly >= 21 && ly < 25;
    if (!in) return 215;
    return nr && lx >= 22 && lx < 25 ? 10 : 45;
  };
  cellstest::Newimage(512, 512, "grid NR.tif", [&](SInt32 x, SInt32 y) { return grid(x, y, true); });
  cellstest::Newimage(512, 512, "grid Aur.tif", [&](SInt32 x, SInt32 y) { return grid(x, y, false); });
  Play();
  drive::Script("menu Brisca > Lipid Bodies\n");
  dialogdrive::ClickAlertItem(1);
  Play();
  UnsavedResults = false;
  EXPECT_EQ(GetParamText(0).str(), "The cell table is full: only the first 100 cells are straightened.");
  EXPECT_EQ(Lbacellcount, kMaxLbacells);
  EXPECT_TRUE(titled("LB in Cell 100"));
  EXPECT_FALSE(titled("LB in Cell 101"));
}

}  // namespace
