// Level tubes of 5 to 24 pixels over textured tissue, seven to a frame, in
// the smallest frame the analysis takes and framed larger, turned by 90, 45
// and 135 degrees and mirrored, each analysed from the Brisca menu as a
// prepared video: every tube reads its width at half depth, as the camera's
// pixels record it, within 5 %, in every frame, and its cells' speed; the
// report's row counts the tubes under 20 µm. Tubes of up to 21 pixels are one
// vessel each. A wider tube's cross profile is still above half its peak 9
// pixels from its middle, where the profile is judged: such a tube is found,
// or found in pieces, or said in the log and the report rows, and whatever
// is measured of it reads its width.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

namespace fs = std::filesystem;

namespace {

// Two sets of seven tubes, 300 pixels long, 60 pixels apart, their cells at
// 1.6 and 3.2 pixels a frame (70 and 140 µm/s). No tube's width lies within
// 5 % of the 20 µm class limit.
const std::vector<double> kSetA = {5, 7, 10, 15, 18, 21, 24}, kSetB = {6, 8, 12, 16, 20, 22, 23};
// Two tubes of 170 pixels, 70 apart, for the smallest frame.
const std::vector<double> kSetC = {6, 14};
// Tubes of up to this many pixels are each one vessel in every frame.
constexpr double kWholetube = 21;

struct Scene {
  const char* name;
  const std::vector<double>* widths;
  SInt32 w, h;          // the frame before it is turned
  double angle = 0;     // degrees: the tubes turned about the frame's centre, anticlockwise
  SInt32 turns = 0;     // quarter turns of the frame, anticlockwise
  bool mirror = false;  // left for right, after turning
  SInt32 canvasw = 0, canvash = 0, left = 0, top = 0;  // a frame cut from a larger scene
  unsigned seed = 1;
  double length = 300, spacing = 60;
};

const Scene kScenes[] = {
    {"LevelA", &kSetA, 640, 480, 0, 0, false, 1600, 1200, 380, 300, 2},
    {"WholeCanvasA", &kSetA, 1600, 1200, 0, 0, false, 1600, 1200, 0, 0, 2},
    {"UprightA", &kSetA, 640, 480, 0, 1, false, 1600, 1200, 380, 300, 2},
    {"Slant45A", &kSetA, 800, 800, 45, 0, false, 0, 0, 0, 0, 3},
    {"Slant135A", &kSetA, 800, 800, 45, 0, true, 0, 0, 0, 0, 3},
    {"LevelB", &kSetB, 640, 480, 0, 0, false, 0, 0, 0, 0, 4},
    {"UprightMirroredB", &kSetB, 640, 480, 0, 3, true, 0, 0, 0, 0, 4},
    {"Slant45B", &kSetB, 800, 800, 45, 0, false, 0, 0, 0, 0, 5},
    {"Slant135B", &kSetB, 800, 800, 135, 0, false, 0, 0, 0, 0, 6},
    {"Smallest256", &kSetC, 256, 256, 0, 0, false, 0, 0, 0, 0, 7, 170, 70},
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

// The tubes in the scene's own pixels (the canvas's when it has one): in the
// middle of the 640 x 480 window of the frame, one below the other.
std::vector<Texturedtube> scenetubes(const Scene& s) {
  const bool canvas = s.canvasw > 0;
  // The scene's middle: the 640 x 480 window's, in the canvas where there is one.
  const double cx = canvas ? 380 + 320 : s.w / 2.0, cy = canvas ? 300 + 240 : s.h / 2.0;
  const double a = s.angle * M_PI / 180, c = std::cos(a), n = std::sin(a);
  std::vector<Texturedtube> out;
  const size_t k = s.widths->size();
  for (size_t i = 0; i < k; ++i) {
    const double off = (double(i) - (k - 1) / 2.0) * s.spacing, speed = i % 2 ? 3.2 : 1.6;
    // Along (u) and across (v) the tubes, turned anticlockwise on the screen.
    const auto at = [&](double u, double v, double& x, double& y) {
      x = cx + u * c + v * n;
      y = cy - u * n + v * c;
    };
    Texturedtube t;
    at(-s.length / 2, off, t.x0, t.y0);
    at(s.length / 2, off, t.x1, t.y1);
    t.diameter = (*s.widths)[i];
    t.speed = speed;
    out.push_back(t);
  }
  return out;
}

// The tubes as the video shows them, and the angle each lies at there.
std::vector<Texturedtube> frametubes(const Scene& s, double& angle) {
  std::vector<Texturedtube> t = scenetubes(s);
  for (Texturedtube& u : t) {
    u.x0 -= s.left, u.y0 -= s.top, u.x1 -= s.left, u.y1 -= s.top;
    Turnpoint(s.w, s.h, s.turns, s.mirror, u.x0, u.y0);
    Turnpoint(s.w, s.h, s.turns, s.mirror, u.x1, u.y1);
  }
  angle = t.empty() ? 0 : std::atan2(-(t[0].y1 - t[0].y0), t[0].x1 - t[0].x0) * 180 / M_PI;
  return t;
}

std::string describe() {
  std::ostringstream o;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    o << "vessel " << v << (ves.Accepted ? " accepted" : "") << " (" << ves.EndA.h << ", " << ves.EndA.v << ") to ("
      << ves.EndB.h << ", " << ves.EndB.v << "), " << ves.NumCentrePoints << " points, " << ves.Diameter / kMcaXsize
      << " px, contrast " << ves.ProfileContrast << ", " << ves.MeanSpeed << " \u00b5m/s\n";
  }
  return o.str();
}

using Mcawidths = mcatest::Session<::testing::TestWithParam<Scene>>;

TEST_P(Mcawidths, EveryTubeReadsItsWidthInEveryFrame) {
  const Scene& s = GetParam();
  const fs::path dir = cellstest::Folder(std::string("widths") + s.name);
  {
    Texturedlayout l{s.w, s.h, 90, scenetubes(s), s.seed};
    l.canvaswidth = s.canvasw, l.canvasheight = s.canvash, l.left = s.left, l.top = s.top;
    Generatedvideo g = Maketexturedvideo(l);
    Turnvideo(g, s.turns, s.mirror);
    mcatest::Analysefolder(std::move(g), dir);
  }
  ASSERT_FALSE(DoingMCA);

  double angle = 0;
  const std::vector<Texturedtube> tubes = frametubes(s, angle);
  std::vector<SInt32> whole(tubes.size(), 0), pieces(tubes.size(), 0);
  SInt32 thin = 0, expectedthin = 0, wide = 0;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (ves.StraightenFailed || ves.NumCentrePoints < 5) continue;
    double best = 1e9;
    const size_t near = mcatest::Nearesttube(tubes, ves, best);
    if (!(best < 3)) {
      EXPECT_FALSE(ves.Accepted) << "vessel " << v << " is on no tube\n" << describe();
      continue;
    }
    const Texturedtube& t = tubes[near];
    // What is taken of a tube, or said of it as too wide, reads its width;
    // the rest (a stub across a wide tube, the tissue) is no vessel.
    if (!ves.Accepted && (t.diameter <= kWholetube || ves.Diameter / kMcaXsize <= kWidestvessel)) continue;
    const double truth = Recordedhalfwidth(t.diameter, angle) * kMcaXsize;
    EXPECT_NEAR(ves.Diameter, truth, 0.05 * truth)
        << "tube of " << t.diameter << " px (" << truth / kMcaXsize << " px at half depth, 0.866 d = " << 0.866 * t.diameter
        << ")\n" << describe();
    if (!ves.Accepted) continue;
    const double speed = t.speed * kMcaXsize * 25;
    EXPECT_TRUE(ves.HasFlow) << "tube of " << t.diameter << " px";
    EXPECT_NEAR(ves.MeanSpeed, speed, 0.05 * speed) << "tube of " << t.diameter << " px\n" << describe();
    const double length = std::hypot(t.x1 - t.x0, t.y1 - t.y0);
    if (ves.NumCentrePoints > 0.9 * length) ++whole[near];
    ++pieces[near];
    thin += ves.Diameter < 20;
  }
  for (size_t k = 0; k < tubes.size(); ++k) {
    const double d = tubes[k].diameter;
    expectedthin += Recordedhalfwidth(d, angle) * kMcaXsize < 20;
    if (d <= kWholetube) {
      EXPECT_EQ(whole[k], 1) << "tube of " << d << " px\n" << describe();
      EXPECT_EQ(pieces[k], 1) << "tube of " << d << " px\n" << describe();
    } else {
      wide += pieces[k] == 0;
    }
  }
  // A wide tube not taken is said.
  if (wide > 0) {
    EXPECT_GE(Mcawidevessels, wide) << describe();
    EXPECT_NE(mcatest::Filetext(dir, "MCA-2").find("not measured: wider than 18 pixels at half height"), std::string::npos) << mcatest::Filetext(dir, "MCA-2");
  }
  const std::vector<std::string> row = mcatest::Reportrow(dir, "site.tif");
  ASSERT_GE(row.size(), 3u);
  EXPECT_EQ(std::stoi(row[2]), expectedthin);
  EXPECT_EQ(thin, expectedthin) << describe();
  if (Mcawidevessels > 0) {
    EXPECT_NE(row.back().find("wider than 18 pixels"), std::string::npos) << row.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, Mcawidths, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& i) { return std::string(i.param.name); });

}  // namespace
