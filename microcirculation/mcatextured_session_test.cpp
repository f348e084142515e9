// Videos of tubes over textured tissue analysed from the Brisca menu, each in
// a folder of its own: the vessels found are the tubes and nothing of the
// tissue, their speeds and the video's perfused share are those the tubes
// were made with, and the perfused vessel density of the report and of the
// flow figure is the one the run's own vessels give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cells/testing/cellstest.h"
#include "display/closing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "microcirculation/scores.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "process/axes.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

// The analysis measures speeds along the centre line in pixels at the
// across scale of the video, 25 frames a second.
double micronsPerSecond(double pixelsPerFrame) { return std::fabs(pixelsPerFrame) * kMcaXsize * 25; }

struct Layout {
  const char* name;
  Texturedlayout video;
};

// Speeds keep clear of 100 µm/s, above which a window counts as flowing: a
// tube is perfused when its speed is above it.
const Layout kLayouts[] = {
    {"OneTube256", {256, 256, 120, {{0, 128, 255, 128, 5, 3.0}}, 3}},
    {"TwoTubes320", {320, 288, 200, {{20, 90, 300, 90, 7, 1.5}, {20, 200, 300, 200, 6, 3.0}}, 5}},
    // Across, upwards, slantwise and one whose cells stand still.
    {"ThreeTubes480",
     {480, 360, 150, {{120, 0, 120, 359, 5, -3.5}, {230, 330, 460, 100, 6, 1.5}, {200, 60, 470, 60, 8, 0}}, 7}},
    {"ThreeTubes640",
     {640, 480, 200, {{60, 120, 520, 120, 10, -1.2}, {60, 460, 330, 190, 4, 4.0}, {560, 200, 560, 479, 6, 3.0}}, 9}},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

void savePrepared(const fs::path& path, const Generatedvideo& g) {
  mcatest::Makestack(SInt16(g.frames), SInt16(g.width), SInt16(g.height), "video", [&](SInt32 f, SInt32 x, SInt32 y) {
    return g.pixels[size_t(f - 1)][size_t(y) * size_t(g.width) + size_t(x)];
  });
  mcatest::Saveprepared(path);
}

// Mean distance of a vessel's centre points from a tube's centre line.
double distanceFrom(const Vesselrec& v, const Texturedtube& t) {
  const double L = std::hypot(t.x1 - t.x0, t.y1 - t.y0), ux = (t.x1 - t.x0) / L, uy = (t.y1 - t.y0) / L;
  double sum = 0;
  for (SInt16 k = 1; k <= v.NumCentrePoints; ++k) {
    const double dx = v.CentrePoint[size_t(k)].x - t.x0, dy = v.CentrePoint[size_t(k)].y - t.y0;
    const double a = std::clamp(dx * ux + dy * uy, 0.0, L);
    sum += std::hypot(dx - a * ux, dy - a * uy);
  }
  return v.NumCentrePoints > 0 ? sum / v.NumCentrePoints : 1e9;
}


// Ink (pixels not 0) in rows y0..y1 - 1 of the current image.
SInt32 inkIn(SInt32 y0, SInt32 y1, SInt32 x0, SInt32 x1) {
  SInt32 n = 0;
  for (SInt32 y = y0; y < y1; ++y)
    for (SInt32 x = x0; x < x1; ++x) n += Mygetpixel(SInt16(x), SInt16(y)) != 0;
  return n;
}

using Mcatextured = mcatest::Session<::testing::TestWithParam<Layout>>;

TEST_P(Mcatextured, FindsTheTubesAndTheirSpeedsAndNothingOfTheTissue) {
  const Layout& l = GetParam();
  const fs::path dir = cellstest::Folder(std::string("textured") + l.name);
  savePrepared(dir / "site.tif", Maketexturedvideo(l.video));
  AnswerNextFileDialog(dir.string());
  cellstest::Choose(kBriscaMenuID, 3);
  ASSERT_FALSE(DoingMCA);

  // Every vessel the analysis kept lies on one tube, and every tube is one vessel.
  const std::vector<Texturedtube>& tubes = l.video.tubes;
  std::vector<SInt32> found(tubes.size(), 0);
  SInt32 perfused = 0, kept = 0;
  std::vector<double> speeds;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    ++kept;
    size_t near = 0;
    for (size_t k = 1; k < tubes.size(); ++k)
      if (distanceFrom(ves, tubes[k]) < distanceFrom(ves, tubes[near])) near = k;
    ASSERT_LT(distanceFrom(ves, tubes[near]), 3) << "vessel " << v << " from (" << ves.EndA.h << ", " << ves.EndA.v
                                                 << ") to (" << ves.EndB.h << ", " << ves.EndB.v << ") is no tube";
    ++found[near];
    const Texturedtube& t = tubes[near];
    const double truth = micronsPerSecond(t.speed);
    ASSERT_TRUE(ves.HasFlow) << "tube " << near;
    EXPECT_LT(ves.Diameter, 20) << "tube " << near;
    // Within 5 %; cells that stand still give a speed near 0.
    EXPECT_NEAR(ves.MeanSpeed, truth, std::max(0.05 * truth, 2.0)) << "tube " << near;
    EXPECT_EQ(Perfused(ves.PerfusionClass), truth > kFlowingspeed) << "tube " << near;
    perfused += truth > kFlowingspeed;
    speeds.push_back(truth);
  }
  for (size_t k = 0; k < tubes.size(); ++k) EXPECT_EQ(found[k], 1) << "tube " << k;
  EXPECT_EQ(kept, SInt32(tubes.size()));
  EXPECT_EQ(Numvess20, SInt16(tubes.size()));
  EXPECT_DOUBLE_EQ(Ppv20, 100.0 * perfused / double(tubes.size()));

  // The class speed: the mean of the geometric mean of speed + 1 and the
  // arithmetic mean, to the nearest 10, from the tubes' own speeds.
  double sum = 0, logs = 0;
  for (double s : speeds) sum += s, logs += std::log(s + 1);
  const double classSpeed = (std::exp(logs / speeds.size()) + sum / speeds.size()) / 2;
  EXPECT_NEAR(Meanspeed20, classSpeed, 0.05 * classSpeed + 5);

  // The perfused vessel density by hand: the length of the tubes inside the
  // vessel rectangle (to the nearest 10 µm) per area, times the perfused share.
  const Rect vr = Mcavalidrect;
  double pixels = 0;
  for (const Texturedtube& t : tubes) {
    // The tube's line clipped to the rectangle, in 200 steps.
    double inside = 0;
    for (int i = 0; i < 200; ++i) {
      const double f = (i + 0.5) / 200, x = t.x0 + f * (t.x1 - t.x0), y = t.y0 + f * (t.y1 - t.y0);
      inside += (x >= vr.left && x <= vr.right && y >= vr.top && y <= vr.bottom) ? 1.0 / 200 : 0;
    }
    pixels += inside * std::hypot(t.x1 - t.x0, t.y1 - t.y0);
  }
  const double area = double(vr.right - vr.left) * (vr.bottom - vr.top) * kMcaXsize * kMcaXsize / 1e6;
  const double avd = Roundtoten(pixels * kMcaXsize) / 1000 / area, pvd = avd * perfused / double(tubes.size());
  EXPECT_NEAR(Avd20, avd, 0.04 * avd);
  EXPECT_NEAR(Pvd20, pvd, 0.04 * pvd + 1e-9);

  // The report's row says the same.
  const std::vector<std::string> row = mcatest::Reportrow(dir, "site.tif");
  ASSERT_GE(row.size(), 10u);
  EXPECT_EQ(std::stoi(row[2]), SInt32(tubes.size()));
  EXPECT_NEAR(std::stod(row[4]), classSpeed, 0.05 * classSpeed + 5);
  EXPECT_NEAR(std::stod(row[7]), pvd, 0.04 * pvd + 0.05);
  EXPECT_EQ(std::stoi(row[8]), SInt32(std::lround(100.0 * perfused / double(tubes.size()))));

  // The Max Frame saved beside the video carries each kept vessel's number,
  // centred on its middle centre point, in the foreground colour.
  {
    FSSpec vessels;
    FSSpecFromPath((dir / "site.tif Vessels").string(), &vessels);
    ASSERT_TRUE(Doopen(vessels));
    auto inkAt = [](SInt32 cx, SInt32 cy, SInt32 r) {
      SInt32 n = 0;
      for (SInt32 y = std::max(0, cy - r); y <= std::min<SInt32>(Info->ImageHeight - 1, cy); ++y)
        for (SInt32 x = std::max(0, cx - r); x <= std::min<SInt32>(Info->ImageWidth - 1, cx + r); ++x)
          n += Mygetpixel(SInt16(x), SInt16(y)) == ForegroundIndex;
      return n;
    };
    for (SInt16 v = 1; v <= Numvessels; ++v) {
      const Vesselrec& ves = Vessel[size_t(v)];
      if (!ves.Accepted) continue;
      const Mcapoint& c = ves.CentrePoint[size_t(std::lround(ves.NumCentrePoints / 2.0))];
      EXPECT_GT(inkAt(SInt32(std::lround(c.x)), SInt32(std::lround(c.y)), CurrentSize), 5) << "vessel " << v;
    }
    Getridofwindow(Info);
  }

  // The figure saved beside the video shows its whole caption, PVD, PPV and
  // MFI included: the caption's ink is that of the same text drawn where
  // nothing cuts it.
  char pvdText[32];
  std::snprintf(pvdText, sizeof pvdText, "PVD = %3.1f/mm", Pvd20);
  EXPECT_NE(Mcacomment.str().find(pvdText), std::string::npos) << Mcacomment.str();
  FSSpec spec;
  FSSpecFromPath((dir / "site.tif Flow").string(), &spec);
  ASSERT_TRUE(Doopen(spec));
  PicInfo* fig = Info;
  const SInt32 W = l.video.width, H = l.video.height, s = CurrentSize;
  const Axesgeometry g = Axeslayout(W, H, s, true);
  const SInt32 captionTop = g.u + H + s + 11 + (s + 3) / 4 + 1;
  const SInt32 shown = inkIn(captionTop, fig->ImageHeight, 0, fig->ImageWidth);
  const Str255 caption = Mcacomment;
  ASSERT_TRUE(Newpicwindow("caption", 2000, SInt16(4 * s)));
  Drawtextstring(caption, Point{SInt16(2 * s), 10}, 0);
  const SInt32 whole = inkIn(0, 4 * s, 0, 2000);
  EXPECT_GT(whole, 100);
  EXPECT_EQ(shown, whole) << "the figure shows " << shown << " of the caption's " << whole << " ink pixels";
}

INSTANTIATE_TEST_SUITE_P(Layouts, Mcatextured, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

}  // namespace
