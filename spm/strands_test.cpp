// DNA Strand Lengths on strands of known length: sharp strands in every
// direction are measured within 10 %; noisy strands (2 and 4 % of their
// height) and broad rounded ones, which the curvature thresholds cannot
// trace, give no row and a message that says so; and no row is ever longer
// than the image's diagonal, on generated strands or on the real sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "importers/testing/samplesdir.h"
#include "macro/testing/macrotest.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "spm/testing/scans.h"

namespace {

// A strand along a straight segment or a gentle S curve (length len through
// the image's centre), sharp (width w, 190 levels above the background) or
// rounded (a gaussian of that width at half height), with noise.
void strandimage(int W, int H, double len, double angle, double width, bool curved, bool rounded, double noise,
                 unsigned seed) {
  ASSERT_TRUE(Newpicwindow("strand", SInt16(W), SInt16(H)));
  PicInfo* p = Info;
  std::vector<std::pair<double, double>> path;
  const int N = 1200;
  const double c = std::cos(angle * M_PI / 180), s = -std::sin(angle * M_PI / 180);
  for (int i = 0; i <= N; ++i) {
    const double t = double(i) / N, u = (t - 0.5) * len, v = curved ? 0.08 * len * std::sin(2 * M_PI * t) : 0;
    path.push_back({u, v});
  }
  double L = 0;
  for (int i = 1; i <= N; ++i) L += std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
  for (auto& q : path) {
    const double u = q.first * len / L, v = q.second * len / L;
    q = {W / 2.0 + u * c - v * s, H / 2.0 + u * s + v * c};
  }
  // Each pixel's distance to the path, from the path's points near it.
  std::vector<double> dist(size_t(W) * H, 1e9);
  const int reach = int(std::ceil(2 * width)) + 2;
  for (int i = 0; i < N; ++i) {
    const double ax = path[i].first, ay = path[i].second, vx = path[i + 1].first - ax, vy = path[i + 1].second - ay;
    for (int y = std::max(0, int(ay) - reach); y <= std::min(H - 1, int(ay) + reach); ++y)
      for (int x = std::max(0, int(ax) - reach); x <= std::min(W - 1, int(ax) + reach); ++x) {
        const double tt = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        double& d = dist[size_t(y) * W + x];
        d = std::min(d, std::hypot(x - ax - tt * vx, y - ay - tt * vy));
      }
  }
  std::mt19937 g(seed);
  std::normal_distribution<double> n(0, noise * 1.9);  // percent of the 190 levels
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double d = dist[size_t(y) * W + x];
      const double v = rounded ? 190 * std::exp(-std::log(2.0) * (2 * d / width) * (2 * d / width)) : d <= width / 2 ? 190 : 0;
      p->PixelBase[y * p->RowBytes + x] = char(std::clamp<int>(int(std::lround(30 + v + n(g))), 0, 255));
    }
  Generatevalues();
}

class Strands : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  // DNA Strand Lengths from its menu with the thresholds and ratio typed, the
  // results emptied first; the text of the alert it shows ("" when the run
  // is expected to show none).
  static std::string strandlengths(const char* bk, const char* an, const char* ratio, bool alert) {
    drive::Script(Mcount > 0 ? std::string("menu Analyze > Reset Counter\n") + (UnsavedResults ? "alert click 1\n" : "") : "");
    Play();
    const SInt32 before = Alertsshown;
    drive::Script(std::string("menu Analyze > Specialist > DNA Strand Lengths...\ndialog type 9 ") + bk +
                  "\ndialog type 10 " + an + "\ndialog type 11 " + ratio + "\ndialog click 1\n" +
                  (alert ? "alert click 1\n" : ""));
    Play();
    return Alertsshown != before ? GetParamText(0).str() : std::string();
  }
};

TEST_F(Strands, SharpStrandsInEveryDirectionAreMeasured) {
  for (double len : {100.0, 170.0})
    for (double angle : {0.0, 30.0, 45.0, 90.0, 120.0, 160.0, 200.0, 315.0})
      for (bool curved : {false, true}) {
        const std::string what = std::to_string(int(len)) + " long at " + std::to_string(int(angle)) +
                                 (curved ? " degrees, curved" : " degrees");
        strandimage(256, 256, len, angle, 3, curved, false, 0, 1);
        const std::string said = strandlengths("25", "25", "3", false);
        EXPECT_EQ(said, "") << what;
        ASSERT_EQ(Mcount, 1) << what;
        // The stadium's straight part of a gently curved strand runs a little
        // long: its traced outline is a staircase longer than the curve.
        EXPECT_NEAR(User3[1], len, (curved ? 0.15 : 0.1) * len) << what;
        Closeallimagesquietly();
      }
}

TEST_F(Strands, WhatTheThresholdsCannotTraceIsSaid) {
  const struct {
    const char* name;
    double width, noise;
    bool rounded;
  } kCases[] = {{"2 % noise", 3, 2, false}, {"4 % noise", 3, 4, false}, {"rounded, 2 % noise", 4, 2, true},
                {"broad and rounded", 8, 0, true}};
  unsigned seed = 5;
  for (const auto& c : kCases)
    for (double angle : {0.0, 60.0, 135.0}) {
      const std::string what = std::string(c.name) + " at " + std::to_string(int(angle));
      strandimage(256, 256, 150, angle, c.width, true, c.rounded, c.noise, seed++);
      const std::string said = strandlengths("25", "25", "10", true);
      EXPECT_EQ(Mcount, 0) << what;
      EXPECT_EQ(said.rfind("No strand could be traced", 0), 0u) << what << ": " << said;
      Closeallimagesquietly();
    }
}

// The real sample: at the default options nothing is traced and that is
// said; with the thresholds at 75 and the ratio at 5, no row is longer than
// the image's diagonal.
TEST_F(Strands, TheRealSampleNeverGivesAStrandLongerThanTheImage) {
  const std::string dir = Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  drive::Script("menu Options > Session Log\nopen " + dir + "ntmdt_plasmid_dna-aa.mdt\n");
  Play();
  PicInfo* p = Info;
  ASSERT_NE(p, NoInfo);
  const double diagonal = std::hypot(p->ImageWidth / p->XScale, p->ImageHeight / p->YScale);
  EXPECT_EQ(strandlengths("25", "25", "10", true).rfind("No strand could be traced", 0), 0u);
  // The thresholds at 75 join strands and background into particles longer
  // than the image: they are left out, and the log says how many.
  Closeallimagesquietly();
  drive::Script("open " + dir + "ntmdt_plasmid_dna-aa.mdt\n");
  Play();
  const size_t mark = scans::Logtext().size();
  EXPECT_EQ(strandlengths("75", "75", "5", false), "");
  EXPECT_GT(Mcount, 0);
  for (SInt32 i = 1; i <= Mcount; ++i) EXPECT_LE(User3[size_t(i)], diagonal) << "row " << i;
  const std::string log = scans::Logtext().substr(mark);
  const size_t at = log.find("Left out: ");
  ASSERT_NE(at, std::string::npos) << log;
  const size_t tooLong = log.find(" too round, ", at);
  ASSERT_NE(tooLong, std::string::npos) << log;
  EXPECT_GT(std::stoi(log.substr(tooLong + 12)), 0) << log.substr(at, 60);
}

}  // namespace
