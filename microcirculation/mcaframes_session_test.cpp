// The same two tubes over textured tissue, a narrow slow one and a wide fast
// one, framed from 640 x 480 to 1920 x 1080, turned, mirrored and shifted, and
// the tissue alone in frames of 1 to 2 million pixels, each analysed from the
// Brisca menu as a prepared video: every tube is one vessel with its speed and
// length, the same tube reads the same width in every frame, and the tissue
// gives no vessel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cells/testing/cellstest.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/specialmenus.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// The canvas of the framed scenes, and its two tubes: 300 pixels of 7 (12
// µm) with cells at 2 pixels a frame (87 µm/s), and 240 pixels below it 450
// pixels of 16 (28 µm) at 4.5 pixels a frame (197 µm/s).
constexpr SInt32 kCanvasw = 1600, kCanvash = 1200;
const std::vector<Texturedtube> kCanvastubes = {{650, 480, 950, 480, 7, 2.0}, {575, 720, 1025, 720, 16, 4.5}};

struct Scene {
  const char* name;
  SInt32 w, h;             // the frame as cut from its canvas
  SInt32 left = 0, top = 0;  // where in the canvas
  SInt32 turns = 0;        // quarter turns of the frame, anticlockwise
  bool mirror = false;     // left for right, after turning
  double slant = 0;        // degrees: a scene of its own, the tubes turned about its centre
  bool tubes = true;       // false: the tissue alone
  unsigned seed = 1;
};

// A point of the canvas in the frame the video shows.
void toframe(const Scene& s, double& x, double& y) {
  x -= s.left;
  y -= s.top;
  Turnpoint(s.w, s.h, s.turns, s.mirror, x, y);
}

bool ownscene(const Scene& s) { return s.slant != 0 || !s.tubes || s.w > kCanvasw || s.h > kCanvash; }

// The scene's tubes in its own pixels (the canvas's, or its own frame's).
std::vector<Texturedtube> scenetubes(const Scene& s) {
  if (!s.tubes) return {};
  if (!ownscene(s)) return kCanvastubes;
  std::vector<Texturedtube> t = kCanvastubes;
  const double a = s.slant * M_PI / 180, c = std::cos(a), n = std::sin(a);
  // About the canvas's centre, then to the frame's; anticlockwise on the screen.
  const auto turn = [&](double& px, double& py) {
    const double x = px - kCanvasw / 2.0, y = py - kCanvash / 2.0;
    px = s.w / 2.0 + x * c + y * n;
    py = s.h / 2.0 - x * n + y * c;
  };
  for (Texturedtube& u : t) turn(u.x0, u.y0), turn(u.x1, u.y1);
  return t;
}

// The tubes as the video shows them.
std::vector<Texturedtube> tubesOf(const Scene& s) {
  std::vector<Texturedtube> t = scenetubes(s);
  if (!ownscene(s))
    for (Texturedtube& u : t) toframe(s, u.x0, u.y0), toframe(s, u.x1, u.y1);
  return t;
}

// Three groups, each compared within itself (run apart, side by side): the
// frame's size, a frame mirrored, and frames turned; the smallest frame is in
// each, so that all three read the same widths.
const Scene kSized[] = {
    {"Framed640x480", 640, 480, 480, 360},
    {"Framed960x720", 960, 720, 320, 240},
    {"Framed1024x768", 1024, 768, 200, 300},
    {"Framed1200x900", 1200, 900, 0, 300},
};
const Scene kMirrored[] = {
    {"Framed640x480", 640, 480, 480, 360},
    {"Framed1280x800", 1280, 800, 160, 200},
    {"Framed1280x960", 1280, 960, 320, 100},
    {"Mirrored1280x960", 1280, 960, 320, 100, 0, true},
};
const Scene kTurned[] = {
    {"Framed640x480", 640, 480, 480, 360},
    {"Turned1280x960", 1280, 960, 320, 100, 1},
    {"TurnedThriceMirrored960x720", 960, 720, 320, 240, 3, true},
    {"Whole1600x1200", 1600, 1200},
};
const Scene kOwn[] = {
    {"Slant1280x960", 1280, 960, 0, 0, 0, false, 45, true, 7},
    {"SlantOther1600x1200", 1600, 1200, 0, 0, 0, false, 135, true, 8},
    {"Level1920x1080", 1920, 1080, 0, 0, 0, false, 0.001, true, 10},
    {"Tissue1024x768", 1024, 768, 0, 0, 0, false, 0, false, 11},
    {"Tissue1280x960", 1280, 960, 0, 0, 0, false, 0, false, 12},
    {"Tissue1600x1200", 1600, 1200, 0, 0, 0, false, 0, false, 13},
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

// Runs the scene's video from the menu (a folder of one prepared video).
void analyse(const Scene& s, const fs::path& dir) {
  Texturedlayout l{s.w, s.h, 90, scenetubes(s), s.seed};
  if (!ownscene(s)) {
    l.canvaswidth = kCanvasw, l.canvasheight = kCanvash;
    l.left = s.left, l.top = s.top;
  }
  Generatedvideo g = Maketexturedvideo(l);
  // Turned and mirrored as the frame.
  Turnvideo(g, s.turns, s.mirror);
  mcatest::Analysefolder(std::move(g), dir);
  ASSERT_FALSE(DoingMCA);
}

std::string describe() {
  std::ostringstream o;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    o << "vessel " << v << " (" << ves.EndA.h << ", " << ves.EndA.v << ") to (" << ves.EndB.h << ", " << ves.EndB.v
      << "), " << ves.NumCentrePoints << " points, " << ves.Diameter << " \u00b5m, " << ves.MeanSpeed << " \u00b5m/s\n";
  }
  return o.str();
}


// The vessels of the run against the tubes the video shows: every tube one
// vessel with its speed and length, no other vessel; the widths read are
// returned per tube.
std::vector<double> checkvessels(const Scene& s, const fs::path& dir) {
  const std::vector<Texturedtube> tubes = tubesOf(s);
  std::vector<SInt32> found(tubes.size(), 0);
  std::vector<double> widths(tubes.size(), 0);
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    // The tube whose centre line the vessel's points follow.
    double best = 1e9;
    const size_t near = mcatest::Nearesttube(tubes, ves, best);
    EXPECT_LT(best, 3) << "vessel " << v << " is on no tube:\n" << describe();
    if (!(best < 3)) continue;
    ++found[near];
    const Texturedtube& t = tubes[near];
    // Its speed within 5 %.
    const double speed = std::fabs(t.speed) * kMcaXsize * 25;
    EXPECT_TRUE(ves.HasFlow) << "tube " << near;
    EXPECT_NEAR(std::fabs(ves.MeanSpeed), speed, 0.05 * speed) << "tube " << near << "\n" << describe();
    // Its centre line the tube's length (all of it lies in the vessel rectangle).
    const double length = std::hypot(t.x1 - t.x0, t.y1 - t.y0) * kMcaXsize;
    EXPECT_NEAR(ves.Length, length, 0.05 * length) << "tube " << near << "\n" << describe();
    widths[near] = ves.Diameter;
  }
  for (size_t k = 0; k < tubes.size(); ++k) EXPECT_EQ(found[k], 1) << "tube " << k << "\n" << describe();
  EXPECT_EQ(Numvess99, SInt16(tubes.size())) << describe();
  // The report's row counts the tubes that are thinner than 20 µm as read.
  const std::vector<std::string> row = mcatest::Reportrow(dir, "site.tif");
  EXPECT_GE(row.size(), 3u);
  if (row.size() >= 3) {
    SInt32 thin = 0;
    for (double w : widths) thin += w > 0 && w < 20;
    EXPECT_EQ(std::stoi(row[2]), thin);
  }
  return widths;
}

// One group of frames of the scene (Group tells the groups apart).
template <int Group>
class Mcaframes : public mcatest::Session<::testing::TestWithParam<Scene>> {
 public:
  // Each tube's widths over the frames of the group.
  static std::map<size_t, std::vector<double>>& widths() {
    static std::map<size_t, std::vector<double>> w;
    return w;
  }
  // The width of a tube of 7 pixels is read to a few tenths of a pixel: the
  // same tube reads within 5 % of its median width over the frames.
  static void TearDownTestSuite() {
    for (const auto& [tube, w] : widths()) {
      if (w.size() < 2) continue;
      std::vector<double> sorted = w;
      std::sort(sorted.begin(), sorted.end());
      const double median = sorted[sorted.size() / 2];
      std::ostringstream all;
      for (double d : w) all << " " << d;
      for (double d : w) EXPECT_NEAR(d, median, 0.05 * median) << "tube " << tube << " reads" << all.str() << " \u00b5m";
    }
  }
};
using Mcaframessized = Mcaframes<0>;
using Mcaframesmirrored = Mcaframes<1>;
using Mcaframesturned = Mcaframes<2>;

// The one scene framed smaller and larger, shifted in the frame, turned and
// mirrored: the same vessels, and each tube the same width within 5 %.
void samevessels(const Scene& s, std::map<size_t, std::vector<double>>& widths) {
  const fs::path dir = cellstest::Folder(std::string("frames") + s.name);
  analyse(s, dir);
  const std::vector<double> w = checkvessels(s, dir);
  for (size_t k = 0; k < w.size(); ++k)
    if (w[k] > 0) widths[k].push_back(w[k]);
}

std::string scenename(const ::testing::TestParamInfo<Scene>& i) { return i.param.name; }

TEST_P(Mcaframessized, TheSameSceneGivesTheSameVessels) { samevessels(GetParam(), widths()); }
TEST_P(Mcaframesmirrored, TheSameSceneGivesTheSameVessels) { samevessels(GetParam(), widths()); }
TEST_P(Mcaframesturned, TheSameSceneGivesTheSameVessels) { samevessels(GetParam(), widths()); }

INSTANTIATE_TEST_SUITE_P(Frames, Mcaframessized, ::testing::ValuesIn(kSized), scenename);
INSTANTIATE_TEST_SUITE_P(Frames, Mcaframesmirrored, ::testing::ValuesIn(kMirrored), scenename);
INSTANTIATE_TEST_SUITE_P(Frames, Mcaframesturned, ::testing::ValuesIn(kTurned), scenename);

// Scenes of their own: the tubes at 45 and 135 degrees, a wide frame, and
// the tissue alone (no vessel, and the report's row says so).
using Mcascenes = mcatest::Session<::testing::TestWithParam<Scene>>;

TEST_P(Mcascenes, EveryTubeIsOneVesselAndTheTissueNone) {
  const Scene& s = GetParam();
  const fs::path dir = cellstest::Folder(std::string("scene") + s.name);
  analyse(s, dir);
  checkvessels(s, dir);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Mcascenes, ::testing::ValuesIn(kOwn), scenename);

}  // namespace
