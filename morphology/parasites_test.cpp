// Parasite counting on generated smears, from the Brisca menu: one smear
// counted against a second program's labelling, a folder tree of smears
// with its run log and tables, and the rules of the classification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "display/testing/images.h"
#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "shell/testing/headlessrun.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "generated/menuitems.h"
#include "morphology/testing/smear.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// The count a second program's labelling gives: connected dark areas.
int labelled(const fs::path& tif) {
  std::string printed;
  if (!cellstest::Runpython(tif.parent_path() / "label.py",
                            "import sys\nfrom skimage import io, measure\n"
                            "im = io.imread(sys.argv[1])\n"
                            "print(int(measure.label(im[..., 0] < 128, connectivity=1).max()))\n",
                            std::string("'").append(tif.string()) + "'", printed))
    return -1;
  return std::atoi(printed.c_str());
}

std::vector<fs::path> named(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

class Parasites : public cellstest::Cellstest {
 protected:
  void SetUp() override {
    Cellstest::SetUp();
    cellstest::Collectlog();
  }
};

// The classes of one record, its relative area being the parasites it holds
// (its area over one of its own parasites').
TEST(Parasiteclasses, ClumpsThinObjectsAndRings) {
  struct Case {
    double r, f, a;
    bool ringed, thin, small;
    Parasiteclass want;
  };
  for (const Case& c : std::vector<Case>{// A lone parasite of any size or shape holds one.
                                         {1.0, 12.6, 1.0, false, false, false, Parasiteclass::Single},
                                         {1.2, 30, 2, false, false, false, Parasiteclass::Single},
                                         {1.25, 30, 2, false, false, false, Parasiteclass::Single},  // 1.25 is no clump
                                         // With a waist (a long outline or a long axis) above 1.25, a clump.
                                         {1.3, 30, 1, false, false, false, Parasiteclass::Clump},
                                         {1.3, 20, 1.6, false, false, false, Parasiteclass::Clump},
                                         {1.3, 20, 1.4, false, false, false, Parasiteclass::Single},
                                         // Above 1.75 the area alone: compact clumps (squares, triangles).
                                         {1.8, 13, 1.05, false, false, false, Parasiteclass::Clump},
                                         {4.1, 15, 1.02, false, false, false, Parasiteclass::Clump},
                                         // Long rows and ragged crosses are clumps, not thin objects.
                                         {4.2, 50, 4.6, false, false, false, Parasiteclass::Clump},
                                         {5.2, 60, 1.1, false, false, false, Parasiteclass::Clump},
                                         // A pale-centred parasite is never a clump, nor thin.
                                         {1.8, 10, 1.4, true, false, false, Parasiteclass::Single},
                                         {9.0, 40, 1.1, true, true, false, Parasiteclass::Single},
                                         // Thin: narrower than half a parasite, or a long outline on one parasite's area.
                                         {6.0, 90, 8, false, true, false, Parasiteclass::Thin},
                                         {3.0, 20, 4, false, true, true, Parasiteclass::Thin},
                                         {1.0, 49, 1, false, false, false, Parasiteclass::Thin},
                                         // Too small to judge: one.
                                         {2.0, 12, 2, false, false, true, Parasiteclass::Single}}) {
    Parasiterec p;
    p.relarea = c.r, p.shape = c.f, p.axisratio = c.a, p.ringed = c.ringed, p.thin = c.thin, p.small = c.small;
    EXPECT_EQ(Classifyparasite(p), c.want) << c.r << " " << c.f << " " << c.a;
  }
  // The parasites of a clump by its relative area, halves going down, at most six.
  for (const auto& [r, e] : std::vector<std::pair<double, SInt32>>{{2.5, 1}, {2.51, 2}, {3.6, 3}, {4.6, 4}, {5.5, 4}, {5.6, 5}, {40, 5}}) {
    EXPECT_EQ(Clumpextra(r), e) << r;
    Parasiterec p;
    p.relarea = r;
    EXPECT_EQ(Clumpparasites(p), e + 1) << r;
  }
  EXPECT_EQ(Remainingtext(59 * 60).str(), "59 s");
  EXPECT_EQ(Remainingtext(60 * 60).str(), " 2 min");
}

TEST_F(Parasites, OneSmearIsCountedAsTheLabellingCountsIt) {
  const fs::path dir = cellstest::Folder("One");
  const fs::path save = cellstest::Folder("OneOut");
  const smear::Smear s = smear::Make({1, 2, 0, 3, 1, 2});
  smear::Writergbtiff(dir / "smear1.tif", s);
  drive::Script("menu shift Brisca > Parasite Counting Analysis...\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "smear1.tif").string() + "\n");
  Play();
  const int second = labelled(dir / "smear1.tif");
  ASSERT_NE(Mapinfo, nullptr);
  EXPECT_EQ(Imagecellscount[1], 6);
  EXPECT_EQ(Imageresult, SInt32(s.parasites.size()));
  if (second >= 0) {
    EXPECT_EQ(Imageresult, second) << "the labelling of the dark areas";
  }
  EXPECT_EQ(Mapinfo->ImageWidth, s.width) << "the map is brought back to full size";
  const auto lines = cellstest::Loglines();
  EXPECT_TRUE(cellstest::Has(lines, "Para Thr = "));
  EXPECT_FALSE(DoingBRISCA || DoingPCA || Cellsingleimage);
  bool map = false;
  for (const auto& e : fs::directory_iterator(save)) map |= e.path().extension() == ".pct";
  EXPECT_TRUE(map) << "the map saved as PICT in the save folder";
  const std::string title = Mapinfo->Title.str();
  EXPECT_EQ(title.find(".pct"), std::string::npos) << "the map keeps its own title: " << title;
}

// The count over layouts a user meets: the test grid at other spacings and
// cells of random sizes at random places, from 512 x 512 to camera sizes.
// Every smear has only lone parasites: the count is the generator's, no
// clump is booked, and every cell of the accepted size is found.
TEST_F(Parasites, EveryLayoutAndSizeCountsTheGeneratorsParasites) {
  const fs::path dir = cellstest::Folder("Layouts");
  const fs::path save = cellstest::Folder("LayoutsOut");
  struct Case {
    const char* name;
    smear::Smear s;
  };
  const std::vector<SInt32> per = {1, 2, 0, 3, 1, 2};
  const std::vector<Case> cases = {
      {"grid160x180", smear::Grid(per, 3, 160, 180)},
      {"grid120x120", smear::Grid(per, 3, 120, 120)},
      {"grid200x150", smear::Grid(per, 2, 200, 150)},
      {"random640x480", smear::Random(3, 640, 480, 10, 50, 64)},
      {"random1024x768", smear::Random(4, 1024, 768, 16, 50, 70)},
      {"random512x512", smear::Random(5, 512, 512, 6, 50, 60)},
      {"random800x600", smear::Random(6, 800, 600, 10, 50, 70)},
      // Cells smaller than the default cell minimum of 7,000 pixels (radius
      // about 47): their parasites count, and the log says how many cells
      // the limits left out.
      {"small640x480", smear::Random(7, 640, 480, 12, 30, 42)},
      {"mixed1024x768", smear::Random(8, 1024, 768, 16, 30, 70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cellstest::Collectlog();
    const fs::path tif = dir / (std::string(c.name) + ".tif");
    smear::Writergbtiff(tif, c.s);
    drive::Script("dialog click 37\n"
                  "file " + save.string() + "\n"
                  "dialog click 1\n"
                  "file " + tif.string() + "\n");
    cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::ParasiteCountingAnalysis, false, true);
    ASSERT_NE(Mapinfo, nullptr) << c.name;
    SInt32 big = 0;
    for (const smear::Disc& d : c.s.cells) big += M_PI * d.r * d.r >= 7000;
    const SInt32 small = SInt32(c.s.cells.size()) - big;
    EXPECT_EQ(Imagecellscount[1], big) << c.name;
    const std::string said = std::to_string(small) + (small == 1 ? " cell" : " cells") + " outside the cell size limits";
    EXPECT_EQ(cellstest::Has(cellstest::Loglines(), said), small > 0) << said;
    // Cells smaller than the default minimum still hold their parasites:
    // they are wider than the octagon the parasites' ground is taken with.
    EXPECT_EQ(Imageresult, SInt32(c.s.parasites.size())) << c.name;
    EXPECT_EQ(Imagetouchcount[1], 0) << c.name << ": lone parasites are no clumps";
    const int second = labelled(tif);
    if (second >= 0) {
      EXPECT_EQ(second, SInt32(c.s.parasites.size())) << c.name << ": the labelling agrees";
    }
    Closeallimagesquietly();
  }
}

// Lone parasites, touching pairs and rows of three, of radius 4, 5 to 6 and
// 7 to 8 pixels, each on three layouts (landscape, portrait, and a larger
// dense one), through one folder run: each image's count within 15 % of
// the parasites drawn.
TEST_F(Parasites, TouchingParasitesAreCountedOnEveryLayout) {
  const fs::path load = cellstest::Folder("Groups"), save = cellstest::Folder("GroupsOut");
  struct Case {
    std::string name;
    smear::Smear s;
  };
  std::vector<Case> cases;
  int k = 0;
  for (SInt32 group : {1, 2, 3})
    for (const auto& [r0, r1] : std::vector<std::pair<SInt32, SInt32>>{{4, 4}, {5, 6}, {7, 8}})
      for (const auto& [w, h, cells] : std::vector<std::tuple<SInt32, SInt32, SInt32>>{{517, 333, 5}, {333, 517, 5}, {800, 600, 12}}) {
        char name[64];
        std::snprintf(name, sizeof name, "g%02d-%dx%d-group%d-r%d-%d", k, int(w), int(h), int(group), int(r0), int(r1));
        cases.push_back({name, smear::Groups(unsigned(200 + k), w, h, cells, group, r0, r1)});
        ++k;
      }
  for (const Case& c : cases) smear::Writergbtiff(load / (c.name + ".tif"), c.s);
  drive::Script(cellstest::Folderrunscript("Parasite Counting Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
  for (size_t i = 0; i < cases.size(); ++i) {
    const double truth = double(cases[i].s.parasites.size());
    ASSERT_GT(truth, 0) << cases[i].name;
    EXPECT_NEAR(Imageparacount[i + 1], truth, 0.15 * truth) << cases[i].name;
  }
}

// Scenes written to one folder (in their order) and counted by one folder
// run from the menu, greyscale images on the greyscale path.
struct Scene {
  std::string name;
  smear::Smear s;
};
void countfolder(const std::vector<Scene>& scenes, const std::string& tag, bool grey) {
  const fs::path load = cellstest::Folder(tag), save = cellstest::Folder(tag + "Out");
  for (size_t i = 0; i < scenes.size(); ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "s%03zu-%s.tif", i, scenes[i].name.c_str());
    if (grey) smear::Writegreytiff(load / name, scenes[i].s);
    else smear::Writergbtiff(load / name, scenes[i].s);
  }
  drive::Script(cellstest::Folderrunscript("Parasite Counting Analysis...", load, save, grey ? "dialog click 50\n" : ""));
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
}

// One scene of each grouping, turned by 90 and 45 degrees, mirrored, and
// shifted into a frame twice as large.
std::vector<Scene> everygrouping(SInt32 rmin, SInt32 rmax, bool pale = false) {
  std::vector<Scene> out;
  unsigned seed = 40;
  for (const smear::Clump c : smear::Allclumps()) {
    const smear::Smear s = smear::Clumps(seed++, 800, 600, 12, c, rmin, rmax, -1, pale);
    const std::string n = smear::Clumpname(c);
    out.push_back({n, s});
    out.push_back({n + "-turned90", smear::Turned(s, 90)});
    out.push_back({n + "-turned45", smear::Turned(s, 45)});
    out.push_back({n + "-mirrored", smear::Mirrored(s)});
    out.push_back({n + "-framed", smear::Framed(s, 1600, 1200, 413.3, 207.6)});
  }
  return out;
}

// Each image within 15 % of the parasites drawn, no lone parasite booked as
// a clump, and every framing of a scene within one parasite (or 5 %) of the
// scene itself.
void expectsameanswers(const std::vector<Scene>& scenes) {
  for (size_t i = 0; i < scenes.size(); ++i) {
    const double truth = double(scenes[i].s.parasites.size());
    ASSERT_GT(truth, 0) << scenes[i].name;
    EXPECT_NEAR(Imageparacount[i + 1], truth, 0.15 * truth) << scenes[i].name;
    if (scenes[i].name.rfind("lone", 0) == 0) {
      EXPECT_EQ(Imagetouchcount[i + 1], 0) << scenes[i].name << ": lone parasites are no clumps";
    }
    const size_t base = i - i % 5;
    EXPECT_NEAR(Imageparacount[i + 1], Imageparacount[base + 1], std::max(1.0, 0.05 * truth))
        << scenes[i].name << " against " << scenes[base].name;
  }
}

// Before, a clump was split by its area over the image's median parasite
// (a clump's, where clumps were many) or, when long, by its axes: rows at
// 45 degrees, squares, crosses and rings read a third to a hundredth of
// their parasites, and a row of four was taken for a thin object.
TEST_F(Parasites, EveryGroupingCountsTheSameTurnedMirroredAndFramedLarger) {
  const std::vector<Scene> scenes = everygrouping(5, 6);
  countfolder(scenes, "Groupings", false);
  expectsameanswers(scenes);
}

TEST_F(Parasites, EveryGroupingCountsTheSameOnTheGreyscalePath) {
  const std::vector<Scene> scenes = everygrouping(5, 6);
  countfolder(scenes, "GreyGroupings", true);
  expectsameanswers(scenes);
}

// Cells faintly stained: every cell is found (the threshold was taken
// towards the parasites' level, far above such cells, and fell on the cells'
// own), and the parasites count as on a full stain.
TEST_F(Parasites, CellsOnAPaleStainAreFoundAndTheirParasitesCounted) {
  std::vector<Scene> scenes;
  unsigned seed = 70;
  for (const smear::Clump c : {smear::Clump::Lone, smear::Clump::Pair, smear::Clump::Square, smear::Clump::Ring}) {
    const smear::Smear s = smear::Clumps(seed++, 800, 600, 10, c, 5, 6, -1, true);
    scenes.push_back({smear::Clumpname(c), s});
    scenes.push_back({smear::Clumpname(c) + "-turned45", smear::Turned(s, 45)});
  }
  countfolder(scenes, "Pale", false);
  for (size_t i = 0; i < scenes.size(); ++i) {
    const double truth = double(scenes[i].s.parasites.size());
    EXPECT_EQ(Imagecellscount[i + 1], SInt32(scenes[i].s.cells.size())) << scenes[i].name;
    EXPECT_NEAR(Imageparacount[i + 1], truth, 0.15 * truth) << scenes[i].name;
  }
}

// A pale-centred object (a parasite drawn with a pale middle) is taken out
// of the count and counted as not a parasite, as before; a ring of six
// touching parasites also encloses a pale area, the ground between them, and
// counts six (it counted one less, or none once the ring was taken for one
// pale-centred object).
TEST_F(Parasites, APaleCentredObjectIsTakenOutAndARingOfParasitesCounts) {
  smear::Smear ringed = smear::Clumps(81, 800, 600, 12, smear::Clump::Lone, 7, 7);
  SInt32 pale = 0;
  for (size_t k = 0; k < ringed.parasites.size(); k += 2, ++pale) {
    const smear::Disc& d = ringed.parasites[k];
    ringed.holes.push_back({d.x + 0.3, d.y - 0.2, 3});
  }
  const smear::Smear rings = smear::Clumps(82, 800, 600, 12, smear::Clump::Ring, 6, 6);
  const std::vector<Scene> scenes = {{"ringed", ringed}, {"ringed-turned45", smear::Turned(ringed, 45)}, {"rings", rings}};
  countfolder(scenes, "Ringed", false);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Imageparacount[i + 1], SInt32(ringed.parasites.size()) - pale) << scenes[i].name;
    EXPECT_EQ(Imagerejectcount[i + 1], pale) << scenes[i].name << ": each pale-centred object is not a parasite";
  }
  EXPECT_EQ(Imageparacount[3], SInt32(rings.parasites.size()));
  EXPECT_EQ(Imagerejectcount[3], 0);
}

// The lines the last run logged for each image: those before its result
// row (and after the row before it), the row included.
std::vector<std::vector<std::string>> linesbyimage(const std::vector<std::string>& lines, size_t images) {
  std::vector<std::vector<std::string>> out(images + 1);
  std::vector<std::string> pending;
  for (const std::string& l : lines) {
    pending.push_back(l);
    for (size_t k = 1; k <= images; ++k) {
      char row[16];
      std::snprintf(row, sizeof row, "\t%3zu\t", k);
      if (l.find(row) != std::string::npos) {
        out[k] = pending;
        pending.clear();
        break;
      }
    }
  }
  return out;
}

// The pixels of one parasite that image n's log gives (0 when it gives none).
double loggedsize(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    const size_t at = l.find("Parasites of about ");
    if (at != std::string::npos) return std::atof(l.c_str() + at + 19);
  }
  return 0;
}

// The area of the scene's median parasite.
double mediansize(const smear::Smear& s) {
  std::vector<double> a;
  for (const smear::Disc& d : s.parasites) a.push_back(M_PI * d.r * d.r);
  std::nth_element(a.begin(), a.begin() + ptrdiff_t(a.size() / 2), a.end());
  return a[a.size() / 2];
}

// Lone parasites and touching pairs of radius 4.5 to 5, and lone ones of 7
// to 8, in six cells framed from 450 x 700 to 2048 x 1536, with a camera's
// noise (SD 3 and 4) and without, and a large frame of many cells: the count
// is the generator's on every frame and both paths, no lone parasite is
// booked as a clump, and the log gives the parasites' own size. Before, the
// contrast stretch cut each channel at its last level holding a
// ten-thousandth of the frame: on a large frame with few parasites, whose
// levels the noise spreads thin, that level was the cells' own, and the
// parasites were clipped with the cells (none found at 2048 x 1536, specks
// at the cells' rims counted, and their size logged as the parasites').
TEST_F(Parasites, ParasitesCountOnEveryFrameSizeWithCameraNoise) {
  std::vector<Scene> scenes;
  struct Kind {
    smear::Clump shape;
    double r0, r1;
  };
  unsigned seed = 90;
  for (const Kind& k : {Kind{smear::Clump::Lone, 4.5, 5}, Kind{smear::Clump::Pair, 4.5, 5}, Kind{smear::Clump::Lone, 7, 8}}) {
    const smear::Smear s = smear::Clumps(seed++, 440, 680, 6, k.shape, k.r0, k.r1);
    const std::string name = smear::Clumpname(k.shape) + "-r" + std::to_string(int(k.r0));
    for (const auto& [w, h, sd] : std::vector<std::tuple<SInt32, SInt32, double>>{{450, 700, 0}, {1024, 768, 4}, {2048, 1536, 3}}) {
      smear::Smear f = smear::Framed(s, w, h, (w - 440) / 2.0 + 0.4, (h - 680) / 2.0 + 0.3);
      f.noisesd = sd;
      scenes.push_back({name + "-" + std::to_string(w) + "-sd" + std::to_string(int(sd)), f});
    }
  }
  smear::Smear many = smear::Clumps(seed++, 1800, 1350, 30, smear::Clump::Pair, 4.5, 5);
  many.noisesd = 1;
  scenes.push_back({"pair-many-1800-sd1", many});
  for (const bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "greyscale" : "colour");
    cellstest::Collectlog();
    countfolder(scenes, grey ? "GreyFrames" : "Frames", grey);
    const auto logged = linesbyimage(cellstest::Loglines(), scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i) {
      const smear::Smear& s = scenes[i].s;
      const double truth = double(s.parasites.size());
      if (scenes[i].name.rfind("lone", 0) == 0) {
        EXPECT_EQ(Imageparacount[i + 1], SInt32(truth)) << scenes[i].name;
        EXPECT_EQ(Imagetouchcount[i + 1], 0) << scenes[i].name;
      } else {
        EXPECT_NEAR(Imageparacount[i + 1], truth, 0.15 * truth) << scenes[i].name;
      }
      EXPECT_NEAR(loggedsize(logged[i + 1]), mediansize(s), 0.12 * mediansize(s)) << scenes[i].name;
    }
  }
}

// Groupings no other test draws, of parasites of radius 4.5 to 5 under a
// camera's noise: zig-zags of four and five (at right angles and at 60
// degrees), triangles of six, two staggered rows of three, and a centre in
// its ring of six, each scene turned, mirrored and placed off-centre in a
// larger frame, and scenes of every grouping mixed. Each grouping of up to
// six counts its parasites, one of seven counts six, and the log says how
// many such clumps an image holds. Before, the smoothing of the parasites
// image filled the notches between small touching parasites: compact clumps
// read few large parasites (two staggered rows of three 43 % short, a ring
// of seven three to five), with no word.
TEST_F(Parasites, EveryShapeOfClumpCountsItsParasitesUpToSix) {
  std::vector<Scene> scenes;
  unsigned seed = 300;
  auto add = [&](const std::string& name, smear::Smear s) {
    s.noisesd = 2;
    scenes.push_back({name, s});
    scenes.push_back({name + "-mirrored", smear::Mirrored(s)});
    scenes.push_back({name + "-turned30", smear::Turned(s, 30)});
    scenes.push_back({name + "-offcentre", smear::Framed(s, s.width + 360, s.height + 320, 311.6, 57.3)});
  };
  for (const smear::Clump c : smear::Moreclumps()) add(smear::Clumpname(c), smear::Clumps(seed++, 640, 480, 8, c, 4.5, 5));
  std::vector<smear::Clump> every = smear::Allclumps();
  for (const smear::Clump c : smear::Moreclumps()) every.push_back(c);
  for (int k = 0; k < 2; ++k) add("mixed" + std::to_string(k), smear::Clumps(seed++, 800, 600, 12, every, 4.5, 5));
  cellstest::Collectlog();
  countfolder(scenes, "Shapes", false);
  const auto logged = linesbyimage(cellstest::Loglines(), scenes.size());
  for (size_t i = 0; i < scenes.size(); ++i) {
    const smear::Smear& s = scenes[i].s;
    SInt32 counted = 0, big = 0;
    for (const SInt32 g : s.groupings) counted += std::min<SInt32>(g, 6), big += g > 6;
    ASSERT_GT(counted, 0) << scenes[i].name;
    EXPECT_NEAR(Imageparacount[i + 1], counted, 0.15 * counted) << scenes[i].name << " of " << s.parasites.size();
    const std::string said = std::to_string(big) + (big == 1 ? " clump" : " clumps") + " of more than six parasites counted as six";
    EXPECT_EQ(cellstest::Has(logged[i + 1], said), big > 0) << scenes[i].name << ": " << said;
    const size_t base = i - i % 4;
    EXPECT_NEAR(Imageparacount[i + 1], Imageparacount[base + 1], std::max(1.0, 0.05 * counted))
        << scenes[i].name << " against " << scenes[base].name;
  }
}

// The greyscale path on one smear whose cells are drawn at greys from
// nearly the ground's (236 of 240) to dark (120), and as the grey of the
// colour smear (cells 119, ground 247), with and without noise: each counts
// what the colour path counts of the same smear, the generator's parasites.
// Before, the threshold was the ground's grey plus a share of the modal grey
// less 56: once the cells stood more than about 28 levels from the ground it
// fell inside them (86 for 50 with the cells at 205), and the rolling ball
// before it left the cells' rims standing as rings.
TEST_F(Parasites, TheGreyscalePathFindsTheParasitesWhateverTheCellsGrey) {
  const smear::Smear base =
      smear::Clumps(77, 800, 600, 10, {smear::Clump::Lone, smear::Clump::Pair, smear::Clump::Row3, smear::Clump::Square}, 5, 6);
  std::vector<Scene> scenes;
  for (const double grey : {236.0, 226.0, 215.0, 205.0, 200.0, 185.0, 170.0, 150.0, 120.0, -1.0})
    for (const double sd : {0.0, 3.0}) {
      smear::Smear s = base;
      s.noisesd = sd;
      s.greyofcolour = grey < 0;
      if (grey >= 0) s.greycell = grey;
      scenes.push_back({(grey < 0 ? std::string("greyofcolour") : "cells" + std::to_string(int(grey))) + "-sd" + std::to_string(int(sd)), s});
    }
  countfolder({{"colour", base}}, "GreyReference", false);
  const SInt32 colour = Imageparacount[1];
  const double truth = double(base.parasites.size());
  EXPECT_NEAR(colour, truth, 0.15 * truth);
  countfolder(scenes, "CellGreys", true);
  for (size_t i = 0; i < scenes.size(); ++i) {
    EXPECT_NEAR(Imageparacount[i + 1], truth, 0.15 * truth) << scenes[i].name;
    EXPECT_NEAR(Imageparacount[i + 1], colour, std::max(1.0, 0.05 * truth)) << scenes[i].name << ": as on the colour path";
  }
}

// The count of a smear too large for the undo buffer (set to 1 MB in Undo
// Options, recorded and taken up at the next start): every step works on an
// image in place and takes the particle analysis's marks back through undo,
// so the count cannot be made. Its log says so where its result row would
// be, its entries stay out of the statistics, and the smear that fits is
// counted. Before, it logged a row of zeros and counted it as an image.
TEST_F(Parasites, ASmearLargerThanTheUndoBufferIsNotCountedAndTheLogSaysSo) {
  savesettings = true;  // the next tests start with the built-in buffer again
  drive::Script("menu option Edit > Undo Options...\n"
                "dialog type 7 1\n"
                "dialog click 1\n"
                "alert click 1\n"
                "menu File > Record Preferences\n");
  Play();
  Stopprogram();
  cellstest::Startwithcellsmenu();
  ASSERT_EQ(Undobufsize, 1 << 20);
  cellstest::Collectlog();
  const fs::path load = cellstest::Folder("Undo"), save = cellstest::Folder("UndoOut");
  const smear::Smear small = smear::Clumps(5, 600, 450, 6, smear::Clump::Lone, 5, 6);
  smear::Writergbtiff(load / "a-small.tif", small);
  smear::Writergbtiff(load / "b-large.tif", smear::Clumps(6, 1280, 960, 12, smear::Clump::Lone, 5, 6));
  drive::Script(cellstest::Folderrunscript("Parasite Counting Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
  EXPECT_EQ(Imagestatus[1], Imagestate::Accepted);
  EXPECT_EQ(Imageparacount[1], SInt32(small.parasites.size()));
  EXPECT_EQ(Imagestatus[2], Imagestate::Absent) << "no row of zeros among the counts";
  ASSERT_EQ(named(save, "Log-").size(), 1u);
  const std::string log = Slurp(named(save, "Log-")[0]);
  EXPECT_NE(log.find("\t  2\tnot counted: the image (1200 K) is larger than the undo buffer (1024 K)"), std::string::npos) << log;
  EXPECT_NE(log.find("Images =   1"), std::string::npos) << "only the smear that was counted";
  EXPECT_EQ(Npics, 0);
}

}  // namespace

namespace {

// A folder of two smears and a sub-folder of two more: every smear counted,
// the summaries, the final log and the tables in the save folder.
TEST_F(Parasites, AFolderTreeOfSmearsIsCountedFolderByFolder) {
  const fs::path load = cellstest::Folder("Tree");
  const fs::path save = cellstest::Folder("TreeOut");
  fs::create_directories(load / "Day2");
  smear::Writergbtiff(load / "a1.tif", smear::Make({1, 1, 1}, 440, 300));
  smear::Writergbtiff(load / "a3.tif", smear::Make({2, 0, 2}, 440, 300));
  smear::Writergbtiff(load / "Day2" / "b1.tif", smear::Make({3, 3, 3}, 440, 300));
  smear::Writergbtiff(load / "Day2" / "b2.tif", smear::Make({1, 0, 0}, 440, 300));
  drive::Script(cellstest::Folderrunscript("Parasite Counting Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
  EXPECT_EQ(Folderparamean[0], 3.5) << "3 and 4";
  EXPECT_EQ(Folderparamean[1], 5.0) << "9 and 1";
  const auto lines = cellstest::Loglines();
  EXPECT_TRUE(cellstest::Has(lines, "Analysis of 'Tree' [2]"));
  EXPECT_TRUE(cellstest::Has(lines, "Analysis of 'Day2' [2]"));
  EXPECT_TRUE(cellstest::Has(lines, "Parasite Count Summary"));
  EXPECT_FALSE(cellstest::Has(lines, "Analysis aborted"));
  EXPECT_FALSE(fs::exists(save / "Log-Crash.txt"));
  ASSERT_EQ(named(save, "Log-").size(), 1u);
  EXPECT_NE(Slurp(named(save, "Log-")[0]).find("Analysis Summary for 'Day2'"), std::string::npos);
  EXPECT_EQ(named(save, "PM-A-").size(), 1u);
  ASSERT_TRUE(fs::is_directory(save / "Day2")) << "a sub-folder's maps go to a namesake folder";
  EXPECT_EQ(named(save / "Day2", "b").size(), 2u);
  EXPECT_EQ(named(save, "a").size(), 2u);
  EXPECT_EQ(Npics, 0) << "every window of the run is closed";
}

// The greyscale path: grey cells with dark parasites, counted in place.
TEST_F(Parasites, AGreySmearIsCountedOnTheGreyscalePath) {
  const fs::path dir = cellstest::Folder("Grey");
  const smear::Smear s = smear::Make({2, 1, 3});
  smear::Writegreytiff(dir / "grey.tif", s);
  smear::Writergbtiff(dir / "colour.tif", s);
  drive::Script("menu shift Brisca > Parasite Counting Analysis...\n"
                "dialog click 50\n"
                "dialog click 37\n"
                "file " + dir.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "grey.tif").string() + "\n");
  Play();
  EXPECT_EQ(Imageresult, 6);
  ASSERT_NE(Mapinfo, nullptr);
  EXPECT_EQ(Mapinfo->ImageWidth, s.width);
}

// The interactive threshold of the parasites: v vetoes the image, which
// keeps its count but logs it negative and marks the map's title.
TEST_F(Parasites, TheUserVetoesASmearWhileAdjustingItsThreshold) {
  const fs::path dir = cellstest::Folder("Veto");
  smear::Writergbtiff(dir / "smear.tif", smear::Make({1, 2}));
  drive::Script("menu shift Brisca > Parasite Counting Analysis...\n"
                "dialog click 27\n"
                "dialog click 37\n"
                "file " + dir.string() + "\n"
                "dialog click 1\n"
                "file " + (dir / "smear.tif").string() + "\n"
                "key v\n");
  Play();
  EXPECT_EQ(Imageparacount[1], 3);
  EXPECT_EQ(Imageresult, -3);
  EXPECT_EQ(Imagestatus[1], Imagestate::Rejected);
  ASSERT_NE(Mapinfo, nullptr);
  EXPECT_NE(Mapinfo->Title.str().find(" uVeto"), std::string::npos) << Mapinfo->Title.str();
  EXPECT_TRUE(cellstest::Has(cellstest::Loglines(), "ThP = "));
}

// Escape during a folder run stops it between steps: no window is left, the
// abort is logged and the final log is still written.
TEST_F(Parasites, EscapeStopsAFolderRunCleanly) {
  const fs::path load = cellstest::Folder("Stop"), save = cellstest::Folder("StopOut");
  for (const char* n : {"a.tif", "b.tif", "c.tif"}) smear::Writergbtiff(load / n, smear::Make({1, 1}, 300, 200));
  drive::Script("menu Brisca > Parasite Counting Analysis...\n"
                "dialog click 31\n"
                "file " + load.string() + "\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 1\n"
                "key escape\n");
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
  EXPECT_EQ(Npics, 0);
  const auto lines = cellstest::Loglines();
  EXPECT_TRUE(cellstest::Has(lines, "Analysis aborted"));
  EXPECT_FALSE(cellstest::Has(lines, "Parasite Count Summary"));
  EXPECT_EQ(named(save, "Log-").size(), 1u) << "the final log of the stopped run";
  EXPECT_TRUE(named(save, "PM-A-").empty() && named(save, "PM-G-").empty()) << "a stopped run writes no tables";
}

// An unattended folder run meets a damaged file: no alert stops it, its
// log names the file and what the open found, and the other smears count.
TEST_F(Parasites, ADamagedFileIsLoggedByNameAndTheRunGoesOn) {
  const fs::path load = cellstest::Folder("Damaged"), save = cellstest::Folder("DamagedOut");
  smear::Writergbtiff(load / "a.tif", smear::Make({1, 2}, 300, 200));
  smear::Writergbtiff(load / "c.tif", smear::Make({2, 0}, 300, 200));
  {
    smear::Writergbtiff(load / "b.tif", smear::Make({1, 1}, 300, 200));
    const auto size = fs::file_size(load / "b.tif");
    fs::resize_file(load / "b.tif", size / 3);
  }
  drive::Script(cellstest::Folderrunscript("Parasite Counting Analysis...", load, save));
  Play();
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
  const auto lines = cellstest::Loglines();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  ASSERT_EQ(named(save, "Log-").size(), 1u);
  const std::string log = Slurp(named(save, "Log-")[0]);
  const size_t at = log.find("Could not open b.tif: ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("; skipped.", at), std::string::npos) << "the whole line: " << log.substr(at, 120);
  EXPECT_TRUE(cellstest::Has(lines, "Parasite Count Summary")) << all;
  EXPECT_EQ(Folderparamean[0], 2.5) << "a and c: 3 and 2 parasites";
}

// A folder that holds no image: the user is told, and nothing is written.
TEST_F(Parasites, AFolderWithoutImagesIsReportedAndWritesNothing) {
  const fs::path load = cellstest::Folder("Empty"), save = cellstest::Folder("EmptyOut");
  { std::ofstream(load / "notes.txt") << "no images here"; }
  drive::Script("menu Brisca > Parasite Counting Analysis...\n"
                "dialog click 31\n"
                "file " + load.string() + "\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 1\n"
                "alert click 1\n");
  Play();
  EXPECT_EQ(GetParamText(0).str(), "The folder \"Empty\" and its sub-folders hold no images to analyse.");
  EXPECT_TRUE(fs::is_empty(save)) << "no log, no tables";
  EXPECT_FALSE(cellstest::Has(cellstest::Loglines(), "Analysis complete"));
  EXPECT_FALSE(DoingBRISCA || DoingPCA);
}

}  // namespace
