// Videos of one tube each, over textured tissue, of frame sizes from 333 x 517
// to 1600 x 1200 and of several layouts (level, upright, at 45 degrees,
// curved, near the frame's edge, across the whole frame), analysed from the
// Brisca menu against the tube they were made with: its path, its cells'
// speed, its width and the video's vessel density; a tube whose centre line
// is too long to measure is kept in the table unmeasured, and the log and the
// reports say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cells/testing/cellstest.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/scores.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/specialmenus.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
  const char* name;
  Texturedlayout video;
  bool measured = true;  // false: the tube's centre line runs longer than 500 points
};

Texturedlayout one(SInt32 w, SInt32 h, Texturedtube t, unsigned seed, SInt32 frames = 90) {
  return Texturedlayout{w, h, frames, {t}, seed};
}

// Speeds keep clear of 100 µm/s (2 pixels a frame is 87.4 µm/s).
const Layout kLayouts[] = {
    {"Level333x517", one(333, 517, {30, 250, 300, 250, 6, 2.0}, 3)},
    {"Upright333x517", one(333, 517, {160, 40, 160, 480, 6, 2.0}, 4)},
    {"Slant400", one(400, 400, {60, 340, 340, 60, 6, 2.0}, 5)},
    {"SlantDown400", one(400, 400, {60, 60, 340, 340, 8, -3.0}, 6)},
    {"Curved480x360", one(480, 360, {60, 250, 420, 250, 6, 2.0, 90}, 7)},
    {"NearEdge400x300", one(400, 300, {40, 34, 360, 34, 6, 2.0}, 8)},
    {"Large1600x1200", one(1600, 1200, {500, 700, 900, 500, 7, 3.0}, 10, 86)},
    {"Across640x480", one(640, 480, {0, 240, 639, 240, 6, 2.0}, 9), false},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

using Mcalayouts = mcatest::Session<::testing::TestWithParam<Layout>>;

TEST_P(Mcalayouts, TheTubeIsMeasuredAsItWasMade) {
  const Layout& l = GetParam();
  const fs::path dir = cellstest::Folder(std::string("layout") + l.name);
  mcatest::Analysefolder(Maketexturedvideo(l.video), dir);
  ASSERT_FALSE(DoingMCA);

  const Texturedtube& t = l.video.tubes[0];
  const Tubepath path = Maketubepath(t);
  const Rect vr = Mcavalidrect;
  // The tube's length inside the vessel rectangle, in pixels.
  double inside = 0;
  for (size_t i = 0; i + 1 < path.x.size(); ++i) {
    const double x = (path.x[i] + path.x[i + 1]) / 2, y = (path.y[i] + path.y[i + 1]) / 2;
    if (x >= vr.left && x <= vr.right && y >= vr.top && y <= vr.bottom) inside += path.along[i + 1] - path.along[i];
  }
  // The vessels on the tube: those whose centre points, or ends, lie on it.
  const auto onTube = [&](const Vesselrec& v) {
    if (v.NumCentrePoints == 0)
      return Distancefrompath(path, v.EndA.h, v.EndA.v) < 3 && Distancefrompath(path, v.EndB.h, v.EndB.v) < 3;
    double sum = 0;
    for (SInt16 k = 1; k <= v.NumCentrePoints; ++k)
      sum += Distancefrompath(path, v.CentrePoint[size_t(k)].x, v.CentrePoint[size_t(k)].y);
    return sum / v.NumCentrePoints < 3;
  };
  // Ridges of the tissue's texture pass the vessel test now and then: in a
  // frame of 1600 x 1200 (some 20 times the segments of 400 x 400) two short
  // ridges of the texture did. One in 800,000 pixels, then, none in frames
  // of 640 x 480 and less.
  const SInt32 strays = SInt32(l.video.width) * l.video.height / 800000;
  SInt32 accepted = 0, tooLong = 0, notTube = 0;
  const Vesselrec* tube = nullptr;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    tooLong += ves.StraightenFailed && ves.StraightenedPoints > 500;
    if (!ves.Accepted) continue;
    if (!onTube(ves)) {
      ++notTube;
      EXPECT_LE(notTube, strays) << "vessel " << v << " from (" << ves.EndA.h << ", " << ves.EndA.v << ") to ("
                                 << ves.EndB.h << ", " << ves.EndB.v << ") is no tube";
      continue;
    }
    ++accepted;
    tube = &ves;
  }
  const std::string report = mcatest::Filetext(dir, "MCA-d20-"), log = mcatest::Filetext(dir, "MCA-2");
  // Every vessel left out for a centre line of more than 500 points is
  // counted in the log, with its own length, and in the report's row.
  EXPECT_EQ(Mcalongvessels, tooLong);
  if (tooLong > 0) {
    const std::string note = Mcalongvesselnote().str();
    EXPECT_EQ(note, std::to_string(tooLong) + (tooLong == 1 ? " vessel not measured: centre line" : " vessels not measured: centre lines") +
                        " of more than 500 points");
    EXPECT_NE(log.find(note + ":"), std::string::npos) << log;
    std::istringstream rows(report);
    SInt32 noted = 0;
    for (std::string row; std::getline(rows, row, '\r');)
      noted += row.find("site.tif") != std::string::npos && row.ends_with("\t" + note);
    EXPECT_EQ(noted, 1) << report;
    for (SInt16 v = 1; v <= Numvessels; ++v) {
      const Vesselrec& ves = Vessel[size_t(v)];
      if (!(ves.StraightenFailed && ves.StraightenedPoints > 500)) continue;
      EXPECT_FALSE(ves.Accepted || ves.HasFlow) << v;
      EXPECT_NE(log.find("Vessel " + std::to_string(v) + ": centre line of " + std::to_string(ves.StraightenedPoints) + " points along " +
                         std::to_string(std::lround(ves.Length)) + " "),
                std::string::npos)
          << log;
    }
  } else {
    EXPECT_EQ(log.find("not measured"), std::string::npos) << log;
  }

  if (!l.measured) {
    // The tube is kept in the table unmeasured, with its length along its
    // skeleton.
    EXPECT_EQ(accepted, 0);
    SInt32 kept = 0;
    for (SInt16 v = 1; v <= Numvessels; ++v) {
      const Vesselrec& ves = Vessel[size_t(v)];
      if (!(ves.StraightenFailed && ves.StraightenedPoints > 500) || !onTube(ves)) continue;
      ++kept;
      EXPECT_NEAR(ves.Length, inside * kMcaXsize, 0.05 * inside * kMcaXsize) << v;
    }
    EXPECT_EQ(kept, 1);
    return;
  }
  // A vessel left out for its length is never the tube.
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (ves.StraightenFailed && ves.StraightenedPoints > 500) {
      EXPECT_FALSE(onTube(ves)) << v;
    }
  }
  ASSERT_EQ(accepted, 1) << [&] {
    std::ostringstream o;
    for (SInt16 v = 1; v <= Numvessels; ++v) {
      const Vesselrec& ves = Vessel[size_t(v)];
      o << "vessel " << v << " (" << ves.EndA.h << ", " << ves.EndA.v << ") to (" << ves.EndB.h << ", " << ves.EndB.v
        << "): " << ves.StraightenedPoints << " points, contrast " << ves.ProfileContrast << ", asymmetry "
        << ves.ProfileAsymmetry << ", diameter " << ves.Diameter << (ves.Accepted ? " accepted" : "") << "\n";
    }
    return o.str();
  }();
  ASSERT_NE(tube, nullptr);
  // Its centre line is as long as the tube's stretch inside the rectangle
  // (the straightening takes points one pixel apart).
  EXPECT_NEAR(tube->Length, inside * kMcaXsize, 0.05 * inside * kMcaXsize);
  // Its cells' speed, within 5 %.
  const double speed = std::fabs(t.speed) * kMcaXsize * 25;
  ASSERT_TRUE(tube->HasFlow);
  EXPECT_NEAR(tube->MeanSpeed, speed, 0.05 * speed);
  // The width where the profile falls to half its height: a tube of
  // diameter d, darkest on its axis, is that dark over 0.866 d. The unsharp
  // mask and the stretch to the vessel limit move it by up to a sixth of
  // that over these layouts.
  const double halfwidth = 0.866 * t.diameter * kMcaXsize;
  EXPECT_NEAR(tube->Diameter, halfwidth, 0.2 * halfwidth);
  // The vessel density: the tube's length in the rectangle per area, a
  // diagonal step of the skeleton counting sqrt(2).
  const double area = double(vr.right - vr.left) * (vr.bottom - vr.top) * kMcaXsize * kMcaXsize / 1e6;
  const double avd = Roundtoten(inside * kMcaXsize) / 1000 / area;
  if (notTube == 0) {
    EXPECT_NEAR(Avd20, avd, 0.05 * avd);
    EXPECT_NEAR(Avd10, tube->Diameter < 10 ? avd : 0, 0.05 * avd);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Mcalayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

}  // namespace
