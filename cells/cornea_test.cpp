// The cornea cell count on a generated mosaic of cells with known sizes,
// from the Brisca menu, and the statistics of known sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cells/cornea.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/testing/tiffgen.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "display/testing/images.h"

namespace {

bool anyTitled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k])->Title.str() == t) return true;
  return false;
}

// What the session log gives for the mode ("" when it gives none).
std::string Modesaid() {
  std::string said;
  for (const std::string& l : cellstest::Loglines())
    if (const size_t at = l.find("Cell Size Mode  = "); at != std::string::npos) said = l.substr(at + 18);
  return said;
}

class Cornea : public ::testing::Test {
 protected:
  void SetUp() override {
    cellstest::Startwithcellsmenu();
    UnsavedResults = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

// A corneal mosaic: the cells of sites on a hexagonal lattice of the given
// spacing, jittered, turned and placed in a frame; borders about 2 pixels
// wide, dark (55 in a file whose zero is black) between pale interiors
// (185), each pixel the share of it a border covers, and a little noise. The truth is each cell's area and
// whether it lies whole inside the square the count analyses.
struct Site {
  double x, y;
};
struct Mosaicscene {
  SInt32 w = 0, h = 0;
  std::vector<Site> sites;
};
Mosaicscene Makemosaic(SInt32 w, SInt32 h, double spacing, double jitter, unsigned seed) {
  Mosaicscene m;
  m.w = w, m.h = h;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> j(-jitter * spacing, jitter * spacing);
  const double rowh = spacing * std::sqrt(3.0) / 2;
  for (SInt32 r = -2; r * rowh < h + 2 * spacing; ++r)
    for (SInt32 c = -2; c * spacing < w + 2 * spacing; ++c) m.sites.push_back({c * spacing + (r % 2 ? spacing / 2 : 0) + j(rng), r * rowh + j(rng)});
  return m;
}
// The same mosaic turned by degrees about its middle into a frame holding it,
// mirrored (first) when asked, and placed at (dx, dy) in a frame of fw x fh.
Mosaicscene Placemosaic(const Mosaicscene& m, double degrees, bool mirror, SInt32 fw, SInt32 fh, double dx, double dy) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const SInt32 tw = SInt32(std::ceil(std::abs(m.w * c) + std::abs(m.h * s) - 1e-9));
  const SInt32 th = SInt32(std::ceil(std::abs(m.w * s) + std::abs(m.h * c) - 1e-9));
  Mosaicscene out;
  out.w = fw > 0 ? fw : tw, out.h = fh > 0 ? fh : th;
  for (Site p : m.sites) {
    if (mirror) p.x = m.w - 1 - p.x;
    const double u = p.x - (m.w - 1) / 2.0, v = p.y - (m.h - 1) / 2.0;
    out.sites.push_back({(tw - 1) / 2.0 + u * c - v * s + dx, (th - 1) / 2.0 + u * s + v * c + dy});
  }
  return out;
}
// The two nearest sites of (x, y) and their distances, from a grid of buckets.
struct Nearest {
  const Mosaicscene& m;
  double cell;
  SInt32 bw, bh;
  std::vector<std::vector<SInt32>> buckets;
  SInt32 bucketof(double v) const { return SInt32(std::floor(v / cell)) + 4; }
  explicit Nearest(const Mosaicscene& scene, double spacing) : m(scene), cell(spacing) {
    bw = bucketof(m.w) + 6, bh = bucketof(m.h) + 6;
    buckets.resize(size_t(bw) * size_t(bh));
    for (size_t i = 0; i < m.sites.size(); ++i) {
      const SInt32 u = bucketof(m.sites[i].x), v = bucketof(m.sites[i].y);
      if (u >= 0 && v >= 0 && u < bw && v < bh) buckets[size_t(v) * size_t(bw) + size_t(u)].push_back(SInt32(i));
    }
  }
  void find(double x, double y, SInt32& first, double& d1, double& d2) const {
    d1 = d2 = 1e300;
    first = -1;
    const SInt32 bx = bucketof(x), by = bucketof(y);
    for (SInt32 v = std::max(by - 2, 0); v <= std::min(by + 2, bh - 1); ++v)
      for (SInt32 u = std::max(bx - 2, 0); u <= std::min(bx + 2, bw - 1); ++u)
        for (SInt32 i : buckets[size_t(v) * size_t(bw) + size_t(u)]) {
          const double dx = x - m.sites[size_t(i)].x, dy = y - m.sites[size_t(i)].y, d = dx * dx + dy * dy;
          if (d < d1) d2 = d1, d1 = d, first = i;
          else if (d < d2) d2 = d;
        }
    d1 = std::sqrt(d1), d2 = std::sqrt(d2);
  }
};
struct Mosaictruth {
  std::vector<UInt8> pixels;
  SInt32 whole = 0;   // cells inside the square, not touching its edge
  double size = 0;    // their mean size as the count gives it: the width of a disc of their area, doubled
};
Mosaictruth Rendermosaic(const Mosaicscene& m, double spacing) {
  Mosaictruth t;
  t.pixels.resize(size_t(m.w) * size_t(m.h));
  const Nearest near(m, spacing);
  // The square the count takes: the largest power of two, centred (in the
  // top part of a tall image).
  SInt32 side = 1;
  while (side <= std::min(m.w, m.h) / 2) side *= 2;
  const SInt32 left = (m.w - side) / 2, top = (m.h - side) / 2 - (m.h > m.w ? (m.h - m.w) / 2 : 0);
  std::vector<double> area(m.sites.size(), 0);
  std::vector<bool> cut(m.sites.size(), false);
  std::mt19937 rng(9);
  std::uniform_int_distribution<SInt32> noise(-3, 3);
  for (SInt32 y = 0; y < m.h; ++y)
    for (SInt32 x = 0; x < m.w; ++x) {
      double border = 0;
      for (int k = 0; k < 4; ++k) {
        SInt32 first;
        double d1, d2;
        near.find(x - 0.25 + 0.5 * (k % 2), y - 0.25 + 0.5 * (k / 2), first, d1, d2);
        if (first < 0) continue;  // no cell drawn here
        border += d2 - d1 < 2.0 ? 0.25 : 0;
        area[size_t(first)] += 0.25;
        const bool inside = x > left && x < left + side - 1 && y > top && y < top + side - 1;
        if (!inside) cut[size_t(first)] = true;
      }
      t.pixels[size_t(y) * size_t(m.w) + size_t(x)] = UInt8(std::clamp<long>(std::lround(185 - 130 * border) + noise(rng), 0, 255));
    }
  double sum = 0;
  for (size_t i = 0; i < m.sites.size(); ++i)
    if (area[i] > 0 && !cut[i]) {
      ++t.whole;
      sum += 2 * std::sqrt(4 * area[i] / M_PI);
    }
  t.size = t.whole ? sum / t.whole : 0;
  return t;
}

TEST(Corneastats, MeanMedianModeOfKnownSizes) {
  Corneastats s = Corneasizestats({10, 20, 30});
  EXPECT_DOUBLE_EQ(s.mean, 20.0);
  EXPECT_DOUBLE_EQ(s.median, 20.0);
  s = Corneasizestats({10, 20, 30, 40});
  EXPECT_DOUBLE_EQ(s.median, 20.0) << "the lower of the two middle ones";
  s = Corneasizestats({17});
  EXPECT_DOUBLE_EQ(s.sd, 0.0);
  EXPECT_DOUBLE_EQ(s.median, 17.0);
  // 46 lies beyond bin 22: out of the histogram and the mode, in the mean.
  s = Corneasizestats({4, 44, 46, 46});
  EXPECT_EQ(s.counts[2], 1);
  EXPECT_EQ(s.counts[22], 1);
  EXPECT_DOUBLE_EQ(s.mean, 35.0);
  s = Corneasizestats({});
  EXPECT_EQ(s.mean, 0.0) << "no cells: no division";
  // The mode is the fullest bin (the lower of two alike) only where a bin
  // holds more than one cell; each size once, or none in the histogram, has
  // none, which the log and the caption say.
  const struct {
    std::vector<double> sizes;
    const char *mean, *mode, *median;
  } modes[] = {{{20, 20.5, 30}, "23.5", "20 \xB1 1", "20.5"},          // bin 10 holds two
               {{20, 20, 30, 30, 40}, "28.0", "20 \xB1 1", "30.0"},    // two bins of two: the lower
               {{8, 30, 30.5, 31, 40}, "27.9", "30 \xB1 1", "30.5"},   // two in bin 15, one in 16
               {{10, 20, 30}, "20.0", "none", "20.0"},                 // one cell in each bin
               {{4, 44, 46, 46}, "35.0", "none", "44.0"},              // one in each bin, two beyond them
               {{17}, "17.0", "none", "17.0"},                         // one cell
               {{46, 50}, "48.0", "none", "46.0"},                     // none in the histogram
               {{}, "none", "none", "none"}};                          // no cell
  for (const auto& c : modes) {
    const Corneatexts t = Corneastattexts(Corneasizestats(c.sizes));
    SCOPED_TRACE(testing::PrintToString(c.sizes));
    EXPECT_EQ(t.mean, c.mean);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.median, c.median);
    EXPECT_EQ(t.sd == "none", c.sizes.empty());
  }
  for (const auto& [w, k] : std::vector<std::pair<SInt32, SInt32>>{
           {127, 0}, {128, 7}, {255, 7}, {256, 11}, {511, 11}, {512, 15}, {767, 15}, {768, 31}, {999, 31}, {1000, -1}})
    EXPECT_EQ(Corneakernel(w), k) << w;
}

TEST_F(Cornea, CellsOfAMosaicAreCountedAndSized) {
  // 256 pixels wide: the square is the whole image, and its cut cells touch.
  cellstest::Collectlog();
  PicInfo* src = cellstest::Newimage(256, 256, "mosaic.BMP", cellstest::Mosaic);
  Play();
  drive::Script("menu Brisca > Cornea Cell Count\n");
  Play();
  EXPECT_TRUE(anyTitled("mosaic cell sizes"));
  EXPECT_FALSE(anyTitled("Cells in mosaic.BMP")) << "the work windows are closed";
  EXPECT_NE(Info, src);
  EXPECT_EQ(Info->Title.str(), "mosaic cell sizes");
  // A hexagon 16 pixels across has the area of a disc 16.8 across: about 33.6
  // in the doubled image, less the thickened borders, plus 4.
  // The doubled square holds 246 whole cells (a labelling of its binary
  // image by a second program finds them and one strip of cut cells along
  // the edge, which the count leaves out).
  EXPECT_GE(Mcount, 236);
  EXPECT_LE(Mcount, 246);
  double sum = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) sum += User5[size_t(i)];
  EXPECT_GT(sum / Mcount, 24);
  EXPECT_LT(sum / Mcount, 40);
  for (SInt32 i = 2; i <= Mcount; ++i) EXPECT_LE(User5[size_t(i - 1)], User5[size_t(i)]) << "User5 is left sorted";
  bool mean = false;
  for (const std::string& l : cellstest::Loglines()) mean |= l.find("Cell Size Mean  = ") != std::string::npos;
  EXPECT_TRUE(mean);
  // Cells of one size: the mode is their fullest bin, as the sizes measured give it.
  SInt32 bins[23] = {}, fullest = 0;
  for (SInt32 i = 1; i <= Mcount; ++i)
    if (const long b = std::lround(User5[size_t(i)] / 2); b <= 22) ++bins[b];
  for (SInt32 b = 1; b <= 22; ++b)
    if (bins[b] > bins[fullest]) fullest = b;
  ASSERT_GT(bins[fullest], 1);
  char mode[32];
  std::snprintf(mode, sizeof mode, "%2d \xB1 1", int(2 * fullest));
  EXPECT_EQ(Modesaid(), mode);
}

TEST_F(Cornea, ImagesOutsideTheSizeRangeAreRefused) {
  for (const SInt16 w : {127, 1000}) {
    cellstest::Newimage(w, 64, "small", [](SInt32, SInt32) -> UInt8 { return 50; });
    Play();
    drive::Script("menu Brisca > Cornea Cell Count\n");
    dialogdrive::ClickAlertItem(1);
    Play();
    EXPECT_EQ(Info->Title.str(), "small") << "nothing else is made";
  }
}

// A mosaic written as a file whose zero is black, opened through File >
// Open and counted from the menu; Mcount and User5 hold the cells.
void countmosaic(const std::filesystem::path& f, const Mosaicscene& m, const Mosaictruth& t) {
  tiffgen::Plain p;
  p.width = m.w, p.height = m.h, p.pixels = t.pixels;
  tiffgen::Save(f.string(), tiffgen::Make(p));
  cellstest::Collectlog();
  UnsavedResults = false;  // the table of the mosaic before
  drive::Script("menu File > Open...\nfile " + f.string() + "\nmenu Brisca > Cornea Cell Count\n");
  Play();
}
double meansize() {
  double sum = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) sum += User5[size_t(i)];
  return Mcount ? sum / Mcount : 0;
}

// Mosaics of cells 12, 16 and 20 pixels apart on frames from 200 x 160 to
// 999 x 700 (every kernel of the sharpening), and one mosaic turned by 90 and
// 45 degrees, mirrored and framed twice as large: the count is that of the
// cells whole inside the analysed square (within 5 %, cells cut by the
// square's edge left out) and their mean size within 3 % of the truth, the
// same for every view of one mosaic. Before, the border threshold fell on
// the bright rim the sharpening leaves inside small cells and broke them
// into pieces (16-pixel cells at 512 x 512 read 18.5 for 33.6), and cells cut
// by the square's edge were closed by a line thinned along it and counted.
TEST_F(Cornea, MosaicsOfEverySizeAndFrameAreCountedAndSized) {
  const std::filesystem::path dir = cellstest::Folder("Mosaics");
  struct Case {
    std::string name;
    Mosaicscene m;
    double spacing;
  };
  std::vector<Case> cases;
  for (const double spacing : {12.0, 16.0, 20.0})
    for (const auto& [w, h] : std::vector<std::pair<SInt32, SInt32>>{{200, 160}, {450, 640}, {512, 512}, {999, 700}})
      cases.push_back({std::string("m").append(std::to_string(int(spacing))) + "-" + std::to_string(w) + "x" +
                           std::to_string(h),
                       Makemosaic(w, h, spacing, 0.12, unsigned(spacing + w)), spacing});
  // One tissue seen through frames of 450 x 360 as made, turned, mirrored,
  // and through one twice as large.
  const Mosaicscene tissue = Makemosaic(1100, 1000, 14, 0.15, 5);
  auto view = [&](double degrees, bool mirror, SInt32 fw, SInt32 fh) {
    const double a = degrees * M_PI / 180;
    const double tw = std::ceil(std::abs(tissue.w * std::cos(a)) + std::abs(tissue.h * std::sin(a)) - 1e-9);
    const double th = std::ceil(std::abs(tissue.w * std::sin(a)) + std::abs(tissue.h * std::cos(a)) - 1e-9);
    return Placemosaic(tissue, degrees, mirror, fw, fh, (fw - tw) / 2 + 0.3, (fh - th) / 2 + 0.6);
  };
  const size_t views = cases.size();
  cases.push_back({"base", view(0, false, 450, 360), 14});
  cases.push_back({"turned90", view(90, false, 360, 450), 14});
  cases.push_back({"turned45", view(45, false, 450, 360), 14});
  cases.push_back({"mirrored", view(0, true, 450, 360), 14});
  cases.push_back({"framed", view(0, false, 900, 720), 14});
  double basemean = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const Mosaictruth t = Rendermosaic(c.m, c.spacing);
    countmosaic(dir / (c.name + ".tif"), c.m, t);
    ASSERT_GT(t.whole, 0);
    EXPECT_NEAR(Mcount, t.whole, std::max(2.0, 0.05 * t.whole));
    EXPECT_NEAR(meansize(), t.size, 0.03 * t.size);
    if (i == views) basemean = meansize();
    if (i >= views) {
      EXPECT_NEAR(meansize(), basemean, 0.03 * basemean) << "against the mosaic as made";
    }
    Closeallimagesquietly();
  }
}

// Cells larger than the particle maximum (2,000 pixels of the doubled
// image) are not measured, and the log says how many.
TEST_F(Cornea, CellsTooLargeToMeasureAreReported) {
  const Mosaicscene m = Makemosaic(256, 256, 30, 0.1, 2);
  const Mosaictruth t = Rendermosaic(m, 30);
  countmosaic(cellstest::Folder("Large") / "large.tif", m, t);
  EXPECT_EQ(Mcount, 0);
  SInt32 said = -1;
  for (const std::string& l : cellstest::Loglines())
    if (l.find(" cells over 2000 pixels of the doubled image") != std::string::npos) said = std::atoi(l.c_str());
  EXPECT_NEAR(said, t.whole, std::max(2.0, 0.05 * t.whole)) << "the cells left out, as the log gives them";
  EXPECT_EQ(Modesaid(), "none") << "no cell measured: no mode";
}

// Five cells between straight borders, 10 to 26 pixels wide and 16 high:
// each size lies in a bin of its own, and no mode is given (it read the
// lowest of them), on the image as drawn and turned on its side.
TEST_F(Cornea, CellsOfDifferentSizesGiveNoMode) {
  const std::filesystem::path dir = cellstest::Folder("Strip");
  const SInt32 lines[] = {30, 42, 58, 78, 102, 130};
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "as drawn");
    Mosaicscene m;
    m.w = m.h = 160;
    Mosaictruth t;
    t.pixels.assign(160 * 160, 185);
    for (SInt32 y = 0; y < 160; ++y)
      for (SInt32 x = 0; x < 160; ++x) {
        const SInt32 u = turned ? y : x, v = turned ? x : y;
        bool border = (v >= 60 && v <= 61) || (v >= 78 && v <= 79);
        for (const SInt32 l : lines) border |= v >= 60 && v <= 79 && u >= l && u <= l + 1;
        if (border) t.pixels[size_t(y) * 160 + size_t(x)] = 55;
      }
    countmosaic(dir / (turned ? "turned.tif" : "strip.tif"), m, t);
    ASSERT_EQ(Mcount, 5);
    std::vector<long> bins;
    for (SInt32 i = 1; i <= Mcount; ++i) bins.push_back(std::lround(User5[size_t(i)] / 2));
    std::sort(bins.begin(), bins.end());
    EXPECT_EQ(std::unique(bins.begin(), bins.end()), bins.end()) << "each cell in a bin of its own";
    EXPECT_EQ(Modesaid(), "none");
    Closeallimagesquietly();
  }
}

// An image with unsaved changes is not closed: its changes would be lost.
TEST_F(Cornea, AnImageWithUnsavedChangesStaysOpen) {
  PicInfo* src = cellstest::Newimage(160, 160, "edited", cellstest::Mosaic);
  src->Changes = true;
  Play();
  const UInt8 corner = UInt8(src->PixelBase[0]);
  drive::Script("menu Brisca > Cornea Cell Count\n");
  Play();
  EXPECT_TRUE(anyTitled("edited"));
  EXPECT_TRUE(src->Changes);
  EXPECT_EQ(UInt8(src->PixelBase[0]), corner) << "the frame is taken out again";
}

}  // namespace
