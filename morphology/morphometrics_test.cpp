// Cell morphometrics: the type rule at its edges, and generated parasites
// with tails of known lengths measured from the Brisca menu.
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
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/testing/tiffgen.h"
#include "generated/menuitems.h"
#include "morphology/morphometrics.h"
#include "cells/cellrun.h"
#include "morphology/morphshared.h"
#include "morphology/testing/morphimages.h"
#include "morphology/testing/stopkeys.h"
#include "platform/frontend/testing/driver.h"
#include "display/closing.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/windows/windows.h"

namespace fs = std::filesystem;

namespace {

TEST(Cmatyperule, TypesAtTheirEdges) {
  struct Case {
    double bl, bw, tl;
    SInt16 type;
    double tlAfter;
  };
  const Case cases[] = {
      {8, 3, 6, 2, 6},      // Proc: tail shorter than the body
      {8, 3, 12, 4, 12},    // Lept: longer
      {8, 3, 8, 0, 8},      // tail equal to the body: neither
      {7, 1.4, 7, 6, 7},    // ... but Meta when short and slim
      {11, 3, 0, 3, 0},     // BL 11 is Nect
      {6.5, 3, 3, 0, 3},    // BL 6.5 is neither Proc nor Lept
      {4, 3, 0, 1, 0},      // round, no tail: Amas
      {5, 3, 26, 0, -1},    // over 5 BL and over 25: rejected, no type (ratio 1.67)
      {4, 3, 21, 1, -1},    // over 5 BL: rejected, then Amas
      {12, 3, 26, 3, -1},   // rejected, still Nect
      {12, 1.2, 12, 3, 12}, // a Nect never becomes Meta
  };
  CMAcount = SInt16(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    Morphrecs[i + 1] = Morphrec{};
    Morphrecs[i + 1].bodylength = cases[i].bl;
    Morphrecs[i + 1].bodywidth = cases[i].bw;
    Morphrecs[i + 1].taillength = cases[i].tl;
  }
  Cmafoldercounts.fill(0);
  Determineparasitetypes();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Morphrecs[i + 1].type, cases[i].type) << i;
    EXPECT_DOUBLE_EQ(Morphrecs[i + 1].taillength, cases[i].tlAfter) << i;
    EXPECT_EQ(Morphrecs[i + 1].name.str(), Cmatypename(cases[i].type).str()) << i;
  }
  EXPECT_EQ(Cmafoldercounts[3], 3);
  EXPECT_EQ(Cmafoldercounts[5], 0) << "the rule never gives Hapt";
  CMAcount = 0;
}

// Names made from image names stay in the chosen folder.
TEST(Morphfilenames, SeparatorsAndDotNamesAreReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"MFA-a/b.tif.txt", "MFA-a-b.tif.txt"}, {"x:y map.tiff", "x-y map.tiff"}, {"..", "_.."},
      {".", "_."},                            {"../up", "..-up"},             {"plain map.tiff", "plain map.tiff"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(Safefilename(Str255(in)).str(), want) << in;
  EXPECT_EQ(Safefilename(Str255(std::string(100, 'a'))).str().size(), 63u);
}

// Skeleton lengths of lines drawn at every slant, 8-connected (one pixel a
// column or row) and as 4-connected staircases, and of a lone pixel and a
// bent line, against the line's length (plus the pixel it spans at its
// ends): to 1 % level, upright and at 45 degrees, and to 9 % between, where
// straight and diagonal steps alone run a little long (8.2 % at 22.5
// degrees). Counted pixel by pixel, a 45-degree line read 29 % short.
TEST(Skeletonlengths, LinesAtEverySlant) {
  using Pixels = std::vector<std::pair<SInt32, SInt32>>;
  // A line of n steps along x, rising dy/dx, one pixel a column; with
  // `stairs` each rise is its own pixel (4-connected).
  auto line = [](SInt32 n, double slope, bool stairs) {
    Pixels p;
    SInt32 last = 0;
    for (SInt32 x = 0; x <= n; ++x) {
      const SInt32 y = SInt32(std::lround(x * slope));
      if (stairs && x > 0 && y != last) p.push_back({x, last});
      p.push_back({x, y});
      last = y;
    }
    return p;
  };
  for (bool stairs : {false, true})
    for (double deg : {0.0, 10.0, 22.5, 30.0, 45.0}) {
      for (SInt32 n : {20, 57, 120}) {
        const double slope = std::tan(deg * M_PI / 180), truth = n * std::hypot(1.0, slope) + 1;
        const double tol = (deg == 0 || deg == 45 ? 0.01 : 0.09) * truth;
        Pixels p = line(n, slope, stairs);
        EXPECT_NEAR(Skeletonlength(p), truth, tol) << deg << " degrees, " << n << (stairs ? " stairs" : "");
        // The same line standing up (x and y swapped) and run the other way.
        for (auto& [x, y] : p) std::swap(x, y), x = -x;
        EXPECT_NEAR(Skeletonlength(p), truth, tol) << deg << " degrees upright, " << n;
      }
    }
  EXPECT_DOUBLE_EQ(Skeletonlength({{4, 7}}), 1.0);
  EXPECT_DOUBLE_EQ(Skeletonlength({}), 0.0);
  // An L: 10 along, then 10 down the diagonal.
  Pixels bent;
  for (SInt32 x = 0; x <= 10; ++x) bent.push_back({x, 0});
  for (SInt32 k = 1; k <= 10; ++k) bent.push_back({10 + k, k});
  EXPECT_NEAR(Skeletonlength(bent), 10 + 10 * std::sqrt(2.0) + 1, 0.2);
}

// The period of target profiles read from their crossings, over periods a
// square holds a whole number of times and not, stripes narrower than their
// gaps, and profiles that cannot be read.
TEST(Cmacalibration, ProfilePeriods) {
  auto profile = [](SInt32 n, double period, double duty) {
    std::vector<double> v(static_cast<size_t>(n));
    for (SInt32 x = 0; x < n; ++x) {
      const double phase = std::fmod(x / period + 0.13, 1.0);
      v[size_t(x)] = duty > 0 ? (phase < duty ? 200 : 60) : 128 + 100 * std::cos(2 * M_PI * (x / period + 0.13));
    }
    return v;
  };
  for (const auto& [n, period, duty] : std::vector<std::tuple<SInt32, double, double>>{
           {1024, 400, 0}, {1024, 450, 0}, {1024, 256, 0}, {1024, 1024.0 / 3, 0}, {1024, 512, 0},
           {1024, 64, 0}, {512, 200, 0}, {1024, 300, 0.3}, {800, 97.5, 0.6}}) {
    const std::vector<double> v = profile(n, period, duty);
    EXPECT_NEAR(Cmaprofileperiod(v.data(), n), period, 0.005 * period) << n << " " << period << " " << duty;
  }
  for (const auto& [n, period] : std::vector<std::pair<SInt32, double>>{{512, 400}, {1024, 40}, {300, 1000}}) {
    const std::vector<double> v = profile(n, period, 0);
    EXPECT_EQ(Cmaprofileperiod(v.data(), n), 0) << n << " " << period << ": not read";
  }
  std::vector<double> flat(512, 90.0), noise(1024);
  EXPECT_EQ(Cmaprofileperiod(flat.data(), 512), 0);
  for (size_t x = 0; x < noise.size(); ++x) noise[x] = double((x * 7919u + x * x * 104729u) % 97u);
  EXPECT_EQ(Cmaprofileperiod(noise.data(), 1024), 0) << "noise repeats at no even period";
  // The autocorrelation's largest value at either end of the searched range is no peak.
  std::vector<single> falling(256), rising(256);
  for (SInt32 k = 0; k < 256; ++k) falling[size_t(k)] = single(300 - k), rising[size_t(k)] = single(k);
  EXPECT_EQ(Cmacalibrationpeak(falling.data(), 256, 256), 0);
  EXPECT_EQ(Cmacalibrationpeak(rising.data(), 256, 256), 0);
}

TEST(Cmacalibration, PeakAndExpectedEnd) {
  // A peak at w/2 + 100 of a 256-wide autocorrelation: a period of 100 pixels.
  std::vector<single> v(256, 0);
  v[228] = 80;
  v[200] = 40;
  v[150] = 99;  // before w/2 + 64: not searched
  EXPECT_EQ(Cmacalibrationpeak(v.data(), 256, 256), 228);
  EXPECT_EQ(Cmacalibrationpeak(std::vector<single>(256, 0).data(), 256, 256), 0) << "no peak";
  // A flat top of equal (rounded) values: its middle, not its first pixel.
  for (SInt32 k = 225; k <= 231; ++k) v[size_t(k)] = 81;
  EXPECT_EQ(Cmacalibrationpeak(v.data(), 256, 256), 228);
  v[232] = 80.4f;  // rounds to 80: past the top
  EXPECT_EQ(Cmacalibrationpeak(v.data(), 256, 256), 228);
  v[232] = v[233] = 80.6f;  // rounds to 81: the top runs on to 233
  EXPECT_EQ(Cmacalibrationpeak(v.data(), 256, 256), 229);
  UInt32 end = 0;
  EXPECT_FALSE(Cmaexpectedend(3, 10, 1000, 1100, end));
  ASSERT_TRUE(Cmaexpectedend(4, 10, 1000, 1100, end));
  EXPECT_EQ(end, 1000u + 500u);
}

// The generated parasites at 9 pixels a micrometre (bodies 8 x 3 µm, tails 6, 12 and 0 µm).
constexpr double kS = morphimages::kParasitePixelsPerMicron;
void writeImage(const fs::path& path) { morphimages::Parasites(path); }

// The table rows of the log: BLen, BWid, TLen, Type, x, y.
struct Row {
  double bl, bw, tl;
  std::string type;
  double x, y;
};
// A folder run of Cell Morphology Analysis over top, chosen from the Brisca
// menu as a user does; the log's lines.
std::vector<std::string> folderrun(const fs::path& top) {
  drive::Script("file " + top.string() + "\n");
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis);
  return cellstest::Loglines();
}

// The lines as one text, each ending in a line end.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

std::vector<Row> tableRows(const std::vector<std::string>& lines) {
  std::vector<Row> out;
  for (const std::string& l : lines) {
    std::vector<std::string> cells;
    std::stringstream ss(l);
    std::string c;
    while (std::getline(ss, c, '\t')) cells.push_back(c);
    if (cells.size() != 7) continue;
    Row r;
    r.bl = std::atof(cells[1].c_str());
    r.bw = std::atof(cells[2].c_str());
    r.tl = std::atof(cells[3].c_str());
    r.type = cells[4].substr(1);
    r.x = std::atof(cells[5].c_str());
    r.y = std::atof(cells[6].c_str());
    out.push_back(r);
  }
  return out;
}

// The tails' skeleton lengths outside their bodies by scikit-image, in
// micrometres, from the same geometry; empty when Python cannot give them.
std::vector<double> skimageTailLengths() {
  const fs::path script = fs::temp_directory_path() / "cma_tails.py";
  const fs::path out = fs::temp_directory_path() / "cma_tails.txt";
  std::ofstream(script) << "import numpy as np\n"
                           "from skimage.morphology import skeletonize\n"
                           "S=9.0\n"
                           "y,x=np.mgrid[0:240,0:420]\n"
                           "res=[]\n"
                           "for cx,cy,t in [(70,60,6),(70,170,12)]:\n"
                           "  a,b=4*S,1.5*S\n"
                           "  body=(x-cx)**2/a**2+(y-cy)**2/b**2<=1\n"
                           "  tail=(x>=cx+a-2)&(x<=cx+a+t*S)&(abs(y-cy)<=1)&~body\n"
                           "  res.append(skeletonize(tail).sum()/S)\n"
                           "open('" + out.string() + "','w').write(' '.join(str(v) for v in res))\n";
  std::vector<double> v;
  if (std::system(("/usr/bin/python3 " + script.string() + " 2>/dev/null").c_str()) != 0) return v;
  std::ifstream in(out);
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

// The script verb "answer": an alert in front (not the progress box) is
// answered with OK and its text kept in alerts.
void registerAnswer(std::vector<std::string>& alerts) {
  RegisterScriptVerb("answer", [&alerts](const ScriptVerbCall&) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    Str255 w;
    if (d) GetWTitle(FrontWindow(), w);
    if (!d || w.str() == "Progress") return "";
    Str255 t;
    GetDrawnItemText(d, CountDITL(d), t);
    alerts.push_back(t.str());
    dialogdrive::ClickAlertItem(1);
    return "";
  });
}

class CmaSession : public ::testing::Test {
 protected:
  void SetUp() override { cellstest::Startwithcellsmenu(); }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

// Two single-image runs in one minute: the second log does not overwrite the first.
TEST_F(CmaSession, TwoRunsInOneMinuteKeepTwoLogs) {
  const fs::path dir = cellstest::Folder("cma-twice");
  writeImage(dir / "parasites.tif");
  for (int run = 0; run < 2; ++run) {
    drive::Script("file " + (dir / "parasites.tif").string() + "\n");
    cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
    Closeallimagesquietly();
  }
  std::vector<std::string> logs;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("Log-", 0) == 0) logs.push_back(Slurp(e.path()));
  ASSERT_EQ(logs.size(), 2u);
  for (const std::string& l : logs) EXPECT_NE(l.find("Morphology Analysis End"), std::string::npos);
}

TEST_F(CmaSession, GeneratedParasitesAreMeasuredAndTyped) {
  const fs::path dir = cellstest::Folder("cma");
  writeImage(dir / "parasites.tif");
  drive::Script("file " + (dir / "parasites.tif").string() + "\n");
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
  const auto lines = cellstest::Loglines();
  const std::string all = joined(lines);
  // The tailless body is untyped (long and thin) and not listed.
  const auto rows = tableRows(lines);
  ASSERT_EQ(rows.size(), 2u) << all;
  EXPECT_EQ(rows[0].type, "Proc");
  EXPECT_EQ(rows[1].type, "Lept");
  for (const Row& r : rows) {
    EXPECT_NEAR(r.bl, 8.0, 0.8);
    EXPECT_NEAR(r.bw, 3.0, 0.6);
  }
  EXPECT_NEAR(rows[0].y, 240 - 1 - 60, 15) << "y counted from the bottom";
  EXPECT_NEAR(rows[1].y, 240 - 1 - 170, 15);
  // The type map beside the image, not over it; the five windows stay open;
  // the dated log replaces the crash log.
  EXPECT_TRUE(fs::exists(dir / "parasites map.tiff"));
  EXPECT_TRUE(fs::exists(dir / "parasites.tif"));
  EXPECT_EQ(Npics, 5);
  EXPECT_EQ(all.find("Summary"), std::string::npos) << "the single image has no summaries";
  EXPECT_FALSE(fs::exists(dir / "Log-Crash.txt"));
  int logs = 0;
  for (const auto& e : fs::directory_iterator(dir)) logs += e.path().filename().string().rfind("Log-", 0) == 0;
  EXPECT_EQ(logs, 1);
  const std::vector<double> sk = skimageTailLengths();
  if (sk.size() != 2) GTEST_SKIP() << "no scikit-image second opinion";
  EXPECT_NEAR(rows[0].tl, sk[0], 0.03 * sk[0]);
  EXPECT_NEAR(rows[1].tl, sk[1], 0.03 * sk[1]);
}

// The stained bodies of a generated image by scikit-image's regionprops:
// centre (x, y from the top) and axes in micrometres of each region darker
// than halfway between field and stain; empty when Python cannot give them.
struct Region {
  double x, y, major, minor;
};
std::vector<Region> skimageBodies(const fs::path& tif) {
  const fs::path script = fs::temp_directory_path() / "cma_bodies.py";
  const fs::path out = tif.parent_path() / "regionprops.txt";
  std::ofstream(script) << "import sys\n"
                           "from skimage import io, measure\n"
                           "g=io.imread(sys.argv[1])[:,:,1]\n"
                           "with open(sys.argv[2],'w') as f:\n"
                           "  for r in measure.regionprops(measure.label(g<142)):\n"
                           "    if r.area>=20:\n"
                           "      f.write('%f %f %f %f\\n'%(r.centroid[1],r.centroid[0],r.major_axis_length/9,r.minor_axis_length/9))\n";
  std::vector<Region> v;
  if (std::system(("/usr/bin/python3 " + script.string() + " '" + tif.string() + "' '" + out.string() + "' 2>/dev/null").c_str()) != 0)
    return v;
  std::ifstream in(out);
  Region r;
  while (in >> r.x >> r.y >> r.major >> r.minor) v.push_back(r);
  return v;
}

// Bodies measured as stained, over image sizes and layouts, dense and
// sparse (one small body is well under 1 % of the image): a 7 x 1.35 um body
// with a tail longer than itself is "Meta"; an 8 x 3 body with a shorter
// tail "Proc", with a longer one "Lept"; bodies past the 30 square-micrometre
// limit are left out and the log says how many; an image without stain says
// that no body was found.
TEST_F(CmaSession, BodiesAreMeasuredAsStainedAndThoseLeftOutAreCounted) {
  using morphimages::Body;
  struct Case {
    SInt32 w, h;
    std::vector<Body> bodies;
    std::vector<std::string> types;  // of the listed bodies, sorted
    int leftout;
    SInt32 grain = 12;
  };
  const std::vector<Case> cases = {
      {420, 240, {{70, 60, 7, 1.35, 9}, {70, 170, 8, 3, 5}, {300, 120, 13, 3.5, 0}}, {"Meta", "Proc"}, 1},
      {640, 480, {{500, 400, 7, 1.35, 9}, {120, 80, 8, 3, 5}, {300, 250, 12, 4, 0}, {120, 400, 14, 4, 0}}, {"Meta", "Proc"}, 2},
      {1024, 768, {{900, 700, 8, 3, 12}, {100, 100, 7, 1.35, 8}, {500, 380, 8, 3, 4}}, {"Lept", "Meta", "Proc"}, 0},
      {600, 400, {{256, 256, 7, 1.35, 9}, {100, 300, 8, 3, 5}, {380, 100, 7, 1.35, 10}, {100, 80, 8, 3, 4}}, {"Meta", "Meta", "Proc", "Proc"}, 0},
      // Sparse: one body of about 600 pixels in 262,144 (0.23 %).
      {512, 512, {{256, 256, 7, 1.35, 9}}, {"Meta"}, 0},
      {800, 600, {{400, 300, 8, 3, 5}}, {"Proc"}, 0},
      {800, 600, {{150, 120, 7, 1.35, 9}, {600, 200, 7, 1.35, 10}, {350, 480, 8, 3, 12}}, {"Lept", "Meta", "Meta"}, 0},
      {1024, 768, {{500, 380, 8, 3, 12}}, {"Lept"}, 0},
      // 10.5 um, as the folder run sees it too: "Proc" with a shorter tail,
      // without one neither "Nect" nor listed.
      {1024, 768, {{300, 200, 10.5, 3, 7}, {700, 500, 10.5, 3, 0}}, {"Proc"}, 0},
      // A coarser grain, over 61 levels.
      {1024, 768, {{300, 500, 7, 1.35, 9}}, {"Meta"}, 0, 30},
      // Within every limit as stained (13 x 2.8 um: 28.6 square um, axes
      // 13 and 2.8, perimeter 28): "Nect", not left out for its grown area of 34.
      {640, 480, {{300, 250, 13, 2.8, 0}, {120, 100, 8, 3, 5}}, {"Nect", "Proc"}, 0},
      // Only a body too large to be one, and no stain at all.
      {640, 480, {{300, 250, 14, 4, 0}}, {}, 1},
      {512, 512, {}, {}, 0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " with " + std::to_string(c.bodies.size()));
    const fs::path dir = cellstest::Folder("cma-sizes" + std::to_string(k++));
    morphimages::Parasites(dir / "bodies.tif", c.bodies, c.w, c.h, c.grain);
    drive::Script("file " + (dir / "bodies.tif").string() + "\n");
    cellstest::Collectlog();
    cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
    const auto lines = cellstest::Loglines();
    const std::string all = joined(lines);
    const std::vector<Row> rows = tableRows(lines);
    ASSERT_EQ(rows.size(), c.types.size()) << all;
    const std::vector<Region> regions = skimageBodies(dir / "bodies.tif");
    std::vector<std::string> types;
    for (const Row& r : rows) {
      types.push_back(r.type);
      // The listed body is the generated one its seed lies in (the seed is a
      // point of the body grown by the dilations), at its own size.
      const double y = c.h - 1 - r.y;
      const Body* at = nullptr;
      for (const Body& b : c.bodies)
        if (std::hypot((r.x - b.cx) / (b.length / 2 * kS + 4), (y - b.cy) / (b.width / 2 * kS + 4)) <= 1) at = &b;
      ASSERT_NE(at, nullptr) << r.x << "," << y << "\n" << all;
      EXPECT_NEAR(r.bl, at->length, 0.3) << all;
      EXPECT_NEAR(r.bw, at->width, 0.2) << all;
      for (const Region& g : regions)
        if (std::hypot(g.x - at->cx, g.y - at->cy) < 3) {
          EXPECT_NEAR(r.bl, g.major, 0.3) << "regionprops";
          EXPECT_NEAR(r.bw, g.minor, 0.2) << "regionprops";
        }
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, c.types) << all;
    const std::string said = std::to_string(c.leftout) + (c.leftout == 1 ? " body" : " bodies") + " outside the body limits";
    EXPECT_EQ(cellstest::Has(lines, said), c.leftout > 0) << all;
    EXPECT_EQ(cellstest::Has(lines, "No parasite body found"), c.types.empty()) << all;
    EXPECT_EQ(cellstest::Has(lines, "no stain above the background"), c.bodies.empty()) << all;
    if (!regions.empty()) {
      EXPECT_EQ(regions.size(), c.bodies.size()) << "the second opinion sees every body";
    }
    Closeallimagesquietly();
  }
}

// Tails at every slant, at two scales: each tail's length within 10 % of
// its drawn length and the type it gives the same whatever the slant (8 um
// bodies: a 12 um tail is "Lept", a 6 um one "Proc"). Counted pixel by
// pixel, a tail at 45 degrees read 29 % short and its parasite "Proc".
TEST_F(CmaSession, ATailReadsItsLengthAtEverySlant) {
  using morphimages::Body;
  int k = 0;
  for (double slant : {0.0, 20.0, 30.0, 45.0, 60.0, -35.0}) {
    SCOPED_TRACE(std::to_string(slant) + " degrees");
    const double y0 = slant >= 0 ? 180 : 60;
    const std::vector<Body> bodies = {{60, y0, 8, 3, 12, slant}, {250, y0, 8, 3, 6, slant}};
    const fs::path dir = cellstest::Folder("cma-slant" + std::to_string(k++));
    morphimages::Parasites(dir / "slant.tif", bodies, 420, 240);
    drive::Script("file " + (dir / "slant.tif").string() + "\n");
    cellstest::Collectlog();
    cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
    const auto lines = cellstest::Loglines();
    const std::vector<Row> rows = tableRows(lines);
    ASSERT_EQ(rows.size(), 2u) << joined(lines);
    for (const Row& r : rows) {
      const Body& b = r.x < 150 ? bodies[0] : bodies[1];
      EXPECT_NEAR(r.tl, b.tail, 0.1 * b.tail) << joined(lines);
      EXPECT_EQ(r.type, b.tail > 8 ? "Lept" : "Proc");
    }
    while (Npics > 0) Getridofwindow(Info);
  }
}

// With the names "map" to "map 99" taken, the next map gets "map 100": no
// earlier map is replaced.
TEST_F(CmaSession, ATypeMapNeverReplacesAnEarlierOne) {
  const fs::path dir = cellstest::Folder("cmamaps");
  writeImage(dir / "parasites.tif");
  std::ofstream(dir / "parasites map.tiff") << "first";
  for (int k = 2; k <= 99; ++k) std::ofstream(dir / ("parasites map " + std::to_string(k) + ".tiff")) << k;
  drive::Script("file " + (dir / "parasites.tif").string() + "\n");
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
  std::ifstream last(dir / "parasites map 99.tiff");
  std::string text;
  last >> text;
  EXPECT_EQ(text, "99") << "the 99th map is kept";
  ASSERT_TRUE(fs::exists(dir / "parasites map 100.tiff"));
  EXPECT_GT(fs::file_size(dir / "parasites map 100.tiff"), 1000u);
}

void writeTarget(const fs::path& path, SInt32 side, double period) { morphimages::Target(path, side, period); }

TEST_F(CmaSession, AFolderTreeIsCalibratedAndMeasuredFolderByFolder) {
  const fs::path top = cellstest::Folder("cmatree");
  fs::create_directories(top / "day2");
  // 256 pixels a period of 50 µm (a period the square holds whole).
  writeTarget(top / "a0 target.tif", 1024, 256);
  writeImage(top / "b1 parasites.tif");
  { std::ofstream(top / "c2 broken.tif", std::ios::binary) << "II*\0garbage"; }
  writeTarget(top / "day2" / "a0 target.tif", 1024, 256);
  writeImage(top / "day2" / "b1 parasites.tif");
  drive::Script("file " + top.string() + "\n");
  // The damaged file's message is answered; the progress box stays.
  std::vector<std::string> alerts;
  registerAnswer(alerts);
  drive::Script("answer\nanswer\nanswer\nanswer\nanswer\nanswer\nanswer\nanswer\n");
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis);
  const auto lines = cellstest::Loglines();
  const std::string all = joined(lines);
  auto count = [&](const std::string& t) {
    size_t n = 0;
    for (size_t at = all.find(t); at != std::string::npos; at = all.find(t, at + 1)) ++n;
    return n;
  };
  // The scale of each folder from its target, to 2 %.
  std::vector<double> scales;
  for (size_t at = all.find("Image XYscale = "); at != std::string::npos; at = all.find("Image XYscale = ", at + 1))
    scales.push_back(std::atof(all.c_str() + at + 16));
  ASSERT_EQ(scales.size(), 2u) << all;
  // To 0.5 %: the period itself, not the first pixel of its flat top.
  for (double sc : scales) EXPECT_NEAR(sc, 50.0 / 256, 0.005 * 50.0 / 256);
  EXPECT_EQ(count(" pix/\xB5m"), 2u);
  EXPECT_EQ(count("Magnification = x"), 2u);
  EXPECT_EQ(count("Analysis of 'cmatree' [3]"), 1u);
  EXPECT_EQ(count("Analysis of 'day2' [2]"), 1u);
  EXPECT_EQ(count("c2 broken.tif: skipped."), 1u) << "reported, not analysed under another name";
  EXPECT_EQ(count("Summary for all folders"), 1u);
  EXPECT_GE(tableRows(lines).size(), 2u) << "each parasite image gives its table";
  EXPECT_EQ(count("+Total = "), 0u) << "the log lines carry no + of their own";
  EXPECT_EQ(count("Total = "), 3u) << "two folders and the run";
  EXPECT_EQ(Npics, 0) << "a folder run leaves no windows";
  EXPECT_FALSE(fs::exists(top / "Log-Crash.txt"));
  UnregisterScriptVerb("answer");
  EXPECT_LE(alerts.size(), 1u);
}

size_t occurrences(const std::vector<std::string>& lines, const std::string& t) {
  size_t n = 0;
  for (const std::string& l : lines)
    for (size_t at = l.find(t); at != std::string::npos; at = l.find(t, at + 1)) ++n;
  return n;
}

// The folder run's own segmentation on sparse stain: an image of one body
// (well under 1 % of it) gives that body, and an image without stain says
// that it has none. The target repeats three times across 1024 pixels, so
// 50 um are 341.3 pixels; the body, 54 x 22.5 pixels with a tail of 108, is
// 7.9 x 3.3 um with a tail of 15.8: Lept.
TEST_F(CmaSession, AFolderRunFindsASparseBodyAndSaysWhenThereIsNone) {
  const fs::path top = cellstest::Folder("cmasparse");
  constexpr double kPeriod = 1024.0 / 3;
  writeTarget(top / "a0 target.tif", 1024, kPeriod);
  morphimages::Parasites(top / "b1 one.tif", {{400, 300, 6, 2.5, 12}}, 800, 600);
  morphimages::Parasites(top / "b2 none.tif", {}, 512, 512);
  const auto lines = folderrun(top);
  const std::string all = joined(lines);
  const size_t at = all.find("Image XYscale = ");
  ASSERT_NE(at, std::string::npos) << all;
  const double scale = std::atof(all.c_str() + at + 16);
  EXPECT_NEAR(scale, 50 / kPeriod, 0.01 * 50 / kPeriod);
  const std::vector<Row> rows = tableRows(lines);
  ASSERT_EQ(rows.size(), 1u) << all;
  EXPECT_EQ(rows[0].type, "Lept") << all;
  EXPECT_NEAR(rows[0].x, 400, 30);
  EXPECT_NEAR(rows[0].y, 600 - 1 - 300, 15);
  EXPECT_EQ(occurrences(lines, "No parasite body found: no stain above the background"), 1u) << all;
  EXPECT_GT(all.find("No parasite body found"), all.find("b2 none.tif")) << "in the table of the image without stain";
  EXPECT_EQ(Npics, 0);
}

// The folder run measures its bodies as stained, as the single-image command
// does: over image sizes, layouts and two scales (target periods of 1024/3
// and 512 pixels: 6.83 and 10.24 pixels a micrometre) the axes agree with
// the generated ones at the scale the run logs, and a 10.5 um body is "Proc"
// or "Lept" by its tail, or without a tail untyped, never "Nect" (grown, it
// read 11.2).
TEST_F(CmaSession, AFolderRunMeasuresBodiesAsStained) {
  using morphimages::Body;
  struct Case {
    SInt32 w, h;
    double period;
    std::vector<Body> bodies;        // micrometres at period / 50 pixels a micrometre
    std::vector<std::string> types;  // of the listed bodies, sorted
  };
  const double k3 = 1024.0 / 3;
  const std::vector<Case> cases = {
      {640, 480, k3, {{150, 120, 10.5, 3, 0}, {400, 300, 8, 3, 12}, {150, 380, 4.5, 3.5, 0}}, {"Amas", "Lept"}},
      {1024, 768, k3, {{200, 150, 10.5, 3.5, 14}, {700, 150, 9, 2.5, 6}, {250, 600, 12, 4, 0}}, {"Lept", "Nect", "Proc"}},
      {800, 600, k3, {{400, 300, 10.5, 3, 7}}, {"Proc"}},
      // Without tails: 11.5 or 12 um is "Nect", a short round body "Amas",
      // and a 10.5 um body has no type and no row.
      {512, 512, k3, {{120, 120, 12, 4, 0}, {300, 380, 10.5, 2.5, 0}, {380, 120, 5, 3.6, 0}}, {"Amas", "Nect"}},
      {420, 240, k3, {{80, 60, 11.5, 3, 0}, {300, 180, 4, 3, 0}, {300, 60, 10.5, 3, 0}}, {"Amas", "Nect"}},
      {1024, 768, 512, {{200, 150, 10.5, 3, 5}, {600, 500, 8, 3, 12}, {300, 600, 7, 1.35, 9}}, {"Lept", "Meta", "Proc"}},
      {640, 480, 512, {{150, 120, 10.5, 3, 0}, {450, 300, 8, 3, 4}}, {"Proc"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at a period of " + std::to_string(c.period));
    const fs::path top = cellstest::Folder("cmastained" + std::to_string(k++));
    const double s = c.period / 50;
    writeTarget(top / "a0 target.tif", 1024, c.period);
    morphimages::Parasites(top / "b1 bodies.tif", c.bodies, c.w, c.h, 12, s);
    const auto lines = folderrun(top);
    const std::string all = joined(lines);
    // The generated pixels read at the scale the run measured.
    const size_t at = all.find(" pix/\xB5m");
    ASSERT_NE(at, std::string::npos) << all;
    const double logged = std::atof(all.c_str() + all.rfind('=', at) + 1);
    ASSERT_NEAR(logged, s, 0.01 * s) << all;
    const std::vector<Row> rows = tableRows(lines);
    ASSERT_EQ(rows.size(), c.types.size()) << all;
    std::vector<std::string> types;
    for (const Row& r : rows) {
      types.push_back(r.type);
      const double y = c.h - 1 - r.y;
      const Body* b = nullptr;
      for (const Body& g : c.bodies)
        if (std::hypot((r.x - g.cx) / (g.length / 2 * s + 4), (y - g.cy) / (g.width / 2 * s + 4)) <= 1) b = &g;
      ASSERT_NE(b, nullptr) << r.x << "," << y << "\n" << all;
      EXPECT_NEAR(r.bl, b->length * s / logged, 0.3) << all;
      EXPECT_NEAR(r.bw, b->width * s / logged, 0.2) << all;
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, c.types) << all;
    EXPECT_EQ(Npics, 0);
  }
}

// Folders that hold no image, one with a file of another kind and one with
// an empty sub-folder: the user is told, and no log is written into the
// folder nor a summary of zeros logged.
TEST_F(CmaSession, AFolderWithoutImagesIsReportedAndWritesNothing) {
  for (const char* name : {"cmanoimage", "cmaemptytree"}) {
    SCOPED_TRACE(name);
    const fs::path top = cellstest::Folder(name);
    if (std::string(name) == "cmanoimage")
      std::ofstream(top / "notes.txt") << "no images here";
    else
      fs::create_directories(top / "day1");
    drive::Script("file " + top.string() + "\nalert click 1\n");
    cellstest::Collectlog();
    cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis);
    const auto lines = cellstest::Loglines();
    EXPECT_EQ(GetParamText(0).str(), "The folder \"" + std::string(name) + "\" and its sub-folders hold no images to analyse.");
    EXPECT_EQ(occurrences(lines, "Summary for all folders"), 0u) << joined(lines);
    for (const auto& e : fs::recursive_directory_iterator(top))
      EXPECT_EQ(e.path().filename().string().rfind("Log-", 0), std::string::npos) << e.path();
    EXPECT_FALSE(DoingBRISCA || DoingCMA);
  }
}

// A folder run over targets of 8 and 9 pixels a micrometre (periods of 400
// and 450 pixels, which a 1024-pixel square holds 2.56 and 2.28 times) and
// of 1024/3, and over images sharp and blurred (sigma 0.7 and 1 pixel),
// portrait and landscape, with tails level and slanted: the scale to 1 %,
// and each parasite's type and tail (to 15 %) as drawn. Before, the targets
// read 7.04 and 10.14 pixels a micrometre without a word, and on blurred
// images no tail was found: every body "Uncl".
TEST_F(CmaSession, AFolderRunReadsItsTargetAndTailsSharpOrBlurred) {
  using morphimages::Body;
  struct Case {
    SInt32 side;
    double period;  // pixels per 50 um
    SInt32 w, h;
    double blur;
    std::vector<Body> bodies;  // micrometres
  };
  const std::vector<Case> cases = {
      {1024, 400, 640, 480, 0.7, {{120, 300, 8, 3, 12, 0}, {400, 300, 8, 3, 5, 30}}},
      {1024, 450, 517, 333, 0.7, {{100, 220, 8, 3, 10, 45}, {330, 120, 8, 3, 5, -20}}},
      {1600, 400, 333, 517, 1.0, {{80, 400, 8, 3, 12, 60}, {150, 150, 8, 3, 5, 0}}},
      {1024, 1024.0 / 3, 800, 600, 0.0, {{150, 400, 8, 3, 13, 45}, {500, 300, 8, 3, 5, 0}}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " target at " + std::to_string(c.period) + ", blur " + std::to_string(c.blur));
    const fs::path top = cellstest::Folder("cmaread" + std::to_string(k++));
    const double s = c.period / 50;
    writeTarget(top / "a0 target.tif", c.side, c.period);
    morphimages::Parasites(top / "b1 tails.tif", c.bodies, c.w, c.h, 12, s, c.blur);
    const auto lines = folderrun(top);
    const std::string all = joined(lines);
    const size_t at = all.find(" pix/\xB5m");
    ASSERT_NE(at, std::string::npos) << all;
    EXPECT_NEAR(std::atof(all.c_str() + all.rfind('=', at) + 1), s, 0.01 * s) << all;
    const std::vector<Row> rows = tableRows(lines);
    ASSERT_EQ(rows.size(), c.bodies.size()) << all;
    for (const Row& r : rows) {
      const double y = c.h - 1 - r.y;
      const Body* b = nullptr;
      for (const Body& g : c.bodies)
        if (std::hypot((r.x - g.cx) / (g.length / 2 * s + 4), (y - g.cy) / (g.width / 2 * s + 4)) <= 1) b = &g;
      ASSERT_NE(b, nullptr) << r.x << "," << y << "\n" << all;
      EXPECT_NEAR(r.tl, b->tail, 0.15 * b->tail) << all;
      EXPECT_EQ(r.type, b->tail > 8 ? "Lept" : "Proc") << all;
    }
    EXPECT_EQ(Npics, 0);
  }
  // A target of noise repeats at no period: the run says so and measures
  // nothing with it.
  const fs::path top = cellstest::Folder("cmaread-noise");
  cellstest::Writetiff(top / "a0 target.tif", 1024, 1024, [](SInt32 x, SInt32 y) { return UInt8((x * 7919u + y * 104729u + x * y * 31u) % 251u); });
  morphimages::Parasites(top / "b1 tails.tif", cases[0].bodies, 640, 480, 12, 8);
  const auto lines = folderrun(top);
  EXPECT_EQ(occurrences(lines, "Calibration target not readable") + occurrences(lines, "No calibration peak"), 1u) << joined(lines);
  EXPECT_EQ(occurrences(lines, "Image XYscale = "), 0u) << joined(lines);
  EXPECT_TRUE(tableRows(lines).empty());
  EXPECT_EQ(Npics, 0);
}

// A calibration image too small for the searched range of its
// autocorrelation shows no peak: its folder is logged as not analysed, and
// the next folder is calibrated and measured with its own scale.
TEST_F(CmaSession, AFolderWithoutACalibrationPeakIsNotAnalysed) {
  const fs::path top = cellstest::Folder("nopeak");
  fs::create_directories(top / "good");
  writeTarget(top / "a0 target.tif", 100, 20);
  writeImage(top / "b1 parasites.tif");
  writeTarget(top / "good" / "a0 target.tif", 512, 128);
  writeImage(top / "good" / "b1 parasites.tif");
  const auto lines = folderrun(top);
  const std::string all = joined(lines);
  EXPECT_EQ(occurrences(lines, "No calibration peak: folder not analysed"), 1u) << all;
  const size_t noPeak = all.find("No calibration peak"), good = all.find("Analysis of 'good'");
  ASSERT_NE(good, std::string::npos) << all;
  EXPECT_LT(noPeak, good) << "the first folder is the one without a peak";
  // Only the second folder's image is measured, at 50 µm a 128-pixel period.
  EXPECT_EQ(occurrences(lines, "BLen  BWid  TLen"), 1u) << all;
  EXPECT_GT(all.find("BLen  BWid  TLen"), good);
  EXPECT_EQ(occurrences(lines, "Image XYscale = "), 1u);
  const size_t at = all.find("Image XYscale = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::atof(all.c_str() + at + 16), 50.0 / 128, 0.02 * 50.0 / 128);
  EXPECT_EQ(all.find("XYscale = -"), std::string::npos) << "no negative scale";
  EXPECT_EQ(occurrences(lines, "Summary for 'nopeak' [2]"), 1u);
  EXPECT_EQ(Npics, 0);
}

// Command-period pressed while the first parasite image is being finished:
// that image keeps its table, no further image is opened, the folder's
// summary and the abort lines are written and the dated log replaces the
// crash log.
TEST_F(CmaSession, CommandPeriodStopsAFolderRunBetweenImages) {
  const fs::path top = cellstest::Folder("cmastop");
  fs::create_directories(top / "later");
  writeTarget(top / "a0 target.tif", 512, 128);
  for (const char* n : {"b1.tif", "b2.tif", "b3.tif"}) writeImage(top / n);
  writeTarget(top / "later" / "a0 target.tif", 512, 128);
  cellstest::Collectlog();
  bool fired = false;
  // Held down once the first table is written.
  const std::string poll = stopkeys::Poll([&] {
    if (occurrences(cellstest::Loglines(), "BLen  BWid  TLen") == 1) {
      stopkeys::Hold();
      fired = true;
    }
    return !fired;
  });
  drive::Script("file " + top.string() + "\n" + poll);
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis);
  stopkeys::Done();
  drive::Headless().clear();
  const auto lines = cellstest::Loglines();
  const std::string all = joined(lines);
  ASSERT_TRUE(fired) << all;
  EXPECT_EQ(occurrences(lines, "BLen  BWid  TLen"), 1u) << "b2 and b3 are not started";
  EXPECT_EQ(occurrences(lines, "Summary for 'cmastop' [4]"), 1u) << all;
  EXPECT_EQ(occurrences(lines, "Analysis of 'later'"), 0u) << "no further folder";
  EXPECT_EQ(occurrences(lines, "Summary for all folders"), 1u);
  EXPECT_EQ(occurrences(lines, "* * *  Analysis aborted  * * *"), 1u);
  EXPECT_FALSE(DoingCMA || Doingcmabatch || DoingBRISCA);
  EXPECT_EQ(Npics, 0);
  EXPECT_FALSE(fs::exists(top / "Log-Crash.txt"));
  int logs = 0;
  for (const auto& e : fs::directory_iterator(top)) logs += e.path().filename().string().rfind("Log-", 0) == 0;
  EXPECT_EQ(logs, 1);
}

// 260 parasites with tails 6 µm long, 13 to a row: the grey codes of those
// past the 223rd are below 32 and still give their tails; those past the
// 250th are left uncoded after a message, so they have no tail, no type and
// no row.
TEST_F(CmaSession, ParasitesPastTheCodedRangeKeepTheirTailsUpTo250) {
  constexpr SInt32 kCols = 13, kRows = 20, kCellW = 150, kCellH = 45;
  const fs::path dir = cellstest::Folder("cmamany");
  tiffgen::Plain p;
  p.width = kCols * kCellW;
  p.height = kRows * kCellH;
  p.samples = 3;
  p.photometric = 2;
  for (SInt32 y = 0; y < p.height; ++y)
    for (SInt32 x = 0; x < p.width; ++x) {
      const double cx = (x / kCellW) * kCellW + 45, cy = (y / kCellH) * kCellH + 22;
      const double a = 4 * kS, b = 1.5 * kS, dx = x - cx, dy = y - cy;
      UInt8 v = 215;
      if (dx * dx / (a * a) + dy * dy / (b * b) <= 1) v = 70;
      else if (x >= cx + a - 2 && x <= cx + a + 6 * kS && std::abs(dy) <= 1) v = 170;
      const SInt32 grain = SInt32((x * 7919u + y * 104729u + x * y * 31u) % 25u) - 12;
      v = UInt8(std::clamp<SInt32>(v + grain, 0, 255));
      p.pixels.push_back(UInt8(std::min(255, v + 10)));
      p.pixels.push_back(v);
      p.pixels.push_back(UInt8(std::min(255, v + 20)));
    }
  tiffgen::Save((dir / "many.tif").string(), tiffgen::Make(p));
  std::vector<std::string> alerts;
  registerAnswer(alerts);
  drive::Script("file " + (dir / "many.tif").string() + "\nanswer\nanswer\nanswer\n");
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::CellMorphologyAnalysis, false, true);
  UnregisterScriptVerb("answer");
  drive::Headless().clear();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Number of parasites (260) exceeds maximum of 250.");
  const auto rows = tableRows(cellstest::Loglines());
  ASSERT_EQ(rows.size(), 250u) << "parasites 224 to 250 keep their tails";
  size_t lastRow = 0;
  for (const Row& r : rows) {
    EXPECT_NEAR(r.tl, 6, 0.6);
    EXPECT_EQ(r.type, "Proc");
    lastRow += r.y < kCellH;
  }
  EXPECT_EQ(lastRow, 250u - (kRows - 1) * kCols) << "of the bottom row only parasites 248 to 250 are coded";
}

}  // namespace
