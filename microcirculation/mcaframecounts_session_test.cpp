// Two level tubes over textured tissue in videos of different lengths,
// written as lossless movies and analysed from the Brisca menu, so that the
// triage keeps 101, 151 and 201 steady frames (it tests every 25th frame and
// keeps at most 201): each tube is one vessel with its cells' speed within
// 5 % at two speeds, and no vessel is reported off a tube. The frames kept
// set the height of the space-time images and the number of speed windows
// along them (3, 5 and 7 rows).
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
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

namespace {

struct Length {
  const char* name;
  SInt32 frames;  // of the movie
  SInt32 kept;    // steady frames the triage keeps
  double speed;   // pixels a frame, both tubes
};

const Length kLengths[] = {
    {"Kept101Slow", 150, 101, 1.6}, {"Kept101", 150, 101, 2.0}, {"Kept151Slow", 200, 151, 1.6},
    {"Kept151", 200, 151, 2.0},     {"Kept201Slow", 250, 201, 1.6}, {"Kept201", 250, 201, 2.0},
};

void PrintTo(const Length& l, std::ostream* os) { *os << l.name; }

using Mcaframecounts = mcatest::Session<::testing::TestWithParam<Length>>;

TEST_P(Mcaframecounts, EveryTubeReadsItsSpeedWhateverTheVideosLength) {
  const Length& p = GetParam();
  constexpr SInt32 kW = 480, kH = 360;
  const std::vector<Texturedtube> tubes = {{140, 130, 340, 130, 8, p.speed}, {140, 230, 340, 230, 14, -p.speed}};
  const fs::path dir = cellstest::Folder(std::string("framecounts") + p.name);
  {
    const Generatedvideo g = Maketexturedvideo(Texturedlayout{kW, kH, p.frames, tubes, 5});
    const bool made = mcatest::Writemovie(dir / "site.avi", SInt16(p.frames), kW, kH, [&](SInt32 f, SInt32 x, SInt32 y) {
      return g.pixels[size_t(f - 1)][size_t(y) * kW + size_t(x)];
    });
    if (!made) GTEST_SKIP() << "needs the ffmpeg command";
  }
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + dir.string() + "\n");
  Play();
  ASSERT_FALSE(DoingMCA);
  ASSERT_EQ(Numframes, p.kept) << mcatest::Filetext(dir, "MCA-2");

  std::ostringstream all;
  std::vector<SInt32> found(tubes.size(), 0);
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    all << "vessel " << v << (ves.Accepted ? " accepted" : "") << ", " << ves.NumCentrePoints << " points, "
        << ves.MeanSpeed << " \u00b5m/s\n";
  }
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    double off = 1e9;
    const size_t k = mcatest::Nearesttube(tubes, ves, off);
    ASSERT_LT(off, 3) << "vessel " << v << " is on no tube\n" << all.str();
    ++found[k];
    const double truth = std::fabs(tubes[k].speed) * kMcaXsize * 25;
    EXPECT_TRUE(ves.HasFlow) << "tube of " << tubes[k].diameter << " px\n" << all.str();
    EXPECT_NEAR(ves.MeanSpeed, truth, 0.05 * truth) << "tube of " << tubes[k].diameter << " px\n" << all.str();
  }
  for (size_t k = 0; k < tubes.size(); ++k) EXPECT_EQ(found[k], 1) << "tube of " << tubes[k].diameter << " px\n" << all.str();
}

INSTANTIATE_TEST_SUITE_P(Lengths, Mcaframecounts, ::testing::ValuesIn(kLengths),
                         [](const ::testing::TestParamInfo<Length>& i) { return std::string(i.param.name); });

}  // namespace
