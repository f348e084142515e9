// The particulate-matter analysis from the Brisca menu on generated cells
// with nuclei and dark particles of known areas, checked against a second
// program's count of the colours, and its area, veto and histogram rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "fileio/testing/tiffgen.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "morphology/particulate.h"
#include "platform/frontend/testing/driver.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// Pink cells with a yellow nucleus and `dots` dark particles each.
struct Scene {
  SInt64 cyto = 0, ptcl = 0;
};
Scene writescene(const fs::path& path, const std::vector<int>& dots) {
  const SInt32 w = 480, h = 360;
  tiffgen::Plain p;
  p.width = w;
  p.height = h;
  p.samples = 3;
  p.pixels.resize(size_t(w) * h * 3);
  const SInt32 offs[4][2] = {{-28, -18}, {26, -22}, {-24, 26}, {28, 24}};
  Scene sc;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      // A pale ground with sparse white specks, which the rolling ball rests on.
      const UInt8 g = x % 16 == 0 && y % 16 == 0 ? 255 : 232;
      UInt8 c[3] = {g, g, g};
      for (size_t k = 0; k < dots.size(); ++k) {
        const SInt32 cx = 75 + SInt32(k % 3) * 160, cy = 80 + SInt32(k / 3) * 180;
        const SInt32 d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 > 62 * 62) continue;
        c[0] = 230, c[1] = 180, c[2] = 190;
        bool dot = false;
        for (int j = 0; j < dots[k]; ++j)
          dot |= (x - cx - offs[j][0]) * (x - cx - offs[j][0]) + (y - cy - offs[j][1]) * (y - cy - offs[j][1]) <= 81;
        if (d2 <= 14 * 14) {
          c[0] = 250, c[1] = 230, c[2] = 20;
        } else {
          ++sc.cyto;
          if (dot) {
            c[0] = c[1] = c[2] = 40;
            ++sc.ptcl;
          }
        }
      }
      UInt8* o = &p.pixels[(size_t(y) * w + x) * 3];
      o[0] = c[0], o[1] = c[1], o[2] = c[2];
    }
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return sc;
}

// The particle share of the cell area outside the nuclei, by a second program.
double secondshare(const fs::path& tif) {
  std::string printed;
  if (!cellstest::Runpython(tif.parent_path() / "share.py",
                            "import sys\nimport numpy as np\nfrom skimage import io, measure\n"
                            "im = io.imread(sys.argv[1]).astype(int)\n"
                            "cell = im.sum(axis=2) < 690\n"
                            "nucl = (im[..., 2] < 60) & (im[..., 0] > 200)\n"
                            "dark = im.max(axis=2) < 100\n"
                            "print(100.0 * (dark & cell).sum() / (cell & ~nucl).sum())\n",
                            "'" + tif.string() + "'", printed))
    return -1;
  return std::atof(printed.c_str());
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

TEST_F(Particulate, TheParticleShareOfGeneratedCellsMatchesTheirAreas) {
  const fs::path dir = cellstest::Folder("Pma");
  const Scene sc = writescene(dir / "cells1.tif", {2, 4, 1, 3, 0, 2});
  const double known = 100.0 * double(sc.ptcl) / double(sc.cyto);
  drive::Script("menu shift Brisca > Particulate Matter Analysis...\n"
                "dialog click 37\n"
                "file " + dir.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "cells1.tif").string() + "\n");
  Play();
  EXPECT_EQ(Imagecellscount[1], 6);
  EXPECT_NEAR(Pmaresult, known, 1.0);
  const double second = secondshare(dir / "cells1.tif");
  if (second >= 0) {
    EXPECT_NEAR(Pmaresult, second, 1.0) << "a second program's count of the colours";
  }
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
  const Scene a = writescene(load / "c1.tif", {2, 2, 2, 2, 2, 2});
  const Scene b = writescene(load / "c2.tif", {1, 1, 1, 1, 1, 1});
  writescene(load / "Later" / "d1.tif", {3, 3, 3, 3, 3, 3});
  drive::Script("menu Brisca > Particulate Matter Analysis...\n"
                "dialog click 31\n"
                "file " + load.string() + "\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 1\n");
  Play();
  EXPECT_FALSE(DoingBRISCA);
  const double sa = 100.0 * double(a.ptcl) / double(a.cyto), sb = 100.0 * double(b.ptcl) / double(b.cyto);
  EXPECT_NEAR(Folderpmmean[0], (sa + sb) / 2, 1.0);
  EXPECT_GT(Folderpmmean[1], Folderpmmean[0]) << "three particles a cell";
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
  drive::Script("menu Brisca > Particulate Matter Analysis...\n"
                "dialog click 31\n"
                "file " + load.string() + "\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 50\n"
                "dialog click 51\n"
                "dialog click 1\n");
  Play();
  EXPECT_FALSE(DoingBRISCA);
  EXPECT_EQ(Npics, 0);
  // The ground is below bin 5; of the rest a twentieth is particles.
  EXPECT_NEAR(Imagepmpercent[1], 5.0, 0.01);
  EXPECT_NEAR(Folderpmmean[0], 5.0, 0.01);
}

}  // namespace
