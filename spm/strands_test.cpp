// DNA Strand Lengths on strands of known length: straight, curved and
// closed strands, sharp or rounded, with and without noise, in every
// direction, mirrored, shifted and in frames of two sizes, are measured
// within 10 % through the menu; what cannot be traced gives no row and a
// message that says so; and no row is ever longer than the image's diagonal,
// on generated strands or on the real sample.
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

enum class Course { Straight, Curved, Loop };

// A strand of length len centred at (W / 2 + dx, H / 2 + dy): a straight
// segment, a gentle S curve, or a closed loop of three lobes; sharp (width
// w, 190 levels above the background) or rounded (a gaussian of that width
// at half height), with noise in percent of its height, mirrored left to
// right when asked.
void strandimage(int W, int H, double len, double angle, double width, Course course, bool rounded, double noise,
                 unsigned seed, bool mirror = false, double dx = 0, double dy = 0) {
  ASSERT_TRUE(Newpicwindow("strand", SInt16(W), SInt16(H)));
  PicInfo* p = Info;
  std::vector<std::pair<double, double>> path;
  const int N = 1200;
  const double c = std::cos(angle * M_PI / 180), s = -std::sin(angle * M_PI / 180);
  for (int i = 0; i <= N; ++i) {
    const double t = double(i) / N;
    if (course == Course::Loop) {
      const double a = 2 * M_PI * t, r = 1 + 0.15 * std::sin(3 * a);
      path.push_back({r * std::cos(a), 0.8 * r * std::sin(a)});
    } else {
      path.push_back({t - 0.5, course == Course::Curved ? 0.08 * std::sin(2 * M_PI * t) : 0});
    }
  }
  double L = 0;
  for (int i = 1; i <= N; ++i) L += std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
  for (auto& q : path) {
    const double u = q.first * len / L, v = q.second * len / L, x = u * c - v * s;
    q = {W / 2.0 + dx + (mirror ? -x : x), H / 2.0 + dy + u * s + v * c};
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
        strandimage(256, 256, len, angle, 3, curved ? Course::Curved : Course::Straight, false, 0, 1);
        const std::string said = strandlengths("25", "25", "3", false);
        EXPECT_EQ(said, "") << what;
        ASSERT_EQ(Mcount, 1) << what;
        EXPECT_NEAR(User3[1], len, 0.1 * len) << what;
        Closeallimagesquietly();
      }
}

TEST_F(Strands, NoisyAndRoundedStrandsOfEveryCourseAreMeasured) {
  const struct {
    const char* name;
    double width, noise;
    bool rounded;
  } kProfiles[] = {{"sharp", 3, 0, false}, {"sharp, 2 % noise", 3, 2, false}, {"rounded", 5, 0, true},
                   {"rounded, 2 % noise", 5, 2, true}};
  const struct {
    int W, H;
    double dx, dy;
  } kFrames[] = {{256, 256, 0, 0}, {640, 480, 23, -17}};
  unsigned seed = 5;
  for (const auto& f : kFrames)
    for (const auto& pr : kProfiles)
      for (Course course : {Course::Straight, Course::Curved, Course::Loop})
        for (double angle : {0.0, 45.0, 90.0})
          for (bool mirror : {false, true}) {
            if (mirror && course == Course::Straight) continue;  // a straight strand mirrored is one of the angles
            const double len = course == Course::Loop ? 300 : course == Course::Curved ? 170 : 110;
            const std::string what = std::to_string(f.W) + " x " + std::to_string(f.H) + ", " + pr.name + ", " +
                                     (course == Course::Loop ? "loop" : course == Course::Curved ? "curved" : "straight") +
                                     " at " + std::to_string(int(angle)) + (mirror ? " mirrored" : "");
            strandimage(f.W, f.H, len, angle, pr.width, course, pr.rounded, pr.noise, seed++, mirror, f.dx, f.dy);
            const std::string said = strandlengths("25", "25", "3", false);
            EXPECT_EQ(said, "") << what;
            ASSERT_EQ(Mcount, 1) << what;
            EXPECT_NEAR(User3[1], len, 0.1 * len) << what;
            Closeallimagesquietly();
          }
}

TEST_F(Strands, WhatCannotBeTracedIsSaid) {
  // Noise alone, and a round blob: no row, and a message that says why.
  for (int image = 0; image < 2; ++image) {
    const std::string what = image == 0 ? "noise" : "blob";
    if (image == 0) {
      ASSERT_TRUE(Newpicwindow("noise", 256, 256));
      std::mt19937 g(9);
      std::normal_distribution<double> n(0, 8);
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          Info->PixelBase[y * Info->RowBytes + x] = char(std::clamp<int>(int(std::lround(100 + n(g))), 0, 255));
      Generatevalues();
    } else {
      strandimage(256, 256, 1, 0, 40, Course::Straight, true, 0, 9);
    }
    const std::string said = strandlengths("25", "25", "3", true);
    EXPECT_EQ(Mcount, 0) << what;
    EXPECT_EQ(said.rfind("No strand could be traced", 0), 0u) << what << ": " << said;
    Closeallimagesquietly();
  }
}

// The real sample: at the default options its strands are traced, and at
// the thresholds 75/75 with the ratio at 5 as well; no row is ever longer
// than the image's diagonal, and what is left out the log counts.
TEST_F(Strands, TheRealSampleNeverGivesAStrandLongerThanTheImage) {
  const std::string dir = Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  drive::Script("menu Options > Session Log\n");
  Play();
  for (const char* t : {"25", "75"}) {
    drive::Script("open " + dir + "ntmdt_plasmid_dna-aa.mdt\n");
    Play();
    PicInfo* p = Info;
    ASSERT_NE(p, NoInfo);
    const double diagonal = std::hypot(p->ImageWidth / p->XScale, p->ImageHeight / p->YScale);
    const size_t mark = scans::Logtext().size();
    EXPECT_EQ(strandlengths(t, t, t[0] == '2' ? "10" : "5", false), "") << t;
    EXPECT_GT(Mcount, 0) << t;
    for (SInt32 i = 1; i <= Mcount; ++i) {
      EXPECT_LE(User3[size_t(i)], diagonal) << t << ", row " << i;
      EXPECT_GT(User3[size_t(i)], 0) << t << ", row " << i;
    }
    // The specks the thresholds keep beside the strands are too round, and counted.
    const std::string log = scans::Logtext().substr(mark);
    const size_t at = log.find("Left out: ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(std::stoi(log.substr(at + 10)), 0) << log.substr(at, 60);
    Closeallimagesquietly();
  }
}

}  // namespace
